/*
 * Sends sales orders, payments, attendance and customer records through the terminal's own REST
 * client to the cloud simulator, then reads back what the simulator kept. The upload helper wraps
 * each document in an envelope for D001, receipts() shows the stored envelopes through the admin
 * interface, and orderIds() pulls the orders as a terminal of a given department would. Fault
 * rules are posted through the admin interface before the call they are to strike, and tell the
 * simulator to fail, delay or hold an answer. The tests on held requests start an upload without
 * awaiting it, act on it while it waits, and only then collect its answer.
 */
#include "cloud_sim_test_support.h"

#include "data/basic/pos_supports_brief.h"
#include "data/business/attendance_brief.h"
#include "data/business/local_data_temporary_req.h"
#include "data/business/sales_order_dto.h"
#include "data/products/material_info_brief.h"

#include <gtest/gtest.h>

namespace {

// What one call through the client came to: its code, or the failure it threw.
struct Outcome {
    // Stays empty when the call threw, since no response came back to take it from.
    QString code;
    QString message;
    // Tells a failure thrown while reading the answer from one the client reports as a code.
    bool threw = false;
};

// The call must do its waiting inside, as awaitTask does, so that a failure in the coroutine is
// thrown within the try block. Only exceptions derived from std::exception become an Outcome;
// others pass through and fail the test.
template<typename F> Outcome outcomeOf(F call)
{
    try {
        const auto response = call();
        return {response.code, response.message, false};
    } catch (const std::exception &e) {
        return {QString(), exceptionText(e), true};
    }
}

// SetUp of the base class leaves the requests coming from D001, and the helpers rely on this:
// uploads name D001 in the envelope, and orderIds() goes back to D001 after pulling for another
// department.
class CloudSimUploadTest : public CloudSimTwoDeptsFixture {
protected:
    // The order code is derived from the id, so "S-1" gets "SO-S-1". A refund names its sale by
    // that code, not by the id.
    static Json order(const char *id, const char *dept)
    {
        return Json{{"clientOrderMainID", id},
                    {"orderCode", QStringLiteral("SO-%1").arg(id)},
                    {"deptCode", dept},
                    {"billDate", "2024-05-01T09:00:00"},
                    {"totalAmount", 12.5}};
    }

    // The sales order upload exactly as the terminal's push sends it.
    static ApiResponse<Json> uploadOrder(const Json &document, const QString &requestId,
                                         qint64 timeoutMs = 0)
    {
        return upload(LocalDataTemporaryReq::salesOrder, document, requestId, timeoutMs);
    }
    // The envelope's department is fixed at D001, whatever deptCode the document holds. A
    // timeoutMs of zero or less keeps the provider's own time-out.
    static ApiResponse<Json> upload(LocalDataTemporaryReq::BusinessType type, const Json &document,
                                    const QString &requestId, qint64 timeoutMs = 0)
    {
        // The coroutine takes its arguments by value, so its frame holds copies that last while it
        // is suspended.
        auto task = [](LocalDataTemporaryReq::BusinessType type, Json document, QString requestId,
                       qint64 timeoutMs) -> QCoro::Task<ApiResponse<Json>> {
            RestfulDataProvider provider(ProviderTypes::cloud);
            if (timeoutMs > 0)
                provider.setTimeoutMs(timeoutMs);
            // The envelope is a local of the coroutine and so lives until the await below is over.
            const LocalDataTemporaryReq envelope(type, requestId, QStringLiteral("D001"), document);
            auto inner =
                provider.addOneAsync<Json>(QStringLiteral("datasync/local-datas"), envelope,
                                           [](const Json &data) { return data; });
            co_return co_await inner;
        };
        // Runs the task to its end, so callers can check the simulator's state straight after an
        // upload.
        return awaitTask(task(type, document, requestId, timeoutMs));
    }

    // Gives a list with one entry per stored envelope, each holding its key, the document and the
    // number of receipts. Posting an envelope again raises the count and adds no entry.
    Json receipts(const QString &upload)
    {
        return sim().admin("GET", QStringLiteral("receipts/") + upload);
    }

    // Pulls with both date filters null and reads each row as a SalesOrderMainDTO, so a row the
    // terminal could not read throws here. A response without data gives an empty list.
    QStringList orderIds(const QString &dept)
    {
        useDepartment(dept);
        const auto pull =
            listThroughClient(QStringLiteral("datasync/sales-orders"),
                              Json{{"fromUpdateAt", nullptr}, {"fromBillDate", nullptr}},
                              readWith<SalesOrderMainDTO>());
        // Later requests in the test count on coming from D001 again.
        useDepartment(QStringLiteral("D001"));
        QStringList ids;
        for (const Json &row : pull.data.value_or(QList<Json>()))
            ids.append(PosJson::toQString(row.at("clientOrderMainID")));
        return ids;
    }
};

// The three uploads share the request id O-1, which together with the business type forms the key
// "1|O-1".
TEST_F(CloudSimUploadTest, AnEnvelopePostedThriceKeepsOneDocumentWithThreeReceipts)
{
    Json document = order("O-1", "D001");
    ASSERT_EQ(uploadOrder(document, QStringLiteral("O-1")).code, QStringLiteral("1000"));
    // The amount goes from 12.5 to 13.5, so the stored document shows which upload was kept.
    document["totalAmount"] = 13.5;
    ASSERT_EQ(uploadOrder(document, QStringLiteral("O-1")).code, QStringLiteral("1000"));
    // With commit set, the simulator stores the upload and still answers 500. The client sees a
    // failure, yet the receipt count goes from 2 to 3.
    sim().admin("POST", QStringLiteral("faults"),
                Json{{"path", "datasync/local-datas"},
                     {"effect", "status"},
                     {"status", 500},
                     {"commit", true}});
    // The client turns an HTTP 500 into the code 10001 and does not throw.
    EXPECT_EQ(uploadOrder(document, QStringLiteral("O-1")).code, QStringLiteral("10001"));

    const Json list = receipts(QStringLiteral("datasync/local-datas"));
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].at("key"), Json("1|O-1"));
    EXPECT_EQ(list[0].at("receipts"), Json(3));
    // The last upload wins.
    EXPECT_EQ(list[0].at("document").at("totalAmount"), Json(13.5));
    EXPECT_EQ(orderIds(QStringLiteral("D001")), QStringList{"O-1"});
}

// The terminal's upload leaves the GST total out: the cloud's copy, which a
// pull brings back, holds the sum of the lines' own.
TEST_F(CloudSimUploadTest, AnOrderUploadedWithoutItsGstTotalIsStoredWithTheLinesSum)
{
    // The lines add up to 0.91 + 0.45 + 0.1 = 1.46, and the order itself has no total.
    Json withLines = order("O-2", "D001");
    withLines["items"] = Json::array({{{"gstAmount", 0.91}}, {{"gstAmount", 0.45}}, {{"gstAmount", 0.1}}});
    // This order brings its own total and no lines, so the 2.5 must be kept and not replaced by a
    // sum of nothing.
    Json withTotal = order("O-3", "D001");
    withTotal["totalGSTAmount"] = 2.5;
    ASSERT_EQ(uploadOrder(withLines, QStringLiteral("O-2")).code, QStringLiteral("1000"));
    ASSERT_EQ(uploadOrder(withTotal, QStringLiteral("O-3")).code, QStringLiteral("1000"));

    // Keyed by envelope, so the check does not depend on the order in which the receipts are
    // listed.
    QHash<QString, Json> stored;
    for (const Json &entry : receipts(QStringLiteral("datasync/local-datas")))
        stored.insert(PosJson::toQString(entry.at("key")), entry.at("document"));
    // The sum is made in floating point, so it is compared within a few units in the last place
    // and not bit for bit.
    EXPECT_DOUBLE_EQ(stored.value(QStringLiteral("1|O-2")).at("totalGSTAmount").get<double>(), 1.46);
    EXPECT_DOUBLE_EQ(stored.value(QStringLiteral("1|O-3")).at("totalGSTAmount").get<double>(), 2.5);
}

// The upload's lines leave the returned units out: the cloud books a refund's
// negative lines on the refunded sale, once per refund, and keeps them when
// the sale comes up again.
TEST_F(CloudSimUploadTest, ARefundBooksItsReturnedUnitsOnTheRefundedSaleOnce)
{
    // Two lines, so that a refund booked on the wrong one would show.
    Json sale = order("S-1", "D001");
    sale["items"] = Json::array({{{"orderSubID", 1}, {"quantity", 2.0}}, {{"orderSubID", 2}, {"quantity", 3.0}}});
    Json refund = order("R-1", "D001");
    // Matches the order code that order() gave the sale S-1.
    refund["referMainCode"] = "SO-S-1";
    refund["items"] = Json::array({{{"orderSubID", 1}, {"referSubID", 2}, {"quantity", -2.0}},
                                   {{"orderSubID", 2}, {"referSubID", 9}, {"quantity", -1.0}},
                                   {{"orderSubID", 3}, {"quantity", 1.0}}});
    // Reads the stored rows through the admin interface and gives one value per line of S-1, in
    // line order. A line without returned units gives null, which is not the same as 0.
    const auto returned = [&] {
        QList<Json> units;
        for (const Json &row : sim().admin("GET", QStringLiteral("rows/sales-orders")))
            if (row.value("clientOrderMainID", Json()) == Json("S-1"))
                for (const Json &line : row.at("items"))
                    units.append(line.value("eReturnStockQuantity", Json()));
        return units;
    };
    // The steps build on each other and must run in this order. Booking the refund twice would
    // give 4.0 in the third step, and letting the repeated sale replace the stored lines would
    // bring back null in the fourth.
    const struct {
        const char *step;
        const Json *document;
        const char *id;
        QList<Json> expected;
    } steps[] = {
        {"the sale", &sale, "S-1", {Json(), Json()}},
        {"its refund: line 2 only, the unknown line changes nothing", &refund, "R-1", {Json(), Json(2.0)}},
        {"the refund again", &refund, "R-1", {Json(), Json(2.0)}},
        {"the sale again", &sale, "S-1", {Json(), Json(2.0)}},
    };
    for (const auto &step : steps) {
        ASSERT_EQ(uploadOrder(*step.document, QString::fromLatin1(step.id)).code, QStringLiteral("1000")) << step.step;
        EXPECT_EQ(returned(), step.expected) << step.step;
    }
}

// The balance counts hundredths of the payment amounts, so a deposit of 19.99 takes 1999 from it.
TEST_F(CloudSimUploadTest, AnUploadedDepositPaymentMovesTheMembersBalanceOncePerPayment)
{
    const std::string merchant = sim().merchant().toStdString();
    sim().admin("POST", QStringLiteral("rows/loyalty-members"),
                Json{{"customerId", "C1"}, {"merchantId", merchant}, {"memberCode", "VIP00001"}, {"balance", 5000}});
    // A payment names a customer and not a member. This row links CM1 and M0001 to the member code
    // VIP00001, whose balance is to move.
    sim().admin("POST", QStringLiteral("rows/endpoint-customers"),
                Json{{"clientCusID", "CM1"}, {"cusCode", "M0001"}, {"memberCode", "VIP00001"}});
    // The cash line is present in every payment and must leave the balance alone. The deposit line
    // is added only for an amount other than zero: a positive one lowers the balance, a negative
    // one raises it.
    const auto payment = [](const char *id, const char *clientId, double deposit, double cash,
                            const char *cusCode = "M0001") {
        Json items = Json::array({Json{{"ssCode", "CASH"}, {"payAmount", cash}, {"linkDeviceFlag", 0}}});
        if (deposit != 0)
            items.push_back(Json{{"ssCode", "DEP"}, {"payAmount", deposit}, {"linkDeviceFlag", 7}});
        return Json{{"paymentReq", Json{{"requestID", id}, {"cusCode", cusCode}, {"clientCusID", clientId},
                                        {"deptCode", "D001"}, {"paymentItems", items}}}};
    };
    // The balances run on from step to step: 5000 - 1999 = 3001, unchanged by the repeat and by
    // the cash payment, then 3001 + 1050 = 4051 and 4051 - 101 = 3950. P4 has an empty client id
    // and is matched by its code. P5 matches no customer: it is accepted, but moves nothing.
    const struct {
        const char *name;
        Json document;
        const char *requestId;
        qint64 balance;
    } steps[] = {
        {"a sale paid partly by deposit", payment("P1", "CM1", 19.99, 5), "P1", 3001},
        {"the same payment uploaded again", payment("P1", "CM1", 19.99, 5), "P1", 3001},
        {"a payment without a deposit line", payment("P2", "CM1", 0, 12), "P2", 3001},
        {"a refund to the deposit", payment("P3", "CM1", -10.5, 0), "P3", 4051},
        {"by the customer code alone", payment("P4", "", 1.01, 0), "P4", 3950},
        {"a customer not uploaded", payment("P5", "CX", 2, 0, "NOBODY"), "P5", 3950},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_EQ(upload(LocalDataTemporaryReq::payment, step.document, QString::fromLatin1(step.requestId)).code,
                  QStringLiteral("1000"));
        // Stays null if the member is not found, so the comparison below fails instead of using
        // the value of an earlier step.
        Json balance;
        for (const Json &member : sim().admin("GET", QStringLiteral("rows/loyalty-members")))
            if (member.value("customerId", Json()) == "C1")
                balance = member.value("balance", Json());
        EXPECT_EQ(balance, step.balance);
    }
}

TEST_F(CloudSimUploadTest, AnOrderIsStoredUnderTheEnvelopesDepartment)
{
    // The document says D002, but upload() puts D001 on the envelope, and the envelope decides
    // which department's pull returns the order.
    ASSERT_EQ(uploadOrder(order("O-7", "D002"), QStringLiteral("O-7")).code,
              QStringLiteral("1000"));
    EXPECT_EQ(orderIds(QStringLiteral("D001")), QStringList{"O-7"});
    EXPECT_TRUE(orderIds(QStringLiteral("D002")).isEmpty());
}

TEST_F(CloudSimUploadTest, AnEnvelopeWhoseContentIsNotJsonStoresNothing)
{
    // The request body is valid JSON; only the text in content is cut short. It is written by hand
    // because the upload helper takes a document that is already JSON.
    const auto reply = postThroughClient(
        QStringLiteral("datasync/local-datas"),
        Json{{"businessType", 1}, {"requestID", "X"}, {"deptCode", "D001"}, {"content", "{cut"}});
    // The simulator refuses the envelope with 1001, and neither a receipt nor an order may remain.
    EXPECT_EQ(reply.code, QStringLiteral("1001"));
    EXPECT_TRUE(receipts(QStringLiteral("datasync/local-datas")).empty());
    EXPECT_TRUE(orderIds(QStringLiteral("D001")).isEmpty());
}

// Posting a record again with the same client id must return the id given the first time, and a
// pull must show one row with that id.
TEST_F(CloudSimUploadTest, AttendanceAndCustomersKeepTheIdsTheCloudGaveThem)
{
    // The field named by assigned is missing from the record sent, so its value can only come from
    // the simulator.
    struct Case {
        const char *resource;
        Json record;
        const char *assigned;
        const char *pull;
    };
    const Case cases[] = {
        {"data/attendance",
         Json{{"clientAttID", "A-1"},
              {"deptCode", "D001"},
              {"personCode", "P1"},
              {"type", 1},
              {"stopFlag", false}},
         "pid", "datasync/attendance"},
        {"data/endpoint",
         Json{{"clientCusID", "C-1"}, {"cusName", "New customer"}, {"stopFlag", false}}, "cusCode",
         "datasync/endpoint-customers"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.resource);
        const auto first = postThroughClient(QString::fromLatin1(c.resource), c.record);
        // Stops here on a refusal, before data is dereferenced.
        ASSERT_EQ(first.code, QStringLiteral("1000")) << first.message.toStdString();
        const Json id = first.data->at(c.assigned);
        EXPECT_FALSE(id.is_null());
        // The same record, unchanged. A simulator that made a new row each time would give another
        // id here or two rows in the pull below.
        const auto again = postThroughClient(QString::fromLatin1(c.resource), c.record);
        EXPECT_EQ(again.data->at(c.assigned), id);
        const auto pull = listThroughClient(QString::fromLatin1(c.pull), Json::object());
        ASSERT_EQ(pull.data->size(), 1);
        EXPECT_EQ(pull.data->first().at(c.assigned), id);
    }
    // The pulled attendance row must also suit the terminal's own reader, which the pull above did
    // not use.
    EXPECT_NO_THROW((void)AttendanceBrief::fromJson(
        listThroughClient(QStringLiteral("datasync/attendance"), Json::object()).data->first()));
}

TEST_F(CloudSimUploadTest, EachFaultReachesTheClientAsTheTerminalExpects)
{
    // Two products, so the rule that spoils row 1 leaves row 0 readable.
    sim().admin("POST", QStringLiteral("rows/material-infos"),
                Json::array({Json{{"materialCode", "M1"}, {"materialName", "One"}},
                             Json{{"materialCode", "M2"}, {"materialName", "Two"}}}));
    // Long enough to show whether the refusal's text reaches the client uncut.
    const QString longMessage(300, QLatin1Char('m'));
    // Each row goes through MaterialInfoBrief, which is where a field of the wrong kind turns into
    // an exception.
    const auto pullProducts = [] {
        return listThroughClient(QStringLiteral("datasync/material-infos"), Json::object(),
                                 readWith<MaterialInfoBrief>());
    };
    // The code is compared only when no exception is expected, and an empty message means the text
    // is not checked.
    struct Case {
        const char *name;
        Json rule;
        std::function<Outcome()> call;
        QString code;
        QString message;
        bool threw;
    };
    // Failures fall into two groups. An HTTP error, a refusal or a time-out comes back as a code,
    // while a body that is not JSON or a field of the wrong kind throws. A null key and an
    // envelope without data still count as success, with code 1000.
    const Case cases[] = {
        {"HTTP 500",
         Json{
             {"path", "datasync/material-infos/query-list"}, {"effect", "status"}, {"status", 500}},
         [&] { return outcomeOf(pullProducts); }, QStringLiteral("10001"), QString(), false},
        {"refusal with a long message",
         Json{{"path", "datasync/material-infos/*"},
              {"effect", "refusal"},
              {"message", longMessage}},
         [&] { return outcomeOf(pullProducts); }, QStringLiteral("1001"), longMessage, false},
        {"a delay beyond the client's time-out",
         Json{{"path", "datasync/local-datas"},
              {"effect", "delay"},
              {"delayMs", 5000},
              {"commit", true}},
         [&] {
             // The client waits 300 ms and the answer is delayed by 5000 ms, so it gives up first.
             // Commit stores the order all the same.
             return outcomeOf(
                 [&] { return uploadOrder(order("O-D", "D001"), QStringLiteral("O-D"), 300); });
         },
         QStringLiteral("10001"), QString(), false},
        {"a row whose field has the wrong kind",
         Json{{"path", "datasync/material-infos/query-list"},
              {"effect", "wrongKind"},
              {"row", 1},
              {"field", "materialName"}},
         [&] { return outcomeOf(pullProducts); }, QString(), QStringLiteral("materialName"), true},
        {"a row whose key is null",
         Json{{"path", "datasync/material-infos/query-list"},
              {"effect", "nullKey"},
              {"row", 0},
              {"field", "materialCode"}},
         [&] { return outcomeOf(pullProducts); }, QStringLiteral("1000"), QString(), false},
        {"a body that is not JSON",
         Json{{"path", "datasync/material-infos/query-list"}, {"effect", "notJson"}},
         [&] { return outcomeOf(pullProducts); }, QString(), QString(), true},
        {"an envelope without data",
         Json{{"path", "datasync/material-infos/query-list"}, {"effect", "withoutData"}},
         [&] { return outcomeOf(pullProducts); }, QStringLiteral("1000"), QString(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the rules of the case before, which could otherwise strike this call as well.
        sim().admin("DELETE", QStringLiteral("faults"));
        sim().admin("POST", QStringLiteral("faults"), c.rule);
        const Outcome outcome = c.call();
        EXPECT_EQ(outcome.threw, c.threw) << outcome.message.toStdString();
        if (!c.threw) {
            EXPECT_EQ(outcome.code, c.code) << outcome.message.toStdString();
        }
        if (!c.message.isEmpty()) {
            EXPECT_TRUE(outcome.message.contains(c.message)) << outcome.message.toStdString();
        }
    }
    // The delayed upload was stored once, before the fault struck.
    const Json list = receipts(QStringLiteral("datasync/local-datas"));
    // Only the delay case uploads anything. A client that sent the order again after its time-out
    // would show 2 receipts.
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].at("receipts"), Json(1));
}

TEST_F(CloudSimUploadTest, AHeldRequestIsAnsweredWhenReleasedWhileOthersAreServed)
{
    // Without commit, a held upload is not stored until it is released.
    sim().admin("POST", QStringLiteral("faults"),
                Json{{"path", "datasync/local-datas"}, {"effect", "hold"}});
    // The task is started but not awaited: a QCoro task runs at once up to its first suspension.
    // The lambda object is gone after this statement, so it captures nothing, and the document
    // passed by value lives in the coroutine's frame.
    auto task = [](Json document) -> QCoro::Task<ApiResponse<Json>> {
        RestfulDataProvider provider(ProviderTypes::cloud);
        const LocalDataTemporaryReq envelope(LocalDataTemporaryReq::salesOrder,
                                             QStringLiteral("O-H"), QStringLiteral("D001"),
                                             document);
        auto inner = provider.addOneAsync<Json>(QStringLiteral("datasync/local-datas"), envelope,
                                                [](const Json &data) { return data; });
        co_return co_await inner;
    }(order("O-H", "D001"));
    // The admin calls run the loop, so the upload reaches the simulator and waits there.
    Json held;
    // A null Json counts as empty, so the loop starts, and it ends as soon as a request is listed.
    // The limit of 200 calls makes an upload that never arrives fail the check below instead of
    // hanging.
    for (int i = 0; i < 200 && held.empty(); ++i)
        held = sim().admin("GET", QStringLiteral("held"));
    ASSERT_EQ(held.size(), 1);
    // The listed path carries the /api/ prefix, which the path in the fault rule leaves out.
    EXPECT_EQ(held[0].at("path"), Json("/api/datasync/local-datas"));
    // Other requests go on being served meanwhile.
    EXPECT_EQ(listThroughClient(QStringLiteral("datasync/material-infos"), Json::object()).code,
              QStringLiteral("1000"));
    // The pull is answered, but the held order must not be in it yet.
    EXPECT_TRUE(orderIds(QStringLiteral("D001")).isEmpty());
    // The release answers with the number of requests it let go.
    EXPECT_EQ(sim().admin("POST", QStringLiteral("held/release"), Json::object()), Json(1));
    // A QCoro task can be moved but not copied. Awaiting it before the release would block on an
    // answer that cannot come.
    EXPECT_EQ(awaitTask(std::move(task)).code, QStringLiteral("1000"));
    EXPECT_EQ(orderIds(QStringLiteral("D001")), QStringList{"O-H"});
}

// Dropping a held request must look to the client like a lost connection and leave no trace in the
// simulator.
TEST_F(CloudSimUploadTest, AHeldRequestDroppedOnReleaseIsAnsweredAsLostAndNeverStored)
{
    sim().admin("POST", QStringLiteral("faults"),
                Json{{"path", "datasync/local-datas"}, {"effect", "hold"}});
    // Started without being awaited, as in the test before, because the drop has to happen while
    // the upload is waiting.
    auto task = [](Json document) -> QCoro::Task<ApiResponse<Json>> {
        RestfulDataProvider provider(ProviderTypes::cloud);
        const LocalDataTemporaryReq envelope(LocalDataTemporaryReq::salesOrder,
                                             QStringLiteral("O-D"), QStringLiteral("D001"),
                                             document);
        auto inner = provider.addOneAsync<Json>(QStringLiteral("datasync/local-datas"), envelope,
                                                [](const Json &data) { return data; });
        co_return co_await inner;
    }(order("O-D", "D001"));
    Json held;
    for (int i = 0; i < 200 && held.empty(); ++i)
        held = sim().admin("GET", QStringLiteral("held"));
    // The checks below index the first entry and take its id, so exactly one must be held.
    ASSERT_EQ(held.size(), 1);
    // The listing names the document held by its body.
    EXPECT_EQ(PosJson::parse(PosJson::toQString(held[0].at("body")).toUtf8()).at("requestID"),
              Json("O-D"));
    // The id picks the one request to let go, and drop ends it without a proper answer. It still
    // counts as released, hence the 1.
    EXPECT_EQ(sim().admin("POST", QStringLiteral("held/release"),
                          Json{{"id", held[0].at("id")}, {"drop", true}}),
              Json(1));
    // Only success is ruled out; the test does not fix which failure code the client reports.
    EXPECT_NE(awaitTask(std::move(task)).code, QStringLiteral("1000"));
    EXPECT_TRUE(orderIds(QStringLiteral("D001")).isEmpty());
    EXPECT_TRUE(receipts(QStringLiteral("datasync/local-datas")).empty());
    EXPECT_TRUE(sim().admin("GET", QStringLiteral("held")).empty());
}

// Commit stores the upload when it arrives and holds back only the answer, so a second attempt
// must find the first one's document.
TEST_F(CloudSimUploadTest, AHeldCommittedUploadThatTheClientGaveUpOnIsStoredOnce)
{
    sim().admin("POST", QStringLiteral("faults"),
                Json{{"path", "datasync/local-datas"}, {"effect", "hold"}, {"commit", true}});
    // The client gives up after 300 ms and reports a failure, though the order is already stored.
    EXPECT_EQ(uploadOrder(order("O-G", "D001"), QStringLiteral("O-G"), 300).code,
              QStringLiteral("10001"));
    // This upload is answered while the first is still held, so the rule struck only once.
    EXPECT_EQ(uploadOrder(order("O-G", "D001"), QStringLiteral("O-G")).code,
              QStringLiteral("1000"));
    const Json list = receipts(QStringLiteral("datasync/local-datas"));
    ASSERT_EQ(list.size(), 1);
    // Two receipts under one key: both attempts arrived, and the order exists once.
    EXPECT_EQ(list[0].at("receipts"), Json(2));
    EXPECT_EQ(orderIds(QStringLiteral("D001")), QStringList{"O-G"});
    // Lets go of the first request, which is still held although its client stopped waiting.
    sim().admin("POST", QStringLiteral("held/release"), Json::object());
}

// Follows a request from its creation through the terminal's pull to its completion, after which
// the pull no longer lists it.
TEST_F(CloudSimUploadTest, ASupportRequestIsListedForItsTerminalUntilCompleted)
{
    const Json created = sim().admin("POST", QStringLiteral("supports"),
                                     Json{{"deptCode", "D001"},
                                          {"machineID", "M1"},
                                          {"sendEmail", "support@demo.invalid"},
                                          {"buzType", 1}});
    // The department and the machine are part of the path here, not of a body. Each row is read by
    // PosSupportsBrief, so one it cannot read throws, and is then passed on as JSON.
    const auto listFor = [this](const QString &machine) {
        auto task = [](QString machine) -> QCoro::Task<ApiResponse<QList<Json>>> {
            RestfulDataProvider provider(ProviderTypes::cloud);
            auto inner = provider.commonGetListAsync<Json>(
                QStringLiteral("/api/pub/pos-supports-pull/D001/") + machine, [](const Json &row) {
                    (void)PosSupportsBrief::fromJson(row);
                    return row;
                });
            co_return co_await inner;
        };
        return awaitTask(task(machine));
    };
    const auto forM1 = listFor(QStringLiteral("M1"));
    ASSERT_EQ(forM1.code, QStringLiteral("1000")) << forM1.message.toStdString();
    ASSERT_EQ(forM1.data->size(), 1);
    // The request was made for M1, so another machine of the same department must not see it.
    EXPECT_TRUE(listFor(QStringLiteral("M2")).data->isEmpty());

    // The completion sends back the pulled row with a finish time added, so the fields that
    // identify the request come from the pull, as they do for a terminal.
    Json done = forM1.data->first();
    done["localFinishTime"] = "2024-05-01T12:00:00.000";
    const auto complete = postThroughClient(QStringLiteral("pub/pos-push-complete"), done);
    ASSERT_EQ(complete.code, QStringLiteral("1000"));
    EXPECT_EQ(complete.data->at("result"), Json(true));
    EXPECT_TRUE(listFor(QStringLiteral("M1")).data->isEmpty());
    EXPECT_EQ(created.at("machineID"), Json("M1"));
}

} // namespace
