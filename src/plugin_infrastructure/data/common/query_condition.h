#pragma once

#include "data/common/record_fields.h"

#include <optional>

// One further condition of a list filter. It arrives from the network, so
// its field name and operator are checked before they reach SQL text.
class QueryCondition : public JsonRecord<QueryCondition> {
public:
    std::optional<QString> fieldName;
    // IN and BETWEEN (any letter case) take listValue; the rest take value.
    std::optional<QString> operatorStr;
    std::optional<Json> value;
    std::optional<QStringList> listValue;

    // Raises a PosError when fieldName is no column of `define`, the operator
    // is not a comparison operator, or the list values do not fit it.
    QString buildCondition(const TableDefine &define) const;
    QList<Json> buildArgs() const;

    static const RecordSchema<QueryCondition> &schema();

private:
    QString checkedOperator() const;
    void checkListValue(const QString &upperOperator) const;
};

extern template class RecordSchema<QueryCondition>;
