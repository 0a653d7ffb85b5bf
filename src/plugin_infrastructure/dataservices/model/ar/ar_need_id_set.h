#pragma once

#include "data/common/record_fields.h"

#include <optional>

// One receivable bill, by the cloud's id and the client id it was made under.
class ArNeedIdSet : public JsonRecord<ArNeedIdSet> {
public:
    std::optional<qint64> needBillId;
    std::optional<QString> clientNeedBillID;

    static const RecordSchema<ArNeedIdSet> &schema();
};

extern template class RecordSchema<ArNeedIdSet>;
