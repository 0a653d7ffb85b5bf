#include "coupon_valid_req.h"

#include "utils/decimal.h"
#include "utils/time/time_text.h"

template class RecordSchema<CouponValidMenuItemReq>;
template class RecordSchema<CouponValidReq>;

namespace {

// The backend takes cents with the fraction cut off; the cut-off form keeps
// 0.29 at 29 where a plain multiplication would give 28.
Json centsCutOff(const std::optional<double> &amount)
{
    return amount ? Json(Decimal::toMinorUnitsCutOff(*amount)) : Json(nullptr);
}

} // namespace

const RecordSchema<CouponValidMenuItemReq> &CouponValidMenuItemReq::schema()
{
    using F = Fields<CouponValidMenuItemReq>;
    using R = CouponValidMenuItemReq;
    static const RecordSchema<R> s{
        QStringLiteral("CouponValidMenuItemReq"),
        {
            F::placeholder("itemCategory").writeWith([](const R &) { return Json(""); }),
            F::text("itemCode", &R::itemCode),
            F::number("itemNumber", &R::itemNumber),
            F::number("amount", &R::amount).writeWith([](const R &r) {
                return centsCutOff(r.amount);
            }),
            F::placeholder("orderTime"),
        }};
    return s;
}

const RecordSchema<CouponValidReq> &CouponValidReq::schema()
{
    using F = Fields<CouponValidReq>;
    using R = CouponValidReq;
    // An order without lines sends no list rather than an empty one.
    const auto withoutEmptyLines = [](FieldDef<R> f) {
        f.write = [w = f.write](const R &r) {
            return r.orderMenuList && r.orderMenuList->isEmpty() ? Json(nullptr) : w(r);
        };
        return f;
    };
    static const RecordSchema<R> s{
        QStringLiteral("CouponValidReq"),
        {
            F::text("branchId", &R::branchId),
            F::text("customerId", &R::customerId),
            F::text("orderNo", &R::orderNo),
            F::number("totalAmount", &R::totalAmount).writeWith([](const R &r) {
                return centsCutOff(r.totalAmount);
            }),
            F::placeholder("prePayTime").writeWith([](const R &r) {
                return r.prePayTime ? Json(TimeText::localText(*r.prePayTime)) : Json(nullptr);
            }),
            withoutEmptyLines(F::recordList("orderMenuList", &R::orderMenuList).whenPresent()),
        }};
    return s;
}

namespace {
// Built at start-up, as every record is.
[[maybe_unused]] const auto &s_menuItemReqSchema = CouponValidMenuItemReq::schema();
[[maybe_unused]] const auto &s_couponValidReqSchema = CouponValidReq::schema();
} // namespace
