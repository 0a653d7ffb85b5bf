#include "data/model/loyalty/customer_item.h"

#include <gtest/gtest.h>

namespace {
namespace customer_item_test {

CustomerBrief brief(const Json &fields)
{
    return CustomerBrief::fromJson(fields);
}

TEST(CustomerItemTest, TheItemOfAStoredCustomerJoinsTheMobileAndReadsTheBirthday)
{
    struct Case {
        const char *name;
        Json fields;
        std::optional<QString> birthdayText;
        QString fullMobile;
        QString birthday;
        bool hasBirthday;
    };
    const std::vector<Case> cases{
        {"region and mobile", {{"region", "61"}, {"cellTel", "412"}}, QStringLiteral("1990-02-03"), "61-412",
         "1990-02-03", true},
        {"mobile alone", {{"cellTel", "412"}}, QStringLiteral("1990-02-03T00:00:00.000"), "412", "1990-02-03", true},
        {"region without a mobile", {{"region", "61"}}, QStringLiteral("0001-01-01"), "", "", true},
        {"no birthday text", Json::object(), QString(), "", "", false},
        {"a birthday that is no date", Json::object(), QStringLiteral("soon"), "", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CustomerBrief stored = brief(c.fields);
        // As a record edited on the terminal may hold it.
        stored.birthday = c.birthdayText;
        const CustomerItem item = CustomerItem::buildBriefToCustomerITem(stored);
        EXPECT_EQ(item.fullMobile.value_or(QStringLiteral("absent")), c.fullMobile);
        EXPECT_EQ(item.birthday.has_value(), c.hasBirthday);
        EXPECT_EQ(item.parseBirthday(), c.birthday);
    }
}

TEST(CustomerItemTest, TheItemCarriesTheCustomersCodesAndNothingOfAMember)
{
    const CustomerItem item = CustomerItem::buildBriefToCustomerITem(brief(
        {{"clientCusID", "c-7"}, {"cusCode", "C7"}, {"cusName", "Ada"}, {"memberCode", "VIP7"},
         {"customerId", "L7"}, {"priceID", 20}, {"email", "ada@shop.invalid"}, {"cusTypeCode", "T1"},
         {"identityCode", "POS-DEFAULT-USER"}}));
    EXPECT_EQ(item.customerCode, QStringLiteral("C7"));
    EXPECT_EQ(item.customerName, QStringLiteral("Ada"));
    EXPECT_EQ(item.clientCusId, QStringLiteral("c-7"));
    EXPECT_EQ(item.memberCode, QStringLiteral("VIP7"));
    EXPECT_EQ(item.customerId, QStringLiteral("L7"));
    EXPECT_EQ(item.priceID, 20);
    EXPECT_EQ(item.cusTypeCode, QStringLiteral("T1"));
    EXPECT_FALSE(item.onlyMember);
    EXPECT_FALSE(item.hardwareCode);
    // The walk-in answer is the identity alone.
    EXPECT_TRUE(item.isWalkIn());
    EXPECT_TRUE(CustomerItem::walkIn().isWalkIn());
    EXPECT_FALSE(CustomerItem::walkIn().customerCode);
}

} // namespace customer_item_test
} // namespace
