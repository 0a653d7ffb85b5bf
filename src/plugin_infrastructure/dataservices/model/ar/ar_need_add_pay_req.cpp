/*
 * Turns a request that adds a receivable bill together with its payment into the bill record. The
 * conversion copies the header, then takes the lines one by one, looking up each product and its
 * dimensions through the data services. Once all lines are in, the totals and the balance are
 * worked out from the kept lines and the payment items. The conversion is a coroutine that
 * suspends at each lookup and reads the request throughout, so the request must outlive the task.
 */
#include "ar_need_add_pay_req.h"

#include "common/pos_error.h"
#include "data/common/document_amounts.h"
#include "data/products/material_dimensions_brief.h"
#include "dataservices/material_dimensions_data_service.h"
#include "dataservices/material_info_data_service.h"
#include "utils/number_extensions.h"
#include "utils/time/time_text.h"

template class RecordSchema<ArNeedAddPayReq>;

namespace {

// A refund kept as a credit note pays nothing out, so it has no items.
constexpr qint64 creditNoteRefundBuzType = 1;
// The same code as the credit kind of a close item; here it selects the bill code.
constexpr qint64 creditNoteNeedType = 3;
constexpr qint64 roundingFlag = 2;

JsonNumber orZero(const std::optional<JsonNumber> &value)
{
    return value.value_or(JsonNumber(0));
}

} // namespace

const RecordSchema<ArNeedAddPayReq> &ArNeedAddPayReq::schema()
{
    using R = ArNeedAddPayReq;
    using F = Fields<R>;
    // Both halves of the request are marked as required keys, yet the members stay optional, so
    // the conversion still tests them. A missing doNotSync counts as false.
    static const RecordSchema<R> s{
        QStringLiteral("ArNeedAddPayReq"),
        {
            F::record("needReq", &R::needReq).requiredKey(),
            F::record("paymentReq", &R::paymentReq).requiredKey(),
            F::text("operateUserCode", &R::operateUserCode),
            F::triState("doNotSync", &R::doNotSync, FlagRead::booleanOnly, FlagWrite::trueFalse)
                .absentAs(Json(false)),
        }};
    return s;
}

// Gives an empty result when the request cannot form a bill, but throws when a line has no
// quantity. A caller has to handle both.
QCoro::Task<std::optional<ArNeedBillDTO>> ArNeedAddPayReq::toDTO() const
{
    // Missing payment items are accepted only for a refund kept as a credit note. A list that is
    // present but empty passes for any buzType.
    if (!needReq || !paymentReq ||
        (!paymentReq->paymentItems && paymentReq->buzType != creditNoteRefundBuzType))
        co_return std::nullopt;
    const ArNeedReq &need = *needReq;
    ArNeedBillDTO bill;
    // The bill takes the payment's requestID as its client ID, which ties the two together.
    bill.clientNeedBillID = paymentReq->requestID;
    bill.machineID = need.machineID;
    bill.needType = need.needType;
    bill.payConCode = need.payConCode;
    bill.deptCode = need.deptCode;
    bill.cusCode = need.cusCode;
    bill.cusName = need.cusName;
    bill.clientCusID = need.clientCusID;
    bill.coreBillCode = need.coreBillCode;
    bill.coreMainCode = need.coreMainCode;
    bill.coreMainID = need.coreMainID;
    bill.referBillCode = need.referBillCode;
    bill.referMainCode = need.referMainCode;
    bill.billDate = need.billDate;
    bill.localBillTime = need.localBillTime;
    bill.isSysCreate = need.isSysCreate;
    bill.creditNotes = need.creditNotes;
    // A bill made in the cloud first keeps its number and draws none.
    bill.needBillCode = need.needBillCode;
    // Only needType 3 gives "0220"; any other value, and an empty one, gives "0210".
    bill.billCode =
        need.needType == creditNoteNeedType ? QStringLiteral("0220") : QStringLiteral("0210");
    bill.orderDiscount = 0;
    bill.orderDiscountRate = 0;
    bill.maker = need.operateUserCode;
    bill.makerName = need.operateUserName;
    bill.makeTime = TimeText::nowUtcText();
    bill.timePoint = orZero(need.timePoint);
    bill.pointUsed = orZero(need.pointUsed);
    bill.pointReward = orZero(need.pointReward);
    // Must hold a list before the loop, which appends to it and reads its size. With no lines it
    // stays an empty list, so the totals are still worked out.
    bill.items = QList<ArNeedBillItemDTO>();

    MaterialInfoDataService products;
    MaterialDimensionsDataService dimensions;
    for (const ArNeedBillItemReq &line : need.items.value_or(QList<ArNeedBillItemReq>())) {
        // An absent quantity stops the whole conversion, unlike a zero one, which only drops its
        // line.
        if (!line.quantity)
            throw PosError(QStringLiteral("A line of the receivable bill has no quantity."));
        if (consideredAsZero(line.quantity->toDouble()))
            continue;
        const QString materialCode = line.materialCode.value_or(QString());
        auto reading = products.getByIdAsync(materialCode);
        const ApiResponse<MaterialInfoBrief> product = co_await reading;
        // Names, model and identity code come from the product, so a line whose product gives no
        // data is left out. The totals cover the kept lines only.
        if (!product.hasSuccessData())
            continue;
        auto listing = dimensions.listByParentIdAsync(materialCode);
        const ApiResponse<QList<MaterialDimensionsBrief>> measured = co_await listing;

        ArNeedBillItemDTO item;
        item.matInCode = line.matInCode;
        item.materialCode = line.materialCode;
        item.unitCode = line.unitCode;
        item.unitName = line.unitName;
        item.unitRatio = line.unitRatio;
        item.hsUnitCode = line.hsUnitCode;
        item.hsUnitName = line.hsUnitName;
        item.hsUnitRatio = line.hsUnitRatio;
        item.subModel = line.subModel;
        item.customeMaterialName = line.customeMaterialName;
        item.gstRate = line.gstRate;
        item.normalPrice = line.normalPrice;
        item.primePrice = line.primePrice;
        item.deductRate = line.deductRate;
        item.warehouseCode = line.warehouseCode;
        item.deductAmount = line.deductAmount;
        item.gstAmount = line.gstAmount;
        item.primeAmount = line.primeAmount;
        item.referNeedBillSubID = line.referNeedBillSubID;
        item.referSubID = line.referSubID;
        item.coreSubID = line.coreSubID;
        item.remarkSub = line.remarkSub;
        // The request has one price and one amount per line; each fills two fields of the item.
        item.billPrice = line.price;
        item.price = line.price;
        item.quantity = line.quantity;
        item.billAmount = line.fAmount;
        item.fAmount = line.fAmount;
        item.materialName = product.data->materialName;
        item.materialName2 = product.data->materialName2;
        item.materialName3 = product.data->materialName3;
        item.materialName4 = product.data->materialName4;
        item.model = product.data->model;
        item.materialIdentityCode = product.data->identityCode;
        // Counted from 0 here; the bills made from sales orders count from 1.
        item.needBillSubID = qint64(bill.items->size());
        // Dimensions are optional, unlike the product: if the lookup brings no data, the line is
        // kept with an empty list.
        QList<Json> measures;
        for (const MaterialDimensionsBrief &record :
             measured.data.value_or(QList<MaterialDimensionsBrief>())) {
            MaterialDimensionsDTO measure;
            measure.dimensionsType = record.dimensionsType;
            measure.length = record.length;
            measure.width = record.width;
            measure.height = record.height;
            measure.weight = record.weight;
            measures.append(measure.toJson());
        }
        item.dimensionsItems = std::move(measures);
        bill.items->append(std::move(item));
    }
    // Has to come after the loop, as it sums the finished items.
    calBillAmount(bill);
    co_return bill;
}

// Call this once per bill: the rounding, surcharge, special charge, tips and cash out are added to
// what the bill already holds, and so are the payment methods, while the other totals are set
// afresh.
void ArNeedAddPayReq::calBillAmount(ArNeedBillDTO &bill) const
{
    if (!bill.items)
        return;
    using DocumentAmounts::money;
    using DocumentAmounts::of;
    using DocumentAmounts::sumOf;
    bill.billAmount = money(sumOf(bill.items, &ArNeedBillItemDTO::fAmount));
    bill.totalGSTAmount = money(sumOf(bill.items, &ArNeedBillItemDTO::gstAmount));
    bill.totalDeductAmount = money(sumOf(bill.items, &ArNeedBillItemDTO::deductAmount));
    if (paymentReq && paymentReq->paymentItems) {
        // Kept as the add-and-pay bill has always been booked: the paid
        // amount is the items' payAmount alone, cash out not taken off.
        bill.ePayAmount = money(sumOf(paymentReq->paymentItems, &PaymentActivityDTO::payAmount));
        // Needs a string to append to. Codes A and B give "A;B;", and a payment without a code
        // adds just the semicolon.
        if (!bill.paymentMethods)
            bill.paymentMethods = QString();
        for (const PaymentActivityDTO &payment : *paymentReq->paymentItems) {
            // A rounding payment is also part of ePayAmount, so it lowers the balance like any
            // other; this field only shows its share.
            if (payment.paymentFlag == roundingFlag)
                bill.eRoundingAmount = money(of(bill.eRoundingAmount) + of(payment.payAmount));
            bill.eSurcharge = money(of(bill.eSurcharge) + of(payment.surcharge));
            bill.eSpecialCharge = money(of(bill.eSpecialCharge) + of(payment.specialCharge));
            bill.eTips = money(of(bill.eTips) + of(payment.tips));
            bill.eCashOut = money(of(bill.eCashOut) + of(payment.cashOut));
            *bill.paymentMethods += payment.ssCode.value_or(QString()) + QLatin1Char(';');
        }
    }
    // A bill of 100 with 60 paid and no discount leaves 40. Surcharges, tips and cash out are kept
    // on the bill but do not enter the balance.
    bill.balance = money(of(bill.billAmount) - of(bill.ePayAmount) - of(bill.orderDiscount));
}
