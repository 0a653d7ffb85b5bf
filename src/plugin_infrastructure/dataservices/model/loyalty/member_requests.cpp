#include "member_requests.h"

#include "utils/md5.h"

template class RecordSchema<JoinMemberReq>;
template class RecordSchema<SmsCodeReq>;
template class RecordSchema<HardwareModifyReq>;
template class RecordSchema<PaymentVerifyReq>;

const RecordSchema<JoinMemberReq> &JoinMemberReq::schema()
{
    using F = Fields<JoinMemberReq>;
    using R = JoinMemberReq;
    static const RecordSchema<R> s{
        QStringLiteral("JoinMemberReq"),
        {
            F::text("region", &R::region),
            F::text("mobile", &R::mobile).personalField().writeWith([](const R &r) {
                QString digits = r.mobile;
                digits.remove(QLatin1Char(' '));
                return Json(digits);
            }),
            F::text("email", &R::email).personalField(),
            F::text("customerName", &R::customerName).personalField(),
            F::placeholder("gender"),
            F::text("birthday", &R::birthday).personalField(),
            F::text("verifyCode", &R::verifyCode).personalField(),
            F::text("branchId", &R::branchId),
            F::text("hardwareCode", &R::hardwareCode),
            F::text("codeType", &R::codeType),
        }};
    return s;
}

SmsCodeReq SmsCodeReq::toMobile(const QString &region, const QString &mobile)
{
    SmsCodeReq request;
    request.loginCode = region + QLatin1Char('-') + mobile;
    request.type = QStringLiteral("mobile");
    return request;
}

SmsCodeReq SmsCodeReq::toEmail(const QString &email)
{
    SmsCodeReq request;
    request.loginCode = email.trimmed();
    request.type = QStringLiteral("email");
    return request;
}

const RecordSchema<SmsCodeReq> &SmsCodeReq::schema()
{
    using F = Fields<SmsCodeReq>;
    using R = SmsCodeReq;
    static const RecordSchema<R> s{
        QStringLiteral("SmsCodeReq"),
        {
            F::text("loginCode", &R::loginCode).personalField(),
            F::text("type", &R::type),
            F::placeholder("scene").writeWith([](const R &) { return Json(1); }),
        }};
    return s;
}

const RecordSchema<HardwareModifyReq> &HardwareModifyReq::schema()
{
    using F = Fields<HardwareModifyReq>;
    using R = HardwareModifyReq;
    static const RecordSchema<R> s{
        QStringLiteral("HardwareModifyReq"),
        {
            F::text("memberCode", &R::memberCode),
            F::text("hardwareCode", &R::hardwareCode).writeWith([](const R &r) {
                return Json(r.hardwareCode.trimmed());
            }),
            F::text("operatedBy", &R::operatedBy),
        }};
    return s;
}

PaymentVerifyReq PaymentVerifyReq::create(const QString &memberCode, const QString &password,
                                          qint64 amountInCents)
{
    PaymentVerifyReq request;
    request.memberCode = memberCode;
    request.paymentKey = generateMd5(password.trimmed());
    request.amount = amountInCents;
    return request;
}

const RecordSchema<PaymentVerifyReq> &PaymentVerifyReq::schema()
{
    using F = Fields<PaymentVerifyReq>;
    using R = PaymentVerifyReq;
    static const RecordSchema<R> s{QStringLiteral("PaymentVerifyReq"),
                                   {
                                       F::text("memberCode", &R::memberCode),
                                       F::text("paymentKey", &R::paymentKey).secretField(),
                                       F::integer("amount", &R::amount),
                                   }};
    return s;
}

namespace {
// Built at start-up so that the payment key's secret mark is known before any
// log line.
[[maybe_unused]] const auto &s_joinMemberReqSchema = JoinMemberReq::schema();
[[maybe_unused]] const auto &s_smsCodeReqSchema = SmsCodeReq::schema();
[[maybe_unused]] const auto &s_hardwareModifyReqSchema = HardwareModifyReq::schema();
[[maybe_unused]] const auto &s_paymentVerifyReqSchema = PaymentVerifyReq::schema();
} // namespace
