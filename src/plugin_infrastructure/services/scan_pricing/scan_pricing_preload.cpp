/*
 * Reads the price and promotion data for an expected line ahead of time and later hands it out if
 * it fits the actual request. load fills the two parts one after the other; pricingFor and
 * promotionFor return null when their part is missing or does not fit. Both loads use the moment
 * taken in the constructor.
 */
#include "scan_pricing_preload.h"

#include "common/logging/log_util.h"
#include "common/pos_error.h"
#include "data/products/rule_dates.h"
#include "provider/read_memo.h"
#include "provider/sqlite_connection.h"
#include "services/price_calculator/service/pricing_data_loader.h"
#include "services/promotion_calculator/data/sell_promotion_data_local_service.h"
#include "services/promotion_calculator/service/promotion_calculator.h"
#include "services/promotion_calculator/service/promotion_data_loader.h"

ScanPricingPreload::ScanPricingPreload()
    : m_now(RuleDates::now())
{
}

void ScanPricingPreload::load(SqliteConnection &connection, const SellBillPriceMainReq &price,
                              const SellPromotionOfferDTO &promotion)
{
    // As the loaders' own jobs: the memo's change check once for both.
    const ReadMemo::Hold hold(connection.memo());
    // Each load has its own try block, so a failure in the price data does not keep the promotion
    // data from being read.
    try {
        m_pricing = PricingDataLoader::loadOn(connection, price, m_now);
        m_priceRequest = price;
    } catch (const std::exception &e) {
        logD(QStringLiteral("The scan's price data was not read ahead: ") + exceptionText(e));
    }
    if (!SellPromotionDataLocalService::promotionsRegistered())
        return;
    try {
        PromotionDataSet data = PromotionDataLoader::loadOn(connection, promotion,
                                                            PromotionCalculator::effectDate(m_now));
        // The reads are derived before data is moved away, and the data is kept only if there are
        // any: without them promotionFor could not tell which requests it serves.
        m_promotionReads = PromotionDataLoader::Reads::of(promotion, data);
        if (m_promotionReads)
            m_promotions = std::move(data);
    } catch (const std::exception &e) {
        logD(QStringLiteral("The scan's promotion data was not read ahead: ") + exceptionText(e));
    }
}

// The pointer leads into this object, so it must not outlive it or be used after another load.
const PricingDataSet *ScanPricingPreload::pricingFor(const SellBillPriceMainReq &request) const
{
    if (!m_pricing || !PricingDataLoader::loadsAlike(m_priceRequest, request))
        return nullptr;
    return &*m_pricing;
}

const PromotionDataSet *ScanPricingPreload::promotionFor(const SellPromotionOfferDTO &request) const
{
    if (!m_promotions || !m_promotionReads || !m_promotionReads->serve(request))
        return nullptr;
    // Judged now: a day that turned since the load is another day.
    if (RuleDates::now().date() != m_now.date())
        return nullptr;
    return &*m_promotions;
}
