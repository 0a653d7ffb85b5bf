#pragma once

#include "data/common/record_fields.h"

#include <QString>

namespace payment::huepay {

// The "data" of the token answer: the token, and its lifetime, which is read
// and not kept (a token serves one request).
struct HuePayTokenBean {
    QString token;

    // Throws PosError without a text "token" and a number "expireIn".
    static HuePayTokenBean fromJson(const Json &json);
};

// The "data" of a payment or refund answer. Every field is a text; one of
// another kind makes the record unreadable.
class HuePayOrderResponse : public JsonRecord<HuePayOrderResponse> {
public:
    QString refundReason;
    QString refundOrderId;
    QString requestId;
    // "originalTransactionOrderId" stands in when it is absent.
    QString transactionOrderId;
    // In cents.
    QString amount = QStringLiteral("0");
    QString currency;
    QString customerBearsTheServiceFee = QStringLiteral("0");
    QString transactionId;
    QString transactionType;
    QString clientId;
    QString createTime;
    QString endTime;
    QString exchangeRate;
    QString errorCode;
    QString errorMsg;
    QString status;

    // Every field but the status.
    Json toJson() const override;

    // "PayStatus.paying" while the gateway waits, "PayStatus.success" for
    // "SUCCEED", "PayStatus.failed" for anything else.
    QString getStatus() const;
    bool isStatus() const { return status == QLatin1String("SUCCEED"); }
    bool isWaiting() const;
    // SUCCEED, FAILED or CANCELLED: nothing more will change.
    bool isFinal() const;

    static const RecordSchema<HuePayOrderResponse> &schema();
};

} // namespace payment::huepay

extern template class RecordSchema<payment::huepay::HuePayOrderResponse>;
