/*
 * Turns local customer records and cloud members into tagged, sorted and grouped entries, and
 * finds entries by typed text. Both builders convert first, tag with tagOf, sort, and set the
 * headers last, since a header depends on the entry before it. Members are joined to local entries
 * by customerId, and the local list passed in is updated on the way. SearchIndex answers with
 * positions, so its hits hold only for the list it was built from, in that same order.
 */
#include "loyalty_index.h"

#include "dataservices/customer_data_service.h"
#include "utils/pinyin.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringMatcher>

#include <algorithm>

QString LoyaltyIndex::starTag()
{
    return QStringLiteral("★");
}

QString LoyaltyIndex::otherTag()
{
    return QStringLiteral("#");
}

// A walk-in code wins over the name, and the member code counts only when the name is empty. A
// name "9 Lives" with member code "A12" therefore gets "#", not "A".
QString LoyaltyIndex::tagOf(const CustomerItem &item, const QSet<QString> &walkInCodes)
{
    if (item.customerCode && walkInCodes.contains(*item.customerCode))
        return starTag();
    QString tag;
    const QString name = item.customerName.value_or(QString());
    const QString memberCode = item.memberCode.value_or(QString());
    if (!name.isEmpty())
        tag = Pinyin::isChinese(name) ? Pinyin::firstLetter(name) : name.left(1).toUpper();
    else if (!memberCode.isEmpty())
        tag = memberCode.left(1).toUpper();
    // The size test comes first because at(0) needs a character, and upper-casing can also
    // lengthen the text: "ß" becomes "SS". An accented capital such as "É" lies beyond Z and ends
    // in "#" too.
    if (tag.size() != 1 || tag.at(0) < QLatin1Char('A') || tag.at(0) > QLatin1Char('Z'))
        return otherTag();
    return tag;
}

void LoyaltyIndex::sortByTag(QList<CustomerItem> &items)
{
    const QString other = otherTag();
    // Plain comparison would put "#" before "A", so it is handled apart. The star's code lies
    // after Z, which gives A to Z, then the star, then "#".
    std::stable_sort(items.begin(), items.end(), [&other](const CustomerItem &a, const CustomerItem &b) {
        const bool aOther = a.indexTag == other;
        const bool bOther = b.indexTag == other;
        if (aOther != bOther)
            return bOther;
        return a.indexTag < b.indexTag;
    });
}

void LoyaltyIndex::setGroupHeaders(QList<CustomerItem> &items)
{
    // The flag is written for every entry, so a value from an earlier grouping does not survive.
    // Tags A, A, B give true, false, true; testing i == 0 first keeps i - 1 in range.
    for (qsizetype i = 0; i < items.size(); ++i)
        items[i].showSectionHeader = i == 0 || items.at(i).indexTag != items.at(i - 1).indexTag;
}

namespace {
namespace loyalty_index {

QSet<QString> codesOf(const QList<CustomerItem> &walkIns)
{
    QSet<QString> codes;
    for (const CustomerItem &item : walkIns)
        if (item.customerCode)
            codes.insert(*item.customerCode);
    return codes;
}

QString lowered(const std::optional<QString> &text)
{
    return text.value_or(QString()).toLower();
}

} // namespace loyalty_index
} // namespace

LoyaltyIndex::GuestEntries LoyaltyIndex::buildFromGuests(const QList<CustomerBrief> &records)
{
    GuestEntries entries;
    QList<CustomerItem> others;
    for (const CustomerBrief &record : records) {
        if (record.stopFlag)
            continue;
        CustomerItem item = CustomerItem::buildBriefToCustomerITem(record);
        (item.isWalkIn() ? entries.walkIns : others).append(std::move(item));
    }
    // The codes are complete only after the whole loop, so tagging needs this second pass.
    const QSet<QString> walkInCodes = loyalty_index::codesOf(entries.walkIns);
    for (QList<CustomerItem> *list : {&entries.walkIns, &others})
        for (CustomerItem &item : *list)
            item.indexTag = tagOf(item, walkInCodes);
    // Only the others are sorted. The walk-in entries keep their record order and are put in front
    // by hand, because sortByTag would move the star behind Z.
    sortByTag(others);
    entries.items = entries.walkIns + others;
    setGroupHeaders(entries.items);
    return entries;
}

QList<CustomerItem> LoyaltyIndex::buildFromMembers(const QList<MemberBrief> &members,
                                                   const QList<CustomerBrief> &localRecords,
                                                   QList<CustomerItem> &localItems,
                                                   const QList<CustomerItem> &walkIns)
{
    QSet<QString> stopped;
    for (const CustomerBrief &record : localRecords)
        if (record.stopFlag && record.customerId && !record.customerId->isEmpty())
            stopped.insert(*record.customerId);
    QHash<QString, qsizetype> localById;
    // Runs backwards so that the first of several entries with one id wins: positions 2 and 5 are
    // inserted as 5, then overwritten by 2. Entries without an id cannot be matched and stay out.
    for (qsizetype i = localItems.size() - 1; i >= 0; --i)
        if (const std::optional<QString> &id = localItems.at(i).customerId; id && !id->isEmpty())
            localById.insert(*id, i);
    const QSet<QString> walkInCodes = loyalty_index::codesOf(walkIns);
    QSet<qsizetype> listed;
    QList<CustomerItem> entries;
    entries.reserve(members.size());
    for (const MemberBrief &member : members) {
        const QString id = member.customerId.value_or(QString());
        if (!id.isEmpty() && stopped.contains(id))
            continue;
        CustomerItem item;
        // A member without an id goes straight to the end iterator and becomes an entry of its
        // own.
        const auto local = id.isEmpty() ? localById.constEnd() : localById.constFind(id);
        if (local != localById.constEnd()) {
            // The local customer stands for its member, once.
            if (listed.contains(*local))
                continue;
            listed.insert(*local);
            // The card code is written to the local list before the copy is taken, so both carry
            // it. The list's length does not change here, which keeps the positions in localById
            // valid.
            localItems[*local].hardwareCode = member.hardwareCode;
            item = localItems.at(*local);
        } else {
            // The customer id doubles as the customer code here, and tagOf compares that code with
            // the walk-in codes.
            item.customerCode = member.customerId;
            item.customerName = member.alias;
            item.mobile = member.mobile;
            item.region = member.region;
            const QString mobile = member.mobile.value_or(QString());
            const QString region = member.region.value_or(QString());
            // Region "86" and mobile "138" give "86-138"; without a region the mobile stands
            // alone, and without a mobile the result is empty even if a region is set.
            if (!mobile.isEmpty())
                item.fullMobile = region.isEmpty() ? mobile : region + QLatin1Char('-') + mobile;
            else
                item.fullMobile = QString();
            item.memberCode = member.memberCode;
            item.email = member.email;
            item.customerId = member.customerId;
            item.hardwareCode = member.hardwareCode;
            item.onlyMember = true;
        }
        item.indexTag = tagOf(item, walkInCodes);
        entries.append(std::move(item));
    }
    sortByTag(entries);
    setGroupHeaders(entries);
    return entries;
}

// Key i belongs to item i, so no item may be skipped. The separator stops a hit across two fields:
// code "12" beside mobile "34" is not found by "23". The mobile is also kept apart for the checks
// that must not touch the other fields.
LoyaltyIndex::SearchIndex::SearchIndex(const QList<CustomerItem> &items)
{
    static const QChar separator(0x1f);
    m_keys.reserve(items.size());
    for (const CustomerItem &item : items) {
        const QString mobile = loyalty_index::lowered(item.mobile);
        m_keys.append({loyalty_index::lowered(item.memberCode) + separator + mobile + separator +
                           loyalty_index::lowered(item.email) + separator + loyalty_index::lowered(item.customerName) +
                           separator + loyalty_index::lowered(item.hardwareCode),
                       mobile, item.region.value_or(QString())});
    }
}

// Hits come in ascending order and so keep the list's sorting. An empty text is contained in every
// key and returns all positions.
QList<int> LoyaltyIndex::SearchIndex::matches(const QString &text) const
{
    QList<int> hits;
    const QString needle = text.toLower();
    // A text with the separator could match across the borders of fields, so it finds nothing.
    if (needle.contains(QChar(0x1f)))
        return hits;
    QString stripped = needle;
    static const QRegularExpression leadingZeros(QStringLiteral("^0+"));
    // "0138" also looks for "138", but in the mobile alone, so a code or name holding "138" is not
    // hit by it.
    stripped.remove(leadingZeros);
    // Only a text with leading zeros asks the mobile a second time.
    const bool zeros = stripped != needle;
    // The matchers and the phone key depend on the text only and are prepared once for the whole
    // scan.
    const QStringMatcher whole(needle);
    const QStringMatcher withoutZeros(stripped);
    const CustomerDataService::MobileKey phone = CustomerDataService::mobileKey(text);
    for (qsizetype i = 0; i < m_keys.size(); ++i) {
        const Keys &keys = m_keys.at(i);
        // An all-zero text strips to nothing, which every mobile holds.
        if (whole.indexIn(keys.joined) >= 0 || (zeros && !keys.mobile.isEmpty() && withoutZeros.indexIn(keys.mobile) >= 0) ||
            CustomerDataService::mobileMatches(phone, keys.region, keys.mobile))
            hits.append(int(i));
    }
    return hits;
}
