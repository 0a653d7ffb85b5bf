#pragma once

#include "data/products/sell_promotion_dto.h"
#include "services/promotion_calculator/model/sell_promotion_offer_material_dto.h"
#include "services/promotion_calculator/service/promotion_scopes.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

// Everything the compute of one promotion call uses, read in one job.
struct PromotionDataSet {
    // The candidates in query order, each with its rules, rewards and scopes.
    QList<SellPromotionDTO> promotions;
    // Their scopes as code sets, kept with them; absent, the compute
    // prepares them itself.
    std::shared_ptr<const PromotionScopeCodes::Prepared> scopes;
    // The facts of the request's products found locally.
    QList<SellPromotionOfferMaterialDTO> materials;
    // Their codes in the scopes' table, kept with them; absent or made for
    // other facts or scopes, the compute prepares them itself.
    std::shared_ptr<const PromotionScopeCodes::ProductCodes> productCodes;
    // Why the call cannot be computed (a line without product code).
    std::optional<QString> failure;
    // The request's product codes once each, in the order of their first
    // line; none when a line has no product code.
    QStringList codes;
};
