/*
 * Turns a sales order and a payment on it into a receivable bill. convert fills the header and
 * chooses the lines: a single down-payment line for the paid amount, or the order lines that are
 * not yet fully accounted. calBillAmount then adds a negative deposit line where the order is
 * invoiced whole, and sums the lines into totals and balance, so it must run after the lines and
 * the order discount are set. Sums are kept as Decimal and become JsonNumber when they are written
 * to the bill.
 */
#include "sales_order_to_ar_need_converter.h"

#include "common/pos_error.h"
#include "config/infrastructure_options.h"
#include "data/common/document_amounts.h"
#include "dataservices/infra_error_codes.h"
#include "dataservices/material_info_data_service.h"
#include "startup/infra_global.h"
#include "utils/number_extensions.h"
#include "utils/time/time_text.h"

// Must stay lower case: calBillAmount lowers a line's code before comparing it with this one.
const QString SalesOrderToArNeedConverter::downPaymentIdentityCode = QStringLiteral("downpayment");

namespace {

JsonNumber orZero(const std::optional<JsonNumber> &value)
{
    return value.value_or(JsonNumber(0));
}

// Types 2 and 3 are down payments. Absent relate info or an absent type reads as 0, so the order's
// own lines are used.
bool isDownPayment(const SalesPaymentBillReq &payment)
{
    const qint64 type =
        payment.salesRelateInfo ? payment.salesRelateInfo->paymentNoteType.value_or(0) : 0;
    return type == 2 || type == 3;
}

Decimal amountOf(const std::optional<JsonNumber> &value)
{
    return DocumentAmounts::of(value);
}

JsonNumber money(const Decimal &value)
{
    return DocumentAmounts::money(value);
}

} // namespace

// needBillSubID is the line's number within the new bill, while referSubID and coreSubID both
// point back to the order line.
ArNeedBillItemDTO SalesOrderToArNeedConverter::lineOf(const SalesOrderItemDTO &item,
                                                      qint64 needBillSubID)
{
    ArNeedBillItemDTO line;
    line.matInCode = item.matInCode;
    line.materialCode = item.materialCode;
    line.materialName = item.materialName;
    line.materialName2 = item.materialName2;
    line.materialName3 = item.materialName3;
    line.materialName4 = item.materialName4;
    line.materialIdentityCode = item.materialIdentityCode;
    line.model = item.model;
    line.unitCode = item.unitCode;
    line.unitName = item.unitName;
    line.subModel = item.subModel;
    line.unitRatio = item.unitRatio;
    line.hsUnitCode = item.hsUnitCode;
    line.hsUnitName = item.hsUnitName;
    line.hsUnitRatio = item.hsUnitRatio;
    line.customeMaterialName = item.customeMaterialName;
    line.colorCode = item.colorCode;
    line.colorName = item.colorName;
    line.dimensionsItems = item.dimensionsItems;
    line.gstRate = item.gstRate;
    line.normalPrice = item.normalPrice;
    line.billPrice = item.billPrice;
    line.primePrice = item.primePrice;
    line.price = item.price;
    line.deductRate = item.deductRate;
    line.quantity = item.quantity;
    line.billAmount = item.billAmount;
    line.deductAmount = item.deductAmount;
    line.gstAmount = item.gstAmount;
    line.primeAmount = item.primeAmount;
    line.fAmount = item.fAmount;
    line.imagePathUrl = item.imagePathUrl;
    line.serialItems = item.serialItems;
    line.scalable = item.scalable;
    line.weightChanged = item.weightChanged;
    line.costPrice = item.costPrice;
    line.sharedDiscountAmt = item.sharedDiscountAmt;
    line.sharedDiscountRate = item.sharedDiscountRate;
    line.needBillSubID = needBillSubID;
    line.referSubID = item.orderSubID;
    line.coreSubID = item.orderSubID;
    return line;
}

QCoro::Task<ArNeedBillDTO> SalesOrderToArNeedConverter::convert(SalesOrderMainDTO order,
                                                                QString machineID,
                                                                SalesPaymentBillReq payment)
{
    if (!payment.paymentReq)
        throw PosError(QStringLiteral("The payment of order %1 has no payment bill.")
                           .arg(order.orderCode.value_or(QString())));
    const PaymentBillReq &paid = *payment.paymentReq;

    ArNeedBillDTO bill;
    // The sign of the order total alone decides: -20 gives "0220" with needType 3, and 20, 0 or an
    // absent total gives "0210" with needType 1.
    const bool refund = orZero(order.totalFAmount).toDouble() < 0;
    bill.billCode = refund ? QStringLiteral("0220") : QStringLiteral("0210");
    bill.needType = refund ? 3 : 1;
    bill.machineID = machineID;
    bill.deptCode = order.deptCode;
    bill.cusCode = order.cusCode;
    bill.cusName = order.cusName;
    bill.clientCusID = order.clientCusID;
    bill.coreBillCode = order.billCode;
    bill.referBillCode = order.billCode;
    bill.coreMainCode = order.orderCode;
    bill.referMainCode = order.orderCode;
    bill.referMainClientID = order.clientOrderMainID;
    // The bill is dated by the payment, not by the order; only the due date below comes from the
    // order.
    bill.billDate = paid.billDate;
    bill.localBillTime = paid.localBillTime;
    bill.payConCode = order.payConCode;
    bill.dueDate = order.expireDate;
    bill.maker = order.maker;
    bill.makerName = order.makerName;
    bill.makeTime = TimeText::nowUtcText();
    // Copied instead of reading the clock again, so both stamps of a new bill are equal.
    bill.updateTimestamp = bill.makeTime;
    // Discounts of 5 and 2.5 are stored as 7.5. calBillAmount later takes this sum off the
    // balance.
    bill.orderDiscount = money(amountOf(order.orderDiscount) + amountOf(order.promotionDiscount));
    bill.orderDiscountRate = order.orderDiscountRate;
    bill.discountType = 1;
    bill.remark = order.remark;
    bill.cctvID = paid.cctvID;
    bill.timePoint = orZero(paid.timePoint);
    bill.pointUsed = orZero(paid.pointUsed);
    bill.pointReward = orZero(paid.pointReward);

    QList<ArNeedBillItemDTO> lines;
    if (isDownPayment(payment)) {
        // Tenders of 30 and 20 become one line of 50. Only payAmount counts here, not cash out.
        const Decimal amount =
            DocumentAmounts::sumOf(paid.paymentItems, &PaymentActivityDTO::payAmount);
        auto building = buildDownpaymentItem(amount.toDouble());
        lines.append(co_await building);
    } else {
        for (const SalesOrderItemDTO &item : order.items.value_or(QList<SalesOrderItemDTO>())) {
            // Tested before voidFlag, so a line without a quantity stops the conversion even if it
            // would be skipped below.
            if (!item.quantity)
                throw PosError(QStringLiteral("A line of order %1 has no quantity.")
                                   .arg(order.orderCode.value_or(QString())));
            // With 3 ordered and 3 accounted nothing remains and the line is left out; with 3 and
            // 1 it is taken.
            const Decimal remaining = amountOf(item.quantity) - amountOf(item.eAccountedQuantity);
            if (consideredAsZero(remaining.toDouble()) || item.voidFlag)
                continue;
            // Numbered by the lines taken, which leaves no gaps: when the second of three is
            // skipped, the third gets 2.
            lines.append(lineOf(item, lines.size() + 1));
        }
    }
    bill.items = lines;
    // The reference "paid" points into payment, so it must not be used after this move.
    auto totals = calBillAmount(std::move(bill), std::move(order), std::move(payment));
    co_return co_await totals;
}

QCoro::Task<ArNeedBillDTO> SalesOrderToArNeedConverter::calBillAmount(ArNeedBillDTO bill,
                                                                      SalesOrderMainDTO order,
                                                                      SalesPaymentBillReq payment)
{
    // A bill without lines, for example when the whole order is already accounted, comes back with
    // its totals not set.
    if (!bill.items || bill.items->isEmpty())
        co_return bill;
    // Refers into the coroutine's own copy of the bill, so it stays valid across the co_await
    // below.
    QList<ArNeedBillItemDTO> &lines = *bill.items;

    Decimal linesAmount;
    bool hasDownPaymentLine = false;
    for (const ArNeedBillItemDTO &line : lines) {
        linesAmount += amountOf(line.fAmount);
        if (line.materialIdentityCode &&
            line.materialIdentityCode->toLower() == downPaymentIdentityCode)
            hasDownPaymentLine = true;
    }
    // The final invoice of an order invoiced whole at once subtracts the
    // deposits taken before.
    const Decimal deposits = amountOf(order.eDownPaymentAmount);
    // With an order total of 100, lines of 100 and deposits of 30, a line of -30 is added and the
    // bill comes to 70. Lines of only 60 are a partial invoice and leave the deposits alone. A
    // bill that already has a down-payment line gets no second one, even when its amount equals
    // the order total. Both sides are rounded to four decimals so that smaller differences do not
    // decide.
    if (linesAmount.rounded(4) == amountOf(order.totalBillAmount).rounded(4) &&
        deposits.sign() > 0 && !hasDownPaymentLine) {
        auto building = buildDownpaymentItem((-deposits).toDouble());
        lines.append(co_await building);
    }

    // Summed afresh, since linesAmount was taken before the deposit line could be added.
    Decimal billAmount, gstAmount, deductAmount;
    for (const ArNeedBillItemDTO &line : lines) {
        billAmount += amountOf(line.fAmount);
        gstAmount += amountOf(line.gstAmount);
        deductAmount += amountOf(line.deductAmount);
    }
    // Cash out is counted in here, unlike in the payment update's paid
    // amount: each of the two keeps its own rule.
    Decimal paid;
    if (payment.paymentReq && payment.paymentReq->paymentItems)
        for (const PaymentActivityDTO &item : *payment.paymentReq->paymentItems)
            paid += amountOf(item.payAmount) + amountOf(item.cashOut);
    bill.billAmount = money(billAmount);
    bill.totalGSTAmount = money(gstAmount);
    bill.ePayAmount = money(paid);
    bill.totalDeductAmount = money(deductAmount);
    // Lines of 100 with a deposit line of -30, 50 paid and a discount of 5 leave a balance of 15.
    bill.balance = money(billAmount - paid - amountOf(bill.orderDiscount));
    co_return bill;
}

// Makes the line from the product found under the down-payment identity code. The sign of the
// value goes into quantity and amounts while the prices stay positive. A failed lookup or a
// missing product throws, so no bill is made without its line.
QCoro::Task<ArNeedBillItemDTO> SalesOrderToArNeedConverter::buildDownpaymentItem(double value)
{
    MaterialInfoDataService products;
    auto lookup = products.queryUniqueMaterialInfo(downPaymentIdentityCode);
    const ApiResponse<MaterialInfoBrief> found = co_await lookup;
    if (!found.isSuccess())
        throw PosError(found.message);
    if (!found.data)
        throw PosError(InfraErrorCodes::noDownPaymentMaterial());
    const MaterialInfoBrief &product = *found.data;

    ArNeedBillItemDTO line;
    line.matInCode = product.materialCode;
    line.materialCode = product.materialCode;
    line.materialName = product.getDescription(infraOptions().deviceSettings.descriptionIndex);
    line.materialIdentityCode = product.identityCode;
    line.unitCode = product.hsUnitCode;
    if (product.gstRate)
        line.gstRate = *product.gstRate;
    const Decimal amount = Decimal::fromDouble(value);
    const bool positive = amount.sign() > 0;
    // A value of 50 gives quantity 1, price 50 and amount 50; -30 gives quantity -1, price 30 and
    // amount -30.
    const JsonNumber quantity = positive ? 1 : -1;
    const Decimal price = positive ? amount : -amount;
    const JsonNumber priceNumber = money(price);
    const JsonNumber lineAmount = money(amount);
    line.quantity = quantity;
    line.billPrice = priceNumber;
    line.normalPrice = priceNumber;
    line.price = priceNumber;
    line.primePrice = priceNumber;
    line.billAmount = lineAmount;
    // The rate is a percentage of the price and the quantity gives the sign: price 30 at rate 10
    // with quantity -1 gives -3. An absent rate gives 0. The result does not pass through money
    // here; the bill's GST total does.
    line.gstAmount =
        quantity * JsonNumber(priceNumber.toDouble() * product.gstRate.value_or(0) / 100);
    line.primeAmount = lineAmount;
    line.fAmount = lineAmount;
    line.deductAmount = 0;
    line.deductRate = 0;
    co_return line;
}
