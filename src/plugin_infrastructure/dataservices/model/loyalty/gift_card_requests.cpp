#include "gift_card_requests.h"

#include "utils/decimal.h"

template class RecordSchema<GiftCardActivationReq>;
template class RecordSchema<GiftCardVerificationReq>;

namespace {

// An amount held in currency units and sent as whole minor units with the
// fraction cut off; read back from those units.
template<typename R>
FieldDef<R> cutOffAmount(const char *key, std::optional<double> R::*member, int places)
{
    double scale = 1;
    for (int i = 0; i < places; ++i)
        scale *= 10;
    return Fields<R>::custom(
        QString::fromLatin1(key),
        [member, scale](R &record, const Json &value) {
            record.*member = double(RecordFields::readInteger(value)) / scale;
        },
        [member, places](const R &record) {
            const std::optional<double> &amount = record.*member;
            return amount ? Json(Decimal::toMinorUnitsCutOff(*amount, places)) : Json(nullptr);
        },
        [member](R &record) { (record.*member).reset(); });
}

} // namespace

const RecordSchema<GiftCardActivationReq> &GiftCardActivationReq::schema()
{
    using F = Fields<GiftCardActivationReq>;
    using R = GiftCardActivationReq;
    static const RecordSchema<R> s{
        QStringLiteral("GiftCardActivationReq"),
        {
            F::text("merchantId", &R::merchantId),
            F::text("branchId", &R::branchId),
            F::text("cardCode", &R::cardCode),
            // The backend takes the sale price in whole units: 49.90 goes as 49.
            cutOffAmount("saleAmount", &R::saleAmount, 0),
            // An activation names no card holder.
            F::placeholder("phoneRegion"),
            F::placeholder("phoneNumber"),
            F::text("operatedBy", &R::operatedBy),
        }};
    return s;
}

const RecordSchema<GiftCardVerificationReq> &GiftCardVerificationReq::schema()
{
    using F = Fields<GiftCardVerificationReq>;
    using R = GiftCardVerificationReq;
    static const RecordSchema<R> s{QStringLiteral("GiftCardVerificationReq"),
                                   {
                                       F::text("merchantId", &R::merchantId),
                                       F::text("branchId", &R::branchId),
                                       F::text("cardCode", &R::cardCode).emptyAs(Json("")),
                                       F::text("paymentPassword", &R::paymentPassword)
                                           .writeWith([](const R &r) {
                                               return r.paymentPassword
                                                          ? Json(r.paymentPassword->trimmed())
                                                          : Json(nullptr);
                                           })
                                           .secretField(),
                                       cutOffAmount("paymentAmount", &R::paymentAmount, 2),
                                   }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_giftCardVerificationReqSchema = GiftCardVerificationReq::schema();
} // namespace
