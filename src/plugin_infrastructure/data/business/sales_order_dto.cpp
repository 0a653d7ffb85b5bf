#include "sales_order_dto.h"

#include "data/business/document_fields.h"
#include "data/business/document_text.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"

template class RecordSchema<SalesSerialSubDTO>;
template class RecordSchema<SalesOrderItemDTO>;
template class RecordSchema<SalesOrderMainDTO>;

const RecordSchema<SalesSerialSubDTO> &SalesSerialSubDTO::schema()
{
    using R = SalesSerialSubDTO;
    using F = Fields<R>;
    static const RecordSchema<R> s{QStringLiteral("SalesSerialSubDTO"),
                                   {
                                       F::text("serialNumber", &R::serialNumber),
                                       F::number("serialNumberQuantity", &R::serialNumberQuantity),
                                   }};
    return s;
}

QString SalesOrderItemDTO::getDisplayMaterialName() const
{
    return DocumentText::lineDisplayName(customeMaterialName, materialName, model, colorName,
                                         scalable && weightChanged);
}

QString SalesOrderItemDTO::getSimpleDisplayMaterialName() const
{
    return DocumentText::lineDisplayName(customeMaterialName, materialName, std::nullopt,
                                         std::nullopt, scalable && weightChanged);
}

QString SalesOrderItemDTO::getDisplayQuantity() const
{
    return DocumentText::lineQuantity(quantity, scalable);
}

QString SalesOrderItemDTO::subDescription() const
{
    // Looked up each time, so a language switch reaches lines shown later.
    const QString gst = Texts::lookup(QStringLiteral("gst"));
    QString text = unitName.value_or(QString());
    if (subModel && !subModel->isEmpty())
        text += QLatin1Char('(') + *subModel + QLatin1Char(')');
    return text + QLatin1Char(' ') + gst + QLatin1Char(':') +
           NumberDisplay::toMoneyString(JsonNumbers::toDouble(gstAmount));
}

QString SalesOrderItemDTO::getMargin() const
{
    const double bill = JsonNumbers::orZero(billPrice);
    const double cost = JsonNumbers::orZero(costPrice);
    // Without a bill price the cost shows as a share of 1 (cost 2.5 gives -250.00%).
    const double divisor = bill == 0 ? 1 : bill;
    return DoubleDisplay::toPercentString((bill - cost) / divisor);
}

std::optional<JsonNumber> SalesOrderItemDTO::getRealPrice() const
{
    return DocumentText::lineRealPrice(billAmount, fAmount, billPrice, price);
}

void SalesOrderItemDTO::setQuantity(std::optional<double> value)
{
    quantity = scalable ? NumberRounding::toPrecision(value.value_or(0), 3)
                        : NumberRounding::toMoney(value.value_or(0));
}

void SalesOrderItemDTO::setSourceQuantity(double value)
{
    if (value <= JsonNumbers::orZero(sourceQuantity))
        return;
    sourceQuantity =
        scalable ? NumberRounding::toPrecision(value, 3) : NumberRounding::toMoney(value);
}

SalesOrderItemDTO SalesOrderItemDTO::convertCopyVoidItemDTO(const SalesOrderItemDTO &source)
{
    SalesOrderItemDTO copy = fromJson(source.toJson());
    // A multiplication by -1: an integer stays an integer, a real a real.
    for (std::optional<JsonNumber> SalesOrderItemDTO::*amount :
         {&SalesOrderItemDTO::billAmount, &SalesOrderItemDTO::fAmount,
          &SalesOrderItemDTO::primeAmount, &SalesOrderItemDTO::deductAmount,
          &SalesOrderItemDTO::gstAmount, &SalesOrderItemDTO::quantity})
        copy.*amount = -(source.*amount).value_or(0);
    copy.voidFlag = true;
    return copy;
}

QList<SalesSerialSubReq> SalesOrderItemDTO::buildSerialSubReq() const
{
    QList<SalesSerialSubReq> requests;
    if (!serialItems)
        return requests;
    for (const SalesSerialSubDTO &entry : *serialItems) {
        SalesSerialSubReq request;
        request.serialNumber = entry.serialNumber;
        request.warrantyPeriod = 0;
        request.serialNumberQuantity = entry.serialNumberQuantity;
        requests.append(request);
    }
    return requests;
}

const RecordSchema<SalesOrderItemDTO> &SalesOrderItemDTO::schema()
{
    using R = SalesOrderItemDTO;
    using F = Fields<R>;
    // Flags read true for true or 1 and false for anything else, written 1/0.
    const auto flag = [](const char *key, bool R::*member) {
        return F::flag(key, member, FlagRead::trueOrOneElseFalse);
    };
    static const RecordSchema<R> s{
        QStringLiteral("SalesOrderItemDTO"),
        F::spliced({
            {
                F::text("matInCode", &R::matInCode),
                F::text("materialCode", &R::materialCode),
                F::text("materialSortCode", &R::materialSortCode),
                F::text("materialIdentityCode", &R::materialIdentityCode),
                F::text("materialName", &R::materialName),
                F::text("materialName2", &R::materialName2),
                F::text("materialName3", &R::materialName3),
                F::text("materialName4", &R::materialName4),
                F::text("materialDescription", &R::materialDescription),
                F::text("model", &R::model),
            },
            DocumentFields::lineUnit<R>(),
            {
                flag("isColor", &R::isColor),
                flag("isShelfLife", &R::isShelfLife),
                F::integer("exTrackingType", &R::exTrackingType),
                F::text("colorCode", &R::colorCode),
                F::text("colorName", &R::colorName),
                F::text("productNumber", &R::productNumber),
                F::integer("serialNumberCount", &R::serialNumberCount),
                F::text("serialNumber", &R::serialNumber),
                F::number("gstRate", &R::gstRate),
                F::text("taxRateTypeCode", &R::taxRateTypeCode),
                flag("openPrice", &R::openPrice),
                flag("allowDiscount", &R::allowDiscount),
                F::number("itemDiscountRate", &R::itemDiscountRate),
                F::number("expenseAmount", &R::expenseAmount),
            },
            DocumentFields::linePrices<R>(),
            {
                F::number("gstAmount", &R::gstAmount),
                F::integer("orderSubID", &R::orderSubID),
                F::integer("referSubID", &R::referSubID),
                F::number("quantity", &R::quantity),
                F::number("sourceQuantity", &R::sourceQuantity),
                F::number("price", &R::price),
                F::number("fAmount", &R::fAmount),
                F::text("clientOrderSubID", &R::clientOrderSubID),
                F::text("remarkSub", &R::remarkSub),
                F::text("warehouseCode", &R::warehouseCode),
                F::number("closedownFlag", &R::closedownFlag),
                F::number("eAccountedQuantity", &R::eAccountedQuantity),
                F::number("ePurchaseQuantity", &R::ePurchaseQuantity),
                F::number("eConsignedQuantity", &R::eConsignedQuantity),
                F::number("eStockQuantity", &R::eStockQuantity),
                F::number("eReturnStockQuantity", &R::eReturnStockQuantity),
                F::flag("isDiscounted", &R::isDiscounted, FlagRead::trueOrOneElseFalse,
                        FlagWrite::trueFalse),
                F::integer("familyPromotionID", &R::familyPromotionID),
                F::integer("wholesaleFamilyPromotionID", &R::wholesaleFamilyPromotionID),
                F::integer("promotionPriceID", &R::promotionPriceID),
                F::text("imagePathUrl", &R::imagePathUrl),
                // The cloud's spelling.
                F::text("customeMaterialName", &R::customeMaterialName),
                F::number("costPrice", &R::costPrice),
                F::recordList("serialItems", &R::serialItems).whenPresent(),
                F::objectList("dimensionsItems", &R::dimensionsItems).whenPresent(),
                flag("scalable", &R::scalable),
                flag("weightChanged", &R::weightChanged),
                F::number("sharedDiscountAmt", &R::sharedDiscountAmt),
                F::number("sharedDiscountRate", &R::sharedDiscountRate),
                F::text("rReasonCode", &R::rReasonCode),
                F::text("returnReason", &R::returnReason),
                F::text("referBusinessID", &R::referBusinessID),
                // An ordinary sale line when absent.
                F::integer("sellKind", &R::sellKind).absentAs(1).emptyAs(1),
                F::text("materialSortName", &R::materialSortName),
                F::integer("promotionOfferType", &R::promotionOfferType),
                F::integer("sellPromotionID", &R::sellPromotionID),
                F::triState("allowRewardPoint", &R::allowRewardPoint, FlagRead::booleanOnly,
                            FlagWrite::trueFalse),
                F::number("rewardPointsMultiplier", &R::rewardPointsMultiplier),
                flag("voidFlag", &R::voidFlag),
                F::text("voidReason", &R::voidReason),
            },
        })};
    return s;
}

const std::optional<JsonNumber> &SalesOrderMainDTO::paidField() const
{
    const double init = JsonNumbers::orZero(initPaidAmount);
    const double paid = JsonNumbers::orZero(ePayAmount);
    // The larger for a sale, the smaller (more negative) for a refund; a tie takes ePayAmount.
    if (JsonNumbers::orZero(totalFAmount) >= 0)
        return init > paid ? initPaidAmount : ePayAmount;
    return init < paid ? initPaidAmount : ePayAmount;
}

bool SalesOrderMainDTO::isPaid() const
{
    const double total = JsonNumbers::orZero(totalFAmount);
    const double open = total - JsonNumbers::orZero(paidField());
    if (total >= 0)
        return NumberCompare::lessThanOrEqualTo(open, 0.0);
    return NumberCompare::greaterThanOrEqualTo(open, 0.0);
}

JsonNumber SalesOrderMainDTO::realPayAmount() const
{
    return paidField().value_or(0);
}

QString SalesOrderMainDTO::simpleDataVersion() const
{
    using DocumentText::fixedTwo;
    const QString cancel = cancelFlag
                               ? (*cancelFlag ? QStringLiteral("true") : QStringLiteral("false"))
                               : QStringLiteral("0");
    return QStringList{cusCode.value_or(QString()),
                       fixedTwo(double(totalCount.value_or(0))),
                       fixedTwo(JsonNumbers::orZero(totalQuantity)),
                       fixedTwo(JsonNumbers::orZero(totalFAmount)),
                       fixedTwo(JsonNumbers::orZero(ePayAmount)),
                       cancel}
        .join(QLatin1Char('-'));
}

const RecordSchema<SalesOrderMainDTO> &SalesOrderMainDTO::schema()
{
    using R = SalesOrderMainDTO;
    using F = Fields<R>;
    // Never empty after a read (true for true or 1, false for anything else),
    // written 1/0 with an empty one as 0.
    const auto flag = [](const char *key, std::optional<bool> R::*member) {
        return F::triState(key, member, FlagRead::trueOrOneElseFalse).absentAs(false).emptyAs(0);
    };
    static const RecordSchema<R> s{
        QStringLiteral("SalesOrderMainDTO"),
        F::spliced({
            {F::text("maker", &R::maker)},
            DocumentFields::approval<R>(),
            DocumentFields::reference<R>(),
            {
                F::text("orderCode", &R::orderCode),
                F::text("eftOrderCode", &R::eftOrderCode),
                F::text("billDate", &R::billDate),
                F::text("localBillTime", &R::localBillTime),
                F::text("deptCode", &R::deptCode),
                F::text("deptName", &R::deptName),
                F::text("primeCusCode", &R::primeCusCode),
                F::text("personCode", &R::personCode),
                F::text("cusCode", &R::cusCode),
                F::text("cusName", &R::cusName),
                F::text("memberCode", &R::memberCode),
                F::text("customerId", &R::customerId),
                F::text("clientCusID", &R::clientCusID),
                F::text("couponId", &R::couponId),
                F::integer("priceID", &R::priceID),
                flag("cancelFlag", &R::cancelFlag),
                F::text("remark", &R::remark),
                F::text("machineID", &R::machineID),
                F::text("planConsignDate", &R::planConsignDate),
                F::integer("sourceType", &R::sourceType),
                F::integer("orderType", &R::orderType),
                F::integer("totalCount", &R::totalCount),
                F::number("totalQuantity", &R::totalQuantity),
                F::number("totalPrimeAmount", &R::totalPrimeAmount),
                F::number("totalBillAmount", &R::totalBillAmount),
                F::number("totalDeductAmount", &R::totalDeductAmount),
                F::number("totalVoucherAmount", &R::totalVoucherAmount),
                F::number("totalGSTAmount", &R::totalGSTAmount),
                F::number("totalFAmount", &R::totalFAmount),
                F::number("totalExpenseAmount", &R::totalExpenseAmount),
                F::number("totalRedeemPoints", &R::totalRedeemPoints),
                F::number("totalPointsEqAmount", &R::totalPointsEqAmount),
                F::number("initPaidAmount", &R::initPaidAmount),
                F::number("orderDiscount", &R::orderDiscount),
                F::number("orderDiscountRate", &R::orderDiscountRate),
                F::number("promotionDiscount", &R::promotionDiscount),
                F::number("memberDiscountRate", &R::memberDiscountRate),
                F::text("expireDate", &R::expireDate),
                F::text("payConCode", &R::payConCode),
                F::integer("holdOrderFlag", &R::holdOrderFlag),
                flag("shippingLater", &R::shippingLater),
                F::text("clientOrderMainID", &R::clientOrderMainID),
                flag("wholesale", &R::wholesale),
                flag("creditSales", &R::creditSales),
                F::integer("eAccountedCount", &R::eAccountedCount),
                F::number("eAccountedAmount", &R::eAccountedAmount),
                F::number("eDownPaymentAmount", &R::eDownPaymentAmount),
                F::integer("closedownFlag", &R::closedownFlag),
                F::integer("eAccountState", &R::eAccountState),
                F::integer("ePurchaseState", &R::ePurchaseState),
                F::integer("eConsignState", &R::eConsignState),
                F::integer("eStockState", &R::eStockState),
                F::text("billCode", &R::billCode),
                F::recordList("items", &R::items).whenPresent(),
                F::number("ePayAmount", &R::ePayAmount),
                flag("isRefund", &R::isRefund),
                F::record("rewardResult", &R::rewardResult).whenPresent(),
                // Older writers sent the lower-case key.
                F::text("cctvID", &R::cctvID).orKey("cctvid"),
                F::text("cancelBillCode", &R::cancelBillCode),
                F::integer("syncStatus", &R::syncStatus),
                F::text("updateTimestamp", &R::updateTimestamp),
            },
        })};
    return s;
}

namespace {
[[maybe_unused]] const auto &s_serialSchema = SalesSerialSubDTO::schema();
[[maybe_unused]] const auto &s_lineSchema = SalesOrderItemDTO::schema();
[[maybe_unused]] const auto &s_orderSchema = SalesOrderMainDTO::schema();
} // namespace
