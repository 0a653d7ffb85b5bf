#pragma once

#include "data/common/record_fields.h"

#include <QString>

// What every transaction result carries. `success` is the vendor's own flag;
// callers decide by transSuccess alone.
class TransResponse : public ToJsonSerializable {
public:
    bool success = false;
    // "PayStatus.success", "PayStatus.failed", "PayStatus.paying" or "unknown".
    QString status = QStringLiteral("unknown");

    bool transSuccess() const { return status == QLatin1String("PayStatus.success"); }
};

namespace PayStatus {
inline const QString success = QStringLiteral("PayStatus.success");
inline const QString failed = QStringLiteral("PayStatus.failed");
inline const QString paying = QStringLiteral("PayStatus.paying");
} // namespace PayStatus

// The fields both results share; the two records differ in `cashback` and in
// which keys their readers require.
class TransResultFields : public TransResponse {
public:
    QString txnRef;
    // The vendor's reference; stored as the channel transaction id.
    QString refNo;
    double amount = 0;
    double surcharge = 0;
    double tip = 0;
    QString currencyCode;
    QString customerReceipt;
    QString merchantReceipt;
    QString cardType;
    QString cardName;
    // Masked as the vendor shows it.
    QString cardNo;
    QString cardHolder;
    QString responseCode;
    QString responseText;
    // The vendor's raw result; null is none.
    Json payload;
};

// The result of a purchase, or of a look-up of one.
class PurchaseResponse : public JsonRecord<PurchaseResponse, TransResultFields> {
public:
    double cashback = 0;

    static const RecordSchema<PurchaseResponse> &schema();
};

// The result of a refund.
class RefundResponse : public JsonRecord<RefundResponse, TransResultFields> {
public:
    static const RecordSchema<RefundResponse> &schema();
};

extern template class RecordSchema<PurchaseResponse>;
extern template class RecordSchema<RefundResponse>;
