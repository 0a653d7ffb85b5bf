#include "sales_order_to_ar_need_converter.h"

#include "common/pos_error.h"
#include "config/infrastructure_options.h"
#include "dataservices/infra_error_codes.h"
#include "dataservices/material_info_data_service.h"
#include "startup/infra_global.h"
#include "utils/number_extensions.h"
#include "utils/time/time_text.h"

#include <cmath>

const QString SalesOrderToArNeedConverter::downPaymentIdentityCode = QStringLiteral("downpayment");

namespace {

JsonNumber orZero(const std::optional<JsonNumber> &value)
{
    return value.value_or(JsonNumber(0));
}

bool isDownPayment(const SalesPaymentBillReq &payment)
{
    const qint64 type =
        payment.salesRelateInfo ? payment.salesRelateInfo->paymentNoteType.value_or(0) : 0;
    return type == 2 || type == 3;
}

bool sameAmount(const JsonNumber &a, const JsonNumber &b)
{
    return !NumberCompare::greaterThan(a.toDouble(), b.toDouble()) &&
           !NumberCompare::lessThan(a.toDouble(), b.toDouble());
}

} // namespace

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
    bill.billDate = paid.billDate;
    bill.localBillTime = paid.localBillTime;
    bill.payConCode = order.payConCode;
    bill.dueDate = order.expireDate;
    bill.maker = order.maker;
    bill.makerName = order.makerName;
    bill.makeTime = TimeText::nowUtcText();
    bill.updateTimestamp = bill.makeTime;
    bill.orderDiscount = orZero(order.orderDiscount) + orZero(order.promotionDiscount);
    bill.orderDiscountRate = order.orderDiscountRate;
    bill.discountType = 1;
    bill.remark = order.remark;
    bill.cctvID = paid.cctvID;
    bill.timePoint = orZero(paid.timePoint);
    bill.pointUsed = orZero(paid.pointUsed);
    bill.pointReward = orZero(paid.pointReward);

    QList<ArNeedBillItemDTO> lines;
    if (isDownPayment(payment)) {
        JsonNumber amount = 0;
        for (const PaymentActivityDTO &item :
             paid.paymentItems.value_or(QList<PaymentActivityDTO>()))
            amount = amount + orZero(item.payAmount);
        auto building = buildDownpaymentItem(amount.toDouble());
        lines.append(co_await building);
    } else {
        for (const SalesOrderItemDTO &item : order.items.value_or(QList<SalesOrderItemDTO>())) {
            if (!item.quantity)
                throw PosError(QStringLiteral("A line of order %1 has no quantity.")
                                   .arg(order.orderCode.value_or(QString())));
            const double remaining =
                item.quantity->toDouble() - JsonNumbers::orZero(item.eAccountedQuantity);
            if (std::abs(remaining) < 0.00001 || item.voidFlag)
                continue;
            lines.append(lineOf(item, lines.size() + 1));
        }
    }
    bill.items = lines;
    auto totals = calBillAmount(std::move(bill), std::move(order), std::move(payment));
    co_return co_await totals;
}

QCoro::Task<ArNeedBillDTO> SalesOrderToArNeedConverter::calBillAmount(ArNeedBillDTO bill,
                                                                      SalesOrderMainDTO order,
                                                                      SalesPaymentBillReq payment)
{
    if (!bill.items || bill.items->isEmpty())
        co_return bill;
    QList<ArNeedBillItemDTO> &lines = *bill.items;

    JsonNumber linesAmount = 0;
    bool hasDownPaymentLine = false;
    for (const ArNeedBillItemDTO &line : lines) {
        linesAmount = linesAmount + orZero(line.fAmount);
        if (line.materialIdentityCode &&
            line.materialIdentityCode->toLower() == downPaymentIdentityCode)
            hasDownPaymentLine = true;
    }
    // The final invoice of an order invoiced whole at once subtracts the
    // deposits taken before.
    const double deposits = JsonNumbers::orZero(order.eDownPaymentAmount);
    if (sameAmount(linesAmount, orZero(order.totalBillAmount)) && deposits > 0 &&
        !hasDownPaymentLine) {
        auto building = buildDownpaymentItem(-1 * deposits);
        lines.append(co_await building);
    }

    JsonNumber billAmount = 0;
    JsonNumber gstAmount = 0;
    JsonNumber deductAmount = 0;
    for (const ArNeedBillItemDTO &line : lines) {
        billAmount = billAmount + orZero(line.fAmount);
        gstAmount = gstAmount + orZero(line.gstAmount);
        deductAmount = deductAmount + orZero(line.deductAmount);
    }
    // Cash out is counted in here, unlike in the payment update's paid
    // amount: each of the two keeps its own rule.
    JsonNumber paid = 0.0;
    if (payment.paymentReq && payment.paymentReq->paymentItems) {
        paid = 0;
        for (const PaymentActivityDTO &item : *payment.paymentReq->paymentItems)
            paid = paid + orZero(item.payAmount) + orZero(item.cashOut);
    }
    bill.billAmount = billAmount;
    bill.totalGSTAmount = gstAmount;
    bill.ePayAmount = paid;
    bill.totalDeductAmount = deductAmount;
    bill.balance = billAmount - paid - orZero(bill.orderDiscount);
    co_return bill;
}

QCoro::Task<ArNeedBillItemDTO> SalesOrderToArNeedConverter::buildDownpaymentItem(double amount)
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
    const bool positive = amount > 0;
    const JsonNumber quantity = positive ? 1 : -1;
    const JsonNumber price = positive ? amount : -1 * amount;
    line.quantity = quantity;
    line.billPrice = price;
    line.normalPrice = price;
    line.price = price;
    line.primePrice = price;
    line.billAmount = quantity * price;
    line.gstAmount = quantity * JsonNumber(price.toDouble() * product.gstRate.value_or(0) / 100);
    line.primeAmount = quantity * price;
    line.fAmount = quantity * price;
    line.deductAmount = 0;
    line.deductRate = 0;
    co_return line;
}
