/*
 * Binds a close request and its selected items to the JSON keys the cloud expects. Keys the record
 * has a member for are filled from it; the rest are placeholders that hold a place in the request
 * without a member behind them. One of these, closeType, is given a fixed value by a writer
 * function.
 */
#include "ar_close_req.h"

template class RecordSchema<ArCloseItemReq>;
template class RecordSchema<ArCloseReq>;

// The request's items list is written through this schema, so a key added here appears in every
// item of a close request.
const RecordSchema<ArCloseItemReq> &ArCloseItemReq::schema()
{
    using F = Fields<ArCloseItemReq>;
    using R = ArCloseItemReq;
    static const RecordSchema<R> s{QStringLiteral("ArCloseItemReq"),
                                   {
                                       F::integer("needBillID", &R::needBillID),
                                       F::number("needBalance", &R::needBalance),
                                       F::number("payAmount", &R::payAmount),
                                       F::text("remarkSub", &R::remarkSub),
                                       F::integer("itemType", &R::itemType),
                                   }};
    return s;
}

// To start sending a value for a placeholder key, give the record a member and bind it here, or
// attach a writer as closeType does. The items member is a plain list, not an optional one, so a
// request without a selection holds an empty list rather than none. The writer captures nothing,
// so the static schema can keep it after this call has ended.
const RecordSchema<ArCloseReq> &ArCloseReq::schema()
{
    using F = Fields<ArCloseReq>;
    using R = ArCloseReq;
    // The terminal closes by selected items only.
    const auto byItems = [](const R &) { return Json(1); };
    static const RecordSchema<R> s{QStringLiteral("ArCloseReq"),
                                   {
                                       F::text("operateUserCode", &R::operateUserCode),
                                       F::placeholder("operateAt"),
                                       F::placeholder("billCode"),
                                       F::text("requestID", &R::requestID),
                                       F::placeholder("isSysCreate"),
                                       F::placeholder("freePersonCodes"),
                                       F::placeholder("isSubmit"),
                                       F::placeholder("isAutoAudit"),
                                       F::text("billDate", &R::billDate),
                                       F::placeholder("merchantID"),
                                       F::text("deptCode", &R::deptCode),
                                       F::placeholder("closeType").writeWith(byItems),
                                       F::text("cusCode", &R::cusCode),
                                       F::placeholder("personCode"),
                                       F::placeholder("billAmount"),
                                       F::placeholder("remark"),
                                       F::text("machineID", &R::machineID),
                                       F::triState("refundCredit", &R::refundCredit,
                                                   FlagRead::booleanOnly, FlagWrite::trueFalse)
                                           .emptyAs(false),
                                       F::recordList("items", &R::items),
                                       F::text("cctvID", &R::cctvID),
                                   }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_closeItemReqSchema = ArCloseItemReq::schema();
// Going through the function, not a global schema object, keeps this independent of the order in
// which other files start up.
[[maybe_unused]] const auto &s_closeReqSchema = ArCloseReq::schema();
} // namespace
