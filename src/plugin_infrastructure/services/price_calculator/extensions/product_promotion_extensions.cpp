/*
 * Turns the tiers of a product promotion into discount steps for one line. conditionValidate tests
 * each tier by day, weekday and variant, and takes its dates from datesOf, which parses them on
 * first use and caches them by the tier's address. The promotions must therefore stay alive and
 * unmoved as long as this object is used, or an address could find another tier's dates.
 */
#include "product_promotion_extensions.h"

#include "data/products/rule_dates.h"
#include "utils/string_util.h"
#include "utils/time/brannix_date_time.h"

const ProductPromotionExtensions::TierDates &
ProductPromotionExtensions::datesOf(const ProductPromotionItemDTO &item)
{
    const auto it = m_dates.constFind(&item);
    if (it != m_dates.constEnd())
        return *it;
    TierDates dates;
    try {
        // Converted to local time before the day is taken: an instant of 22:00 UTC belongs to the
        // next day at UTC+8.
        if (RuleDates::isFilled(item.effectStartDate))
            dates.effectStart = RuleDates::read(*item.effectStartDate).toLocalTime().date();
        if (RuleDates::isFilled(item.effectEndDate))
            dates.effectEnd = RuleDates::read(*item.effectEndDate).toLocalTime().date();
    } catch (const RuleDates::UnreadableDate &failure) {
        const auto shown = [](const std::optional<qint64> &id) {
            return id ? QString::number(*id) : QStringLiteral("null");
        };
        RuleDates::logUnreadable(QStringLiteral("Product promotion tier promotionMainID %1, "
                                                "promotionSubID %2")
                                     .arg(shown(item.promotionMainID), shown(item.promotionSubID)),
                                 failure);
        // The failed result is cached too, which stops a second parse and a second log line.
        // effectStart may already be set when the end date fails, so callers must check this flag
        // first.
        dates.unreadable = true;
    }
    // The reference points into the hash, and a later insert may invalidate it; use it before the
    // next call of datesOf.
    return *m_dates.insert(&item, dates);
}

QList<SellPricingDefineDiscountStep>
ProductPromotionExtensions::conditionValidate(const ProductPromotionMainDTO &promotion,
                                              const QDate &offerDay,
                                              const std::optional<QString> &matInCode)
{
    QList<SellPricingDefineDiscountStep> steps;
    if (!promotion.items)
        return steps;
    for (const ProductPromotionItemDTO &item : *promotion.items) {
        const TierDates &dates = datesOf(item);
        if (dates.unreadable)
            continue;
        // Both ends are inclusive: a tier from the 3rd to the 5th applies on the 3rd, 4th and 5th.
        if (dates.effectStart && *dates.effectStart > offerDay)
            continue;
        if (dates.effectEnd && *dates.effectEnd < offerDay)
            continue;
        if (!BrannixDateTime::weekAvailable(offerDay, item.weekCodes))
            continue;
        // An absent or empty matInCodes puts no limit on the variant; otherwise one matching code
        // is enough.
        if (item.matInCodes && !item.matInCodes->isEmpty() &&
            std::none_of(item.matInCodes->begin(), item.matInCodes->end(),
                         [&](const QString &code) {
                             return StringExtensions::equalsField(code, matInCode);
                         }))
            continue;
        SellPricingDefineDiscountStep step;
        step.priceType = item.priceType;
        // The quantity is only copied here; whether the line has enough left is decided by the
        // step's isAvailable.
        step.quantity = item.quantity;
        step.priceValue = item.priceValue;
        step.extendValue = item.extendValue;
        step.roudingType = item.roudingType;
        step.keepWhenExceed = item.keepWhenExceed;
        step.baseOnType = 3;
        // Tiers of one promotion share this id, so it does not tell them apart.
        step.priceID = item.promotionMainID;
        step.offerType = 1;
        steps.append(step);
    }
    return steps;
}
