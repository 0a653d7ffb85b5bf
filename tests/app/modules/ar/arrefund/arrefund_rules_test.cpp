/*
 * Checks the refund arithmetic of ArRefundRules on plain invoice and line objects, with no
 * database or window. Two builders fill just the fields a rule reads, and each test compares exact
 * results, so a change of rounding or sign shows at once.
 */
#include "modules/ar/arrefund/arrefund_rules.h"
#include "utils/number_extensions.h"

#include <gtest/gtest.h>

namespace {
namespace arrefund_rules_test {

ArNeedBillItemDTO line(double quantity, double price, double fAmount, double shared = 0)
{
    ArNeedBillItemDTO made;
    made.needBillSubID = 11;
    made.quantity = JsonNumber(quantity);
    made.price = JsonNumber(price);
    made.fAmount = JsonNumber(fAmount);
    made.sharedDiscountAmt = JsonNumber(shared);
    return made;
}

ArNeedBillDTO invoiceOf(double billAmount, double surcharge)
{
    ArNeedBillDTO made;
    made.billAmount = JsonNumber(billAmount);
    made.eSurcharge = JsonNumber(surcharge);
    return made;
}

TEST(ArRefundRules, UnitPricesWithTheSurchargeShare)
{
    struct Case {
        double billAmount, surcharge, price, quantity, fAmount, shared, share, net;
    };
    const Case cases[] = {
        {100, 10, 20, 2, 40, 0, 2, 20},
        // An invoice of no amount carries no share.
        {0, 10, 20, 2, 40, 0, 0, 20},
        {100, 0, 20, 3, 60, 1, 0, 19.6667},
    };
    for (const Case &c : cases) {
        const ArNeedBillItemDTO l = line(c.quantity, c.price, c.fAmount, c.shared);
        // The share is per unit: 10 of surcharge on an invoice of 100 gives a unit priced 20 a
        // share of 10 / 100 * 20 = 2.
        EXPECT_DOUBLE_EQ(ArRefundRules::surchargeShare(invoiceOf(c.billAmount, c.surcharge), l), c.share) << c.billAmount;
        // Net unit price takes the shared discount off the line amount and rounds to four places:
        // (60 - 1) / 3 = 19.6667.
        EXPECT_DOUBLE_EQ(ArRefundRules::netUnitPrice(l), c.net) << c.fAmount;
    }
}

TEST(ArRefundRules, BoundsOfAnEntry)
{
    struct Case {
        double quantity, price;
        bool accepted;
    };
    // Two left at most 22 a unit.
    const Case cases[] = {{2, 22, true}, {0.5, 0, true}, {0, 10, false}, {2.001, 10, false},
                          {-1, 10, false}, {1, 22.01, false}, {1, -0.01, false}};
    for (const Case &c : cases)
        EXPECT_EQ(ArRefundRules::withinBounds(c.quantity, c.price, 2, 22), c.accepted) << c.quantity << " " << c.price;
}

TEST(ArRefundRules, EntriesAndTheirPreview)
{
    EXPECT_DOUBLE_EQ(ArRefundRules::parseEntry(QStringLiteral("1,234.50")), 1234.5);
    EXPECT_DOUBLE_EQ(ArRefundRules::parseEntry(QStringLiteral("1,000")), 1000);
    EXPECT_DOUBLE_EQ(ArRefundRules::parseEntry(QStringLiteral("abc")), 0);
    // With true only the product is rounded: 1.2346 * 2 = 2.4692 gives 2.47. With false the price
    // becomes 1.23 first, hence 2.46.
    EXPECT_DOUBLE_EQ(ArRefundRules::previewAmount(1.2346, 2, true), 2.47);
    EXPECT_DOUBLE_EQ(ArRefundRules::previewAmount(1.2346, 2, false), 2.46);
}

TEST(ArRefundRules, TheCreditLineIsNegativeAndPointsAtItsInvoiceLine)
{
    ArNeedBillItemDTO sold = line(3, 10, 30);
    sold.gstRate = JsonNumber(10.0);
    sold.referSubID = 5;
    const ArNeedBillItemDTO note = ArRefundRules::creditLine(sold, 2, 11);
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(note.quantity), -2);
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(note.price), 11);
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(note.billAmount), -22);
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(note.fAmount), -22);
    // Tax is contained in the amount: at 10 percent, 22 * 10 / 110 = 2, which leaves 20 as the
    // prime amount.
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(note.gstAmount), -2);
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(note.primeAmount), -20);
    EXPECT_EQ(note.referNeedBillSubID, std::optional<qint64>(11));
    EXPECT_TRUE(ArRefundRules::isFromLine(note, sold));

    // Two lines without ids are not one line.
    ArNeedBillItemDTO bare = line(1, 5, 5);
    bare.needBillSubID.reset();
    EXPECT_FALSE(ArRefundRules::isFromLine(ArRefundRules::creditLine(bare, 1, 5), bare));
}

TEST(ArRefundRules, WhatTheInvoiceCanStillGiveBack)
{
    ArNeedBillDTO invoice = invoiceOf(100, 10);
    invoice.eRefundAmount = JsonNumber(30.0);
    // 100 + 10 surcharge - 30 already refunded = 80.
    EXPECT_DOUBLE_EQ(ArRefundRules::refundCap(invoice), 80);
    invoice.eSpecialCharge = JsonNumber(4.0);
    invoice.orderDiscount = JsonNumber(5.0);
    // 100 + 10 + 4 special charge - 5 order discount = 109.
    EXPECT_DOUBLE_EQ(ArRefundRules::invoiceTotal(invoice), 109);
}

} // namespace arrefund_rules_test
} // namespace
