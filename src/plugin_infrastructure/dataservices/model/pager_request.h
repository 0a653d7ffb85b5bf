#pragma once

#include "data/common/record_fields.h"

#include <optional>

// Body of page reads. A request made in code asks for the first page of 20;
// one read from JSON keeps absent page values empty.
class PagerRequest : public JsonRecord<PagerRequest> {
public:
    std::optional<qint64> pageIndex = 0;
    std::optional<qint64> pageItems = 20;
    std::optional<QString> whereSql;
    std::optional<QStringList> columns;
    std::optional<QList<Json>> whereArgs;
    std::optional<QString> orderBy;

    static const RecordSchema<PagerRequest> &schema();
};

extern template class RecordSchema<PagerRequest>;
