#pragma once

#include "services/price_calculator/model/sell_price_offer_calc_dto.h"
#include "services/price_calculator/model/sell_price_offer_request.h"
#include "utils/decimal.h"

#include <functional>
#include <optional>

// The steps of the price list a based-on step starts from, for one line.
using BaseOnPricesGetter = std::function<std::optional<SellPricingDefineDTO>(
    const QString &deptCode, SellOperateTypeEnum operateType, SellPriceOfferRequest &request,
    qint64 baseOnPriceID)>;

// Prices a line's quantity with its steps in order, the rest at the normal
// price. Pure: the steps and the based-on lists are given.
class SellPricingCalculator {
public:
    // Based-on steps give no price without one.
    BaseOnPricesGetter baseOnPricesGetter;

    // At most this many based-on evaluations per line and run.
    static constexpr int kMaxBaseOnDepth = 5;

    SellPriceOfferCalcDTO calc(std::optional<SellOperateTypeEnum> operateType,
                               SellPriceOfferRequest &request, double quantity,
                               const SellPricingDefineDTO &define) const;

    static SellPriceOfferCalcDTO discountCalculator(const SellPriceOfferRequest &request,
                                                    double remaining,
                                                    const SellPricingDefineDiscountStep &step);
    static double getRoundPrice(std::optional<qint64> roudingType,
                                std::optional<double> extendValue, const Decimal &price);
    static void calculativeOfferTemp(SellPriceOfferCalcDTO &total,
                                     const SellPriceOfferCalcDTO &part);

private:
    std::optional<SellPricingDefineDTO>
    listBaseOnSellPrices(std::optional<SellOperateTypeEnum> operateType,
                         SellPriceOfferRequest &request,
                         const SellPricingDefineDiscountStep &step) const;
};
