/*
 * Defines the JSON layout of the sales order upload and builds that upload from a stored order.
 * The three schemas nest: an order lists its lines, and a line lists its serial entries. The
 * converter leans on them, since it writes the order to JSON and reads the request back by
 * matching keys, then overwrites the fields whose value must not come from the order. A key
 * changed in a schema here therefore changes both what is uploaded and what the converter picks up
 * from the order.
 */
#include "sales_order_req.h"

#include "data/business/document_fields.h"
#include "data/business/sales_order_dto.h"
#include "utils/time/time_text.h"

// The header declares these instantiations extern, so other sources emit no code of their own for
// them and link against the ones made here. Each must stay in exactly one source file.
template class RecordSchema<SalesSerialSubReq>;
template class RecordSchema<SalesOrderItemReq>;
template class RecordSchema<SalesOrderReq>;

const RecordSchema<SalesSerialSubReq> &SalesSerialSubReq::schema()
{
    using R = SalesSerialSubReq;
    using F = Fields<R>;
    // warrantyPeriod is a plain integer in the class and so is written with a value, 0 unless set,
    // whereas the other two can be empty.
    static const RecordSchema<R> s{QStringLiteral("SalesSerialSubReq"),
                                   {
                                       F::text("serialNumber", &R::serialNumber),
                                       F::integer("warrantyPeriod", &R::warrantyPeriod),
                                       F::number("serialNumberQuantity", &R::serialNumberQuantity),
                                   }};
    return s;
}

const RecordSchema<SalesOrderItemReq> &SalesOrderItemReq::schema()
{
    using R = SalesOrderItemReq;
    using F = Fields<R>;
    // The field list is joined from three parts in order: the literal entries up to fAmount, the
    // shared price group, and the rest. normalPrice to deductAmount have no literal entry here;
    // their place is the one filled by linePrices. When adding a member, check the shared group
    // first so that a key isn't listed twice. An unset sellKind is written as 1, and
    // dimensionsItems is left out when unset, unlike serialItems, which is written even as an
    // empty list.
    static const RecordSchema<R> s{
        QStringLiteral("SalesOrderItemReq"),
        F::spliced({
            {
                F::integer("orderSubID", &R::orderSubID),
                F::text("matInCode", &R::matInCode),
                F::text("unitCode", &R::unitCode),
                F::number("quantity", &R::quantity),
                F::number("sourceQuantity", &R::sourceQuantity),
                F::number("price", &R::price),
                F::number("fAmount", &R::fAmount),
            },
            DocumentFields::linePrices<R>(),
            {
                F::number("gstRate", &R::gstRate),
                F::number("gstAmount", &R::gstAmount),
                F::text("clientOrderSubID", &R::clientOrderSubID),
                F::text("remarkSub", &R::remarkSub),
                F::integer("referSubID", &R::referSubID),
                F::text("warehouseCode", &R::warehouseCode),
                F::integer("serialNumberCount", &R::serialNumberCount),
                // The cloud's spelling.
                F::text("customeMaterialName", &R::customeMaterialName),
                F::recordList("serialItems", &R::serialItems),
                F::flag("scalable", &R::scalable),
                F::flag("weightChanged", &R::weightChanged),
                F::number("costPrice", &R::costPrice),
                F::number("sharedDiscountAmt", &R::sharedDiscountAmt),
                F::number("sharedDiscountRate", &R::sharedDiscountRate),
                F::text("materialCode", &R::materialCode),
                F::text("materialIdentityCode", &R::materialIdentityCode),
                F::text("materialName", &R::materialName),
                F::text("materialDescription", &R::materialDescription),
                F::text("sortIdentityCode", &R::sortIdentityCode),
                F::text("model", &R::model),
                F::text("unitName", &R::unitName),
                F::text("subModel", &R::subModel),
                F::number("unitRatio", &R::unitRatio),
                F::text("hsUnitCode", &R::hsUnitCode),
                F::text("hsUnitName", &R::hsUnitName),
                F::number("hsUnitRatio", &R::hsUnitRatio),
                F::flag("isColor", &R::isColor),
                F::flag("isShelfLife", &R::isShelfLife),
                F::integer("trackingType", &R::trackingType),
                F::text("colorCode", &R::colorCode),
                F::text("colorName", &R::colorName),
                F::text("productNumber", &R::productNumber),
                F::text("serialNumber", &R::serialNumber),
                F::flag("openPrice", &R::openPrice),
                F::flag("allowDiscount", &R::allowDiscount),
                F::number("itemDiscountRate", &R::itemDiscountRate),
                F::number("expenseAmount", &R::expenseAmount),
                F::number("closedownFlag", &R::closedownFlag),
                F::number("eAccountedQuantity", &R::eAccountedQuantity),
                F::number("ePurchaseQuantity", &R::ePurchaseQuantity),
                F::number("eConsignedQuantity", &R::eConsignedQuantity),
                F::number("eStockQuantity", &R::eStockQuantity),
                F::flag("isDiscounted", &R::isDiscounted),
                F::integer("familyPromotionID", &R::familyPromotionID),
                F::integer("wholesaleFamilyPromotionID", &R::wholesaleFamilyPromotionID),
                F::text("imagePathUrl", &R::imagePathUrl),
                F::integer("promotionPriceID", &R::promotionPriceID),
                F::objectList("dimensionsItems", &R::dimensionsItems).whenPresent(),
                F::text("rReasonCode", &R::rReasonCode),
                F::text("returnReason", &R::returnReason),
                F::integer("sellKind", &R::sellKind).emptyAs(1),
                F::text("referBusinessID", &R::referBusinessID),
                F::flag("voidFlag", &R::voidFlag),
                F::text("voidReason", &R::voidReason),
            },
        })};
    return s;
}

const RecordSchema<SalesOrderReq> &SalesOrderReq::schema()
{
    using R = SalesOrderReq;
    using F = Fields<R>;
    // Two shared groups are spliced between the literal parts: reference stands where the refer
    // fields sit in the class, and approval where makeTime to makerName sit. items and
    // rewardResult are left out of the JSON when unset. closedownFlag is an integer here but a
    // number on the lines, so the two entries can't be copied from one to the other.
    static const RecordSchema<R> s{
        QStringLiteral("SalesOrderReq"),
        F::spliced({
            {
                F::text("operateUserCode", &R::operateUserCode),
                F::text("operateAt", &R::operateAt),
                F::text("billCode", &R::billCode),
                F::integer("isSysCreate", &R::isSysCreate),
                F::text("freePersonCodes", &R::freePersonCodes),
                F::integer("isSubmit", &R::isSubmit),
                F::integer("isAutoAudit", &R::isAutoAudit),
                F::text("billDate", &R::billDate),
                F::text("localBillTime", &R::localBillTime),
                F::text("merchantID", &R::merchantID),
                F::text("deptCode", &R::deptCode),
                F::text("orderCode", &R::orderCode),
                F::text("eftOrderCode", &R::eftOrderCode),
                F::text("primeCusCode", &R::primeCusCode),
                F::text("personCode", &R::personCode),
                F::integer("sourceType", &R::sourceType),
                F::integer("orderType", &R::orderType),
                F::integer("pricingTaxType", &R::pricingTaxType),
                F::integer("discountType", &R::discountType),
                F::text("cusCode", &R::cusCode),
                F::integer("priceID", &R::priceID),
                F::text("maker", &R::maker),
                F::text("remark", &R::remark),
                F::text("machineID", &R::machineID),
                F::flag("cancelFlag", &R::cancelFlag),
                F::text("planConsignDate", &R::planConsignDate),
            },
            DocumentFields::reference<R>(),
            {
                F::text("expireDate", &R::expireDate),
                F::text("payConCode", &R::payConCode),
                F::flag("wholesale", &R::wholesale),
                F::flag("creditSales", &R::creditSales),
                F::integer("holdOrderFlag", &R::holdOrderFlag),
                F::text("clientOrderMainID", &R::clientOrderMainID),
                F::number("orderDiscount", &R::orderDiscount),
                F::number("orderDiscountRate", &R::orderDiscountRate),
                F::number("promotionDiscount", &R::promotionDiscount),
                F::number("memberDiscountRate", &R::memberDiscountRate),
                F::number("initPaidAmount", &R::initPaidAmount),
                F::recordList("items", &R::items).whenPresent(),
            },
            DocumentFields::approval<R>(),
            {
                F::text("deptName", &R::deptName),
                F::text("cusName", &R::cusName),
                F::text("memberCode", &R::memberCode),
                F::text("customerId", &R::customerId),
                F::text("clientCusID", &R::clientCusID),
                F::text("couponId", &R::couponId),
                F::integer("totalCount", &R::totalCount),
                F::number("totalQuantity", &R::totalQuantity),
                F::number("totalPrimeAmount", &R::totalPrimeAmount),
                F::number("totalBillAmount", &R::totalBillAmount),
                F::number("totalDeductAmount", &R::totalDeductAmount),
                F::number("totalVoucherAmount", &R::totalVoucherAmount),
                F::number("totalFAmount", &R::totalFAmount),
                F::number("totalExpenseAmount", &R::totalExpenseAmount),
                F::number("totalRedeemPoints", &R::totalRedeemPoints),
                F::number("totalPointsEqAmount", &R::totalPointsEqAmount),
                F::flag("shippingLater", &R::shippingLater),
                F::integer("eAccountedCount", &R::eAccountedCount),
                F::number("eAccountedAmount", &R::eAccountedAmount),
                F::number("eDownPaymentAmount", &R::eDownPaymentAmount),
                F::integer("closedownFlag", &R::closedownFlag),
                F::integer("eAccountState", &R::eAccountState),
                F::integer("ePurchaseState", &R::ePurchaseState),
                F::integer("eConsignState", &R::eConsignState),
                F::integer("eStockState", &R::eStockState),
                F::record("rewardResult", &R::rewardResult).whenPresent(),
                F::text("cctvID", &R::cctvID),
            },
        })};
    return s;
}

// Copies by way of JSON instead of member by member, so a field that gains the same key in both
// schemas travels without a change here. Every assignment below must come after that copy, or the
// values read from the order would replace it. The order itself is left untouched. Calling this
// twice for one order gives requests that can differ in operateAt.
SalesOrderReq SalesOrderToSalesOrderReqConverter::convert(const SalesOrderMainDTO &order) const
{
    // The request's fields of the same names as the order's, read from the
    // order's JSON form with their kinds; the order's own fields (GST total,
    // payment total, refund mark, cancel bill code, sync state, change time)
    // have no key in the request and stay behind.
    SalesOrderReq request = SalesOrderReq::fromJson(order.toJson());
    // The maker is sent a second time under this key; an order without a maker leaves it empty.
    request.operateUserCode = order.maker;
    // The moment of conversion, not the time of the order, which keeps its own billDate and
    // localBillTime.
    request.operateAt = TimeText::nowLocalText();
    request.isSysCreate = 0;
    // Cleared explicitly, so that a value carried over by a matching key could not stay;
    // merchantID is handled the same way below.
    request.freePersonCodes.reset();
    // holdOrderFlag is optional, and an empty optional doesn't compare equal to 0. So a flag of 0
    // gives isSubmit 1, a flag of 1 gives 0, and an order whose flag was never set also gives 0.
    request.isSubmit = order.holdOrderFlag == 0 ? 1 : 0;
    request.isAutoAudit = 0;
    request.merchantID.reset();
    // Fixed for each upload, whatever the order's JSON may have held under these two keys.
    request.pricingTaxType = 1;
    request.discountType = 1;
    // The request's list was read from the order's own list, so both have the same length and
    // sequence and index i names the same line in each. Any step that filters or sorts one of them
    // before this loop would pair lines wrongly. With no items, or an empty list, the loop body
    // doesn't run and order.items isn't dereferenced.
    if (request.items) {
        for (qsizetype i = 0; i < request.items->size(); ++i) {
            const SalesOrderItemDTO &line = order.items->at(i);
            // Taken by reference so that the assignments below change the line inside the request
            // and not a copy.
            SalesOrderItemReq &lineRequest = (*request.items)[i];
            // The upload's trackingType comes from a differently named member of the line, which
            // the copy by key can't supply; an empty exTrackingType empties it.
            lineRequest.trackingType = line.exTrackingType;
            lineRequest.sortIdentityCode.reset();
            // Replaces the whole list read from JSON, so serial entries are taken from what the
            // line builds, not merged with what the copy brought.
            lineRequest.serialItems = line.buildSerialSubReq();
        }
    }
    return request;
}

namespace {
// These calls build all three schemas during static initialization instead of at the first
// conversion. The statics live inside the functions, so the order of the three lines doesn't
// matter: a schema asked for earlier is built at that point.
[[maybe_unused]] const auto &s_serialReqSchema = SalesSerialSubReq::schema();
[[maybe_unused]] const auto &s_itemReqSchema = SalesOrderItemReq::schema();
[[maybe_unused]] const auto &s_orderReqSchema = SalesOrderReq::schema();
} // namespace
