#pragma once

#include "services/price_calculator/model/sell_bill_price_main_req.h"
#include "services/price_calculator/model/sell_price_offer_request.h"
#include "services/price_calculator/service/pricing_data_set.h"

// Turns the request's lines into pricing requests from the products, the
// categories and the unit prices the call loaded.
class MaterialPricingBuilder {
public:
    // One record for each line whose variant and product are known, in line
    // order; empty when no product has a known category.
    static QList<SellPriceOfferRequest> buildSellPriceOffRequests(const SellBillPriceMainReq &request,
                                                                  const PricingDataSet &data);
};
