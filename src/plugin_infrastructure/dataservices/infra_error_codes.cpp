#include "infra_error_codes.h"

#include "utils/text_tables.h"

namespace InfraErrorCodes {

QString dataNotExists()
{
    return Texts::lookup(QStringLiteral("data_not_exist"));
}

QString fail()
{
    return Texts::lookup(QStringLiteral("fail"));
}

QString success()
{
    return Texts::lookup(QStringLiteral("success"));
}

QString gst()
{
    return Texts::lookup(QStringLiteral("gst"));
}

QString parameterValidateError(const QString &parameterName)
{
    return Texts::lookupPositional(QStringLiteral("parameter_validate_error"), {parameterName});
}

QString emailSendSuccessfullyMessage()
{
    return Texts::lookup(QStringLiteral("email_send_successfully_message"));
}

QString overpay()
{
    return Texts::lookup(QStringLiteral("overpay"));
}

QString paymentNote()
{
    return Texts::lookup(QStringLiteral("payment_note"));
}

QString refundForm()
{
    return Texts::lookup(QStringLiteral("refund_form"));
}

QString settleForm()
{
    return Texts::lookup(QStringLiteral("settle_form"));
}

QString userValidateError()
{
    return Texts::lookup(QStringLiteral("user_validate_error"));
}

QString attendanceNotExist()
{
    return Texts::lookup(QStringLiteral("attendance_not_exist"));
}

QString attendanceDataInvalid()
{
    return Texts::lookup(QStringLiteral("attendance_data_invalid"));
}

QString itemsEmptyMessage()
{
    return Texts::lookup(QStringLiteral("items_empty_message"));
}

QString paymentToInvoiceFail()
{
    return Texts::lookup(QStringLiteral("payment_to_invoice_fail"));
}

QString noDownPaymentMaterial()
{
    return Texts::lookup(QStringLiteral("no_downpayment_material"));
}

QString giftCardValidityTermTypeDay()
{
    return Texts::lookup(QStringLiteral("gift_card_validity_term_type_day"));
}

QString giftCardValidityTermTypeMonth()
{
    return Texts::lookup(QStringLiteral("gift_card_validity_term_type_month"));
}

QString giftCardValidityTermTypeYear()
{
    return Texts::lookup(QStringLiteral("gift_card_validity_term_type_year"));
}

QString giftCardStateFrozen()
{
    return Texts::lookup(QStringLiteral("gift_card_state_frozen"));
}

QString giftCardStateExpired()
{
    return Texts::lookup(QStringLiteral("gift_card_state_expired"));
}

QString giftCardStateActive()
{
    return Texts::lookup(QStringLiteral("gift_card_state_active"));
}

QString giftCardStateNonActive()
{
    return Texts::lookup(QStringLiteral("gift_card_state_nonactive"));
}

QString orderProcessedMessage()
{
    return Texts::lookup(QStringLiteral("order_processed_message"));
}

QString finished()
{
    return Texts::lookup(QStringLiteral("finished"));
}

} // namespace InfraErrorCodes
