/*
 * Works out the figures of a refund without keeping any state: each function reads its arguments
 * and returns a new value. The remaining quantity and the unit price paid, with its surcharge
 * share, are the limits that withinBounds checks an entry against. An accepted entry can then
 * become a negative line through creditLine, which also stores the id that isFromLine later
 * matches on. Sums and differences go through Decimal and return to double at the end, while the
 * divisions are done in double and then rounded.
 */
#include "arrefund_rules.h"

#include "utils/decimal.h"
#include "utils/number_extensions.h"
#include "utils/strict_number.h"


namespace ArRefundRules {

// A line of 10 with 3 refunded earlier and 2 on the present note leaves 5. The result is not held
// at 0: if the refunds exceed the quantity it goes negative, and withinBounds then accepts no
// quantity.
double remainingQuantity(const ArNeedBillItemDTO &line)
{
    return (Decimal::fromDouble(JsonNumbers::orZero(line.quantity)) - Decimal::fromDouble(JsonNumbers::orZero(line.eRefundQuantity)) - Decimal::fromDouble(JsonNumbers::orZero(line.refundQuantity))).toDouble();
}

// Spreads the surcharge by price: with a surcharge of 5 on a bill of 100, a unit priced 20 carries
// 5 * 20 / 100 = 1.
double surchargeShare(const ArNeedBillDTO &invoice, const ArNeedBillItemDTO &line)
{
    const double billAmount = JsonNumbers::orZero(invoice.billAmount);
    // Keeps the division below from running on a zero or missing bill amount.
    if (consideredAsZero(billAmount))
        return 0;
    return NumberRounding::toPrice(JsonNumbers::orZero(invoice.eSurcharge) * JsonNumbers::orZero(line.price) / billAmount);
}

double netUnitPrice(const ArNeedBillItemDTO &line)
{
    // A missing quantity counts as one unit, so the whole net amount becomes the unit price. A
    // quantity that is present but zero gives 0 instead.
    const double quantity = line.quantity ? JsonNumbers::orZero(line.quantity) : 1.0;
    if (consideredAsZero(quantity))
        return 0;
    // An amount of 50 with 5 of shared discount over 3 units gives 45 / 3 = 15.
    return NumberRounding::toPrice((Decimal::fromDouble(JsonNumbers::orZero(line.fAmount)) - Decimal::fromDouble(JsonNumbers::orZero(line.sharedDiscountAmt))).toDouble() / quantity);
}

// With 5 remaining and a top price of 21, 5 at 21 passes, while 6 at 21 and 0 at 21 fail. A price
// of 0 is allowed, a quantity of 0 is not.
bool withinBounds(double quantity, double price, double remaining, double maxPrice)
{
    return NumberCompare::greaterThan(quantity, 0.0) && NumberCompare::lessThanOrEqualTo(quantity, remaining)
           && NumberCompare::greaterThanOrEqualTo(price, 0.0) && NumberCompare::lessThanOrEqualTo(price, maxPrice);
}

// An amount of 100 and a surcharge of 5 with 30 already refunded leave 75. Special charge and
// order discount play no part here, unlike in invoiceTotal.
double refundCap(const ArNeedBillDTO &invoice)
{
    return (Decimal::fromDouble(JsonNumbers::orZero(invoice.billAmount)) + Decimal::fromDouble(JsonNumbers::orZero(invoice.eSurcharge)) - Decimal::fromDouble(JsonNumbers::orZero(invoice.eRefundAmount))).toDouble();
}

// Expects a positive quantity and puts the minus sign on itself. Fields not assigned here keep the
// defaults of ArNeedBillItemDTO, so a new field that a credit note needs has to be copied here
// too.
ArNeedBillItemDTO creditLine(const ArNeedBillItemDTO &line, double quantity, double price)
{
    ArNeedBillItemDTO note;
    note.matInCode = line.matInCode;
    note.materialCode = line.materialCode;
    note.materialIdentityCode = line.materialIdentityCode;
    note.materialName = line.materialName;
    note.model = line.model;
    note.unitCode = line.unitCode;
    note.unitName = line.unitName;
    note.unitRatio = line.unitRatio;
    note.subModel = line.subModel;
    note.customeMaterialName = line.customeMaterialName;
    note.isColor = line.isColor;
    note.isShelfLife = line.isShelfLife;
    note.trackingType = line.trackingType;
    note.colorCode = line.colorCode;
    note.colorName = line.colorName;
    note.productNumber = line.productNumber;
    note.serialNumberCount = line.serialNumberCount;
    note.serialNumber = line.serialNumber;
    note.gstRate = line.gstRate;
    note.openPrice = line.openPrice;
    note.allowDiscount = line.allowDiscount;
    note.itemDiscountRate = line.itemDiscountRate;
    note.manufactureDate = line.manufactureDate;
    note.needBillSubID = line.needBillSubID;
    note.referSubID = line.referSubID;
    note.coreSubID = line.coreSubID;
    note.normalPrice = line.normalPrice;
    note.scalable = line.scalable;
    note.allowRewardPoint = line.allowRewardPoint;
    note.rewardPointsMultiplier = JsonNumber(JsonNumbers::orZero(line.rewardPointsMultiplier));
    // The link back to the invoice line, which isFromLine compares; without it the note line could
    // not be matched to its source.
    note.referNeedBillSubID = line.needBillSubID;
    const double rate = JsonNumbers::orZero(line.gstRate);
    note.price = JsonNumber(price);
    note.billPrice = JsonNumber(price);
    // The price includes GST, so the prime price is what remains once the GST is taken out.
    note.primePrice = JsonNumber((Decimal::fromDouble(price) - Decimal::fromDouble(BrannixNum::toGST(price, rate))).toDouble());
    note.quantity = JsonNumber(-quantity);
    // 2 units at 11 give -22. Rounding to money comes first, so that the GST and prime amount
    // below are derived from the same figure that is stored as billAmount and fAmount.
    const double amount = NumberRounding::toMoney(-(Decimal::fromDouble(price) * Decimal::fromDouble(quantity)).toDouble());
    const double gst = BrannixNum::toGST(amount, rate);
    note.billAmount = JsonNumber(amount);
    note.gstAmount = JsonNumber(gst);
    // Taken as a difference rather than worked out from the rate, so prime amount and GST add up
    // to the line amount.
    note.primeAmount = JsonNumber((Decimal::fromDouble(amount) - Decimal::fromDouble(gst)).toDouble());
    note.fAmount = JsonNumber(amount);
    note.deductRate = JsonNumber(0.0);
    note.deductAmount = JsonNumber(0.0);
    note.expenseAmount = JsonNumber(0.0);
    // The note line starts with no refunds of its own; the counts on the invoice line are not
    // carried over.
    note.refundQuantity = JsonNumber(0.0);
    note.eRefundQuantity = JsonNumber(0.0);
    return note;
}

bool isFromLine(const ArNeedBillItemDTO &noteLine, const ArNeedBillItemDTO &invoiceLine)
{
    // Lines without ids are never taken for one another.
    return noteLine.referNeedBillSubID && invoiceLine.needBillSubID
           && *noteLine.referNeedBillSubID == *invoiceLine.needBillSubID;
}

// "1,234.5" is read as 1234.5. An unreadable quantity becomes 0, which withinBounds turns down.
double parseEntry(const QString &text)
{
    QString plain = text;
    plain.remove(QLatin1Char(','));
    return StrictNumber::typedOrZero(plain, true);
}

// Rounds both factors before multiplying, so the amount matches the rounded figures: 1.2346 at 2
// gives 1.235 * 2 = 2.47 when scalable, and 1.23 * 2 = 2.46 otherwise.
double previewAmount(double quantity, double price, bool scalable)
{
    const double q = NumberRounding::toPrecision(quantity, scalable ? 3 : 2);
    const double p = NumberRounding::toPrice(price);
    return NumberRounding::toMoney((Decimal::fromDouble(q) * Decimal::fromDouble(p)).toDouble());
}

// An amount of 100, a surcharge of 5, a special charge of 2 and a discount of 10 give 97. Earlier
// refunds are not taken off; refundCap does that.
double invoiceTotal(const ArNeedBillDTO &invoice)
{
    return (Decimal::fromDouble(JsonNumbers::orZero(invoice.billAmount)) + Decimal::fromDouble(JsonNumbers::orZero(invoice.eSurcharge)) + Decimal::fromDouble(JsonNumbers::orZero(invoice.eSpecialCharge)) - Decimal::fromDouble(JsonNumbers::orZero(invoice.orderDiscount)))
        .toDouble();
}

} // namespace ArRefundRules
