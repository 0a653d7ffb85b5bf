#pragma once

#include "data/basic/customer_brief.h"
#include "data/products/family_promotion_main_brief.h"
#include "data/products/material_brief.h"
#include "data/products/material_info_aux_sort_brief.h"
#include "data/products/material_info_brief.h"
#include "data/products/material_sort_brief.h"
#include "data/products/material_unit_price_brief.h"
#include "data/products/product_promotion_dto.h"
#include "data/products/sell_price_main_brief.h"
#include "services/price_calculator/service/pricing_rule_index.h"

#include <QDateTime>
#include <QHash>
#include <QList>

#include <optional>

// Everything one pricing call reads, loaded at once before the pure compute
// runs over it. A source that failed to read is held as its failure rule
// says: no rows, or (product promotions) the failure to raise when used.
struct PricingDataSet {
    // "now" of the whole call.
    QDateTime now;

    QList<MaterialBrief> materials;
    QList<MaterialInfoBrief> materialInfos;
    QList<MaterialSortBrief> materialSorts;
    // Absent when nothing was asked for.
    std::optional<QList<MaterialInfoAuxSortBrief>> auxSorts;
    std::optional<QList<MaterialUnitPriceBrief>> unitPrices;

    // The request's family; absent when there is none or it could not be read.
    std::optional<FamilyPromotionMainBrief> family;

    // The customer's promotion lists, in list order.
    QList<SellPriceMainBrief> customerLists;
    // The order's list and every based-on list reached, by priceID; an id
    // that is missing here was not found.
    QHash<qint64, SellPriceMainBrief> lists;
    std::optional<SellPriceMainBrief> defaultList;
    // The rules of every list read, in rule order, each with its products.
    QHash<qint64, QList<SellPriceItemBrief>> rules;
    // Those rules converted and prepared, by priceID, as kept between calls;
    // a list missing here, or kept for another instant, is prepared by the
    // compute itself.
    QHash<qint64, KeptRuleSet> ruleSets;

    // The headers with their items, in read order.
    std::optional<QList<ProductPromotionMainDTO>> productPromotions;
    std::optional<QString> productPromotionFailure;
};
