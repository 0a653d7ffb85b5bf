/*
 * Decides whether a pricing rule is consistent, whether it fits an order line, and whether it is
 * in force for a day and quantity. A rule can be tested as it stands, with its date texts read
 * during the test, or after prepare has stored instants, local days and comparison results in
 * m_dates. RuleTimes hides that difference from validate, matchesLine and isAvailableOn, while the
 * day tests look at the snapshot themselves. The snapshot does not follow later changes of the
 * fields, so prepare has to run after the last change to a date or the quantity.
 */
#include "pricing_item.h"

#include "data/products/rule_dates.h"
#include "utils/number_extensions.h"
#include "utils/time/brannix_date_time.h"

using RuleDates::isFilled;

namespace {

// The rule's dates: those read once by prepare, else read at each use.
class RuleTimes {
public:
    // The dates pointer is null for a rule that was not prepared; each question below then goes
    // back to the texts or the clock.
    RuleTimes(const PricingItem &item, const PricingItem::Dates *dates)
        : m_item(item)
        , m_dates(dates)
    {
    }
    // False without a snapshot even if a text is bad: the failure then comes as an UnreadableDate
    // exception from the read itself, which guarded catches.
    bool unreadable() const { return m_dates && m_dates->unreadable; }
    // Asked only when both texts are filled.
    bool endBeforeStart() const
    {
        if (m_dates)
            return m_dates->endBeforeStart;
        return RuleDates::compareTimes(end(), start()) < 0;
    }
    // Asked only when the publish time is filled.
    int publishAgainstNow() const
    {
        if (m_dates)
            return m_dates->publishAgainstNow;
        return RuleDates::compareTimes(publish(), now());
    }
    // A prepared rule keeps answering the instant given to prepare, however much time has passed
    // since; an unprepared one asks the clock each time.
    QDateTime now() const { return m_dates ? m_dates->now : RuleDates::now(); }
    // Each is asked only when its text is filled.
    QDateTime start() const { return pick(&PricingItem::Dates::effectStart, *m_item.effectStartDate); }
    QDateTime end() const { return pick(&PricingItem::Dates::effectEnd, *m_item.effectEndDate); }
    QDateTime publish() const { return pick(&PricingItem::Dates::publish, *m_item.publishTime); }

private:
    // Reads the text when the snapshot holds no instant for that date, so an empty optional is
    // never dereferenced. The callers dereference the text before coming here, which is why it
    // must be filled even for a prepared rule.
    QDateTime pick(std::optional<QDateTime> PricingItem::Dates::*member, const QString &text) const
    {
        if (m_dates && (m_dates->*member))
            return *(m_dates->*member);
        return RuleDates::read(text);
    }

    // Both members only borrow from the item, so a RuleTimes must not outlive the call that made
    // it or span a new prepare, which may free the old snapshot.
    const PricingItem &m_item;
    const PricingItem::Dates *m_dates;
};

// Equal as decimals at 4 places; an empty quantity is not 0 here.
bool isZeroQuantity(const std::optional<double> &quantity)
{
    return quantity && NumberCompare::greaterThanOrEqualTo(quantity, 0.0) &&
           NumberCompare::lessThanOrEqualTo(quantity, 0.0);
}

// Reads dates only when both start and end are filled, so it can throw UnreadableDate on an
// unprepared rule and has to run inside guarded.
bool validRule(const PricingItem &item, const RuleTimes &times)
{
    if (NumberCompare::lessThan(item.quantity, 0.0))
        return false;
    // A quantity of 0 is accepted only together with keepWhenExceed; an empty quantity is not
    // stopped here.
    if (isZeroQuantity(item.quantity) && !item.keepWhenExceed)
        return false;
    if (isFilled(item.effectStartDate) && isFilled(item.effectEndDate) &&
        times.endBeforeStart())
        return false;
    // Base type 1 refers to another price, so it needs a positive baseOnPriceID, and
    // keepWhenExceed as well.
    if (item.baseOnType == 1 &&
        (!item.baseOnPriceID || *item.baseOnPriceID <= 0 || !item.keepWhenExceed))
        return false;
    // Stricter than the zero test above: with price type 2 or 4 a quantity of 0 fails even when
    // keepWhenExceed is set.
    if ((item.priceType == 2 || item.priceType == 4) && isZeroQuantity(item.quantity))
        return false;
    // Price types 1 and 2 demand base type 0, all others demand that it is not 0. An empty base
    // type is unequal to 0, so it fails with price type 1 and passes this step with price type 3.
    if (item.priceType == 1 || item.priceType == 2) {
        if (item.baseOnType != 0)
            return false;
    } else if (item.baseOnType == 0) {
        return false;
    }
    // A family promotion may lack the list because matchesLine accepts it for scopes 7 and 9
    // before looking at any materials.
    if (!item.isFamilyPromotion && (item.applyOnType == 7 || item.applyOnType == 9) &&
        (!item.materials || item.materials->isEmpty()))
        return false;
    if (item.applyOnType == 3 && !isFilled(item.materialSortCode))
        return false;
    if (item.applyOnType == 5 && !isFilled(item.auxSortCode))
        return false;
    return true;
}

// Runs a test that may read dates and turns an unreadable one into a logged false. Other
// exceptions pass through to the caller.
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

// An unprepared rule has only its start and end read here, so a bad publish time first shows in
// matchesLine. A prepared rule fails here for any date prepare could not read, without a second
// log entry.
bool PricingItem::validate() const
{
    const RuleTimes times(*this, m_dates.get());
    return guarded(*this, [&] { return !times.unreadable() && validRule(*this, times); });
}

void PricingItem::prepare(const QDateTime &now, RuleDates::ReadCache *cache)
{
    auto dates = std::make_shared<Dates>();
    // Set before the dates are read, so takesQuantity has a usable number even when a date then
    // fails.
    dates->quantity = NumberCompare::AtFourPlaces(quantity);
    dates->now = now;
    // Without a caller's cache the reads go through one that lives for this call only.
    RuleDates::ReadCache own;
    RuleDates::ReadCache &reads = cache ? *cache : own;
    // Instants compare by their epoch time, whatever zone they were read in.
    const qint64 nowMs = reads.epochMsecsOf(now);
    // Gives -1, 0 or 1 by comparing, since a difference of two 64-bit times might not fit an int.
    // A publish time of 1000 against a now of 5000 gives -1, meaning already published.
    const auto against = [](qint64 a, qint64 b) { return a < b ? -1 : (a > b ? 1 : 0); };
    try {
        std::optional<qint64> startMs;
        std::optional<qint64> endMs;
        if (isFilled(effectStartDate)) {
            const RuleDates::ReadCache::Read &read = reads.read(*effectStartDate);
            dates->effectStart = read.instant;
            dates->effectStartDay = read.localDay;
            startMs = read.epochMsecs;
        }
        if (isFilled(effectEndDate)) {
            const RuleDates::ReadCache::Read &read = reads.read(*effectEndDate);
            dates->effectEnd = read.instant;
            dates->effectEndDay = read.localDay;
            endMs = read.epochMsecs;
        }
        if (isFilled(publishTime)) {
            const RuleDates::ReadCache::Read &read = reads.read(*publishTime);
            dates->publish = read.instant;
            dates->publishAgainstNow = against(read.epochMsecs, nowMs);
        }
        // Equal instants are allowed, and a rule with only one of the two dates keeps the default
        // false.
        if (startMs && endMs)
            dates->endBeforeStart = *endMs < *startMs;
    } catch (const RuleDates::UnreadableDate &failure) {
        // Reading stops at the first bad date, so later ones stay empty; the flag, not the single
        // fields, tells that the snapshot is incomplete.
        RuleDates::logUnreadable(QStringLiteral("Pricing rule ") + ruleName(), failure);
        dates->unreadable = true;
    }
    // Stored even after a failure, so isPrepared says that prepare ran, not that the dates were
    // readable. Copies of the item share the snapshot, and a new prepare replaces it only in this
    // one.
    m_dates = std::move(dates);
}

bool PricingItem::isMatched(const std::optional<QString> &, std::optional<SellOperateTypeEnum> kind,
                            std::optional<qint64> lineRowId,
                            const std::optional<QString> &lineTreeCode,
                            const std::optional<QString> &lineMaterialCode,
                            const std::optional<QString> &lineMatInCode,
                            const std::optional<QStringList> &lineAuxSortCodes) const
{
    return validate() && matchesLine(kind, lineRowId, lineTreeCode, lineMaterialCode,
                                     lineMatInCode, lineAuxSortCodes);
}

// Leaves out the start and end dates, week codes and quantity, which the availability tests cover.
bool PricingItem::matchesLine(std::optional<SellOperateTypeEnum> kind,
                              std::optional<qint64> lineRowId,
                              const std::optional<QString> &lineTreeCode,
                              const std::optional<QString> &lineMaterialCode,
                              const std::optional<QString> &lineMatInCode,
                              const std::optional<QStringList> &lineAuxSortCodes) const
{
    const RuleTimes times(*this, m_dates.get());
    return guarded(*this, [&] {
        if (times.unreadable())
            return false;
        // Has to precede the publish comparison, which dereferences the text of an unprepared
        // rule.
        if (!isFilled(publishTime) || invalid)
            return false;
        // A rule published exactly now compares as 0 and passes here, while isAvailableOn and
        // isInForceOnDay want it strictly before now.
        if (times.publishAgainstNow() > 0)
            return false;
        // A line without a kind skips this test, but a line with one never matches a rule whose
        // kind is empty.
        if (kind && kind != sellOperateType)
            return false;
        // The row limits the rule only when both ids are present and not 0: rule row 5 rejects
        // line row 6 but accepts a line with row 0 or none.
        if (rowId && lineRowId && *rowId != 0 && *lineRowId != 0 && *rowId != *lineRowId)
            return false;
        // An empty scope becomes 0, which no branch below names, so it ends at the final true.
        const qint64 scope = applyOnType.value_or(0);
        if (scope == 1)
            return true;
        // Both codes must be filled, because every text starts with the empty text and an empty
        // rule code would match all lines.
        if (scope == 3) {
            // A plain, case-sensitive prefix: the category and those below it.
            return isFilled(lineTreeCode) && isFilled(materialSortTreeCode) &&
                   lineTreeCode->startsWith(*materialSortTreeCode);
        }
        if (scope == 5)
            return lineAuxSortCodes && lineAuxSortCodes->contains(auxSortCode.value_or(QString()));
        // Placed after scopes 3 and 5, which bind a family promotion too, and before 7 and 9,
        // which do not.
        if (isFamilyPromotion)
            return true;
        if (scope == 9 || scope == 7) {
            if (!materials)
                return false;
            for (const SellPriceItemMaterialBrief &row : *materials) {
                // Exact text equality, case and blanks included.
                const std::optional<QString> &code = scope == 9 ? row.matInCode : row.materialCode;
                const std::optional<QString> &given = scope == 9 ? lineMatInCode : lineMaterialCode;
                // An absent code counts as the empty text, so a row without a code equals a line
                // without one.
                if (code.value_or(QString()) == given.value_or(QString()))
                    return true;
            }
            return false;
        }
        return true;
    });
}

// The outer guard is for the offer date; the rule's own dates are guarded inside isAvailableOn. A
// bad offer date is therefore logged under this rule's name.
bool PricingItem::isAvailable(const QString &offerDate, std::optional<double> lineQuantity) const
{
    return guarded(*this, [&] { return isAvailableOn(RuleDates::read(offerDate), lineQuantity); });
}

bool PricingItem::isAvailableOn(const QDateTime &offer, std::optional<double> lineQuantity) const
{
    const RuleTimes times(*this, m_dates.get());
    return guarded(*this, [&] {
        if (times.unreadable() || invalid || !isFilled(publishTime))
            return false;
        if (times.publishAgainstNow() >= 0)
            return false;
        if (isFilled(effectStartDate) && RuleDates::compareDates(times.start(), offer) > 0)
            return false;
        if (isFilled(effectEndDate) && RuleDates::compareDates(times.end(), offer) < 0)
            return false;
        // The weekday is taken from the local day: 23:30 UTC on a Sunday is already Monday at
        // UTC+2.
        if (!BrannixDateTime::weekAvailable(offer.toLocalTime(), weekCodes))
            return false;
        // A rule without a quantity is never available.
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

bool PricingItem::isAvailableOnDay(const QDate &offerDay, std::optional<double> lineQuantity) const
{
    return isAvailableOnDay(offerDay, NumberCompare::AtFourPlaces(lineQuantity));
}

bool PricingItem::isAvailableOnDay(const QDate &offerDay,
                                   const NumberCompare::AtFourPlaces &lineQuantity) const
{
    // The unprepared path uses local midnight of the day, which toLocalTime leaves on that same
    // day.
    if (!m_dates)
        return isAvailableOn(QDateTime(offerDay, QTime(0, 0)), lineQuantity.value());
    return isInForceOnDay(offerDay) && takesQuantity(lineQuantity);
}

// Holds everything that does not depend on the line, so a caller can ask it once per rule and then
// takesQuantity for each line.
bool PricingItem::isInForceOnDay(const QDate &offerDay) const
{
    const Dates *dates = m_dates.get();
    // The rule's own quantity always passes its quantity test.
    if (!dates)
        return isAvailableOn(QDateTime(offerDay, QTime(0, 0)), quantity);
    // An unfilled publish time left the snapshot's publish empty, which this catches.
    if (dates->unreadable || invalid || !dates->publish || dates->publishAgainstNow >= 0)
        return false;
    // Both ends count: a rule from 1 May to 3 May holds on the 1st, 2nd and 3rd.
    if (dates->effectStartDay && *dates->effectStartDay > offerDay)
        return false;
    if (dates->effectEndDay && *dates->effectEndDay < offerDay)
        return false;
    if (!BrannixDateTime::weekAvailable(offerDay, weekCodes))
        return false;
    return quantity.has_value();
}

// Reaching the quantity is enough: a rule for 3 takes 3 and 5 but not 2. Neither dates nor the
// invalid flag are looked at, so it means little without isInForceOnDay.
bool PricingItem::takesQuantity(const NumberCompare::AtFourPlaces &lineQuantity) const
{
    if (!quantity)
        return false;
    if (const Dates *dates = m_dates.get())
        return lineQuantity.compareTo(dates->quantity) >= 0;
    return lineQuantity.compareTo(NumberCompare::AtFourPlaces(quantity)) >= 0;
}
