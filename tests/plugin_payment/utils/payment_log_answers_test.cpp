#include "support/fake_clock.h"
#include "support/payment_log_fixture.h"

#include <gtest/gtest.h>

namespace {
namespace payment_log_answers_test {

using payment::LogHelper;

// A support person reads a card answer's status, amount and reference in the
// payment log; the card number never reaches it.
struct LoggedAnswer {
    const char *name;
    const char *line;
    std::vector<const char *> readable;
};

class PaymentLogAnswersTest : public PaymentLogFixture, public testing::WithParamInterface<LoggedAnswer> {
protected:
    ScopedFakeClock m_clock{QDateTime(QDate(2026, 12, 20), QTime(14, 30), Qt::UTC)};
};

TEST_P(PaymentLogAnswersTest, StatusAmountAndReferenceStayReadableAndTheCardNumberDoesNot)
{
    const LoggedAnswer &answer = GetParam();
    LogHelper::instance().info(QString::fromUtf8(answer.line));
    m_clock->advance(500);
    const QString text = dayText(QStringLiteral("2026-12-20"));
    for (const char *readable : answer.readable)
        EXPECT_TRUE(text.contains(QString::fromUtf8(readable))) << readable << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("4111111111111111"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("411111111111"))) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Vendors, PaymentLogAnswersTest,
    testing::Values(
        LoggedAnswer{"linkly",
                     "PurchaseTrans call back response: txnRef : R-000123, code : 00, Message : APPROVED, "
                     "amount : 1250, card : 4111111111111111",
                     {"txnRef : R-000123", "code : 00", "Message : APPROVED", "amount : 1250",
                      "************1111"}},
        LoggedAnswer{"fiserv",
                     R"(Get Transaction Response: {"txnRef":"R-000124","status":"APPROVED","amount":12.5,)"
                     R"("responseCode":"00","pan":"4111111111111111"})",
                     {R"("txnRef":"R-000124")", R"("status":"APPROVED")", R"("amount":12.5)",
                      R"("responseCode":"00")"}},
        LoggedAnswer{"cloud_terminal",
                     R"({"SaleToPOIResponse":{"PaymentResponse":{"Response":{"Result":"Success"},)"
                     R"("SaleData":{"SaleTransactionID":{"TransactionID":"R-000125"}},)"
                     R"("PaymentResult":{"AmountsResp":{"AuthorizedAmount":12.5,"Currency":"AUD"},)"
                     R"("PaymentInstrumentData":{"CardData":{"MaskedPan":"411111******1111",)"
                     R"("PAN":"4111111111111111"}}}}}})",
                     {R"("Result":"Success")", R"("TransactionID":"R-000125")", R"("AuthorizedAmount":12.5)"}}),
    [](const testing::TestParamInfo<LoggedAnswer> &info) { return std::string(info.param.name); });

} // namespace payment_log_answers_test
} // namespace
