/*
 * Builds the input of a price calculation by hand. A test starts from emptyData(), adds products,
 * attaches rules and promotions, and describes the sale with requestOf() over lines from lineOf().
 * The pieces find each other only through codes and ids, and the helpers do not check that these
 * match. Dates are fixed, so results do not depend on the day the tests run.
 */
#pragma once

// Small in-memory catalogues for the pricing compute: a product is one
// variant "<code>-V" of product "<code>" in category "S1" (tree "01"),
// sold by the piece.

#include "services/price_calculator/model/sell_bill_price_main_req.h"
#include "services/price_calculator/service/pricing_data_set.h"

#include <QDateTime>
#include <QTimeZone>

namespace PricingFixture {

// Tuesday 5 March 2024.
inline const char *const offerDay = "2024-03-05";
// Four days before the offer day, so rules and families made here are already published at
// callTime().
inline const char *const published = "2024-03-01T09:00:00";

// Noon in the machine's own zone, so the local date equals offerDay wherever the test runs.
inline QDateTime callTime()
{
    return QDateTime(QDate(2024, 3, 5), QTime(12, 0), QTimeZone::systemTimeZone());
}

// Products and sale lines both take their variant code from here; a code built differently would
// leave a line without its product.
inline QString variantOf(const QString &product)
{
    return product + QStringLiteral("-V");
}

inline PricingDataSet emptyData()
{
    PricingDataSet data;
    data.now = callTime();
    MaterialSortBrief sort;
    sort.materialSortCode = QStringLiteral("S1");
    sort.treeCode = QStringLiteral("01");
    data.materialSorts.append(sort);
    // Set to empty lists explicitly, here and for the unit prices, rather than left in the state
    // the members start with.
    data.auxSorts = QList<MaterialInfoAuxSortBrief>();
    data.unitPrices = QList<MaterialUnitPriceBrief>();
    return data;
}

// The returned reference points into data.materialInfos, so make changes through it before adding
// the next product, as an append may move the elements. Adding the same code twice appends a
// second entry instead of replacing the first.
inline MaterialInfoBrief &addProduct(PricingDataSet &data, const QString &code, double price,
                                     std::optional<qint64> family = std::nullopt)
{
    MaterialBrief variant;
    variant.matInCode = variantOf(code);
    variant.materialCode = code;
    data.materials.append(variant);
    MaterialInfoBrief product;
    product.materialCode = code;
    product.materialSortCode = QStringLiteral("S1");
    product.hsUnitCode = QStringLiteral("PC");
    product.hsUnitRatio = 1.0;
    // Both prices start out equal, so a test that must tell which one was used has to change one
    // through the returned reference.
    product.consultSalePrice = price;
    product.wholeSalePrice = price;
    product.familyPromotionID = family;
    product.allowDiscount = true;
    data.materialInfos.append(product);
    return data.materialInfos.last();
}

// The ratio is not derived from the unit: a caller that names another unit must pass its ratio
// too, or 1.0 is used.
inline SellBillPriceItemReq lineOf(qint64 rowId, const QString &product, double quantity,
                                   const QString &unit = QStringLiteral("PC"), double ratio = 1.0)
{
    SellBillPriceItemReq line;
    line.rowId = rowId;
    line.matInCode = variantOf(product);
    line.unitCode = unit;
    line.unitRatio = ratio;
    line.quantity = quantity;
    return line;
}

// Takes the list by value and moves it, so a list written in the call is not copied.
inline SellBillPriceMainReq requestOf(QList<SellBillPriceItemReq> lines)
{
    SellBillPriceMainReq request;
    request.offerDate = QString::fromLatin1(offerDay);
    request.deptCode = QStringLiteral("D1");
    request.operateType = SellOperateTypeEnum::retail;
    request.items = std::move(lines);
    return request;
}

inline SellPriceMainBrief listOf(qint64 priceID, qint64 priceApply = 0)
{
    SellPriceMainBrief list;
    list.priceID = priceID;
    list.priceApply = priceApply;
    list.pricelistName = QStringLiteral("List %1").arg(priceID);
    return list;
}

// A rule for every product (applyOnType 1) unless changed.
inline SellPriceItemBrief ruleOf(qint64 priceID, qint64 priceSubID, qint64 priceType,
                                 double quantity, double value, bool keep)
{
    SellPriceItemBrief rule;
    rule.priceID = priceID;
    rule.priceSubID = priceSubID;
    rule.applyOnType = 1;
    rule.priceType = priceType;
    // Follows the price type: 1 or 2 gives 0, and 3 gives 3. A test needing another base sets it
    // on the returned rule.
    rule.baseOnType = priceType <= 2 ? 0 : 3;
    rule.quantity = quantity;
    rule.priceValue = value;
    rule.extendValue = 0.0;
    rule.keepWhenExceed = keep;
    rule.sellOperateType = SellOperateTypeEnum::retail;
    rule.publishTime = QString::fromLatin1(published);
    return rule;
}

inline SellPriceItemBrief &addRule(PricingDataSet &data, const SellPriceItemBrief &rule)
{
    // Creates the list when the price id is new, so two rules with price id 7 share one list in
    // the order added. The rule must carry a priceID, since it is dereferenced. Use the returned
    // reference only until the next addRule().
    QList<SellPriceItemBrief> &rules = data.rules[*rule.priceID];
    rules.append(rule);
    return rules.last();
}

// A rule naming one product (applyOnType 7).
inline SellPriceItemBrief productRule(SellPriceItemBrief rule, const QString &product)
{
    // Works on a copy, so one base rule can serve several products. The ids are copied into the
    // row and must be set beforehand. The materials are replaced, not extended: a second call for
    // another product keeps only that one.
    rule.applyOnType = 7;
    SellPriceItemMaterialBrief row;
    row.priceID = rule.priceID;
    row.priceSubID = rule.priceSubID;
    row.materialCode = product;
    rule.materials = QList<SellPriceItemMaterialBrief>{row};
    return rule;
}

// The id must equal the family passed to addProduct() for the promotion to concern that product.
// The result is only returned; the test puts it into the data set.
inline FamilyPromotionMainBrief familyOf(qint64 id, qint64 priceType, double quantity, double value,
                                         bool keep)
{
    FamilyPromotionMainBrief family;
    family.promotionID = id;
    family.priceType = priceType;
    family.baseOnType = priceType <= 2 ? 0 : 3;
    family.quantity = quantity;
    family.priceValue = value;
    family.extendValue = 0.0;
    family.keepWhenExceed = keep;
    family.sellOperateType = SellOperateTypeEnum::retail;
    family.publishTime = QString::fromLatin1(published);
    return family;
}

// One step of a product promotion. mainID has to be the same as in the promotionOf() call that
// takes the tier, which does not copy its own id into the tiers.
inline ProductPromotionItemDTO tierOf(qint64 mainID, qint64 subID, qint64 priceType,
                                      double quantity, double value, bool keep)
{
    ProductPromotionItemDTO tier;
    tier.promotionMainID = mainID;
    tier.promotionSubID = subID;
    tier.priceType = priceType;
    tier.quantity = quantity;
    tier.priceValue = value;
    tier.extendValue = 0.0;
    tier.keepWhenExceed = keep;
    return tier;
}

inline ProductPromotionMainDTO promotionOf(qint64 mainID, const QString &product,
                                           QList<ProductPromotionItemDTO> tiers)
{
    ProductPromotionMainDTO promotion;
    promotion.promotionMainID = mainID;
    promotion.materialCode = product;
    promotion.sellOperateType = 1;
    promotion.items = std::move(tiers);
    return promotion;
}

} // namespace PricingFixture
