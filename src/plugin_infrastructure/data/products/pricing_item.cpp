#include "pricing_item.h"

#include "data/products/rule_dates.h"
#include "utils/number_extensions.h"
#include "utils/time/brannix_date_time.h"

using RuleDates::isFilled;

namespace {

// Equal as decimals at 4 places; an empty quantity is not 0 here.
bool isZeroQuantity(const std::optional<double> &quantity)
{
    return quantity && NumberCompare::greaterThanOrEqualTo(quantity, 0.0) &&
           NumberCompare::lessThanOrEqualTo(quantity, 0.0);
}

bool validRule(const PricingItem &item)
{
    if (NumberCompare::lessThan(item.quantity, 0.0))
        return false;
    if (isZeroQuantity(item.quantity) && !item.keepWhenExceed)
        return false;
    if (isFilled(item.effectStartDate) && isFilled(item.effectEndDate) &&
        RuleDates::compareTimes(RuleDates::read(*item.effectEndDate),
                                RuleDates::read(*item.effectStartDate)) < 0)
        return false;
    if (item.baseOnType == 1 &&
        (!item.baseOnPriceID || *item.baseOnPriceID <= 0 || !item.keepWhenExceed))
        return false;
    if ((item.priceType == 2 || item.priceType == 4) && isZeroQuantity(item.quantity))
        return false;
    if (item.priceType == 1 || item.priceType == 2) {
        if (item.baseOnType != 0)
            return false;
    } else if (item.baseOnType == 0) {
        return false;
    }
    if (!item.isFamilyPromotion && (item.applyOnType == 7 || item.applyOnType == 9) &&
        (!item.materials || item.materials->isEmpty()))
        return false;
    if (item.applyOnType == 3 && !isFilled(item.materialSortCode))
        return false;
    if (item.applyOnType == 5 && !isFilled(item.auxSortCode))
        return false;
    return true;
}

template<typename Test> bool guarded(const PricingItem &item, Test test)
{
    try {
        return test();
    } catch (const RuleDates::UnreadableDate &failure) {
        RuleDates::logUnreadable(QStringLiteral("Pricing rule ") + item.ruleName(), failure);
        return false;
    }
}

} // namespace

bool PricingItem::validate() const
{
    return guarded(*this, [this] { return validRule(*this); });
}

bool PricingItem::isMatched(const std::optional<QString> &, std::optional<SellOperateTypeEnum> kind,
                            std::optional<qint64> lineRowId,
                            const std::optional<QString> &lineTreeCode,
                            const std::optional<QString> &lineMaterialCode,
                            const std::optional<QString> &lineMatInCode,
                            const std::optional<QStringList> &lineAuxSortCodes) const
{
    return guarded(*this, [&] {
        if (!validRule(*this))
            return false;
        if (!isFilled(publishTime) || invalid)
            return false;
        if (RuleDates::compareTimes(RuleDates::read(*publishTime), RuleDates::now()) > 0)
            return false;
        if (kind && kind != sellOperateType)
            return false;
        if (rowId && lineRowId && *rowId != 0 && *lineRowId != 0 && *rowId != *lineRowId)
            return false;
        const qint64 scope = applyOnType.value_or(0);
        if (scope == 1)
            return true;
        if (scope == 3) {
            // A plain, case-sensitive prefix: the category and those below it.
            return isFilled(lineTreeCode) && isFilled(materialSortTreeCode) &&
                   lineTreeCode->startsWith(*materialSortTreeCode);
        }
        if (scope == 5)
            return lineAuxSortCodes && lineAuxSortCodes->contains(auxSortCode.value_or(QString()));
        if (isFamilyPromotion)
            return true;
        if (scope == 9 || scope == 7) {
            if (!materials)
                return false;
            for (const SellPriceItemMaterialBrief &row : *materials) {
                // Exact text equality, case and blanks included.
                const std::optional<QString> &code = scope == 9 ? row.matInCode : row.materialCode;
                const std::optional<QString> &given = scope == 9 ? lineMatInCode : lineMaterialCode;
                if (code.value_or(QString()) == given.value_or(QString()))
                    return true;
            }
            return false;
        }
        return true;
    });
}

bool PricingItem::isAvailable(const QString &offerDate, std::optional<double> lineQuantity) const
{
    return guarded(*this, [&] {
        if (invalid || !isFilled(publishTime))
            return false;
        if (RuleDates::compareTimes(RuleDates::read(*publishTime), RuleDates::now()) >= 0)
            return false;
        const QDateTime offer = RuleDates::read(offerDate);
        if (isFilled(effectStartDate) &&
            RuleDates::compareDates(RuleDates::read(*effectStartDate), offer) > 0)
            return false;
        if (isFilled(effectEndDate) &&
            RuleDates::compareDates(RuleDates::read(*effectEndDate), offer) < 0)
            return false;
        if (!BrannixDateTime::weekAvailable(offer.toLocalTime(), weekCodes))
            return false;
        return quantity.has_value() && NumberCompare::greaterThanOrEqualTo(lineQuantity, quantity);
    });
}

QString PricingItem::ruleName() const
{
    const auto shown = [](const std::optional<qint64> &id) {
        return id ? QString::number(*id) : QStringLiteral("null");
    };
    if (isFamilyPromotion)
        return QStringLiteral("promotionID ") + shown(priceID);
    return QStringLiteral("priceID %1, priceSubID %2").arg(shown(priceID), shown(priceSubID));
}
