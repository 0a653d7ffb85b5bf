#pragma once

#include "services/price_calculator/model/sell_bill_price_main_req.h"
#include "services/price_calculator/service/pricing_data_set.h"
#include "services/promotion_calculator/model/sell_promotion_offer_dto.h"
#include "services/promotion_calculator/service/promotion_data_loader.h"
#include "services/promotion_calculator/service/promotion_data_set.h"

#include <QDateTime>

#include <optional>

class SqliteConnection;

// The agreement price's and the promotion pass's data for the line a scan is
// about to add, read in the lookup's own job (one hop, one snapshot) from
// requests made for that line. A later request is served from it only when
// the loaders would read the same for it; any other is loaded as usual.
class ScanPricingPreload {
public:
    // Taken on the event loop before the lookup: "now" of both calls.
    ScanPricingPreload();

    // On the lookup's connection, inside its transaction. A load that fails
    // keeps nothing: the usual load then meets the failure again.
    void load(SqliteConnection &connection, const SellBillPriceMainReq &price,
              const SellPromotionOfferDTO &promotion);

    // The loaded data when it serves the request, else null.
    const PricingDataSet *pricingFor(const SellBillPriceMainReq &request) const;
    const PromotionDataSet *promotionFor(const SellPromotionOfferDTO &request) const;

private:
    QDateTime m_now;
    SellBillPriceMainReq m_priceRequest;
    std::optional<PricingDataSet> m_pricing;
    std::optional<PromotionDataLoader::Reads> m_promotionReads;
    std::optional<PromotionDataSet> m_promotions;
};
