#pragma once

#include "data/common/record_fields.h"

#include <optional>

// In which sales channel a category (relationType 1) or a product (2) is
// offered and shown. A category and a product of the same code in the same
// channel share one row.
class DeptProductSalesChannelBrief : public StoredRecord<DeptProductSalesChannelBrief> {
public:
    std::optional<QString> relationCode;
    std::optional<QString> channelCode;
    // Such as "POS-SALE".
    std::optional<QString> channelIdentityCode;
    std::optional<qint64> relationType;
    bool showOnDisplay = false;
    bool stopFlag = false;
    std::optional<QString> updateAt;

    static const RecordSchema<DeptProductSalesChannelBrief> &schema();
};

extern template class RecordSchema<DeptProductSalesChannelBrief>;
