#pragma once

#include "data/common/record_fields.h"
#include "data/products/sell_promotion_enums.h"

#include <optional>

// One entry of a product scope: a product, a category or an auxiliary
// category. All four scopes of a promotion's rules and rewards share one
// table; the owner's buzId and isExcluded tell them apart.
class SellPromotionAmongItemDTO : public StoredRecord<SellPromotionAmongItemDTO> {
public:
    std::optional<qint64> buzId;
    std::optional<qint64> sellPromotionID;
    std::optional<qint64> conditionRuleBuzId;
    std::optional<qint64> rewardBuzId;
    std::optional<QString> amongCode;
    std::optional<ProductAmongTypeEnum> amongType;
    // The entry belongs to the excluded scope.
    bool isExcluded = false;
    std::optional<QString> identityCode;
    std::optional<QString> amongName;

    static const RecordSchema<SellPromotionAmongItemDTO> &schema();
};

// A product scope. Without a list it is written as the empty object.
class ProductAmongDTO : public JsonRecord<ProductAmongDTO> {
public:
    std::optional<QList<SellPromotionAmongItemDTO>> items;

    static const RecordSchema<ProductAmongDTO> &schema();
};

extern template class RecordSchema<SellPromotionAmongItemDTO>;
extern template class RecordSchema<ProductAmongDTO>;
