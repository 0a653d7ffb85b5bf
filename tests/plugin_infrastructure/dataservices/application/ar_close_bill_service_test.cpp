/*
 * Exercises the calls for open bills, close bills and payment notes against a simulated cloud,
 * from the request text to the result read back. The fixture seeds six bills, builds request
 * objects and, through sentTo(), reads the simulator's log of what arrived. The tests run m_closes
 * and m_notes through awaitTask() and look at both sides: the answer the caller gets and the path
 * and body that were sent. In the round trip, a note and a close bill are saved under one
 * requestID and read back as one record. Bad arguments, refusals and damaged replies are expected
 * to end in code 1001.
 */
#include "dataservices/application/ar_close_bill_service.h"
#include "dataservices/application/ar_payment_note_service.h"
#include "dataservices/infra_error_codes.h"

#include "support/await_task.h"
#include "support/cloud_sim/cloud_sim_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace {

// One entry of the simulator's log, cut down to what the tests compare. The body stays raw text,
// so a comparison covers field order, nulls and number format and not just the values.
struct SentRequest {
    QString method;
    // As sent, still percent-encoded.
    QString encodedPath;
    QString body;
};

// Row for the simulator's ar-needs collection. billAmount and balance are separate: 80 and 0 make
// a bill with nothing left to pay. A credit note (needType 3) is stored with a positive balance,
// here 50, and comes back from the open-items query as -50.
Json bill(const char *client, qint64 id, const char *code, qint64 needType, const char *cusCode,
          const char *dept, double amount, double balance)
{
    return Json{{"clientArNeedMainID", client},
                {"needBillID", id},
                {"needBillCode", code},
                {"needType", needType},
                {"billDate", "2024-03-01T09:30:00"},
                {"dueDate", "2024-03-31T00:00:00"},
                {"deptCode", dept},
                {"cusCode", cusCode},
                {"cusName", "Ann Lee"},
                {"makerName", "Bo"},
                {"billAmount", amount},
                {"balance", balance}};
}

PaymentActivityDTO cash(double amount)
{
    PaymentActivityDTO line;
    line.ssCode = QStringLiteral("CASH");
    line.ssName = QStringLiteral("Cash");
    line.payAmount = amount;
    line.paymentFlag = 3;
    return line;
}

// Settles the item in full, as needBalance and payAmount get the same amount. The caller supplies
// the sign: 120 for an invoice, -50 for a credit note.
ArCloseItemReq closeItem(qint64 needBillID, double amount, qint64 kind)
{
    ArCloseItemReq item;
    item.needBillID = needBillID;
    item.needBalance = amount;
    item.payAmount = amount;
    item.itemType = kind;
    return item;
}

// A server-node client whose node does not answer: close bills and payment
// notes must still reach the cloud.
class ArCloseBillServiceTest : public CloudSimFixture {
protected:
    // The base SetUp runs first, because the lines after it use the inherited sim() and m_options.
    // The node is switched on with an address that does not answer, so a call routed there would
    // fail, and a success shows that the cloud was reached.
    void SetUp() override
    {
        CloudSimFixture::SetUp();
        sim().resetProducts(1);
        useDepartment(QStringLiteral("D001"));
        m_options->providerType = ProviderTypes::remote;
        m_options->deviceSettings.connectToServerNode = true;
        m_options->serverNodeAddress = QStringLiteral("https://127.0.0.1:9");
        // Beside the two open bills of C1 in D001 (11 and 12) there are near misses: 13 has
        // balance 0, 14 belongs to C2 and 15 to department D002. An open-items query for C1 and
        // D001 has to leave out these three. The code C/1 X holds characters that are special in a
        // URL.
        sim().admin("POST", QStringLiteral("rows/ar-needs"),
                    Json::array({
                        bill("c-inv", 11, "0210-000011", 1, "C1", "D001", 120, 120),
                        bill("c-cn", 12, "0220-000012", 3, "C1", "D001", 50, 50),
                        bill("c-paid", 13, "0210-000013", 1, "C1", "D001", 80, 0),
                        bill("c-other", 14, "0210-000014", 1, "C2", "D001", 60, 60),
                        bill("c-harbour", 15, "0210-000015", 1, "C1", "D002", 70, 70),
                        bill("c-slash", 16, "0210-000016", 1, "C/1 X", "D001", 9.5, 9.5),
                    }));
    }

    // What the simulator was sent below "/api/" + prefix, in order.
    QList<SentRequest> sentTo(const QString &prefix)
    {
        // The prefix decides whether saving a close bill is included. That request goes to
        // /api/arclose itself, so "arclose" finds it together with the paths below it, while
        // "arclose/" finds only the latter.
        QList<SentRequest> sent;
        for (const Json &entry : sim().admin("GET", QStringLiteral("requests"))) {
            // Stays empty for an entry without the header, which the startsWith() check then
            // drops. The encoded form is needed because a decoded path could not tell %2F inside a
            // request id from a slash between segments.
            QString encoded;
            for (const auto &[name, value] : entry.at("headers").items())
                if (QString::fromStdString(name).compare(QStringLiteral("X-Sim-Encoded-Path"),
                                                         Qt::CaseInsensitive) == 0)
                    encoded = PosJson::toQString(value);
            if (!encoded.startsWith(QStringLiteral("/api/") + prefix))
                continue;
            sent.append({PosJson::toQString(entry.at("method")), encoded,
                         PosJson::toQString(entry.at("body"))});
        }
        return sent;
    }

    // Has the customer, department, day and machine of closeRequest(), so the two belong together
    // when they get the same requestID.
    PaymentBillReq paymentNote(const QString &requestID)
    {
        PaymentBillReq note;
        note.requestID = requestID;
        note.deptCode = QStringLiteral("D001");
        note.billDate = QStringLiteral("2024-03-05");
        note.localBillTime = QStringLiteral("2024-03-05T10:00:00");
        note.machineID = QStringLiteral("POS-01");
        note.buzType = 4;
        note.cusCode = QStringLiteral("C1");
        note.paymentItems = QList<PaymentActivityDTO>{cash(30)};
        return note;
    }

    // Fields not set here, such as remark or billCode, stay empty and are sent as null.
    ArCloseReq closeRequest(const QString &requestID)
    {
        ArCloseReq request;
        request.operateUserCode = QStringLiteral("cashier1");
        request.requestID = requestID;
        request.billDate = QStringLiteral("2024-03-05");
        request.deptCode = QStringLiteral("D001");
        request.cusCode = QStringLiteral("C1");
        request.machineID = QStringLiteral("POS-01");
        // An invoice, a credit note and a line of kind 100 that names no bill (id 0). The last
        // one, -30, is read back as the payment note total of 30.
        request.items = {closeItem(11, 120, 1), closeItem(12, -50, 3), closeItem(0, -30, 100)};
        return request;
    }

    // Both services are constructed with the fixture object, before SetUp runs, so the provider
    // and node settings made there have to take effect at call time and not in a constructor.
    ArCloseBillService m_closes;
    ArPaymentNoteService m_notes;
};

TEST_F(ArCloseBillServiceTest, OpenItemsAreTheCustomersUnsettledBillsOfTheDepartment)
{
    // A missing needType asks for both kinds: C1 in D001 gives bill 11 with 120 and credit note 12
    // with -50, and needType 3 keeps just the second. For C9 the call must still succeed with
    // data, that is, with an empty list and not a missing one.
    const struct {
        const char *name;
        const char *cusCode;
        std::optional<qint64> needType;
        QStringList items; // needBillCode kind needBalance
    } cases[] = {
        {"both kinds", "C1", std::nullopt, {"0210-000011 1 120", "0220-000012 3 -50"}},
        {"credit notes only", "C1", 3, {"0220-000012 3 -50"}},
        {"a code with a slash and a blank", "C/1 X", std::nullopt, {"0210-000016 1 9.5"}},
        {"a customer without bills", "C9", 1, {}},
    };
    for (const auto &c : cases) {
        ArNeedToCloseReq query;
        query.cusCode = QString::fromLatin1(c.cusCode);
        query.deptCode = QStringLiteral("D001");
        query.needType = c.needType;
        const auto open = awaitTask(m_closes.cloudListQueryActiveNeeds(query));
        ASSERT_TRUE(open.hasSuccessData()) << c.name << ": " << open.message.toStdString();
        QStringList items;
        // A missing kind prints as -1, which none of the expected texts has as kind, so it cannot
        // pass for a real one. Numbers print without trailing zeros, hence "120" and "9.5".
        for (const ArCloseItemDTO &item : *open.data)
            items.append(QStringLiteral("%1 %2 %3")
                             .arg(item.needBillCode.value_or(QString()))
                             .arg(item.itemType.value_or(-1))
                             .arg(JsonNumbers::orZero(item.needBalance)));
        EXPECT_EQ(items, c.items) << c.name;
    }

    const QList<SentRequest> sent = sentTo(QStringLiteral("arclose/"));
    // One request per case and in case order, so sent[1] is the credit note case and sent[2] the
    // code with the slash; a case inserted before them shifts the indexes. In a body the customer
    // code travels unescaped, and a missing needType is sent as null, not left out.
    ASSERT_EQ(sent.size(), 4);
    EXPECT_EQ(sent[1].method, QStringLiteral("POST"));
    EXPECT_EQ(sent[1].encodedPath, QStringLiteral("/api/arclose/active-need/query-list"));
    EXPECT_EQ(sent[1].body,
              QStringLiteral(R"({"cusCode":"C1","deptCode":"D001","needType":3,"onlyInvoice":0})"));
    EXPECT_EQ(sent[2].body, QStringLiteral(R"({"cusCode":"C/1 X","deptCode":"D001",)"
                                           R"("needType":null,"onlyInvoice":0})"));
}

TEST_F(ArCloseBillServiceTest, PaymentNoteAndCloseBillAreStoredOncePerRequestAndReadBack)
{
    const PaymentBillReq note = paymentNote(QStringLiteral("REQ-1"));
    const ArCloseReq request = closeRequest(QStringLiteral("REQ-1"));
    // A repeated post changes nothing: one note and one bill per request id.
    for (int post = 0; post < 2; ++post) {
        // In the second pass the same objects are posted again, and the answer must be a success
        // like the first one, not a complaint about a duplicate.
        const auto saved = awaitTask(m_notes.cloudBatchInsert(note));
        ASSERT_TRUE(saved.hasSuccessData()) << saved.message.toStdString();
        EXPECT_EQ(saved.data->isSuccessful, true);
        const auto closed = awaitTask(m_closes.cloudInsertArClose(request));
        ASSERT_TRUE(closed.hasSuccessData()) << closed.message.toStdString();
        EXPECT_EQ(closed.data->isSuccessful, true);
    }

    const QList<SentRequest> notes = sentTo(QStringLiteral("arpaymentnote/"));
    // Both posts arrived, so the service does not hold back a repeat. It is the receiving side
    // that keeps one row per request id, as the row counts below show.
    ASSERT_EQ(notes.size(), 2);
    EXPECT_EQ(notes[0].encodedPath, QStringLiteral("/api/arpaymentnote/batch-save"));
    // Compares with the object's own JSON, which shows that the service passes it on unchanged.
    // Field names are spelled out only for the close bill, whose expected body is a literal.
    EXPECT_EQ(notes[0].body, PosJson::dump(note.toJson()));
    QList<SentRequest> closes = sentTo(QStringLiteral("arclose"));
    ASSERT_EQ(closes.size(), 2);
    EXPECT_EQ(closes[0].method, QStringLiteral("POST"));
    EXPECT_EQ(closes[0].encodedPath, QStringLiteral("/api/arclose"));
    // Unset fields go out as null and whole amounts as 120.0. closeType 1 and refundCredit false
    // are defaults, since closeRequest() does not set them.
    EXPECT_EQ(
        closes[0].body,
        QStringLiteral(
            R"({"operateUserCode":"cashier1","operateAt":null,"billCode":null,"requestID":"REQ-1",)"
            R"("isSysCreate":null,"freePersonCodes":null,"isSubmit":null,"isAutoAudit":null,)"
            R"("billDate":"2024-03-05","merchantID":null,"deptCode":"D001","closeType":1,)"
            R"("cusCode":"C1","personCode":null,"billAmount":null,"remark":null,)"
            R"("machineID":"POS-01","refundCredit":false,"items":[)"
            R"({"needBillID":11,"needBalance":120.0,"payAmount":120.0,"remarkSub":null,"itemType":1},)"
            R"({"needBillID":12,"needBalance":-50.0,"payAmount":-50.0,"remarkSub":null,"itemType":3},)"
            R"({"needBillID":0,"needBalance":-30.0,"payAmount":-30.0,"remarkSub":null,)"
            R"("itemType":100}],"cctvID":null})"));
    for (const char *collection : {"rows/ar-closes", "rows/ar-payment-notes"}) {
        const Json stored = sim().admin("GET", QString::fromLatin1(collection));
        ASSERT_EQ(stored.size(), 1u) << collection;
        // The null fallback of value() turns a missing updateAt into a failed check instead of an
        // exception.
        EXPECT_TRUE(stored[0].value("updateAt", Json()).is_string()) << collection;
    }

    ArCloseBillQC query;
    query.deptCode = QStringLiteral("D001");
    query.cusCode = QStringLiteral("C1");
    query.billDateStart = QStringLiteral("2024-03-01");
    // The bill's own day, so finding the bill shows that the range includes its last day.
    query.billDateEnd = QStringLiteral("2024-03-05");
    const auto page = awaitTask(m_closes.cloudCloseBillListQuery(query));
    ASSERT_TRUE(page.hasSuccessData()) << page.message.toStdString();
    ASSERT_EQ(page.data->itemCount, 1);
    // value(0) gives a default object for an empty list, so a missing record stops at the
    // closeBillID check and not at an out-of-range access.
    const ArCloseBillDTO listed = page.data->recordList.value_or(QList<ArCloseBillDTO>()).value(0);
    ASSERT_TRUE(listed.closeBillID.has_value());
    EXPECT_EQ(listed.requestID, QStringLiteral("REQ-1"));
    // The request carried only the customer code and the bill ids, so this name and the
    // needBillCode below were filled in from the seeded bills.
    EXPECT_EQ(listed.cusName, QStringLiteral("Ann Lee"));
    ASSERT_EQ(listed.items.value_or(QList<ArCloseItemDTO>()).size(), 3);
    EXPECT_EQ(listed.items->at(0).needBillCode, QStringLiteral("0210-000011"));
    // The totals split the lines by kind. The invoice gives 120; the credit total keeps its sign,
    // -50, while the deducted credit is the positive 50; the payment note line of -30 is totalled
    // as 30.
    EXPECT_EQ(listed.totalNeedDueAmt(), 120.0);
    EXPECT_EQ(listed.totalCreditAmount(), -50.0);
    EXPECT_EQ(listed.totalPaymentNoteAmt(), 30.0);
    EXPECT_EQ(listed.totalOverpayAmt(), 0.0);
    EXPECT_EQ(listed.deductedCreditAmount(), 50.0);
    // The close request has no payment lines, so the CASH line of 30 can only come from the note
    // saved under the same requestID.
    ASSERT_EQ(listed.payActivityList.value_or(QList<PayActivityList>()).size(), 1);
    EXPECT_EQ(listed.payActivityList->at(0).ssCode, QStringLiteral("CASH"));
    EXPECT_EQ(JsonNumbers::orZero(listed.payActivityList->at(0).payAmount), 30.0);

    // Nothing of another day or customer.
    for (const auto &[field, value] : {std::pair{&ArCloseBillQC::billDateStart, "2024-03-06"},
                                       std::pair{&ArCloseBillQC::cusCode, "C2"}}) {
        // Alters one field of the query that did find the bill, through a member pointer, so an
        // empty result is due to that field alone.
        ArCloseBillQC other = query;
        other.*field = QString::fromLatin1(value);
        const auto none = awaitTask(m_closes.cloudCloseBillListQuery(other));
        ASSERT_TRUE(none.isSuccess()) << none.message.toStdString();
        // A missing page counts as -1, so only an answer that carries a page with no bills passes.
        EXPECT_EQ(none.data ? none.data->itemCount : -1, 0) << value;
    }

    const qint64 id = listed.closeBillID->integer();
    for (const auto &[closeBillID, requestID] :
         {std::pair{id, QString()}, std::pair{qint64(0), QStringLiteral("REQ-1")},
          std::pair{id, QStringLiteral("REQ-1")}}) {
        // A bill can be named by its id, by its request id with 0 as the id, or by both. The three
        // must give the same record as the list, compared as complete JSON.
        const auto detail = awaitTask(m_closes.cloudCloseBillDetailQuery(closeBillID, requestID));
        ASSERT_TRUE(detail.hasSuccessData()) << detail.message.toStdString();
        EXPECT_EQ(PosJson::dump(detail.data->toJson()), PosJson::dump(listed.toJson()));
    }
    // The list query, the two that found nothing, the three reads.
    closes = sentTo(QStringLiteral("arclose/"));
    // The two posts that saved the bill are not counted, because their path has no slash after
    // arclose.
    ASSERT_EQ(closes.size(), 6);
    EXPECT_EQ(closes[0].encodedPath, QStringLiteral("/api/arclose/query-pager"));
    EXPECT_EQ(closes[0].body, QStringLiteral(R"({"deptCode":"D001","personCode":null,)"
                                             R"("machineID":null,"billDateStart":"2024-03-01",)"
                                             R"("billDateEnd":"2024-03-05","cusCode":"C1"})"));
    EXPECT_EQ(closes[3].encodedPath, QStringLiteral("/api/arclose/%1").arg(id));
    EXPECT_EQ(closes[3].method, QStringLiteral("GET"));
    EXPECT_EQ(closes[4].encodedPath, QStringLiteral("/api/arclose/0/REQ-1"));
    EXPECT_EQ(closes[5].encodedPath, QStringLiteral("/api/arclose/%1/REQ-1").arg(id));
}

TEST_F(ArCloseBillServiceTest, RequestIdWithPathCharactersReachesItsOwnCloseBill)
{
    for (const char *requestID : {"REQ", "REQ/1 X", "Q?1#2"}) {
        ArCloseReq request = closeRequest(QString::fromLatin1(requestID));
        // The amount marks the bill by the length of its request id: "REQ" gives 123, "REQ/1 X"
        // 127 and "Q?1#2" 125. A lookup that lands on another bill shows up as a wrong total.
        request.items = {closeItem(11, 120 + qint64(qstrlen(requestID)), 1)};
        const auto closed = awaitTask(m_closes.cloudInsertArClose(request));
        ASSERT_TRUE(closed.isSuccess()) << closed.message.toStdString();
    }
    // Unescaped, the slash would split the id into two segments, the question mark would start a
    // query and the hash a fragment. The second case has blanks around the id, which are trimmed
    // before encoding, while the inner blank stays as %20.
    const struct {
        const char *requestID;
        const char *encoded;
        double needDue;
    } cases[] = {
        {"REQ/1 X", "/api/arclose/0/REQ%2F1%20X", 127},
        {" REQ/1 X ", "/api/arclose/0/REQ%2F1%20X", 127},
        {"Q?1#2", "/api/arclose/0/Q%3F1%232", 125},
        {"REQ", "/api/arclose/0/REQ", 123},
    };
    for (const auto &c : cases) {
        const auto detail =
            awaitTask(m_closes.cloudCloseBillDetailQuery(0, QString::fromLatin1(c.requestID)));
        ASSERT_TRUE(detail.hasSuccessData()) << c.requestID << ": " << detail.message.toStdString();
        EXPECT_EQ(detail.data->totalNeedDueAmt(), c.needDue) << c.requestID;
        EXPECT_EQ(sentTo(QStringLiteral("arclose/")).last().encodedPath, QLatin1String(c.encoded));
    }

    // An unknown bill is the cloud's refusal, passed on as it is.
    const auto unknown = awaitTask(m_closes.cloudCloseBillDetailQuery(57));
    // Local argument errors also use code 1001, so the cloud's own message and the logged path are
    // what show that the request was sent. With no request id the path ends after the number.
    EXPECT_EQ(unknown.code, QStringLiteral("1001"));
    EXPECT_EQ(unknown.message, QStringLiteral("No close bill 57."));
    EXPECT_EQ(sentTo(QStringLiteral("arclose/")).last().encodedPath,
              QStringLiteral("/api/arclose/57"));
}

TEST_F(ArCloseBillServiceTest, DetailWithoutAnIdOrWithOneNamingNoSegmentIsRefusedBeforeAnyRequest)
{
    // A blank request id counts as none, so with id 0 nothing names a bill and closeBillID is
    // reported. "." and ".." are dot segments, which URL resolution removes, so they could not
    // name a bill; they are refused even next to the usable id 5, and after trimming.
    const struct {
        qint64 closeBillID;
        const char *requestID;
        const char *parameter;
    } cases[] = {
        {0, "", "closeBillID"},
        {0, "   ", "closeBillID"},
        {5, ".", "requestID"},
        {0, " .. ", "requestID"},
    };
    for (const auto &c : cases) {
        const auto detail = awaitTask(
            m_closes.cloudCloseBillDetailQuery(c.closeBillID, QString::fromLatin1(c.requestID)));
        EXPECT_EQ(detail.code, QStringLiteral("1001")) << c.requestID;
        EXPECT_EQ(detail.message,
                  InfraErrorCodes::parameterValidateError(QString::fromLatin1(c.parameter)))
            << c.requestID;
        EXPECT_FALSE(detail.data.has_value());
    }
    // The prefix has no slash here, so a request to /api/arclose itself would be noticed too.
    EXPECT_TRUE(sentTo(QStringLiteral("arclose")).isEmpty());
}

TEST_F(ArCloseBillServiceTest, RefusalsPassOnAndUnreadableRepliesAnswer1001)
{
    // An empty request has no requestID. The wording of the refusal is the cloud's, and the row
    // count shows that nothing was stored.
    const auto refused = awaitTask(m_notes.cloudBatchInsert(PaymentBillReq()));
    EXPECT_EQ(refused.code, QStringLiteral("1001"));
    EXPECT_EQ(refused.message, QStringLiteral("The payment note has no requestID."));
    EXPECT_EQ(sim().admin("GET", QStringLiteral("rows/ar-payment-notes")).size(), 0u);

    // Puts REQ-9 in place first, so that the detail case below asks for an existing bill and its
    // failure comes from the damaged reply.
    ASSERT_TRUE(
        awaitTask(m_closes.cloudInsertArClose(closeRequest(QStringLiteral("REQ-9")))).isSuccess());
    using Outcome = std::pair<QString, QString>;
    // The calls return different result types; reducing them to code and message lets one table
    // hold them all.
    const auto outcome = [](const auto &answer) { return Outcome{answer.code, answer.message}; };
    ArNeedToCloseReq open;
    // The close above settled C1's bills; this customer's stay open.
    open.cusCode = QStringLiteral("C/1 X");
    // The wrongKind fault names a field of an item, so that query must return at least one item
    // for it to take effect, and its message has to mention ArCloseItemDTO. An empty message
    // matches any text, so those cases only require that some message is given.
    const struct {
        const char *path;
        Json fault;
        std::function<Outcome()> call;
        const char *message;
    } cases[] = {
        {"arclose/active-need/query-list",
         {{"effect", "wrongKind"}, {"field", "needBalance"}},
         [&] { return outcome(awaitTask(m_closes.cloudListQueryActiveNeeds(open))); },
         "ArCloseItemDTO"},
        {"arclose/query-pager",
         {{"effect", "notJson"}},
         [&] { return outcome(awaitTask(m_closes.cloudCloseBillListQuery(ArCloseBillQC()))); },
         ""},
        {"arclose/0/REQ-9",
         {{"effect", "notJson"}},
         [&] {
             return outcome(
                 awaitTask(m_closes.cloudCloseBillDetailQuery(0, QStringLiteral("REQ-9"))));
         },
         ""},
        {"arclose",
         {{"effect", "cutShort"}},
         [&] {
             return outcome(
                 awaitTask(m_closes.cloudInsertArClose(closeRequest(QStringLiteral("REQ-9")))));
         },
         ""},
        {"arpaymentnote/batch-save",
         {{"effect", "cutShort"}},
         [&] {
             return outcome(
                 awaitTask(m_notes.cloudBatchInsert(paymentNote(QStringLiteral("REQ-9")))));
         },
         ""},
    };
    for (const auto &c : cases) {
        Json fault = c.fault;
        fault["path"] = c.path;
        sim().admin("POST", QStringLiteral("faults"), fault);
        Outcome answer;
        // Parsing a broken reply must end in a result and not in an exception that reaches the
        // caller.
        ASSERT_NO_THROW(answer = c.call()) << c.path;
        EXPECT_EQ(answer.first, QStringLiteral("1001")) << c.path;
        EXPECT_FALSE(answer.second.isEmpty()) << c.path;
        EXPECT_TRUE(answer.second.contains(QLatin1String(c.message)))
            << c.path << ": " << answer.second.toStdString();
        // Clears the fault so that it cannot affect the next case.
        sim().admin("DELETE", QStringLiteral("faults"));
    }
}

} // namespace
