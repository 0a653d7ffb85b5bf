#include "dataservices/infra_error_codes.h"
#include "utils/text_tables.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class InfraErrorCodesTest : public ::testing::Test {
protected:
    void TearDown() override { Texts::setCurrentLocale(QStringLiteral("en")); }
};

TEST_F(InfraErrorCodesTest, EveryMemberFollowsTheCurrentLanguage)
{
    Texts::setCurrentLocale(QStringLiteral("en"));
    EXPECT_EQ(InfraErrorCodes::userValidateError(), QStringLiteral("Wrong user name or password."));
    Texts::setCurrentLocale(QStringLiteral("ja"));
    EXPECT_EQ(InfraErrorCodes::userValidateError(),
              QStringLiteral("ユーザー名またはパスワードが間違っています。"));
    Texts::setCurrentLocale(QStringLiteral("zh"));
    EXPECT_EQ(InfraErrorCodes::userValidateError(), QStringLiteral("用户名或密码错误。"));
}

TEST_F(InfraErrorCodesTest, ParameterNameFillsTheText)
{
    EXPECT_EQ(InfraErrorCodes::parameterValidateError(QStringLiteral("clientOrderMainID")),
              QStringLiteral("Parameter [clientOrderMainID] validate fail."));
    Texts::setCurrentLocale(QStringLiteral("zh"));
    EXPECT_EQ(InfraErrorCodes::parameterValidateError(QStringLiteral("orderCode")),
              QStringLiteral("参数 [orderCode] 验证失败"));
}

// A member whose key lacks a row in some table would show its key there.
TEST_F(InfraErrorCodesTest, EveryMemberHasATextInEveryLanguage)
{
    const struct {
        const char *key;
        std::function<QString()> read;
    } members[] = {
        {"data_not_exist", InfraErrorCodes::dataNotExists},
        {"fail", InfraErrorCodes::fail},
        {"success", InfraErrorCodes::success},
        {"gst", InfraErrorCodes::gst},
        {"parameter_validate_error", [] { return InfraErrorCodes::parameterValidateError({}); }},
        {"email_send_successfully_message", InfraErrorCodes::emailSendSuccessfullyMessage},
        {"overpay", InfraErrorCodes::overpay},
        {"payment_note", InfraErrorCodes::paymentNote},
        {"refund_form", InfraErrorCodes::refundForm},
        {"settle_form", InfraErrorCodes::settleForm},
        {"user_validate_error", InfraErrorCodes::userValidateError},
        {"attendance_not_exist", InfraErrorCodes::attendanceNotExist},
        {"attendance_data_invalid", InfraErrorCodes::attendanceDataInvalid},
        {"items_empty_message", InfraErrorCodes::itemsEmptyMessage},
        {"payment_to_invoice_fail", InfraErrorCodes::paymentToInvoiceFail},
        {"no_downpayment_material", InfraErrorCodes::noDownPaymentMaterial},
        {"gift_card_validity_term_type_day", InfraErrorCodes::giftCardValidityTermTypeDay},
        {"gift_card_validity_term_type_month", InfraErrorCodes::giftCardValidityTermTypeMonth},
        {"gift_card_validity_term_type_year", InfraErrorCodes::giftCardValidityTermTypeYear},
        {"gift_card_state_frozen", InfraErrorCodes::giftCardStateFrozen},
        {"gift_card_state_expired", InfraErrorCodes::giftCardStateExpired},
        {"gift_card_state_active", InfraErrorCodes::giftCardStateActive},
        {"gift_card_state_nonactive", InfraErrorCodes::giftCardStateNonActive},
        {"order_processed_message", InfraErrorCodes::orderProcessedMessage},
        {"finished", InfraErrorCodes::finished},
    };
    for (const char *language : {"en", "ja", "zh"}) {
        Texts::setCurrentLocale(QString::fromLatin1(language));
        for (const auto &member : members) {
            const QString text = member.read();
            EXPECT_FALSE(text.isEmpty()) << language << " " << member.key;
            EXPECT_NE(text, QString::fromLatin1(member.key)) << language << " " << member.key;
        }
    }
    Texts::setCurrentLocale(QStringLiteral("en"));
    EXPECT_EQ(InfraErrorCodes::itemsEmptyMessage(), QStringLiteral("The document has no lines."));
}

} // namespace
