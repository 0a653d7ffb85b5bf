#pragma once

#include "data/common/record_fields.h"

#include <optional>

// One sales order, by its client id or by its order code; the client id wins
// when both are given.
class SalesOrderIdSet : public JsonRecord<SalesOrderIdSet> {
public:
    std::optional<QString> orderCode;
    std::optional<QString> clientOrderMainID;

    static const RecordSchema<SalesOrderIdSet> &schema();
};

extern template class RecordSchema<SalesOrderIdSet>;
