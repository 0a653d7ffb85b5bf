#pragma once

#include "common/api_response.h"
#include "services/price_calculator/model/sell_bill_price_main_req.h"
#include "services/price_calculator/model/sell_price_offer_calc_dto.h"
#include "services/price_calculator/model/sell_price_offer_dto.h"
#include "services/price_calculator/model/sell_price_offer_request.h"
#include "services/price_calculator/service/pricing_data_set.h"

#include <QList>

#include <qcoro/qcorotask.h>

// The local agreement prices: family, then price lists, then product
// promotions, then the normal price.
class SellPricingGetter {
public:
    using Answer = ApiResponse<QList<SellPriceOfferDTO>>;

    // Whether the request can be priced at all: an operate type, lines, an
    // offer date and a first quantity.
    static bool isPriceable(const SellBillPriceMainReq &request);

    // The local agreement price: the call's sources loaded in one job, then
    // computed. A failure while the lines are built passes to the caller.
    [[nodiscard]] static QCoro::Task<Answer> agreementPrice(SellBillPriceMainReq request);

    // The compute phase over the call's data set. A failure while the lines
    // are built passes to the caller; one while pricing answers "1001".
    static Answer agreementPrice(const SellBillPriceMainReq &request, const PricingDataSet &data);

    enum class PricedBy { family, priceList, productPromotion, normalPrice };
    struct PricedLine {
        // The line answered: the first one of the result's row and variant.
        const SellPriceOfferRequest *line = nullptr;
        SellPriceOfferCalcDTO result;
        PricedBy pricedBy = PricedBy::normalPrice;
    };
    // The precedence, one chosen result per line in line order; throws.
    static QList<PricedLine> _calcResults(const SellBillPriceMainReq &request,
                                          QList<SellPriceOfferRequest> &lines,
                                          const PricingDataSet &data);

    static Answer _calcAgreementPrice(const SellBillPriceMainReq &request,
                                      QList<SellPriceOfferRequest> &lines,
                                      const PricingDataSet &data);
    static SellPriceOfferDTO _buildResult(const SellPriceOfferRequest &line,
                                          const SellPriceOfferCalcDTO &result);
};
