#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// The enumerations of sales and promotions. JSON and the tables carry each
// member as its integer code; a code no member has reads as empty.

// Kind of sale. There is no member with code 2.
enum class SellOperateTypeEnum {
    retail = 1,
    wholesale = 3,
};

// What a promotion grants: money off, free items, or items at a reduced price.
enum class RewardTypeEnum {
    discount = 1,
    freeItem = 2,
    discountedPurchase = 3,
};

// What the code of a product scope entry names.
enum class ProductAmongTypeEnum {
    none = 0,
    materialInfo = 1,
    variables = 2,
    materialSort = 3,
    auxSort = 4,
};

// How the promotions of one group combine.
enum class SellPromotionActivePolicyEnum {
    none = 0,
    allAvailable = 1,
    multiPriorityAvailable = 2,
    onlyOnePriorityAvailable = 3,
};

// The member with that code; empty for an empty or unknown code.
std::optional<SellOperateTypeEnum> sellOperateTypeFromInt(std::optional<qint64> code);
std::optional<RewardTypeEnum> rewardTypeFromInt(std::optional<qint64> code);
std::optional<ProductAmongTypeEnum> productAmongTypeFromInt(std::optional<qint64> code);
std::optional<SellPromotionActivePolicyEnum>
sellPromotionActivePolicyFromInt(std::optional<qint64> code);

// "RewardTypeEnum.freeItem": the enumeration's name, a point and the member's.
QString toString(SellOperateTypeEnum member);
QString toString(RewardTypeEnum member);
QString toString(ProductAmongTypeEnum member);
QString toString(SellPromotionActivePolicyEnum member);
