#pragma once

#include "services/price_calculator/model/sell_bill_price_main_req.h"
#include "services/price_calculator/service/pricing_data_set.h"
#include "services/price_calculator/service/sell_pricing_calculator.h"

#include <vector>

class OfferDays;

// Prices the lines of the request's family together, as one rule.
class FamilyPricingCalculator {
public:
    // A family based on another list resolves it as price lists do.
    FamilyPricingCalculator(const SellBillPriceMainReq &request, const PricingDataSet &data,
                            BaseOnPricesGetter baseOnPricesGetter, OfferDays &offerDays);

    QList<SellPriceOfferCalcDTO> calculatePricing(const std::vector<SellPriceOfferRequest *> &lines);
    // The family's rules for its lines; sets the lines' shares once a rule
    // is accepted.
    QList<PricingItem> getFamilyPriceItems(FamilyPromotionMainBrief &family,
                                           std::vector<SellPriceOfferRequest *> familyLines) const;
    PricingItem buildPriceItemByFamily(const FamilyPromotionMainBrief &family) const;

private:
    const SellBillPriceMainReq &m_request;
    const PricingDataSet &m_data;
    BaseOnPricesGetter m_baseOnPricesGetter;
    OfferDays &m_offerDays;
};
