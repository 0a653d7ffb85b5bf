/*
 * Checks the forms of a payment slip, namely the HTML document, the printed ticket and the mail,
 * all built by PaymentActivityProcess from one close bill in the cloud simulator. SetUp posts the
 * bill and sets the clock; a test then stores the templates it needs and builds the forms by
 * request id. The document and ticket share the bill fetched first, while the mail asks the cloud
 * again. What the user would be told gathers in messages, whose exact content shows which calls
 * speak up and which stay silent.
 */
#include "modules/ar/arneed/payment_activity_process.h"

#include "app/modules/ar/arneed/arneed_print_fixture.h"
#include "support/cloud_sim/cloud_sim_fixture.h"

#include <gtest/gtest.h>

namespace {
namespace payment_activity_process_test {

// The close bill as the cloud keeps it: an invoice of 120 settled with 100
// in cash and a credit note of 20.
Json closeBill(const char *requestId)
{
    // The amounts must agree: 120 for the invoice less 20 for the credit note leaves the 100 paid
    // in cash, and the balances end at 0. The angle brackets in the customer name give the
    // escaping something to act on.
    return Json{{"requestID", requestId},
                {"closeBillID", 5001},
                {"closeBillCode", "AC-5001"},
                {"billDate", "2025-01-07T09:00:00"},
                {"deptCode", "D1"},
                {"cusCode", "C1"},
                {"cusName", "Ann <Lee>"},
                {"billAmount", 100},
                {"totalBalance", 0},
                {"items", Json::array({Json{{"itemType", 1}, {"needBillCode", "INV-1"}, {"needAmount", 120},
                                            {"payAmount", 120}, {"closeBalance", 120}, {"needBalance", 0},
                                            {"needBillDate", "2025-01-06T00:00:00"}},
                                       Json{{"itemType", 3}, {"needBillCode", "CN-1"}, {"needAmount", -20},
                                            {"payAmount", -20}, {"closeBalance", -20}, {"needBalance", 0},
                                            {"needBillDate", "2025-01-05T00:00:00"}}})},
                {"payActivityList", Json::array({Json{{"payActivityCode", "PA-1"}, {"ssCode", "CASH"},
                                                      {"ssName", "Cash"}, {"payAmount", 100},
                                                      {"billDate", "2025-01-07T09:00:00"}}})}};
}

// The slip's forms over the cloud simulator's close bill.
class PaymentActivityProcessTest : public ArNeedPrintFixture {
protected:
    void SetUp() override
    {
        ArNeedPrintFixture::SetUp();
        // The simulator is one shared instance and a test below deletes RQ-1 from it, so the bill
        // is posted again for each test.
        CloudSimProcess &sim = CloudSimProcess::instance();
        // A known department of the simulator's lets the terminal in.
        sim.resetProducts(1);
        options().cloudServerAddress = sim.baseUrl();
        options().merchantID = sim.merchant();
        options().deptCode = QStringLiteral("D001");
        sim.admin("POST", QStringLiteral("rows/ar-closes"), Json::array({closeBill("RQ-1")}));
        // 7 January 2025, 09:05 in Berlin.
        m_clock->setNow(QDateTime(QDate(2025, 1, 7), QTime(8, 5), Qt::UTC));
    }
};

TEST_F(PaymentActivityProcessTest, TheSlipsFormsComeFromOneFetch)
{
    storeTemplate(QStringLiteral("app-paymentslip-v2"), 1,
                  QStringLiteral("<p>{{ mainData.pageTitle }} {{ mainData.cusName | escape }} "
                                 "{{ mainData.paymentAmount }} {{ mainData.printTime }}</p>"));
    storeTemplate(QStringLiteral("pos-payment-receipt-v2"), 4, QStringLiteral(R"({"commands": [
        {"type": "text", "content": "{{pageTitle}}"},
        {"type": "loop", "dataPath": "matchNeedList", "template": [
            {"type": "text", "content": "{{item.needTypeDesc}} {{item.needBillCode}} {{item.payAmount}}"}]},
        {"type": "text", "content": "{{supplierName}}"}]})"));
    PaymentActivityProcess process(QStringLiteral("RQ-1"));
    const ApiResponse<QString> html = awaitTask(process.buildTemplateContent());
    ASSERT_TRUE(html.isSuccess()) << html.message.toStdString() << messages.join(QLatin1Char('|')).toStdString();
    // The slip shows the invoice's 120, not the 100 paid in cash. The name is escaped because the
    // template asks for it with its escape filter, and the time is the local 09:05, not the 08:05
    // UTC of the clock.
    EXPECT_EQ(html.data->toStdString(), "<p>PAYMENT RECEIPT Ann &lt;Lee&gt; $120.00 7/1/2025 09:05</p>");

    const PrintCommands ticket = awaitTask(process.buildTemplateTicketContent());
    // An itemType of 1 reads as Invoice and 3 as Credit Note, and the credit keeps its minus sign
    // after the currency sign.
    EXPECT_EQ(decodedLines(ticket.chunks.join()).join(QLatin1Char('|')).toStdString(),
              "PAYMENT RECEIPT|Invoice INV-1 $120.00|Credit Note CN-1 $-20.00|Harbour Deli & Co");

    // Kept from the first call: the cloud is asked once.
    CloudSimProcess::instance().admin("DELETE", QStringLiteral("rows/ar-closes/RQ-1"));
    EXPECT_TRUE(awaitTask(process.buildTemplateContent()).isSuccess());

    // The mail does not use the kept bill. With the row deleted it fails, though the same process
    // has just built the document again.
    const std::optional<EmailModel> gone = awaitTask(process.buildShareContent());
    EXPECT_FALSE(gone.has_value());
    // The cloud's answer, then what the mail lacks.
    EXPECT_EQ(messages.join(QLatin1Char('|')).toStdString(), "No close bill RQ-1.|Data not exists.");
}

TEST_F(PaymentActivityProcessTest, TheMailIsNamedByTheTimeAndEscapesItsValues)
{
    storeTemplate(QStringLiteral("app-paymentslip-v2"), 1, QStringLiteral("<p>{{ mainData.cusName | escape }}</p>"));
    PaymentActivityProcess process(QStringLiteral("RQ-1"));
    const std::optional<EmailModel> mail = awaitTask(process.buildShareContent());
    ASSERT_TRUE(mail.has_value()) << messages.join(QLatin1Char('|')).toStdString();
    // Day, month, year, hour and minute run together without separators: 07 01 2025 09 05, in
    // local time.
    EXPECT_EQ(mail->fileName, "payment070120250905.pdf");
    // The subject is plain text and keeps its bare ampersand, while the same company name is
    // escaped in the HTML body below.
    EXPECT_EQ(mail->subject, "Harbour Deli & Co Payment Receipt");
    EXPECT_EQ(mail->htmlBody.toStdString(), "<b>Dear Ann &lt;Lee&gt;,</b><p> Thank you for your payment. Here is your payment "
                              "receipt amounting to $120.00. </p><p> Do not hesitate to contact us if you have any "
                              "questions.<p><br/>Harbour Deli &amp; Co");
    EXPECT_TRUE(mail->senderName.isEmpty());
    EXPECT_TRUE(mail->replyTo.isEmpty());
    EXPECT_TRUE(mail->pdfBytes.startsWith("%PDF"));
}

TEST_F(PaymentActivityProcessTest, WithoutARequestIdOnlyTheDocumentAndTheMailSaySo)
{
    // Braces are needed here: with round brackets the line would declare a function instead of
    // creating an object.
    PaymentActivityProcess process{QString()};
    EXPECT_TRUE(awaitTask(process.buildTemplateTicketContent()).chunks.isEmpty());
    EXPECT_TRUE(awaitTask(process.buildTicketContentImg()).isEmpty());
    EXPECT_TRUE(messages.isEmpty());
    const ApiResponse<QString> html = awaitTask(process.buildTemplateContent());
    EXPECT_EQ(html.code, "1001");
    EXPECT_EQ(html.message, "Data not exists.");
    EXPECT_FALSE(awaitTask(process.buildShareContent()).has_value());
    // Exactly one message after both calls: the document reports the failure in its returned code
    // and text, and just the mail tells the user.
    EXPECT_EQ(messages, QStringList{QStringLiteral("Data not exists.")});
}

TEST_F(PaymentActivityProcessTest, AMissingTicketTemplateIsToldAndPrintsNothing)
{
    // The bill is there and just the ticket template is lacking, so the message can have no other
    // cause than the template.
    PaymentActivityProcess process(QStringLiteral("RQ-1"));
    EXPECT_TRUE(awaitTask(process.buildTemplateTicketContent()).chunks.isEmpty());
    EXPECT_EQ(messages.join(QLatin1Char('|')).toStdString(), "Print template not found");
}

} // namespace payment_activity_process_test
} // namespace
