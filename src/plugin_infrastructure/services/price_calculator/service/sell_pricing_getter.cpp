#include "sell_pricing_getter.h"

#include "common/logging/log_util.h"
#include "services/price_calculator/service/family_pricing_calculator.h"
#include "services/price_calculator/service/material_pricing_builder.h"
#include "data/products/rule_dates.h"
#include "services/price_calculator/service/pricelist_pricing_calculator.h"
#include "services/price_calculator/service/pricing_data_loader.h"
#include "services/price_calculator/service/pricing_math.h"
#include "services/price_calculator/service/product_promotion_pricing_calculator.h"
#include "utils/string_util.h"

#include <QSet>

#include <limits>

using PricingMath::dec;

namespace {

bool sameLine(const SellPriceOfferRequest &line, const SellPriceOfferCalcDTO &result)
{
    return line.rowId == result.rowId && StringExtensions::equalsField(line.matInCode, result.matInCode);
}

const SellPriceOfferCalcDTO *resultOf(const QList<SellPriceOfferCalcDTO> &results,
                                      const SellPriceOfferRequest &line)
{
    for (const SellPriceOfferCalcDTO &result : results) {
        if (sameLine(line, result))
            return &result;
    }
    return nullptr;
}

// The rows a kind priced, so a cart's lines are not each compared with all.
QSet<qint64> rowsOf(const QList<SellPriceOfferCalcDTO> &results)
{
    QSet<qint64> rows;
    for (const SellPriceOfferCalcDTO &result : results)
        rows.insert(result.rowId.value_or(std::numeric_limits<qint64>::min()));
    return rows;
}

bool hasRow(const QSet<qint64> &rows, const SellPriceOfferRequest *line)
{
    return rows.contains(line->rowId.value_or(std::numeric_limits<qint64>::min()));
}

} // namespace

bool SellPricingGetter::isPriceable(const SellBillPriceMainReq &request)
{
    return request.operateType && request.items && !request.items->isEmpty() &&
           request.offerDate && request.items->first().quantity;
}

QCoro::Task<SellPricingGetter::Answer> SellPricingGetter::agreementPrice(SellBillPriceMainReq request)
{
    if (!isPriceable(request))
        co_return Answer::success();
    // "Now" of the whole call, taken once.
    auto load = PricingDataLoader::load(request, RuleDates::now());
    const PricingDataSet data = co_await load;
    co_return agreementPrice(request, data);
}

SellPricingGetter::Answer SellPricingGetter::agreementPrice(const SellBillPriceMainReq &request,
                                                            const PricingDataSet &data)
{
    if (!isPriceable(request))
        return Answer::success();
    QList<SellPriceOfferRequest> lines = MaterialPricingBuilder::buildSellPriceOffRequests(request, data);
    if (lines.isEmpty())
        return Answer::success(QList<SellPriceOfferDTO>());
    return _calcAgreementPrice(request, lines, data);
}

QList<SellPricingGetter::PricedLine>
SellPricingGetter::_calcResults(const SellBillPriceMainReq &request,
                                QList<SellPriceOfferRequest> &lines, const PricingDataSet &data)
{
    std::vector<SellPriceOfferRequest *> all;
    for (SellPriceOfferRequest &line : lines)
        all.push_back(&line);
    PricelistPricingCalculator pricelists(request, data);
    FamilyPricingCalculator families(request, data, pricelists.resolver());
    const QList<SellPriceOfferCalcDTO> familyResults = families.calculatePricing(all);

    std::vector<SellPriceOfferRequest *> rest;
    const QSet<qint64> familyRows = rowsOf(familyResults);
    for (SellPriceOfferRequest *line : all) {
        if (!hasRow(familyRows, line))
            rest.push_back(line);
    }
    QList<SellPriceOfferCalcDTO> listResults;
    if (!rest.empty())
        listResults = pricelists.calculatePricing(rest);

    std::vector<SellPriceOfferRequest *> rest2;
    const QSet<qint64> listRows = rowsOf(listResults);
    for (SellPriceOfferRequest *line : rest) {
        if (!hasRow(listRows, line))
            rest2.push_back(line);
    }
    QList<SellPriceOfferCalcDTO> promotionResults;
    if (!rest2.empty())
        promotionResults = ProductPromotionPricingCalculator(request, data).calculatePricing(rest2);

    QList<PricedLine> priced;
    priced.reserve(lines.size());
    for (const SellPriceOfferRequest &line : lines) {
        PricedLine chosen;
        const std::pair<const QList<SellPriceOfferCalcDTO> *, PricedBy> kinds[] = {
            {&familyResults, PricedBy::family},
            {&listResults, PricedBy::priceList},
            {&promotionResults, PricedBy::productPromotion}};
        const SellPriceOfferCalcDTO *found = nullptr;
        for (const auto &[results, kind] : kinds) {
            found = resultOf(*results, line);
            if (found) {
                chosen.result = *found;
                chosen.pricedBy = kind;
                break;
            }
        }
        if (!found) {
            chosen.result.rowId = line.rowId;
            chosen.result.matInCode = line.matInCode;
            chosen.result.currentPrice = line.hsPrice;
            chosen.result.currentCalcQuantity = line.hsQuantity;
            chosen.result.currentFAmount =
                NumberRounding::toPrecision((dec(line.hsPrice) * dec(line.hsQuantity)).toDouble(), 2);
        }
        // With repeated row ids the first such line is answered.
        for (const SellPriceOfferRequest &owner : lines) {
            if (sameLine(owner, chosen.result)) {
                chosen.line = &owner;
                priced.append(chosen);
                break;
            }
        }
    }
    return priced;
}

SellPricingGetter::Answer SellPricingGetter::_calcAgreementPrice(const SellBillPriceMainReq &request,
                                                                 QList<SellPriceOfferRequest> &lines,
                                                                 const PricingDataSet &data)
{
    try {
        QList<SellPriceOfferDTO> answer;
        for (const PricedLine &priced : _calcResults(request, lines, data))
            answer.append(_buildResult(*priced.line, priced.result));
        return Answer::success(answer);
    } catch (const std::exception &e) {
        logE(exceptionText(e));
        return Answer::failure(e);
    }
}

SellPriceOfferDTO SellPricingGetter::_buildResult(const SellPriceOfferRequest &line,
                                                  const SellPriceOfferCalcDTO &result)
{
    SellPriceOfferDTO offer;
    offer.rowId = line.rowId;
    offer.calcPrice = line.hsUnitCode == line.unitCode
                          ? result.currentPrice
                          : (dec(result.currentPrice) * dec(line.unitRatio)) / dec(line.hsUnitRatio);
    offer.calcFAmount = result.currentFAmount;
    offer.normalPrice = line.normalPrice;
    if (result.promotionOfferType != 0) {
        offer.promotionID = result.promotionPriceID;
        offer.promotionOfferType = result.promotionOfferType;
    }
    offer.gstRate = line.gstRate;
    offer.includeGST = line.includeGST;
    offer.openPrice = line.openPrice;
    offer.itemDiscountRate = line.itemDiscountRate;
    offer.allowDiscount = line.allowDiscount || line.openPrice;
    return offer;
}
