/*
 * Checks the functions that build, sort and search the list of the loyalty screen, with no window
 * or backend. Small builders make entries, customers and members from plain strings, and the tests
 * pass them through the calls the screen's data takes: a tag for each entry, a stable sort by tag,
 * section headers, the merge of members with local customers, and the search. The results are
 * flattened into string lists, so that one comparison covers order, tags and headers.
 */
#include "modules/sale/loyalty/customer/loyalty_index.h"
#include "utils/pinyin.h"

#include <gtest/gtest.h>

namespace {
namespace loyalty_index_test {

using namespace LoyaltyIndex;

// A null argument leaves its field unset, while "" sets it to an empty text. The tag test needs
// both, as a missing name and an empty one must each fall back to the member code.
CustomerItem named(const char *name, const char *memberCode = nullptr, const char *code = nullptr)
{
    CustomerItem item;
    if (name)
        item.customerName = QString::fromUtf8(name);
    if (memberCode)
        item.memberCode = QString::fromUtf8(memberCode);
    if (code)
        item.customerCode = QString::fromUtf8(code);
    return item;
}

// The customerId is the link to a member and stays unset unless given: customer("C1", "Olivia
// local", "M1") is local customer C1 of member M1.
CustomerBrief customer(const char *code, const char *name, const char *customerId = nullptr, bool stopped = false)
{
    CustomerBrief brief;
    brief.cusCode = QString::fromUtf8(code);
    brief.clientCusID = QStringLiteral("id-") + QString::fromUtf8(code);
    brief.cusName = QString::fromUtf8(name);
    if (customerId)
        brief.customerId = QString::fromUtf8(customerId);
    brief.stopFlag = stopped;
    return brief;
}

// The mobile is made from the id, so member "M3" has 0412000M3, and the merge test expects it
// joined to the region as +61-0412000M3.
MemberBrief member(const char *customerId, const char *alias, const char *memberCode, const char *card = "")
{
    MemberBrief brief;
    brief.customerId = QString::fromUtf8(customerId);
    brief.alias = QString::fromUtf8(alias);
    brief.memberCode = QString::fromUtf8(memberCode);
    brief.hardwareCode = QString::fromUtf8(card);
    brief.mobile = QStringLiteral("0412000") + QString::fromUtf8(customerId);
    brief.region = QStringLiteral("+61");
    return brief;
}

// A "^" after the tag marks an entry that carries a section header.
QStringList tagsOf(const QList<CustomerItem> &items)
{
    QStringList tags;
    for (const CustomerItem &item : items)
        tags.append(item.indexTag + (item.showSectionHeader ? QStringLiteral("^") : QString()));
    return tags;
}

// An unset name reads "-", which keeps it apart from an empty one.
QStringList namesOf(const QList<CustomerItem> &items)
{
    QStringList names;
    for (const CustomerItem &item : items)
        names.append(item.customerName.value_or(QStringLiteral("-")));
    return names;
}

// The second argument of tagOf lists the codes of walk-ins. "W0" is among them, so that entry gets
// the star although its name would file under W.
TEST(LoyaltyIndexTest, EachEntryFilesUnderTheLetterOfItsNameOrMemberCode)
{
    const struct {
        CustomerItem item;
        const char *tag;
    } cases[] = {
        {named("张三"), "Z"},
        {named("陳"), "C"},        // traditional, read as simplified
        {named("〇"), "L"},
        {named("émile"), "#"},
        {named("9lives"), "#"},
        {named("bob"), "B"},
        {named("A张"), "A"},       // Chinese somewhere, a Latin first letter
        {named(nullptr, "m123"), "M"},
        {named("", "7"), "#"},
        {named(nullptr), "#"},
        {named("Walk-in", nullptr, "W0"), "★"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tagOf(c.item, {QStringLiteral("W0")}), QString::fromUtf8(c.tag))
            << c.item.customerName.value_or(QString()).toStdString();
}

TEST(LoyaltyIndexTest, TheFirstPinyinLetterIsTakenFromTheFirstCharacterOnly)
{
    const struct {
        const char *name;
        const char *letter;
    } cases[] = {{"李四", "L"}, {"王", "W"}, {"歐陽", "O"}, {"b", "B"}, {"", ""}};
    for (const auto &c : cases)
        EXPECT_EQ(Pinyin::firstLetter(QString::fromUtf8(c.name)), QString::fromLatin1(c.letter)) << c.name;
    // A lone "〇" counts as Chinese but "〇〇" does not, whereas one Chinese character anywhere in a
    // mixed text is enough.
    EXPECT_TRUE(Pinyin::isChinese(QStringLiteral("〇")));
    EXPECT_FALSE(Pinyin::isChinese(QStringLiteral("〇〇")));
    EXPECT_TRUE(Pinyin::isChinese(QStringLiteral("Ann 李")));
}

// The sort must be stable: b2 comes before b1 in the input and has to stay there, though its name
// is the greater.
TEST(LoyaltyIndexTest, SortingKeepsTheOrderWithinATagAndPutsTheRestLast)
{
    QList<CustomerItem> items;
    for (const auto &[name, tag] : {std::pair{"b2", "B"}, std::pair{"x", "#"}, std::pair{"a1", "A"},
                                    std::pair{"b1", "B"}, std::pair{"s", "★"}, std::pair{"a2", "A"}}) {
        CustomerItem item = named(name);
        item.indexTag = QString::fromUtf8(tag);
        // Each flag starts as true, so setGroupHeaders has to clear those inside a section as well
        // as set the first.
        item.showSectionHeader = true;
        items.append(item);
    }
    sortByTag(items);
    setGroupHeaders(items);
    EXPECT_EQ(namesOf(items), (QStringList{"a1", "a2", "b2", "b1", "s", "x"}));
    EXPECT_EQ(tagsOf(items), (QStringList{"A^", "A", "B^", "B", "★^", "#^"}));
}

// The walk-in is known by its identityCode and stands fourth in the input. sortByTag alone would
// put the star behind the letters, as the test above shows, so its lead comes from
// buildFromGuests.
TEST(LoyaltyIndexTest, TheCustomersTabLeadsWithTheWalkInAndLeavesStoppedOnesOut)
{
    CustomerBrief walkIn = customer("W0", "Zed walk-in");
    walkIn.identityCode = QStringLiteral("POS-DEFAULT-USER");
    const GuestEntries entries = buildFromGuests(
        {customer("C1", "bob"), customer("C2", "Ann", nullptr, true), customer("C3", "张三"), walkIn,
         customer("C4", "Amy"), customer("C5", "9lives")});
    EXPECT_EQ(namesOf(entries.items), (QStringList{"Zed walk-in", "Amy", "bob", "张三", "9lives"}));
    EXPECT_EQ(tagsOf(entries.items), (QStringList{"★^", "A^", "B^", "Z^", "#^"}));
    ASSERT_EQ(entries.walkIns.size(), 1);
    EXPECT_EQ(entries.walkIns.constFirst().customerCode, QStringLiteral("W0"));
    EXPECT_TRUE(buildFromGuests({}).items.isEmpty());
}

// Four members give two entries: M1 joins customer C1, M2 is dropped because its customer is
// stopped, M3 has no local customer, and the second M1 is a duplicate. C3 has no member and does
// not appear.
TEST(LoyaltyIndexTest, MembersMergeWithTheirLocalCustomersOnce)
{
    const QList<CustomerBrief> records{customer("C1", "Olivia local", "M1"), customer("C2", "Stopped", "M2", true),
                                       customer("C3", "Cal")};
    // Not const, because buildFromMembers also writes the card of a matched member into this list,
    // as checked below.
    QList<CustomerItem> local = buildFromGuests(records).items;
    const QList<CustomerItem> entries =
        buildFromMembers({member("M1", "Olivia", "VIP1", "HW-1"), member("M2", "Hidden", "VIP2"),
                          member("M3", "", "vip3"), member("M1", "Olivia again", "VIP1")},
                         records, local, {});
    ASSERT_EQ(entries.size(), 2);
    // The local customer stands for its member and now carries the card.
    EXPECT_EQ(entries.at(0).customerName, QStringLiteral("Olivia local"));
    EXPECT_EQ(entries.at(0).hardwareCode, QStringLiteral("HW-1"));
    EXPECT_FALSE(entries.at(0).onlyMember.value_or(false));
    const CustomerItem &local1 = *std::find_if(local.begin(), local.end(), [](const CustomerItem &item) {
        return item.customerCode == QStringLiteral("C1");
    });
    EXPECT_EQ(local1.hardwareCode, QStringLiteral("HW-1"));
    // A cloud-only member is named by its alias and coded by its id.
    const CustomerItem &cloud = entries.at(1);
    EXPECT_EQ(cloud.customerCode, QStringLiteral("M3"));
    EXPECT_EQ(cloud.customerId, QStringLiteral("M3"));
    EXPECT_EQ(cloud.fullMobile, QStringLiteral("+61-0412000M3"));
    EXPECT_TRUE(cloud.onlyMember.value_or(false));
    // The alias of M3 is empty, so its tag V comes from the member code "vip3".
    EXPECT_EQ(tagsOf(entries), (QStringList{"O^", "V^"}));
}

TEST(LoyaltyIndexTest, TheSearchMatchesCodesMobilesMailsNamesAndCards)
{
    QList<CustomerItem> items{named("Olivia Smith", "VIP00001"), named("Noah Brown", "VIP00002"),
                              named("No Phone")};
    items[0].mobile = QStringLiteral("412000001");
    items[0].hardwareCode = QStringLiteral("HW-0001");
    items[1].mobile = QStringLiteral("0412000002");
    items[1].email = QStringLiteral("Noah@Demo.invalid");
    // Built once the mobiles, card and mail are filled in, so that it covers them. The hits are
    // positions in the item list, in ascending order.
    const SearchIndex index(items);
    const struct {
        const char *text;
        QList<int> hits;
    } cases[] = {
        {"vip00001", {0}},
        {"OLIVIA", {0}},
        {"0412000001", {0}}, // a leading zero the stored mobile lacks
        {"0412000002", {1}},
        {"noah@demo", {1}},
        {"hw-0001", {0}},
        {"000", {0, 1}},     // strips to nothing: every entry with a mobile
        {"no", {1, 2}},
        {"zzz", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(index.matches(QString::fromUtf8(c.text)), c.hits) << c.text;
}

} // namespace loyalty_index_test
} // namespace
