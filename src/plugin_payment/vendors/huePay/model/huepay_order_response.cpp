#include "vendors/huePay/model/huepay_order_response.h"

#include "common/pos_error.h"
#include "models/trans_response.h"

template class RecordSchema<payment::huepay::HuePayOrderResponse>;

namespace payment::huepay {
namespace {
namespace huepay_order_response {

const QString writtenForm = QStringLiteral("written");

} // namespace huepay_order_response
} // namespace

HuePayTokenBean HuePayTokenBean::fromJson(const Json &json)
{
    const auto token = json.is_object() ? json.find("token") : json.end();
    if (token == json.end() || !token->is_string())
        throw PosError(QStringLiteral("HuePay token answer without a text \"token\""));
    const auto expireIn = json.find("expireIn");
    if (expireIn == json.end() || !expireIn->is_number())
        throw PosError(QStringLiteral("HuePay token answer without a number \"expireIn\""));
    return HuePayTokenBean{token->get<QString>()};
}

const RecordSchema<HuePayOrderResponse> &HuePayOrderResponse::schema()
{
    using F = Fields<HuePayOrderResponse>;
    using R = HuePayOrderResponse;
    static const RecordSchema<R> s{
        QStringLiteral("HuePayOrderResponse"),
        {F::text("requestId", &R::requestId), F::text("errorCode", &R::errorCode),
         F::text("errorMsg", &R::errorMsg),
         F::text("transactionOrderId", &R::transactionOrderId).orKey(
             QStringLiteral("originalTransactionOrderId")),
         F::text("amount", &R::amount).absentAs(Json("0")), F::text("currency", &R::currency),
         F::text("customerBearsTheServiceFee", &R::customerBearsTheServiceFee)
             .absentAs(Json("0")),
         F::text("transactionId", &R::transactionId),
         F::text("transactionType", &R::transactionType), F::text("clientId", &R::clientId),
         F::text("createTime", &R::createTime), F::text("endTime", &R::endTime),
         F::text("refundReason", &R::refundReason), F::text("refundOrderId", &R::refundOrderId),
         F::text("exchangeRate", &R::exchangeRate),
         F::text("status", &R::status).omitIn(huepay_order_response::writtenForm)}};
    return s;
}

Json HuePayOrderResponse::toJson() const
{
    return toJsonForm(huepay_order_response::writtenForm);
}

QString HuePayOrderResponse::getStatus() const
{
    if (isWaiting())
        return PayStatus::paying;
    return isStatus() ? PayStatus::success : PayStatus::failed;
}

bool HuePayOrderResponse::isWaiting() const
{
    return status == QLatin1String("PENDING") || status == QLatin1String("REQUIRE_CUSTOMER_ACTION");
}

bool HuePayOrderResponse::isFinal() const
{
    return status == QLatin1String("SUCCEED") || status == QLatin1String("FAILED") ||
           status == QLatin1String("CANCELLED");
}

} // namespace payment::huepay
