/*
 * Builds the payloads for the customer display and defines how their records map to JSON. Each
 * record type hands out one schema, a table that ties key names to members and is built on first
 * use. orderData and paymentData read the view models and copy their figures into fresh records,
 * so a finished payload holds no reference to the models. Sums and differences worked out here go
 * through Decimal and return to double at the end, because the records store doubles.
 */
#include "second_messages.h"

#include "data/model/sales/order_view_model.h"
#include "data/model/sales/payment_view_model.h"
#include "utils/number_extensions.h"

// These definitions match the extern template lines in the header, which stop other sources from
// instantiating the schema code themselves. A new record type that gets an extern line there needs
// its definition here too, or linking fails.
template class RecordSchema<SecondData>;
template class RecordSchema<SecondProfileData>;
template class RecordSchema<ImageListEntity>;
template class RecordSchema<SecondSaleOrderDto>;
template class RecordSchema<SecondSalesOrderItemDTO>;
template class RecordSchema<SecondPaymentActivityDTO>;
template class RecordSchema<SecondOrderData>;
template class RecordSchema<SecondPaymentData>;
template class RecordSchema<SecondPaymentUrlData>;

// The function-local static is built on the first call, which C++ makes thread-safe, and lives
// until the program ends, so callers may keep the reference.
const RecordSchema<SecondData> &SecondData::schema()
{
    using R = SecondData;
    using F = Fields<R>;
    static const RecordSchema<R> s{QStringLiteral("SecondData"),
                                   {
                                       F::text("data", &R::data),
                                       F::text("code", &R::code),
                                       F::text("message", &R::message),
                                       F::text("address", &R::address),
                                   }};
    return s;
}

const RecordSchema<SecondProfileData> &SecondProfileData::schema()
{
    using R = SecondProfileData;
    using F = Fields<R>;
    static const RecordSchema<R> s{QStringLiteral("SecondProfileData"),
                                   {
                                       F::text("deptName", &R::deptName),
                                       F::text("locale", &R::locale),
                                   }};
    return s;
}

// The list member goes through recordList, so the elements are records with a schema of their own,
// whereas SecondData carries its data as text.
const RecordSchema<ImageListEntity> &ImageListEntity::schema()
{
    using R = ImageListEntity;
    using F = Fields<R>;
    static const RecordSchema<R> s{QStringLiteral("ImageListEntity"),
                                   {
                                       F::recordList("data", &R::data),
                                   }};
    return s;
}

// The quoted strings are the keys in the message and are independent of the member names. Renaming
// a member is a local change, while altering a string, even an oddly spelt one such as
// pointEqAmountOfSmum, changes the message format.
const RecordSchema<SecondSaleOrderDto> &SecondSaleOrderDto::schema()
{
    using R = SecondSaleOrderDto;
    using F = Fields<R>;
    static const RecordSchema<R> s{QStringLiteral("SecondSaleOrderDto"),
                                   {
                                       F::number("points", &R::points),
                                       F::number("balance", &R::balance),
                                       F::number("pointEqAmountOfSmum", &R::pointEqAmountOfSmum),
                                       F::number("paidAmountOfSum", &R::paidAmountOfSum),
                                       F::number("payAmountOfSum", &R::payAmountOfSum),
                                       F::text("customerName", &R::customerName),
                                       F::number("amountOfSum", &R::amountOfSum),
                                       F::number("discountOfSum", &R::discountOfSum),
                                       F::number("totalOfSum", &R::totalOfSum),
                                       F::number("surchargeOfSum", &R::surchargeOfSum),
                                       F::number("specialChargeOfSum", &R::specialChargeOfSum),
                                       F::number("totalIncludesGstOfSum", &R::totalIncludesGstOfSum),
                                       F::text("specialChargeName", &R::specialChargeName),
                                       F::number("roundingAmount", &R::roundingAmount),
                                       F::number("changeAmount", &R::changeAmount),
                                       F::number("savePrice", &R::savePrice),
                                   }};
    return s;
}

// The three flags are plain bools, not optionals, so they cannot hold an absent value; that is why
// they name a FlagRead rule for reading while the other fields do not.
const RecordSchema<SecondSalesOrderItemDTO> &SecondSalesOrderItemDTO::schema()
{
    using R = SecondSalesOrderItemDTO;
    using F = Fields<R>;
    static const RecordSchema<R> s{
        QStringLiteral("SecondSalesOrderItemDTO"),
        {
            F::text("materialName", &R::materialName),
            F::text("colorName", &R::colorName),
            F::text("model", &R::model),
            F::text("unitName", &R::unitName),
            F::text("subModel", &R::subModel),
            F::number("primeAmount", &R::primeAmount),
            F::number("billAmount", &R::billAmount),
            F::number("deductRate", &R::deductRate),
            F::number("deductAmount", &R::deductAmount),
            F::number("gstAmount", &R::gstAmount),
            F::number("quantity", &R::quantity),
            F::number("price", &R::price),
            F::number("fAmount", &R::fAmount),
            F::number("originalPrice", &R::originalPrice),
            F::text("customeMaterialName", &R::customeMaterialName),
            F::flag("isPromotionPrice", &R::isPromotionPrice, FlagRead::trueOrOneElseFalse),
            F::flag("scalable", &R::scalable, FlagRead::trueOrOneElseFalse),
            F::flag("weightChanged", &R::weightChanged, FlagRead::trueOrOneElseFalse),
        }};
    return s;
}

const RecordSchema<SecondPaymentActivityDTO> &SecondPaymentActivityDTO::schema()
{
    using R = SecondPaymentActivityDTO;
    using F = Fields<R>;
    static const RecordSchema<R> s{QStringLiteral("SecondPaymentActivityDTO"),
                                   {
                                       F::text("ssCode", &R::ssCode),
                                       F::text("ssName", &R::ssName),
                                       F::number("payAmount", &R::payAmount),
                                       F::number("surcharge", &R::surcharge),
                                       F::number("specialCharge", &R::specialCharge),
                                       F::text("specialChargeName", &R::specialChargeName),
                                       F::number("tips", &R::tips),
                                       F::number("cashOut", &R::cashOut),
                                       F::integer("paymentFlag", &R::paymentFlag),
                                       F::integer("linkDeviceFlag", &R::linkDeviceFlag),
                                   }};
    return s;
}

// orderData fills both members, so its messages carry the items list even when the cart is empty.
const RecordSchema<SecondOrderData> &SecondOrderData::schema()
{
    using R = SecondOrderData;
    using F = Fields<R>;
    static const RecordSchema<R> s{QStringLiteral("SecondOrderData"),
                                   {
                                       F::record("saleOrder", &R::saleOrder).whenPresent(),
                                       F::recordList("items", &R::items).whenPresent(),
                                   }};
    return s;
}

const RecordSchema<SecondPaymentData> &SecondPaymentData::schema()
{
    using R = SecondPaymentData;
    using F = Fields<R>;
    static const RecordSchema<R> s{QStringLiteral("SecondPaymentData"),
                                   {
                                       F::record("saleOrder", &R::saleOrder).whenPresent(),
                                       F::recordList("paymentItems", &R::paymentItems).whenPresent(),
                                   }};
    return s;
}

const RecordSchema<SecondPaymentUrlData> &SecondPaymentUrlData::schema()
{
    using R = SecondPaymentUrlData;
    using F = Fields<R>;
    static const RecordSchema<R> s{QStringLiteral("SecondPaymentUrlData"),
                                   {
                                       F::text("url", &R::url),
                                       F::number("payAmount", &R::payAmount),
                                   }};
    return s;
}

// Presence decides, not content: a customeMaterialName that is set but empty is still the one
// used. The mark needs both flags, so a scalable line with an unchanged weight shows its bare
// name.
QString SecondSalesOrderItemDTO::getSimpleDisplayMaterialName() const
{
    QString name = customeMaterialName.value_or(QString());
    if (!customeMaterialName)
        name = materialName.value_or(QString());
    if (scalable && weightChanged)
        return QStringLiteral("# ") + name;
    return name;
}

// A missing quantity is shown as zero in the format of its kind of line.
QString SecondSalesOrderItemDTO::getDisplayQuantity() const
{
    if (scalable)
        return NumberDisplay::toDecimal(quantity.value_or(0), 3);
    return NumberDisplay::toQuantityString(quantity.value_or(0));
}

namespace {

// Turns an absent number into zero so that it can be added to a running sum without a test.
Decimal decimalOfNumber(const std::optional<JsonNumber> &value)
{
    return BrannixNum::toDigitDecimal(JsonNumbers::orZero(value));
}


// An absent id and an id of 0 both mean that there is none.
bool nonZeroId(const std::optional<qint64> &id)
{
    return id.value_or(0) != 0;
}

// Unlike decimalOfNumber this returns an optional and puts no zero in place of a missing value
// itself.
std::optional<double> numberOf(const std::optional<JsonNumber> &value)
{
    return JsonNumbers::toDouble(value);
}

} // namespace

namespace SecondMessages {

// The payment pointer picks the variant. Without a payment the paid amount is 0 and the items
// carry subModel and customeMaterialName; with one the paid amount comes from the payment and
// those two item fields stay unset.
SecondOrderData orderData(const OrderViewModel &order, const PaymentViewModel *payment)
{
    // Held as a Decimal because the saving below is a difference of money amounts, which doubles
    // would blur.
    const Decimal total = BrannixNum::toDigitDecimal(order.totalOfSum.value());
    SecondSaleOrderDto sums;
    sums.points = order.pointOfSum.value();
    // Balance, surcharge and special charge are fixed zeros in this payload; paymentData is where
    // they get real figures.
    sums.balance = 0.0;
    sums.pointEqAmountOfSmum = order.pointEqAmountOfSmum.value();
    sums.paidAmountOfSum = payment ? payment->paidAmount.value() : 0.0;
    sums.amountOfSum = order.amountOfSum.value();
    // Goods and voucher discounts go out as one figure. They are added as Decimals because 0.1 and
    // 0.2 added as doubles would give 0.30000000000000004.
    sums.discountOfSum = (BrannixNum::toDigitDecimal(order.discountOfSum.value())
                          + BrannixNum::toDigitDecimal(order.voucherDiscountOfSum.value()))
                             .toDouble();
    sums.totalOfSum = order.totalOfSum.value();
    sums.surchargeOfSum = 0.0;
    sums.specialChargeOfSum = 0.0;
    sums.totalIncludesGstOfSum = order.totalIncludesGstOfSum.value();
    // The saving is the list value less the total: a list value of 30 and a total of 25 give 5. A
    // refund that is not from an order consume is set back to 0 afterwards.
    const std::optional<Decimal> listValue = order.listValue();
    sums.savePrice = (listValue.value_or(Decimal()) - total).toDouble();
    if (payment && payment->isRefund && !payment->isFromOrderConsume)
        sums.savePrice = 0.0;

    SecondOrderData data;
    data.saleOrder = sums;
    // The optional list has to be engaged before the loop appends through it.
    data.items.emplace();
    for (const OrderLine &line : order.orderItemList) {
        // Voided lines stay in the model's list but are not sent, so positions in the two lists
        // need not agree.
        if (line->voidFlag)
            continue;
        SecondSalesOrderItemDTO item;
        item.materialName = line->materialName;
        item.colorName = line->colorName;
        item.model = line->model;
        item.unitName = line->unitName;
        if (!payment)
            item.subModel = line->subModel;
        item.primeAmount = numberOf(line->primeAmount);
        item.billAmount = numberOf(line->billAmount);
        item.deductRate = numberOf(line->deductRate);
        item.deductAmount = numberOf(line->deductAmount);
        item.gstAmount = numberOf(line->gstAmount);
        item.quantity = numberOf(line->quantity);
        item.price = numberOf(line->price);
        item.fAmount = numberOf(line->fAmount);
        // The field changes its name here: the line's normalPrice is sent as originalPrice.
        item.originalPrice = numberOf(line->normalPrice);
        if (!payment)
            item.customeMaterialName = line->customeMaterialName;
        // Either kind of promotion is enough, so a line with promotionPriceID 0 and
        // sellPromotionID 7 is flagged.
        item.isPromotionPrice = nonZeroId(line->promotionPriceID) || nonZeroId(line->sellPromotionID);
        item.scalable = line->scalable;
        item.weightChanged = line->weightChanged;
        data.items->append(std::move(item));
    }
    return data;
}

// Goes through the tenders before it fills the totals, because payAmountOfSum is the sum of the
// lines that were actually sent.
SecondPaymentData paymentData(const OrderViewModel &order, const PaymentViewModel &payment,
                              const QString &specialChargeName)
{
    SecondPaymentData data;
    data.paymentItems.emplace();
    // Starts at zero and counts the sent lines, so it can differ from paidAmountOfSum, which is
    // taken from the payment itself.
    Decimal paidOfLines;
    // A skipped tender is neither listed nor summed, and a missing paymentFlag counts as 0 and is
    // kept. With tenders of 50, of 20 with flag 4, and of 30, two lines go out and payAmountOfSum
    // is 80.
    for (const PaymentTender &tender : payment.paymentActivityList) {
        // Cash-out is no payment the customer made.
        if (!tender->ssCode || tender->paymentFlag.value_or(0) == 4)
            continue;
        SecondPaymentActivityDTO line;
        line.ssCode = tender->ssCode;
        line.ssName = tender->ssName;
        line.payAmount = numberOf(tender->payAmount);
        line.surcharge = numberOf(tender->surcharge);
        line.specialCharge = numberOf(tender->specialCharge);
        // The one configured name is repeated on every line as well as in the totals.
        line.specialChargeName = specialChargeName;
        line.tips = numberOf(tender->tips);
        line.cashOut = numberOf(tender->cashOut);
        line.paymentFlag = tender->paymentFlag;
        line.linkDeviceFlag = tender->linkDeviceFlag;
        paidOfLines += decimalOfNumber(tender->payAmount);
        data.paymentItems->append(std::move(line));
    }

    SecondSaleOrderDto sums;
    sums.points = payment.pointOfSum();
    // The value can have either sign, and a negative one is sent as zero: 12.5 stays 12.5, while
    // -5 becomes 0.
    const double shown = payment.changeOrBalanceValue.value();
    sums.balance = shown > 0 ? shown : 0.0;
    sums.pointEqAmountOfSmum = payment.pointEqAmountOfSmum();
    sums.paidAmountOfSum = payment.paidAmount.value();
    sums.payAmountOfSum = paidOfLines.toDouble();
    sums.amountOfSum = payment.salesAmount.value();
    // This payload carries no discount and no tax-included total; both are sent as zero, not left
    // out.
    sums.discountOfSum = 0.0;
    sums.totalOfSum = payment.receivableAmount();
    sums.surchargeOfSum = payment.surcharge.value();
    sums.specialChargeOfSum = payment.specialCharge.value();
    sums.totalIncludesGstOfSum = 0.0;
    sums.specialChargeName = specialChargeName;
    sums.roundingAmount = payment.roundingAmount.value();
    sums.changeAmount = payment.totalChange.value();
    const std::optional<Decimal> listValue = order.listValue();
    // The saving is measured against salesAmount, the figure also sent as amountOfSum, not against
    // the receivable amount. Without a list value there is nothing to compare with, so it is 0.
    sums.savePrice = listValue
        ? (*listValue - BrannixNum::toDigitDecimal(payment.salesAmount.value())).toDouble()
        : 0.0;
    data.saleOrder = sums;
    return data;
}

// A configured name that is present but empty counts as not configured.
QString specialChargeNameOf(const std::optional<QString> &configured)
{
    if (configured && !configured->isEmpty())
        return *configured;
    return QStringLiteral("Special Charge");
}

} // namespace SecondMessages
