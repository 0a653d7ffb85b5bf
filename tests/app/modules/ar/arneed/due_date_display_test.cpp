/*
 * Checks the texts the bill list and the bill detail show, by calling their rule functions
 * directly with hand-made values and a fixed today, without a widget or a database. The first half
 * covers the due date and due amount with their tones; the second covers the amount table,
 * quantities, payment activities and list rows. Most cases sit in tables whose name is printed on
 * failure. Expected money goes through the same formatter as the code under test, so these tests
 * pin which figure is shown and with which sign, not how money is formatted.
 */
#include "modules/ar/arneed/widgets/due_date_display.h"

#include "common/json.h"
#include "data/business/ar_pay_activity_brief.h"
#include "utils/number_extensions.h"

#include <gtest/gtest.h>

namespace {
namespace due_date_display_test {

using Tone = DueText::Tone;

// The cases below count their days from 5 March 2024. Shown dates put the day first, so 4/3/2024
// is 4 March, yesterday.
const QDate s_today(2024, 3, 5);

TEST(DueRulesTest, TheDueTextNamesTheDayBesideTodayInItsColour)
{
    // The time of day plays no part: 23:30 on the 5th is still Today. A missing or empty due date
    // falls back to the bill date, but an unreadable one does not: it is shown as it stands in the
    // normal tone, although the bill date of 4 March would have made it overdue. A paid bill keeps
    // its date and loses both the day phrase and the colour.
    const struct {
        const char *name;
        std::optional<QString> billDate;
        std::optional<QString> dueDate;
        bool paid;
        DueText expected;
    } cases[] = {
        {"two days ago", "2024-02-01", "2024-03-03", false, {"Due 3/3/2024, 2 days ago", Tone::overdue}},
        {"yesterday", "2024-02-01", "2024-03-04T00:00:00", false, {"Due 4/3/2024, Yesterday", Tone::overdue}},
        {"today", "2024-02-01", "2024-03-05T23:30:00", false, {"Due 5/3/2024, Today", Tone::dueToday}},
        {"tomorrow", "2024-02-01", "2024-03-06", false, {"Due 6/3/2024, Tomorrow", Tone::normal}},
        {"in two days", "2024-02-01", "2024-03-07", false, {"Due 7/3/2024, In 2 days", Tone::normal}},
        {"settled", "2024-02-01", "2024-03-01", true, {"Due 1/3/2024", Tone::normal}},
        {"no due date", "2024-03-04", std::nullopt, false, {"Due 4/3/2024, Yesterday", Tone::overdue}},
        {"an empty due date", "2024-03-06", QString(), false, {"Due 6/3/2024, Tomorrow", Tone::normal}},
        {"neither date", std::nullopt, std::nullopt, false, {}},
        {"unreadable", "2024-03-04", "next week", false, {"Due next week", Tone::normal}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DueRules::dueDate(c.billDate, c.dueDate, c.paid, s_today), c.expected) << c.name;
}

TEST(DueRulesTest, TheDueAmountIsWhatIsOwedColouredByTheSameDay)
{
    // The tone follows the due date while the figure follows the balance. A paid bill shows zero
    // even with a balance of 9, a missing balance counts as zero, and a negative balance keeps its
    // sign.
    const struct {
        const char *name;
        std::optional<QString> dueDate;
        bool paid;
        std::optional<double> balance;
        DueText expected;
    } cases[] = {
        {"in three days", "2024-03-08", false, 12.5, {"Due " + NumberDisplay::toMoneyString(12.5), Tone::normal}},
        {"today", "2024-03-05", false, 12.5, {"Due " + NumberDisplay::toMoneyString(12.5), Tone::dueToday}},
        {"overdue", "2024-03-01", false, -3.0, {"Due " + NumberDisplay::toMoneyString(-3.0), Tone::overdue}},
        {"settled", "2024-03-01", true, 9.0, {"Due " + NumberDisplay::toMoneyString(0.0), Tone::normal}},
        {"no balance", "2024-03-08", false, std::nullopt, {"Due " + NumberDisplay::toMoneyString(0.0), Tone::normal}},
        {"unreadable", "soon", false, 4.0, {"Due " + NumberDisplay::toMoneyString(4.0), Tone::normal}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DueRules::dueAmount("2024-02-01", c.dueDate, c.paid, c.balance, s_today), c.expected) << c.name;
    // With neither date there is no text at all, even though 5.00 is owed.
    EXPECT_EQ(DueRules::dueAmount(std::nullopt, std::nullopt, false, 5.0, s_today), DueText{});
}

} // namespace due_date_display_test
} // namespace

#include "modules/ar/arneed/widgets/arneed_detail_widget.h"
#include "modules/ar/arneed/widgets/arneed_list_screen_widget.h"

namespace {
namespace arneed_detail_rules_test {

// Builds the expected money texts in the cases below.
QString m(double value)
{
    return NumberDisplay::toMoneyString(value);
}

// The table's rows as "label=value".
QStringList rowsOf(const Json &bill)
{
    // Joining label and value lets one list comparison check the labels, the figures, their order
    // and the absence of further rows.
    QStringList rows;
    for (const ArAmountRow &row : ArNeedDetailRules::amountTable(ArNeedBillDTO::fromJson(bill), QStringLiteral("Card Fee")))
        rows.append(row.label + QLatin1Char('=') + row.value);
    return rows;
}

TEST(ArNeedDetailRulesTest, TheAmountTableShowsEachFigureOnceWithTheCreditNotesSignTurned)
{
    // The code 0220 alone turns the signs; zero GST stays plain zero. Amount and Discount rows
    // appear when deduction and order discount do not cancel: 5 and -5 give no such rows and a
    // total of 100 + 5 = 105, while a deduction of 3 gives 103 less 3. In the last case the total
    // is 50 + 1 + 0.5 = 51.5, paid is 50.05 - 0.05 + 1 + 0.5 = 51.5, and due is 50 - 50.05 =
    // -0.05, because the charges stay out of it.
    const struct {
        const char *name;
        Json bill;
        QStringList rows;
    } cases[] = {
        {"invoice 100 with 40 paid",
         {{"billAmount", 100}, {"ePayAmount", 40}},
         {"Subtotal=" + m(100), "Total=" + m(100), "GST Includes In Total=" + m(0), "Paid=" + m(40),
          "Due Amount=" + m(60)}},
        {"the same as a refund note",
         {{"billAmount", 100}, {"ePayAmount", 40}, {"billCode", "0220"}},
         {"Subtotal=" + m(-100), "Total=" + m(-100), "GST Includes In Total=" + m(0), "Paid=" + m(-40),
          "Due Amount=" + m(-60)}},
        {"deduction and discount that cancel",
         {{"billAmount", 100}, {"totalDeductAmount", 5}, {"orderDiscount", -5}},
         {"Subtotal=" + m(100), "Total=" + m(105), "GST Includes In Total=" + m(0), "Paid=" + m(0),
          "Due Amount=" + m(105)}},
        {"a deduction alone",
         {{"billAmount", 100}, {"totalDeductAmount", 3}},
         {"Subtotal=" + m(100), "Amount=" + m(103), "Discount=" + m(3), "Total=" + m(100),
          "GST Includes In Total=" + m(0), "Paid=" + m(0), "Due Amount=" + m(100)}},
        {"charges and rounding",
         {{"billAmount", 50}, {"ePayAmount", 50.05}, {"eRoundingAmount", 0.05}, {"eSurcharge", 1.0},
          {"eSpecialCharge", 0.5}, {"totalGSTAmount", 4.55}},
         {"Subtotal=" + m(50), "Total=" + m(51.5), "GST Includes In Total=" + m(4.55), "Card Fee=" + m(0.5),
          "Surcharge=" + m(1), "Rounding=" + m(0.05), "Paid=" + m(51.5), "Due Amount=" + m(-0.05)}},
    };
    // The check after the loop reads row 5, which is Paid only because a bill without a special
    // charge has no Card Fee row.
    for (const auto &c : cases)
        EXPECT_EQ(rowsOf(c.bill), c.rows) << c.name;
    // Paid without the special charge: 50.05 - 0.05 + 1.00.
    EXPECT_EQ(rowsOf({{"billAmount", 50}, {"ePayAmount", 50.05}, {"eRoundingAmount", 0.05}, {"eSurcharge", 1.0}}).at(5),
              "Paid=" + m(51));
}

TEST(ArNeedDetailRulesTest, LinesAndActivitiesReadAsTheCashierExpects)
{
    // A scalable line prints three decimals, 1.5 as 1.500; other lines print no trailing zeros.
    // The sign argument turns the quantity as well.
    const auto line = [](Json json) { return ArNeedBillItemDTO::fromJson(json); };
    EXPECT_EQ(ArNeedDetailRules::quantityText(line({{"quantity", 1.5}, {"scalable", true}}), 1), QStringLiteral("1.500"));
    EXPECT_EQ(ArNeedDetailRules::quantityText(line({{"quantity", 2}}), 1), QStringLiteral("2"));
    EXPECT_EQ(ArNeedDetailRules::quantityText(line({{"quantity", 2.5}}), -1), QStringLiteral("-2.5"));

    const auto activity = [](Json json, int sign) {
        return ArNeedDetailRules::activity(ArPayActivityBrief::fromJson(json), sign, QStringLiteral("Card Fee"));
    };
    // The brackets already stand for the minus, so a stored -5 shows as 5 inside them; the
    // document's sign of -1 then turns that to -5, still in brackets.
    EXPECT_EQ(activity({{"ssCode", "CHG"}, {"payAmount", -5}, {"paymentFlag", 1}}, 1).amount, "(" + m(5) + ")");
    EXPECT_EQ(activity({{"ssCode", "CHG"}, {"payAmount", -5}, {"paymentFlag", 1}}, -1).amount, "(" + m(-5) + ")");
    // The document's sign reaches both charges as well as the amount. Without an ssName the ssCode
    // serves as the name.
    const ArActivityTexts card = activity(
        {{"ssCode", "VISA"}, {"payAmount", 10}, {"paymentFlag", 3}, {"surcharge", 0.2}, {"specialCharge", 0.3}}, -1);
    EXPECT_EQ(card, (ArActivityTexts{"VISA", m(-10), "Card Fee: " + m(-0.3), "Surcharge: " + m(-0.2)}));
    EXPECT_EQ(activity({{"ssCode", "VISA"}, {"ssName", "Visa"}, {"payAmount", 10}}, 1).name, QStringLiteral("Visa"));

    // For needType 3 the creditNotes flag decides between the two labels.
    Json bill = {{"needType", 3}, {"creditNotes", true}};
    EXPECT_EQ(ArNeedDetailRules::kindLabel(ArNeedBillDTO::fromJson(bill)), QStringLiteral("Credit Notes"));
    bill["creditNotes"] = false;
    EXPECT_EQ(ArNeedDetailRules::kindLabel(ArNeedBillDTO::fromJson(bill)), QStringLiteral("Refund"));
    EXPECT_EQ(ArNeedDetailRules::kindLabel(ArNeedBillDTO::fromJson({{"needType", 1}})), QStringLiteral("Invoice"));
}

TEST(ArNeedRowTextsTest, ARowShowsTheStoredAmountAndACreditNotesDueAndRefundLines)
{
    const QDate today(2024, 3, 5);
    // The list shows -12.5 as stored, whereas the detail table turns the sign itself. The due date
    // is three days ahead, hence the normal tone, and a refund amount of zero leaves the refunded
    // line empty.
    const ArNeedRowTexts open = ArNeedRowTexts::of(
        ArNeedBillDTO::fromJson({{"needType", 3}, {"billAmount", -12.5}, {"balance", -12.5}, {"needBillCode", "CN-1"},
                                 {"referMainCode", "INV-9"}, {"billDate", "2024-03-01"}, {"dueDate", "2024-03-08"},
                                 {"eRefundAmount", 0}}),
        today);
    EXPECT_FALSE(open.paid);
    EXPECT_EQ(open.amount, m(-12.5));
    ASSERT_TRUE(open.dueAmount);
    EXPECT_EQ(*open.dueAmount, (DueText{"Due " + m(-12.5), DueText::Tone::normal}));
    EXPECT_EQ(open.code, QStringLiteral("#CN-1"));
    EXPECT_EQ(open.refundLine, QStringLiteral("Refund INV-9"));
    EXPECT_TRUE(open.refundedLine.isEmpty());

    // A zero balance makes the bill paid and removes the due amount altogether. Without a bill
    // code only the hash sign is left.
    const ArNeedRowTexts refunded = ArNeedRowTexts::of(
        ArNeedBillDTO::fromJson({{"needType", 1}, {"billAmount", 100}, {"balance", 0}, {"eRefundAmount", 20}}), today);
    EXPECT_TRUE(refunded.paid);
    EXPECT_FALSE(refunded.dueAmount);
    EXPECT_EQ(refunded.refundedLine, "Refunded " + m(20));
    EXPECT_EQ(refunded.code, QStringLiteral("#"));
    EXPECT_TRUE(ArNeedRowTexts::of(ArNeedBillDTO::fromJson({{"needType", 3}, {"balance", 0}}), today).refundLine
                    .startsWith(QStringLiteral("Refund")));
}

} // namespace arneed_detail_rules_test
} // namespace
