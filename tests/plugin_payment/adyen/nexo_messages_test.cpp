/*
 * Checks the JSON that the nexo request types write, including the order of keys, and how strictly
 * the answer types read theirs. Requests are filled field by field and compared as dumped text,
 * while answers are built as raw JSON, so the readers are tested independently of the writers. A
 * table of edits to one good payment answer separates what must fail the read from what may be
 * missing or dropped. The final test does the same for reversal and status answers, whose optional
 * parts are absent.
 */
#include "utils/logger.h"
#include "vendors/adyen/nexo_messages.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
namespace nexo_messages_test {

using namespace payment::adyen;

// Returns the keys in the order the object holds them, so comparing the list checks the order as
// well as the names.
QStringList keysOf(const Json &object)
{
    QStringList keys;
    for (const auto &item : object.items())
        keys.append(QString::fromStdString(item.key()));
    return keys;
}

// Leaves protocolVersion at its default, which the written header then shows as 3.0. The service
// id is text, so its leading zero is kept.
MessageHeader header(const char *category)
{
    MessageHeader h;
    h.messageClass = MessageClass::fromText("Service");
    h.messageCategory = MessageCategory::fromText(category);
    h.messageType = MessageType::fromText("Request");
    h.serviceId = "0207111617";
    h.saleId = "POS-1";
    h.poiId = "V400m-1";
    return h;
}

// Carries 120 milliseconds and UTC, so the written form has to be 09:30:05.120Z; a writer that
// dropped either part would be noticed.
const QDateTime fixedTime = QDateTime(QDate(2026, 12, 28), QTime(9, 30, 5, 120), Qt::UTC);

// The header as a terminal sends it, written by hand instead of through MessageHeader, so that a
// mistake shared by writer and reader cannot hide.
Json answerHeader(const char *category)
{
    return Json{{"MessageClass", "Service"}, {"MessageCategory", category},
                {"MessageType", "Response"}, {"ServiceID", "0207111617"},
                {"SaleID", "POS-1"},         {"POIID", "V400m-1"},
                {"ProtocolVersion", "3.0"}};
}

// The good answer that the cases start from. It carries keys such as AdditionalAttribute, which
// the read has to tolerate, and a sale transaction id without a time stamp, which is accepted too.
// The POI time has an offset of one hour, so reading it as UTC would be noticed.
Json paymentAnswer()
{
    return Json{
        {"Response",
         {{"Result", "Success"},
          {"AdditionalResponse", "pspReference=PSP1&cardType=mc&message=Approved+Online"}}},
        {"PaymentResult", {{"PaymentType", "Normal"}}},
        {"POIData",
         {{"POIReconciliationID", "1000"},
          {"POITransactionID",
           {{"TimeStamp", "2026-12-28T09:30:05.000+01:00"}, {"TransactionID", "oLkO001"},
            {"AdditionalAttribute", "x"}}},
          {"POIID", "V400m-1"}}},
        {"SaleData", {{"SaleTransactionID", {{"TransactionID", "S1_T1"}}}}},
        {"PaymentReceipt",
         Json::array({{{"DocumentQualifier", "CashierReceipt"},
                       {"RequiredSignatureFlag", false},
                       {"OutputContent",
                        {{"OutputFormat", "Text"},
                         {"OutputText",
                          Json::array({{{"EndOfLineFlag", true},
                                        {"CharacterStyle", "Bold"},
                                        {"Text", "key=header1&name=MERCHANT"}}})}}}}})}};
}

TEST(NexoMessages, APaymentRequestWritesItsKeysInOrderWithANullTipAndARealCashBack)
{
    PaymentSaleToPoiRequest body;
    body.messageHeader = header("Payment");
    body.paymentRequest.saleData.saleTransactionId = SaleTransactionId("S1_T1", fixedTime);
    body.paymentRequest.saleData.saleToAcquirerData = "currency=AUD";
    body.paymentRequest.paymentTransaction.amountsReq.currency = "AUD";
    // A whole number is still written as a decimal, 12.0. The tip is left unset and appears as
    // null, while the unset cash back is written as a real 0.0.
    body.paymentRequest.paymentTransaction.amountsReq.requestedAmount = 12;
    const Json written = MakePayment{body}.toJson();
    EXPECT_EQ(PosJson::dump(written),
              R"({"SaleToPOIRequest":{"MessageHeader":{"ProtocolVersion":"3.0",)"
              R"("MessageClass":"Service","MessageCategory":"Payment","MessageType":"Request",)"
              R"("ServiceID":"0207111617","SaleID":"POS-1","POIID":"V400m-1"},)"
              R"("PaymentRequest":{"SaleData":{"SaleTransactionID":{"TransactionID":"S1_T1",)"
              R"("TimeStamp":"2026-12-28T09:30:05.120Z"},"SaleToAcquirerData":"currency=AUD"},)"
              R"("PaymentTransaction":{"AmountsReq":{"Currency":"AUD","RequestedAmount":12.0,)"
              R"("TipAmount":null,"CashBackAmount":0.0}}}}})");
}

TEST(NexoMessages, TheOtherRequestsWriteTheirBodiesInOrder)
{
    AbortSaleToPoiRequest abort;
    abort.messageHeader = header("Abort");
    // The id of the payment to abort. It differs from the request's own service id in the header,
    // and the two must not be mixed up.
    abort.abortRequest.messageReference.serviceId = "77";
    abort.abortRequest.messageReference.saleId = "POS-1";
    abort.abortRequest.messageReference.poiId = "V400m-1";
    // The reason and the referenced category were not set above and come from defaults. DeviceID
    // is written as null and is not left out.
    const Json abortJson = AbortPayment{abort}.toJson()["SaleToPOIRequest"]["AbortRequest"];
    EXPECT_EQ(PosJson::dump(abortJson),
              R"({"AbortReason":"MerchantAbort","MessageReference":{"ServiceID":"77",)"
              R"("DeviceID":null,"SaleID":"POS-1","POIID":"V400m-1","MessageCategory":"Payment"}})");

    TransactionStatusSaleToPoiRequest status;
    status.messageHeader = header("TransactionStatus");
    // These two sit directly on the request, and the writer places them inside MessageReference.
    // Unlike the abort, this reference has neither a DeviceID nor a POIID.
    status.saleId = "POS-1";
    status.serviceId = "77";
    EXPECT_EQ(PosJson::dump(TransactionStatus{status}.toJson()["SaleToPOIRequest"]
                                                                 ["TransactionStatusRequest"]),
              R"({"ReceiptReprintFlag":true,"DocumentQualifier":["CashierReceipt",)"
              R"("CustomerReceipt"],"MessageReference":{"SaleID":"POS-1","ServiceID":"77",)"
              R"("MessageCategory":"Payment"}})");

    ReferencedRefundSaleToPoiRequest refund;
    refund.messageHeader = header("Reversal");
    // The original is named by the terminal's transaction id and time stamp together with the
    // terminal id, while saleData below carries the new reference of the refund itself.
    refund.reversalRequest.originalPoiTransaction.poiTransactionId.transactionId = "oLkO001";
    refund.reversalRequest.originalPoiTransaction.poiTransactionId.timeStamp = fixedTime;
    refund.reversalRequest.originalPoiTransaction.poiId = "V400m-1";
    refund.reversalRequest.saleData.saleTransactionId = SaleTransactionId("S1_T9", fixedTime);
    refund.reversalRequest.reversedAmount = 10.99;
    const Json reversal = ReferencedRefund{refund}.toJson()["SaleToPOIRequest"];
    EXPECT_EQ(keysOf(reversal), QStringList({"MessageHeader", "ReversalRequest"}));
    EXPECT_EQ(keysOf(reversal["ReversalRequest"]),
              QStringList({"OriginalPOITransaction", "SaleData", "ReversalReason",
                           "ReversedAmount"}));
    EXPECT_EQ(reversal["ReversalRequest"]["ReversalReason"], "MerchantCancel");
    EXPECT_EQ(PosJson::dump(reversal["ReversalRequest"]["OriginalPOITransaction"]),
              R"({"POITransactionID":{"TransactionID":"oLkO001",)"
              R"("TimeStamp":"2026-12-28T09:30:05.120Z"},"POIID":"V400m-1"})");
}

TEST(NexoMessages, AnswersReadStrictlyAndIgnoreOtherKeysInAnyOrder)
{
    // One row for each deviation from the good answer. A row with an error text expects the read
    // to throw a message that contains it; the others run their check on the result.
    const struct {
        const char *name;
        // Edits a reply built afresh for the row, so changes do not add up from row to row.
        std::function<void(Json &)> change;
        // Empty: the read passes and check runs.
        const char *error;
        // Left empty in rows that expect an error, where the loop must not call it.
        std::function<void(const MakePaymentResponse &)> check;
    } cases[] = {
        {"the published shape, header last", [](Json &) {}, "",
         [](const MakePaymentResponse &r) {
             EXPECT_TRUE(r.answer.response.isSuccess());
             EXPECT_EQ(r.answer.poiData.poiTransactionId.transactionId, "oLkO001");
             // 09:30:05 at an offset of +01:00 is 08:30:05 in UTC.
             EXPECT_EQ(r.answer.poiData.poiTransactionId.timeStamp.toUTC(),
                       QDateTime(QDate(2026, 12, 28), QTime(8, 30, 5), Qt::UTC));
             EXPECT_EQ(r.answer.saleData.saleTransactionId.transactionId, "S1_T1");
             // A failed assertion here leaves the lambda before the list is indexed; the loop then
             // goes on with the remaining steps.
             ASSERT_EQ(r.answer.paymentReceipt.size(), 1);
             EXPECT_EQ(r.answer.paymentReceipt[0].outputContent.outputText[0].text,
                       "key=header1&name=MERCHANT");
             EXPECT_EQ(r.messageHeader.serviceId, "0207111617");
         }},
        {"no ProtocolVersion reads 3.0",
         [](Json &j) { j["SaleToPOIResponse"]["MessageHeader"].erase("ProtocolVersion"); }, "",
         [](const MakePaymentResponse &r) { EXPECT_EQ(r.messageHeader.protocolVersion, "3.0"); }},
        {"no POIID in the header",
         [](Json &j) { j["SaleToPOIResponse"]["MessageHeader"].erase("POIID"); },
         "key \"POIID\" is required", {}},
        {"no PaymentReceipt is an empty list",
         [](Json &j) { j["SaleToPOIResponse"]["PaymentResponse"].erase("PaymentReceipt"); }, "",
         [](const MakePaymentResponse &r) { EXPECT_TRUE(r.answer.paymentReceipt.isEmpty()); }},
        {"no SaleData", [](Json &j) { j["SaleToPOIResponse"]["PaymentResponse"].erase("SaleData"); },
         "key \"SaleData\" is required", {}},
        {"the blank of Communication timeout",
         [](Json &j) {
             // Replaces the whole Response, so the additional response disappears as well, and the
             // read has to accept that.
             j["SaleToPOIResponse"]["PaymentResponse"]["Response"] = {
                 {"Result", "Failure"}, {"ErrorCondition", "Communication timeout"}};
         },
         "",
         [](const MakePaymentResponse &r) {
             // The condition is matched with its blank. The next row shows that the form without
             // the blank is refused as unknown.
             EXPECT_TRUE(r.answer.response.hasError(QLatin1StringView("Communication timeout")));
             EXPECT_EQ(r.answer.response.errorCondition->toString(),
                       "ErrorCondition.Communication timeout");
         }},
        {"Communication timeout written together",
         [](Json &j) {
             j["SaleToPOIResponse"]["PaymentResponse"]["Response"]["ErrorCondition"] =
                 "Communicationtimeout";
         },
         "Invalid ErrorCondition: Communicationtimeout", {}},
        {"an unknown Result",
         [](Json &j) { j["SaleToPOIResponse"]["PaymentResponse"]["Response"]["Result"] = "Ok"; },
         "Invalid Result: Ok", {}},
        {"a MessageClass of another case",
         [](Json &j) { j["SaleToPOIResponse"]["MessageHeader"]["MessageClass"] = "service"; },
         "Invalid MessageClass: service", {}},
        // A receipt is no part of the outcome: one that cannot be read is left out.
        {"a receipt flag given as text",
         [](Json &j) {
             // A flag of the wrong type costs the receipt but not the answer, so the payment's
             // result can still be read.
             j["SaleToPOIResponse"]["PaymentResponse"]["PaymentReceipt"][0]
              ["RequiredSignatureFlag"] = "true";
         },
         "", [](const MakePaymentResponse &r) { EXPECT_TRUE(r.answer.paymentReceipt.isEmpty()); }},
        {"receipt lines without EndOfLineFlag read false",
         [](Json &j) {
             j["SaleToPOIResponse"]["PaymentResponse"]["PaymentReceipt"][0]["OutputContent"]
              ["OutputText"][0]
                  .erase("EndOfLineFlag");
         },
         "",
         [](const MakePaymentResponse &r) {
             ASSERT_EQ(r.answer.paymentReceipt.size(), 1);
             // False means that the line does not end its row. A missing flag is tolerated this
             // way, whereas a flag of the wrong type drops the receipt.
             EXPECT_FALSE(r.answer.paymentReceipt[0].outputContent.outputText[0].endOfLineFlag);
         }},
        {"a partial approval with its authorised amount",
         [](Json &j) {
             Json &answer = j["SaleToPOIResponse"]["PaymentResponse"];
             // Partial is a result of its own; the amount actually authorised, 6.5, then comes
             // from AmountsResp.
             answer["Response"] = {{"Result", "Partial"}};
             answer["PaymentResult"] = {
                 {"PaymentType", "Normal"},
                 {"AmountsResp", {{"AuthorizedAmount", 6.5}, {"Currency", "AUD"}}}};
         },
         "",
         [](const MakePaymentResponse &r) {
             EXPECT_TRUE(r.answer.isPartial());
             // amounts() gives a null pointer when there is no readable payment result, so it has
             // to be checked before the lines that follow the pointer.
             ASSERT_NE(r.answer.amounts(), nullptr);
             EXPECT_EQ(r.answer.amounts()->authorizedAmount, 6.5);
             EXPECT_EQ(r.answer.amounts()->currency, "AUD");
         }},
        {"a payment result that cannot be read is left out",
         [](Json &j) {
             // The amount is text where a number is needed. The whole payment result is dropped
             // and the answer still reads.
             j["SaleToPOIResponse"]["PaymentResponse"]["PaymentResult"] = {
                 {"AmountsResp", {{"AuthorizedAmount", "6.50"}}}};
         },
         "", [](const MakePaymentResponse &r) { EXPECT_EQ(r.answer.amounts(), nullptr); }},
        {"an unreadable POI time stamp",
         [](Json &j) {
             // The POI data identifies the transaction for a later refund, and an error in it
             // fails the whole read, in contrast to the receipt and the payment result.
             j["SaleToPOIResponse"]["PaymentResponse"]["POIData"]["POITransactionID"]
              ["TimeStamp"] = "yesterday";
         },
         "Invalid date format: yesterday", {}},
        {"the body without its envelope",
         [](Json &j) { j = j["SaleToPOIResponse"]; }, "has no SaleToPOIResponse", {}},
        {"the reject event of a malformed request",
         [](Json &j) {
             // Replaces the entire reply. The event arrives under SaleToPOIRequest, not under the
             // response envelope, and the error has to name the event that was sent.
             j = Json{{"SaleToPOIRequest",
                       {{"EventNotification",
                         {{"EventToNotify", "Reject"},
                          {"EventDetails", "message=Invalid+SaleToPOIRequest"}}},
                        {"MessageHeader", answerHeader("Event")}}}};
         },
         "refused the request (Reject)", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The body stands before the header, so a reader that needs the header first would fail on
        // the unedited answer.
        Json reply{{"SaleToPOIResponse",
                    {{"PaymentResponse", paymentAnswer()}, {"MessageHeader", answerHeader("Payment")}}}};
        c.change(reply);
        if (*c.error) {
            try {
                MakePaymentResponse::fromJson(reply);
                // Catches a read that wrongly succeeds; a different exception type would escape
                // this block and fail the test too.
                ADD_FAILURE() << "read passed";
            } catch (const PosError &error) {
                EXPECT_TRUE(error.message().contains(QLatin1String(c.error)))
                    << error.message().toStdString();
            }
            // Skips the check, which is an empty function in these rows and would throw
            // bad_function_call if it were called.
            continue;
        }
        const MakePaymentResponse read = MakePaymentResponse::fromJson(reply);
        c.check(read);
        // What a reader wrote reads back the same.
        const Json again = PaymentResponse::fromJson(read.answer.toJson()).toJson();
        EXPECT_EQ(again, read.answer.toJson());
    }
    // The parts left out were logged: the log goes before the clock it runs on.
    payment::LogHelper::resetForTests();
}

TEST(NexoMessages, ReversalAndStatusAnswersReadWithTheirOptionalPartsMissing)
{
    // A refused reversal brings just its header and Response; neither POIData nor a receipt is
    // there to read.
    const Json reversal{
        {"SaleToPOIResponse",
         {{"MessageHeader", answerHeader("Reversal")},
          {"ReversalResponse",
           {{"Response", {{"Result", "Failure"}, {"ErrorCondition", "NotAllowed"}}}}}}}};
    const ReferencedRefundResponse refund = ReferencedRefundResponse::fromJson(reversal);
    EXPECT_FALSE(refund.answer.poiData.has_value());
    EXPECT_TRUE(refund.answer.response.hasError(QLatin1StringView("NotAllowed")));
    EXPECT_TRUE(refund.answer.paymentReceipt.isEmpty());
    // A missing POIData still gets its key when written back, and so does the empty receipt list.
    // The same goes for AdditionalResponse, which is written as null.
    EXPECT_EQ(keysOf(refund.answer.toJson()),
              QStringList({"POIData", "Response", "PaymentReceipt"}));
    EXPECT_TRUE(refund.answer.toJson()["Response"]["AdditionalResponse"].is_null());

    // The reference holds a service id alone, and no repeated message is given. A status query for
    // an unknown payment therefore reads as an answer with an error condition and does not throw.
    const Json notFound{
        {"SaleToPOIResponse",
         {{"TransactionStatusResponse",
           {{"MessageReference", {{"ServiceID", "77"}}},
            {"Response", {{"Result", "Failure"}, {"ErrorCondition", "NotFound"}}}}},
          {"MessageHeader", answerHeader("TransactionStatus")}}}};
    const FetchTransactionStatusResponse status = FetchTransactionStatusResponse::fromJson(notFound);
    EXPECT_TRUE(status.answer.response.hasError(QLatin1StringView("NotFound")));
    EXPECT_FALSE(status.answer.repeatedMessageResponse.has_value());

    // Works on a copy. Assigning the whole Response also removes the NotFound condition, which
    // would contradict the success.
    Json repeated = notFound;
    repeated["SaleToPOIResponse"]["TransactionStatusResponse"]["Response"] = {{"Result", "Success"}};
    // The original payment's answer is nested with a header of its own, whose category is Payment
    // while the outer one is TransactionStatus.
    repeated["SaleToPOIResponse"]["TransactionStatusResponse"]["RepeatedMessageResponse"] = {
        {"MessageHeader", answerHeader("Payment")},
        {"RepeatedResponseMessageBody", {{"PaymentResponse", paymentAnswer()}}}};
    const FetchTransactionStatusResponse found = FetchTransactionStatusResponse::fromJson(repeated);
    // The optional is dereferenced in the next statement, so an empty one has to end the test
    // here.
    ASSERT_TRUE(found.answer.repeatedMessageResponse.has_value());
    EXPECT_EQ(found.answer.repeatedMessageResponse->repeatedResponseMessageBody.paymentResponse
                  .poiData.poiTransactionId.transactionId,
              "oLkO001");
}

} // namespace nexo_messages_test
} // namespace
