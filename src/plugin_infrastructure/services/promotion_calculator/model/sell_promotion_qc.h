#pragma once

#include "data/common/record_fields.h"
#include "data/products/sell_promotion_enums.h"

#include <optional>

// The query of the promotions in force for an order.
class SellPromotionQC : public JsonRecord<SellPromotionQC> {
public:
    // Empty or unset asks for promotions without a department only.
    std::optional<QString> deptCode;
    // Unset asks for every kind of sale.
    std::optional<SellOperateTypeEnum> sellOperateType;
    // ISO-8601 date and time; its day decides.
    std::optional<QString> effectDate;
    // Every caller sets these three and the local query always applies
    // them, so they are written as 1 whatever they hold.
    bool onlyAvailable = true;
    bool notIncludeUnChecked = true;
    bool withItems = true;
    std::optional<bool> posEnabled;

    static const RecordSchema<SellPromotionQC> &schema();
};

extern template class RecordSchema<SellPromotionQC>;
