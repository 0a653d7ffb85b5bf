#pragma once

#include "data/common/record_fields.h"
#include "data/products/pricing_item.h"
#include "data/products/sell_promotion_enums.h"

#include <optional>

// One pricing rule shared by a family of products, applied once the family's
// summed quantity on an order reaches `quantity`.
class FamilyPromotionMainBrief : public StoredRecord<FamilyPromotionMainBrief> {
public:
    std::optional<qint64> promotionID;
    std::optional<QString> promotionCode;
    std::optional<QString> promotionName;
    std::optional<SellOperateTypeEnum> sellOperateType;
    std::optional<qint64> baseOnType;
    std::optional<qint64> priceType;
    std::optional<double> quantity;
    std::optional<double> priceValue;
    std::optional<double> extendValue;
    // The cloud's spelling.
    std::optional<qint64> roudingType;
    bool keepWhenExceed = false;
    std::optional<QString> effectStartDate;
    std::optional<QString> effectEndDate;
    std::optional<QString> weekCodes;
    bool invalid = false;
    std::optional<QString> remark;
    // As the cloud gives it; no rule compares it.
    std::optional<QString> deptCode;
    std::optional<QString> publishTime;
    std::optional<QString> updateAt;
    bool isDeleted = false;

    // A family item for listed products, invalid when switched off or deleted.
    PricingItem convertToPricingItem() const;

    static const RecordSchema<FamilyPromotionMainBrief> &schema();
};

extern template class RecordSchema<FamilyPromotionMainBrief>;
