/*
 * Prices a bill's lines by trying several pricing kinds in a fixed order and keeping one result
 * per line. The coroutine entry loads the data, then hands over to the synchronous one, which
 * builds the lines. _calcResults gives every line to the family calculator, the rows left without
 * a result to the price lists, and what is still left to the promotions. Results are matched back
 * to lines by row id and code, and _buildResult turns each into an offer. The calculators and the
 * chosen results point into one list of lines, so that list must stay alive and keep its size
 * throughout.
 */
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

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

using PricingMath::dec;

namespace {

// Two absent row ids compare equal here, which agrees with rowKey giving them one shared key.
bool sameLine(const SellPriceOfferRequest &line, const SellPriceOfferCalcDTO &result)
{
    // A result carries its line's own code: equal texts spare the trimmed copies.
    return line.rowId == result.rowId &&
           (line.matInCode == result.matInCode ||
            StringExtensions::equalsField(line.matInCode, result.matInCode));
}

qint64 rowKey(const std::optional<qint64> &rowId)
{
    // An absent row id takes the smallest qint64, so all lines without one form a single group at
    // the front of the sorted positions.
    return rowId.value_or(std::numeric_limits<qint64>::min());
}

// Positions sorted by row id, in list order within a row, so that a large
// cart's lines are not each compared with every result: the first match
// stays the first. One sorted array, not a list per row.
using RowPositions = std::vector<std::pair<qint64, qsizetype>>;

template<typename T> RowPositions byRow(const QList<T> &items)
{
    RowPositions positions;
    positions.reserve(std::size_t(items.size()));
    for (qsizetype i = 0; i < items.size(); ++i)
        positions.emplace_back(rowKey(items.at(i).rowId), i);
    // Pairs compare by key and then by position, so a plain sort keeps list order within a row:
    // rows 7, 3, 7 become (3,1), (7,0), (7,2).
    std::sort(positions.begin(), positions.end());
    return positions;
}

RowPositions::const_iterator firstPositionOf(const RowPositions &positions, qint64 key)
{
    // The smallest possible position puts the probe before every real entry of the row, so the
    // search lands on the row's first one. For a key that is not there it lands on the next larger
    // key or the end, so callers must compare the key again.
    return std::lower_bound(positions.cbegin(), positions.cend(),
                            std::pair(key, std::numeric_limits<qsizetype>::min()));
}

// Walks only the row's run of positions and returns the first item that same accepts, or null. The
// pointer aims into items, which must outlive it unchanged.
template<typename T, typename Same>
const T *firstOfRow(const QList<T> &items, const RowPositions &positions,
                    const std::optional<qint64> &rowId, Same same)
{
    const qint64 key = rowKey(rowId);
    for (auto it = firstPositionOf(positions, key); it != positions.cend() && it->first == key;
         ++it) {
        if (same(items.at(it->second)))
            return &items.at(it->second);
    }
    return nullptr;
}

// Whether a kind priced the line's row.
bool hasRow(const RowPositions &positions, const SellPriceOfferRequest *line)
{
    // Only the row counts here, not the code: one result for a row keeps all lines of that row
    // from the later kinds.
    const qint64 key = rowKey(line->rowId);
    const auto it = firstPositionOf(positions, key);
    return it != positions.cend() && it->first == key;
}

} // namespace

bool SellPricingGetter::isPriceable(const SellBillPriceMainReq &request)
{
    // The order of the tests matters: items is checked before it is dereferenced, and for
    // emptiness before first() is called. Only the first line's quantity is looked at.
    return request.operateType && request.items && !request.items->isEmpty() &&
           request.offerDate && request.items->first().quantity;
}

QCoro::Task<SellPricingGetter::Answer> SellPricingGetter::agreementPrice(SellBillPriceMainReq request)
{
    // Tested before the load, so that a request that cannot be priced loads nothing. The overload
    // below tests again because it can be called directly.
    if (!isPriceable(request))
        co_return Answer::success();
    // "Now" of the whole call, taken once.
    auto load = PricingDataLoader::load(request, RuleDates::now());
    // The request was taken by value, so it lives in the coroutine's frame and is still there for
    // pricing after this suspension.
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

// Each PricedLine points into lines, so the caller must keep that list alive and unchanged while
// it reads the answer.
QList<SellPricingGetter::PricedLine>
SellPricingGetter::_calcResults(const SellBillPriceMainReq &request,
                                QList<SellPriceOfferRequest> &lines, const PricingDataSet &data)
{
    std::vector<SellPriceOfferRequest *> all;
    // The mutable loop detaches the list if its data is shared, so the pointers aim at this list's
    // own elements.
    for (SellPriceOfferRequest &line : lines)
        all.push_back(&line);
    // Passed to all three calculators, and declared before them so that it outlives them.
    OfferDays offerDays;
    PricelistPricingCalculator pricelists(request, data, offerDays);
    // Takes the price lists' resolver, so pricelists must be built first although the family
    // prices are worked out first.
    FamilyPricingCalculator families(request, data, pricelists.resolver(), offerDays);
    const QList<SellPriceOfferCalcDTO> familyResults = families.calculatePricing(all);

    std::vector<SellPriceOfferRequest *> rest;
    const RowPositions familyRows = byRow(familyResults);
    for (SellPriceOfferRequest *line : all) {
        if (!hasRow(familyRows, line))
            rest.push_back(line);
    }
    QList<SellPriceOfferCalcDTO> listResults;
    if (!rest.empty())
        listResults = pricelists.calculatePricing(rest);

    // With rows 1, 2 and 3, a family result for 1 and a list result for 2, only row 3 gets here
    // and goes to the promotions.
    std::vector<SellPriceOfferRequest *> rest2;
    const RowPositions listRows = byRow(listResults);
    for (SellPriceOfferRequest *line : rest) {
        if (!hasRow(listRows, line))
            rest2.push_back(line);
    }
    QList<SellPriceOfferCalcDTO> promotionResults;
    if (!rest2.empty())
        promotionResults =
            ProductPromotionPricingCalculator(request, data, offerDays).calculatePricing(rest2);

    QList<PricedLine> priced;
    priced.reserve(lines.size());
    struct Kind {
        const QList<SellPriceOfferCalcDTO> *results;
        const RowPositions *positions;
        PricedBy pricedBy;
    };
    const RowPositions promotionRows = byRow(promotionResults);
    // The array order is the precedence, as the search below stops at the first kind with a match.
    const Kind kinds[] = {{&familyResults, &familyRows, PricedBy::family},
                          {&listResults, &listRows, PricedBy::priceList},
                          {&promotionResults, &promotionRows, PricedBy::productPromotion}};
    const RowPositions owners = byRow(lines);
    for (const SellPriceOfferRequest &line : lines) {
        PricedLine chosen;
        const SellPriceOfferCalcDTO *found = nullptr;
        for (const Kind &kind : kinds) {
            // This match is stricter than hasRow. A line whose row was priced only under another
            // code finds nothing here and keeps its normal price.
            found = firstOfRow(*kind.results, *kind.positions, line.rowId,
                               [&line](const SellPriceOfferCalcDTO &r) { return sameLine(line, r); });
            if (found) {
                chosen.result = *found;
                chosen.pricedBy = kind.pricedBy;
                break;
            }
        }
        // The line's own price stands, and pricedBy keeps its default, normalPrice. Price and
        // quantity are multiplied as dec values; only the product becomes a double, for the
        // rounding.
        if (!found) {
            chosen.result.rowId = line.rowId;
            chosen.result.matInCode = line.matInCode;
            chosen.result.currentPrice = line.hsPrice;
            chosen.result.currentCalcQuantity = line.hsQuantity;
            chosen.result.currentFAmount =
                NumberRounding::toPrecision((dec(line.hsPrice) * dec(line.hsQuantity)).toDouble(), 2);
        }
        // With repeated row ids the first such line is answered.
        chosen.line = firstOfRow(lines, owners, chosen.result.rowId,
                                 [&chosen](const SellPriceOfferRequest &owner) {
                                     return sameLine(owner, chosen.result);
                                 });
        // Lines that repeat a row and code each add an entry, so two such lines give two entries,
        // both pointing at the first of them.
        if (chosen.line)
            priced.append(std::move(chosen));
    }
    return priced;
}

SellPricingGetter::Answer SellPricingGetter::_calcAgreementPrice(const SellBillPriceMainReq &request,
                                                                 QList<SellPriceOfferRequest> &lines,
                                                                 const PricingDataSet &data)
{
    // Covers the pricing and the building of the offers alike: when either throws, the offers
    // gathered so far are dropped and the whole call answers a failure.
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
    // The result's price is per hsUnitCode. For another unit it is scaled by unitRatio over
    // hsUnitRatio: a price of 2 with ratios 12 and 1 becomes 24.
    offer.calcPrice = line.hsUnitCode == line.unitCode
                          ? result.currentPrice
                          : (dec(result.currentPrice) * dec(line.unitRatio)) / dec(line.hsUnitRatio);
    offer.calcFAmount = result.currentFAmount;
    offer.normalPrice = line.normalPrice;
    // Type 0 counts as no promotion, and the offer's promotion fields then keep their defaults.
    if (result.promotionOfferType != 0) {
        offer.promotionID = result.promotionPriceID;
        offer.promotionOfferType = result.promotionOfferType;
    }
    offer.gstRate = line.gstRate;
    offer.includeGST = line.includeGST;
    offer.openPrice = line.openPrice;
    offer.itemDiscountRate = line.itemDiscountRate;
    // An open-price line always allows a discount, whatever its own flag says.
    offer.allowDiscount = line.allowDiscount || line.openPrice;
    return offer;
}
