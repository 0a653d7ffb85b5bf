#pragma once

#include "data/common/record_fields.h"
#include "data/products/product_among_dto.h"
#include "data/products/sell_promotion_enums.h"

#include <optional>

// A condition of a sell promotion: enough quantity and amount over a scope.
class SellPromotionConditionRuleDTO : public StoredRecord<SellPromotionConditionRuleDTO> {
public:
    std::optional<qint64> buzId;
    std::optional<qint64> sellPromotionID;
    std::optional<double> minQuantity;
    std::optional<double> minAmount;
    // Not columns: the engine attaches the scope entries.
    std::optional<ProductAmongDTO> among;
    std::optional<ProductAmongDTO> exceptAmong;

    static const RecordSchema<SellPromotionConditionRuleDTO> &schema();
};

// What a sell promotion grants, on which products, how often and up to what.
class SellPromotionRewardDTO : public StoredRecord<SellPromotionRewardDTO> {
public:
    std::optional<qint64> buzId;
    std::optional<qint64> sellPromotionID;
    std::optional<RewardTypeEnum> rewardType;
    std::optional<qint64> discountOn;
    std::optional<qint64> discountType;
    std::optional<double> priceValue;
    std::optional<QString> descriptionOnOrder;
    // Granted as often as the conditions are met, not once.
    bool multiTimesEnabled = false;
    std::optional<double> maxDiscountAmount;
    std::optional<double> quantityRewarded;
    std::optional<double> discountRateRewarded;
    // Not columns: the engine attaches the scope entries.
    std::optional<ProductAmongDTO> among;
    std::optional<ProductAmongDTO> exceptAmong;

    static const RecordSchema<SellPromotionRewardDTO> &schema();
};

// A sell promotion header with its rules and rewards.
class SellPromotionDTO : public StoredRecord<SellPromotionDTO> {
public:
    std::optional<QString> maker;
    std::optional<QString> makeTime;
    std::optional<QString> checker;
    // Empty until approved; the engine takes only approved promotions.
    std::optional<QString> checkTime;
    std::optional<qint64> sellPromotionID;
    std::optional<QString> sellPromotionCode;
    // Empty means any department.
    std::optional<QString> deptCode;
    std::optional<QString> sellPromotionName;
    std::optional<SellOperateTypeEnum> sellOperateType;
    std::optional<QString> effectStartDate;
    std::optional<QString> effectEndDate;
    std::optional<QString> weekCodes;
    bool invalid = false;
    // Within the group, the lower first.
    std::optional<qint64> priority;
    std::optional<qint64> promotionGroup;
    bool includeTax = false;
    std::optional<QString> remark;
    bool webSalesEnabled = false;
    bool posEnabled = false;
    bool eCommerceEnabled = false;
    bool isDeleted = false;
    // Absent differs from empty.
    std::optional<QList<SellPromotionConditionRuleDTO>> conditionRules;
    std::optional<QList<SellPromotionRewardDTO>> rewards;

    static const RecordSchema<SellPromotionDTO> &schema();
};

extern template class RecordSchema<SellPromotionConditionRuleDTO>;
extern template class RecordSchema<SellPromotionRewardDTO>;
extern template class RecordSchema<SellPromotionDTO>;
