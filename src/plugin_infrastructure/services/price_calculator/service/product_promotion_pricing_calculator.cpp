/*
 * Reads the tiered promotions of a set of products from SQLite and prices lines with such
 * promotions. The reading half runs two statements, headers and then tiers, and joins the rows in
 * memory by promotionMainID. The pricing half reads nothing itself: it takes the promotions from
 * the run's data set, picks the first that names the line's product, has it turned into steps for
 * the line's offer day and lets SellPricingCalculator price the quantity. A line without a
 * promotion gets no result.
 */
#include "product_promotion_pricing_calculator.h"

#include "common/pos_error.h"
#include "services/price_calculator/extensions/product_promotion_extensions.h"
#include "services/price_calculator/service/pricelist_pricing_calculator.h"
#include "services/price_calculator/data/pricing_rows.h"
#include "utils/string_util.h"

namespace {

// The placeholders take the sale kind, the JSON array of product codes and, only with a
// department, its code, so arguments must be bound in that order. SQLite sorts NULL below text, so
// the descending order puts rows naming a department ahead of those with an empty or NULL one.
QString headersSql(bool withDepartment)
{
    return QStringLiteral("SELECT * FROM %1 WHERE sellOperateType = ? AND materialCode IN (SELECT "
                          "value FROM json_each(?)) AND (isDeleted=0 or isDeleted is null)%2 ORDER "
                          "BY deptCode DESC")
        .arg(ProductPromotionMainDTO::tableName(),
             withDepartment ? QStringLiteral(" AND (deptCode IS NULL OR deptCode = '' OR deptCode = ?)")
                            : QString());
}

QString tiersSql()
{
    return QStringLiteral("SELECT * FROM %1 WHERE promotionMainID IN (SELECT value FROM "
                          "json_each(?)) ORDER BY promotionMainID, quantity DESC,promotionSubID DESC")
        .arg(ProductPromotionItemDTO::tableName());
}

} // namespace

std::optional<QList<ProductPromotionMainDTO>>
ProductPromotionPricingCalculator::readActiveByMaterialCodesSort(
    SqliteConnection &connection, SellOperateTypeEnum operateType, const QStringList &materialCodes,
    const std::optional<QString> &deptCode)
{
    const bool withDepartment = deptCode && !deptCode->isEmpty();
    SqlArgs args{Json(qint64(operateType)), PricingRows::listArg(materialCodes)};
    if (withDepartment)
        args.append(Json(*deptCode));
    QList<ProductPromotionMainDTO> headers =
        PricingRows::select<ProductPromotionMainDTO>(connection, headersSql(withDepartment), args);
    if (headers.isEmpty())
        return std::nullopt;
    QList<qint64> ids;
    for (const ProductPromotionMainDTO &header : headers) {
        if (header.promotionMainID)
            ids.append(*header.promotionMainID);
    }
    QHash<qint64, QList<ProductPromotionItemDTO>> tiers;
    // Appending keeps the statement's order, so each promotion's tiers stay sorted by falling
    // quantity, the higher promotionSubID first on a tie.
    for (ProductPromotionItemDTO &tier : PricingRows::select<ProductPromotionItemDTO>(
             connection, tiersSql(), {PricingRows::listArg(ids)})) {
        if (tier.promotionMainID)
            tiers[*tier.promotionMainID].append(std::move(tier));
    }
    // A header without an id, or without tiers, ends with an empty list.
    for (ProductPromotionMainDTO &header : headers)
        header.items = header.promotionMainID ? tiers.value(*header.promotionMainID)
                                              : QList<ProductPromotionItemDTO>();
    return headers;
}

QStringList ProductPromotionPricingCalculator::batchedStatements()
{
    return {headersSql(true), tiersSql()};
}

ProductPromotionPricingCalculator::ProductPromotionPricingCalculator(
    const SellBillPriceMainReq &request, const PricingDataSet &data, OfferDays &offerDays)
    : m_request(request)
    , m_data(data)
    , m_offerDays(offerDays)
{
}

QList<SellPriceOfferCalcDTO>
ProductPromotionPricingCalculator::calculatePricing(const std::vector<SellPriceOfferRequest *> &lines)
{
    QList<SellPriceOfferCalcDTO> results;
    // Every line is checked before any is priced, so a missing product code throws ahead of a
    // stored read failure.
    for (const SellPriceOfferRequest *line : lines) {
        if (!line->materialCode)
            throw PosError(QStringLiteral("A price line has no product code"));
    }
    // Read failures of this source end the run, as the read itself would.
    if (m_data.productPromotionFailure)
        throw PosError(*m_data.productPromotionFailure);
    if (!m_data.productPromotions || m_data.productPromotions->isEmpty())
        return results;
    // No baseOnPricesGetter is set here, so calc passes over steps with baseOnType 1.
    const SellPricingCalculator calculator;
    ProductPromotionExtensions extensions;
    for (SellPriceOfferRequest *line : lines) {
        // The first hit wins, so the list's order decides between several promotions of one
        // product.
        const auto promotion = std::find_if(
            m_data.productPromotions->begin(), m_data.productPromotions->end(),
            [line](const ProductPromotionMainDTO &p) {
                return StringExtensions::equalsField(p.materialCode, line->materialCode);
            });
        if (promotion == m_data.productPromotions->end())
            continue;
        if (!line->matInCode)
            throw PosError(QStringLiteral("A price line has no variant code"));
        // Without an offer day the steps stay empty and calc prices the whole quantity at hsPrice;
        // the line still gets a result.
        QList<SellPricingDefineDiscountStep> steps;
        if (const std::optional<QDate> day = m_offerDays.of(line->offerDate))
            steps = extensions.conditionValidate(*promotion, *day, line->matInCode);
        results.append(calculator.calc(m_request.operateType, *line, line->hsQuantity,
                                       SellPricingDefineDTO{std::move(steps)}));
    }
    return results;
}
