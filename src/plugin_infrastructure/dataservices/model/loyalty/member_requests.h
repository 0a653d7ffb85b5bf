#pragma once

#include "data/common/record_fields.h"

#include <QString>

#include <optional>

// Registers a customer as a loyalty member. It carries no gender.
class JoinMemberReq : public JsonRecord<JoinMemberReq> {
public:
    // "+" and the country code.
    QString region;
    // Sent without spaces.
    QString mobile;
    QString email;
    QString customerName;
    // As the local customer holds it (a date or an ISO date and time), or empty.
    QString birthday;
    // The code the customer received.
    QString verifyCode;
    // The terminal's loyalty branch id.
    QString branchId;
    // The member card to link, or empty.
    QString hardwareCode;
    // Where the code went: "mobile" or "email".
    QString codeType;

    static const RecordSchema<JoinMemberReq> &schema();
};

// Asks the backend to send a verification code by text message or e-mail.
class SmsCodeReq : public JsonRecord<SmsCodeReq> {
public:
    // "+61-0412345678" for a mobile, the trimmed address for an e-mail.
    QString loginCode;
    // "mobile" or "email".
    QString type;

    static SmsCodeReq toMobile(const QString &region, const QString &mobile);
    static SmsCodeReq toEmail(const QString &email);

    static const RecordSchema<SmsCodeReq> &schema();
};

// Links a new physical card to a member.
class HardwareModifyReq : public JsonRecord<HardwareModifyReq> {
public:
    QString memberCode;
    // Sent trimmed.
    QString hardwareCode;
    // The logged-in user's code.
    QString operatedBy;

    static const RecordSchema<HardwareModifyReq> &schema();
};

// Checks a member's payment password before a payment from stored value.
// Only the digest travels; the password itself is never kept.
class PaymentVerifyReq : public JsonRecord<PaymentVerifyReq> {
public:
    QString memberCode;
    // The unsalted MD5 of the trimmed password, as the backend compares it.
    QString paymentKey;
    // Cents.
    qint64 amount = 0;

    static PaymentVerifyReq create(const QString &memberCode, const QString &password,
                                   qint64 amountInCents);

    static const RecordSchema<PaymentVerifyReq> &schema();
};

extern template class RecordSchema<JoinMemberReq>;
extern template class RecordSchema<SmsCodeReq>;
extern template class RecordSchema<HardwareModifyReq>;
extern template class RecordSchema<PaymentVerifyReq>;
