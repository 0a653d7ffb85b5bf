#pragma once

#include "data/basic/customer_brief.h"
#include "data/model/loyalty/customer_item.h"
#include "dataservices/model/loyalty/member_brief.h"

#include <QList>
#include <QSet>
#include <QString>

// The loyalty index: how customers and members become tagged, sorted and
// grouped entries, and how a typed text filters them. Pure functions over
// lists in memory, so the screen and the customer search share them.
namespace LoyaltyIndex {

// The walk-in customers' group; "#" gathers what is not a letter.
QString starTag();
QString otherTag();

// One character: "★" for a walk-in customer's code, else the first letter
// of the name (its pinyin for a Chinese name) or of the member code, "#"
// when that is not A to Z.
QString tagOf(const CustomerItem &item, const QSet<QString> &walkInCodes);

// Stable: entries of one tag keep their order; "#" comes last, the other
// tags in code-unit order.
void sortByTag(QList<CustomerItem> &items);
// The first entry of each run of equal tags heads its group.
void setGroupHeaders(QList<CustomerItem> &items);

struct GuestEntries {
    // Tagged and sorted, the walk-in customers first.
    QList<CustomerItem> items;
    QList<CustomerItem> walkIns;
};
// The local customers that are not stopped, as index entries.
GuestEntries buildFromGuests(const QList<CustomerBrief> &records);

// The members as index entries: a member whose local customer is stopped
// is left out; one with a local entry is listed as that entry, which takes
// the member's card code (in localItems too); any other is an entry of its
// own, marked onlyMember. Tagged, sorted, grouped.
QList<CustomerItem> buildFromMembers(const QList<MemberBrief> &members,
                                     const QList<CustomerBrief> &localRecords,
                                     QList<CustomerItem> &localItems,
                                     const QList<CustomerItem> &walkIns);

// The lower-cased search keys of one load's entries, built once.
class SearchIndex {
public:
    SearchIndex() = default;
    explicit SearchIndex(const QList<CustomerItem> &items);

    // Positions of the entries one of whose member code, mobile, e-mail,
    // name or card code holds the text, ignoring case; the mobile also
    // matches the text without its leading zeros, and a number as people
    // write it (blanks or dashes inside, a country code before it).
    QList<int> matches(const QString &text) const;
    qsizetype size() const { return m_keys.size(); }

private:
    struct Keys {
        // Member code, mobile, e-mail, name and card code lower-cased, joined
        // by a separator no typed text holds: one scan per entry.
        QString joined;
        QString mobile;
        QString region;
    };
    QList<Keys> m_keys;
};

} // namespace LoyaltyIndex
