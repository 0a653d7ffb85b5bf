/*
 * Table-driven checks of how a coupon is spread over an order's lines, what each line may then
 * give back, and when a refund is refused. orderOf() turns short line descriptions into an order.
 * RefundableAmounts::calRefundableAmount() writes its results into that order's lines, and
 * refundAmountFor() and exceedsPaid() are then tried on lines prepared that way or filled in by
 * hand. Quantities already returned are set on the line between calls, so the sequence of steps
 * inside a test matters. The last test covers the signs and the paid state of sale and refund
 * orders.
 */
#include "modules/sale/salesorder/widgets/order_figures.h"
#include "modules/sale/salesorder/widgets/refundable_amounts.h"

#include "utils/number_extensions.h"

#include <gtest/gtest.h>

namespace {
namespace refundable_amounts_test {

// One order line as a table row gives it. The rows are filled by position, so a void line has to
// spell out the discount and the tax rate first, as in {3, 1, 5, 5, 0, 10, true}.
struct LineIn {
    qint64 subId;
    double quantity;
    double billPrice;
    double billAmount;
    double deductAmount = 0;
    double gstRate = 10;
    bool voidFlag = false;
};

// What a line must hold after calRefundableAmount(). For 60 less a share of 6 on 3 units that is
// 54 in total, 54 x 10 / 110 = 4.91 of tax and 54 / 3 = 18 a unit.
struct LineOut {
    double refundableAmount;
    double gstAmount;
    double refundablePrice;
};

// Builds the order from the rows in their order, so a row's index is also its index in
// order.items. Without a total, totalBillAmount stays untouched.
SalesOrderMainDTO orderOf(const std::vector<LineIn> &lines, std::optional<double> total)
{
    SalesOrderMainDTO order;
    if (total)
        order.totalBillAmount = *total;
    QList<SalesOrderItemDTO> items;
    for (const LineIn &in : lines) {
        SalesOrderItemDTO line;
        line.orderSubID = in.subId;
        line.quantity = in.quantity;
        line.billPrice = in.billPrice;
        line.billAmount = in.billAmount;
        line.deductAmount = in.deductAmount;
        line.gstRate = in.gstRate;
        // A marker no calculation here arrives at. A line that still shows 99 afterwards kept its
        // stored tax, which is what the case with nothing deducted expects; a reduced line must
        // show a tax worked out anew.
        line.gstAmount = 99.0;
        line.voidFlag = in.voidFlag;
        items.append(line);
    }
    order.items = items;
    return order;
}

// Shares are negative amounts in cents, and the last line that takes part absorbs the rounding: 10
// over three equal lines gives 3.33, 3.33 and 3.34. A share stops at the line's net amount: with 9
// already off a line of 10, only 1 of its even share of 2 fits, and the other line takes 3 of the
// coupon of 4.
TEST(RefundableAmountsTest, SharesTheCouponOverPaidLinesAndNetsEachLine)
{
    struct Case {
        const char *name;
        std::vector<LineIn> lines;
        std::optional<double> total;
        double coupon;
        std::vector<double> shares; // by line, 0 for none
        std::vector<std::optional<LineOut>> outs;
    };
    // In the last row the first line can take only 0.01, leaving 8.99 for two lines billed at 5
    // each. Half of that is 4.495, rounded to 4.50, and the remainder is 4.49. The third line
    // keeps 0.51 for 2 units, so a unit price of 0.255 shows that prices are finer than cents.
    const std::vector<Case> cases{
        {"60/40 with a coupon of 10",
         {{1, 3, 20, 60}, {2, 1, 40, 40}},
         100,
         10,
         {-6, -4},
         {LineOut{54, 4.91, 18}, LineOut{36, 3.27, 36}}},
        {"three tens take 3.33, 3.33 and the remainder",
         {{1, 1, 10, 10}, {2, 1, 10, 10}, {3, 1, 10, 10}},
         30,
         10,
         {-3.33, -3.33, -3.34},
         {std::nullopt, std::nullopt, std::nullopt}},
        {"a single line takes the whole coupon", {{1, 2, 5, 10}}, 10, 4, {-4}, {LineOut{6, 0.55, 3}}},
        {"own discount of 2 on 2 x 11", {{1, 2, 11, 22, 2}}, 22, 0, {0}, {LineOut{20, 1.82, 10}}},
        {"a void last line takes no share",
         {{1, 1, 10, 10}, {2, 1, 10, 10}, {3, 1, 5, 5, 0, 10, true}},
         25,
         10,
         {-5, -5, 0},
         {std::nullopt, std::nullopt, std::nullopt}},
        {"bill amounts adding up to 0 share nothing",
         {{1, 1, 10, 10}, {2, -1, 10, -10}},
         0,
         10,
         {0, 0},
         {std::nullopt, std::nullopt}},
        {"nothing deducted keeps the bill price and the tax",
         {{1, 3, 3.3333, 10}},
         10,
         0,
         {0},
         {LineOut{10, 99, 3.3333}}},
        {"a line of quantity 0 has no unit price", {{1, 0, 10, 10, 1}}, 10, 0, {0}, {LineOut{9, 0.82, 0}}},
        {"a share above a line's net amount goes to the other lines",
         {{1, 1, 10, 10, 9}, {2, 1, 10, 10}},
         20,
         4,
         {-1, -3},
         {LineOut{0, 0, 0}, LineOut{7, 0.64, 7}}},
        {"what is left is shared by the other lines' billed amounts",
         {{1, 1, 5, 5, 4.99}, {2, 1, 5, 5}, {3, 2, 2.5, 5}},
         15,
         9,
         {-0.01, -4.5, -4.49},
         {LineOut{0, 0, 0}, LineOut{0.5, 0.05, 0.5}, LineOut{0.51, 0.05, 0.255}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SalesOrderMainDTO order = orderOf(c.lines, c.total);
        // Taken before calRefundableAmount() below, which changes the order, so the shares are
        // worked out from the lines as they were billed.
        const QHash<qint64, double> shares = RefundableAmounts::shareDeductAmount(order, c.coupon);
        double sum = 0;
        for (size_t i = 0; i < c.lines.size(); ++i) {
            // The hash is keyed by orderSubID, not by row. A line without an entry reads as 0, so
            // "no share" and "a share of 0" count as the same.
            EXPECT_DOUBLE_EQ(shares.value(c.lines[i].subId, 0.0), c.shares[i]) << "line " << i;
            sum += shares.value(c.lines[i].subId, 0.0);
        }
        // An empty result means nothing was shared, as when the bill amounts add up to 0 while a
        // coupon of 10 is given. Otherwise the shares must add up to the whole coupon, with no
        // cent lost to rounding.
        if (!shares.isEmpty()) {
            EXPECT_NEAR(sum, -c.coupon, 1e-9);
        }
        RefundableAmounts::calRefundableAmount(order, c.coupon);
        for (size_t i = 0; i < c.outs.size(); ++i) {
            // A row without an expected outcome checks its shares only.
            if (!c.outs[i]) {
                continue;
            }
            const SalesOrderItemDTO &line = order.items->at(qsizetype(i));
            // The fallback of -1 keeps a field that was never set from passing where 0 is
            // expected, as on the line whose net amount is used up.
            EXPECT_DOUBLE_EQ(line.refundableAmount.value_or(-1), c.outs[i]->refundableAmount) << "line " << i;
            EXPECT_DOUBLE_EQ(JsonNumbers::orZero(line.gstAmount), c.outs[i]->gstAmount) << "line " << i;
            EXPECT_DOUBLE_EQ(line.refundablePrice.value_or(-1), c.outs[i]->refundablePrice) << "line " << i;
        }
    }
}

// With tax at 10 percent inside the bill price, 11 / 1.1 is 10 a unit, and two units make 20.
TEST(RefundableAmountsTest, PrimeFiguresComeFromTheTaxFreePrice)
{
    SalesOrderMainDTO order = orderOf({{1, 2, 11, 22, 2}}, 22);
    RefundableAmounts::calRefundableAmount(order, 0);
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(order.items->at(0).primePrice), 10.0);
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(order.items->at(0).primeAmount), 20.0);
}

// The lookup has three outcomes: no value when there are no payments or no coupon method, a value
// without an amount when the method exists but was not used, and otherwise the payment made with
// it.
TEST(RefundableAmountsTest, FindsTheCouponPaymentByTheCouponMethodsCode)
{
    SettlementBrief cash;
    cash.ssCode = QStringLiteral("CASH");
    cash.linkToDevice = 0;
    SettlementBrief coupon;
    // The blanks around the code are deliberate input: the payment below carries "CPN" without
    // them and must still match.
    coupon.ssCode = QStringLiteral(" CPN ");
    // This link is what sets the coupon method apart; the payment is then found through that
    // method's code.
    coupon.linkToDevice = 8;
    ArPayActivityBrief paidCash;
    paidCash.ssCode = QStringLiteral("CASH");
    paidCash.payAmount = 20.0;
    ArPayActivityBrief paidCoupon;
    paidCoupon.ssCode = QStringLiteral("CPN");
    paidCoupon.payAmount = 5.0;

    EXPECT_FALSE(RefundableAmounts::findCouponPayment({}, {cash, coupon}).has_value())
        << "an order without payments deducts nothing";
    EXPECT_FALSE(RefundableAmounts::findCouponPayment({paidCash}, {cash}).has_value());
    // The coupon method is known but only cash was paid, so the result is present with an empty
    // payAmount. Callers have to check both levels before using the amount.
    const auto none = RefundableAmounts::findCouponPayment({paidCash}, {cash, coupon});
    ASSERT_TRUE(none.has_value());
    EXPECT_FALSE(none->payAmount.has_value());
    const auto found = RefundableAmounts::findCouponPayment({paidCash, paidCoupon}, {cash, coupon});
    ASSERT_TRUE(found.has_value());
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(found->payAmount), 5.0);
}

TEST(RefundableAmountsTest, RefundsStayWithinTheLineAndTheOrdersPayment)
{
    // 3 at 10 less a coupon share of 3.33: 26.67, a unit at 8.89.
    SalesOrderMainDTO order = orderOf({{1, 3, 10, 30}, {2, 1, 10, 10}}, 40);
    // The coupon of 4.44 is split 30 to 10, so the first line takes 3.33 and the second 1.11.
    RefundableAmounts::calRefundableAmount(order, 4.44);
    // A reference into the order, not a copy: the quantities and amounts set on it below are what
    // exceedsPaid(order) sees.
    SalesOrderItemDTO &first = (*order.items)[0];
    ASSERT_DOUBLE_EQ(first.refundableAmount.value_or(0), 26.67);
    ASSERT_DOUBLE_EQ(first.refundablePrice.value_or(0), 8.89);
    // Two of three units at 8.89 each. The third argument is the line's whole refundable amount,
    // passed separately because refundableAmount on the line is overwritten with the chosen refund
    // further down.
    EXPECT_DOUBLE_EQ(RefundableAmounts::refundAmountFor(first, 2, 26.67), 17.78);
    // The last unit after two were returned gives what is left, not 8.89.
    first.eReturnStockQuantity = 2.0;
    EXPECT_DOUBLE_EQ(RefundableAmounts::refundableQuantity(first), 1.0);
    EXPECT_NEAR(RefundableAmounts::refundAmountFor(first, 1, 26.67), 8.89, 1e-9);
    // With nothing returned, asking for the full quantity gives the line's whole amount.
    first.eReturnStockQuantity = 0.0;
    EXPECT_DOUBLE_EQ(RefundableAmounts::refundAmountFor(first, 3, 26.67), 26.67);

    // A deposit of 15 on the order refuses a refund of 17.78, allows 8.89.
    order.ePayAmount = 15.0;
    // Both payment figures are lowered together, so neither leaves a higher limit than 15 in the
    // order.
    order.initPaidAmount = 15.0;
    first.refundQuantity = 2.0;
    // exceedsPaid() takes no quantity, so the line has to carry the refund: its quantity and the
    // matching amount are set as a pair before the check.
    first.refundableAmount = RefundableAmounts::refundAmountFor(first, 2, 26.67);
    EXPECT_TRUE(RefundableAmounts::exceedsPaid(order));
    first.refundQuantity = 1.0;
    first.refundableAmount = RefundableAmounts::refundAmountFor(first, 1, 26.67);
    EXPECT_FALSE(RefundableAmounts::exceedsPaid(order));
    // Earlier returns count: one unit returned before leaves 15 - 8.89.
    first.eReturnStockQuantity = 1.0;
    // The same refund of 8.89 that passed a moment ago is now refused, because only 6.11 of the
    // deposit is left.
    EXPECT_TRUE(RefundableAmounts::exceedsPaid(order));
}

// For 10.01 over 3 units, one unit rounds to 3.34 and three of those would give 10.02, a cent too
// much. For 1.00 over 7 units, seven times 0.14 would give 0.98, two cents short. The parts
// therefore cannot be rounded independently of what was returned before.
TEST(RefundableAmountsTest, RefundsInAnyPartsAddUpToTheLinesAmountInCents)
{
    // A unit price that does not divide the amount in cents rounds up in
    // some parts; the parts still add up to the amount, never beyond it.
    struct Case {
        double quantity;
        double amount;
        QList<double> parts;
    };
    const Case cases[] = {
        {3, 10.01, {1, 1, 1}}, {3, 10.01, {2, 1}}, {3, 10.01, {1, 2}},
        {7, 1.00, {1, 1, 1, 1, 1, 1, 1}}, {1.234, 7.77, {0.5, 0.5, 0.234}}, {2, 26.67, {2}},
    };
    for (const Case &c : cases) {
        SalesOrderItemDTO line;
        line.quantity = c.quantity;
        // The line is filled in by hand instead of through calRefundableAmount(), with the price
        // rounded the way prices are, so the rounding error of the unit price is part of the test.
        line.refundablePrice = NumberRounding::toPrice(c.amount / c.quantity);
        line.eReturnStockQuantity = 0.0;
        double given = 0;
        for (double part : c.parts) {
            const double amount = RefundableAmounts::refundAmountFor(line, part, c.amount);
            // An amount equal to its own money rounding has no fraction of a cent.
            EXPECT_DOUBLE_EQ(amount, NumberRounding::toMoney(amount)) << "in cents";
            given += amount;
            // Each part is booked as returned before the next is asked for; without this the later
            // calls would not know that they complete the line.
            line.eReturnStockQuantity = JsonNumbers::orZero(line.eReturnStockQuantity) + part;
        }
        EXPECT_NEAR(given, c.amount, 1e-9) << c.quantity << " of " << c.amount << " in " << c.parts.size();
    }
}

// Order type 5 turns the panel's sign round, type 1 leaves it. Payment flag 1 marks the change
// here, flag 3 an ordinary payment.
TEST(OrderFiguresTest, SignsAndTheBadgeFollowTheOrderKind)
{
    SalesOrderMainDTO sale;
    sale.orderType = 1;
    SalesOrderMainDTO refund;
    refund.orderType = 5;
    EXPECT_EQ(OrderFigures::panelSign(sale), 1);
    EXPECT_EQ(OrderFigures::panelSign(refund), -1);
    ArPayActivityBrief cash;
    cash.payAmount = -20.0;
    cash.paymentFlag = 3;
    ArPayActivityBrief change;
    change.payAmount = -5.0;
    change.paymentFlag = 1;
    // A refund order's payments show positive; its change keeps the stored
    // sign, a sale's change is turned round; change stands in parentheses.
    EXPECT_EQ(OrderFigures::paymentText(cash, refund), NumberDisplay::toMoneyString(20.0));
    EXPECT_EQ(OrderFigures::paymentText(change, refund), QStringLiteral("(%1)").arg(NumberDisplay::toMoneyString(-5.0)));
    EXPECT_EQ(OrderFigures::paymentText(change, sale), QStringLiteral("(%1)").arg(NumberDisplay::toMoneyString(5.0)));

    // An initial payment of 100 covers a total of 100 even with 50 in ePayAmount. Two figures of
    // 60 are not added up to cover 100. A negative total of -20 counts as paid with -20, although
    // the initial payment is 0.
    struct Badge {
        double total, init, paid;
        bool isPaid;
    };
    for (const Badge &b : std::vector<Badge>{{100, 100, 50, true}, {100, 60, 60, false}, {-20, 0, -20, true}}) {
        SalesOrderMainDTO order;
        order.totalFAmount = b.total;
        order.initPaidAmount = b.init;
        order.ePayAmount = b.paid;
        EXPECT_EQ(order.isPaid(), b.isPaid) << b.total << '/' << b.init << '/' << b.paid;
    }
}

} // namespace refundable_amounts_test
} // namespace
