#pragma once

#include <QString>

// Fixed user-facing texts of the data layer, each the translation of a fixed
// key. Every read looks the key up in the current language, so a text read
// after a change of language is in the new one.
namespace InfraErrorCodes {

// A record that was looked up is missing ("data_not_exist").
QString dataNotExists();

// Outcome text of a print attempt that failed ("fail").
QString fail();

// Outcome text of a print attempt that succeeded; services answer "success" ("success").
QString success();

// Label of the tax figure in an order line's second line ("gst").
QString gst();

// A request lacks a value it needs; the parameter's name fills the text
// ("parameter_validate_error").
QString parameterValidateError(const QString &parameterName);

// A mail the relay accepted ("email_send_successfully_message").
QString emailSendSuccessfullyMessage();

// The overpayment kind of a receivable close item ("overpay").
QString overpay();

// The payment-note kind of a close item ("payment_note").
QString paymentNote();

// The refund kind of a close item ("refund_form").
QString refundForm();

// The invoice kind of a close item ("settle_form").
QString settleForm();

// Refusal of a PIN check ("user_validate_error").
QString userValidateError();

// The attendance row to update is missing ("attendance_not_exist").
QString attendanceNotExist();

// An attendance request fails its checks ("attendance_data_invalid").
QString attendanceDataInvalid();

// A document to commit has no lines ("items_empty_message").
QString itemsEmptyMessage();

// Carrying a payment over to the invoice failed ("payment_to_invoice_fail").
QString paymentToInvoiceFail();

// The down-payment product is missing ("no_downpayment_material").
QString noDownPaymentMaterial();

// Unit of a gift card's validity term ("gift_card_validity_term_type_day").
QString giftCardValidityTermTypeDay();

// Unit of a gift card's validity term ("gift_card_validity_term_type_month").
QString giftCardValidityTermTypeMonth();

// Unit of a gift card's validity term ("gift_card_validity_term_type_year").
QString giftCardValidityTermTypeYear();

// Gift card state ("gift_card_state_frozen").
QString giftCardStateFrozen();

// Gift card state ("gift_card_state_expired").
QString giftCardStateExpired();

// Gift card state ("gift_card_state_active").
QString giftCardStateActive();

// Gift card state ("gift_card_state_nonactive").
QString giftCardStateNonActive();

// The node refuses to change the lines of a settled or synchronised order
// ("order_processed_message").
QString orderProcessedMessage();

// Data text of a finished run of the print-job queue ("finished").
QString finished();

} // namespace InfraErrorCodes
