#include "data/model/sales/amount_sharing.h"

#include "utils/number_extensions.h"

#include <gtest/gtest.h>

#include <random>

namespace {
namespace amount_sharing_test {

Decimal sumOf(const QList<double> &values)
{
    Decimal sum;
    for (double value : values)
        sum += BrannixNum::toDigitDecimal(value);
    return sum;
}

struct MoneyCase {
    const char *name;
    double amount;
    QList<double> weights;
    QList<double> expected;
};

TEST(AmountSharingTest, MoneySharesRoundEachButTheLastAndStayWithinTheirCaps)
{
    const QList<double> tenCents(10, 0.01);
    const MoneyCase cases[] = {
        {"a third and two thirds", 10, {10, 20}, {3.33, 6.67}},
        {"one line takes all", 7.5, {12}, {7.5}},
        // Rounded shares would leave nothing for the last line and more than
        // the line holds: the rest goes back over the lines before it.
        {"rest above the last cap", 0.04, tenCents, {0, 0, 0, 0, 0, 0, 0.01, 0.01, 0.01, 0.01}},
        // Every rounded share overshoots, so the rest would be negative.
        {"rest below zero", 0.05, tenCents, {0.01, 0.01, 0.01, 0.01, 0.01, 0, 0, 0, 0, 0}},
        {"the whole base", 30, {10, 20}, {10, 20}},
        // Beyond the base nothing else can take it: the last line does.
        {"above the base", 35, {10, 20}, {10, 25}},
    };
    for (const MoneyCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<double> shares = shareAmount(c.amount, c.weights, c.weights, ShareRounding::money);
        EXPECT_EQ(shares, c.expected);
        EXPECT_EQ(sumOf(shares), BrannixNum::toDigitDecimal(c.amount));
    }
}

TEST(AmountSharingTest, UnroundedSharesKeepTheirBinaryFiguresAndTheLastTakesTheBinaryRest)
{
    const QList<double> shares = shareAmount(5, {10, 20}, std::nullopt, ShareRounding::unrounded);
    ASSERT_EQ(shares.size(), 2);
    EXPECT_EQ(shares[0], 1.6666666666666667);
    // The exact rest would be 3.3333333333333335.
    EXPECT_EQ(shares[1], 3.333333333333333);
    EXPECT_TRUE(shareAmount(5, {}, std::nullopt, ShareRounding::unrounded).isEmpty());
}

TEST(AmountSharingTest, RandomMoneySharesSumExactlyAndNoneLeavesItsRange)
{
    std::mt19937_64 rng(4417);
    for (int round = 0; round < 400; ++round) {
        const int count = 1 + int(rng() % 60);
        QList<double> weights;
        Decimal base;
        for (int i = 0; i < count; ++i) {
            const double weight = double(1 + rng() % (rng() % 2 ? 100 : 500000)) / 100;
            weights.append(weight);
            base += BrannixNum::toDigitDecimal(weight);
        }
        // Up to the base, in cents.
        const Int128 cents = base.rounded(2).mantissa();
        const double amount = Decimal::fromMantissa(Int128(rng() % quint64(cents + 1)), 2).toDouble();
        const QList<double> shares = shareAmount(amount, weights, weights, ShareRounding::money);
        ASSERT_EQ(shares.size(), count);
        EXPECT_EQ(sumOf(shares), BrannixNum::toDigitDecimal(amount)) << "round " << round;
        for (int i = 0; i < count; ++i) {
            EXPECT_GE(shares[i], 0) << "round " << round << " share " << i;
            EXPECT_LE(shares[i], weights[i]) << "round " << round << " share " << i;
        }
    }
}

} // namespace amount_sharing_test
} // namespace
