/*
 * Drives the simulator's payment and terminal-pairing routes and checks the business code, the
 * rows and often the key order of each answer. The tests store rows first, through uploads,
 * commands or the admin route, then send table-driven queries and compare the ids that come back.
 * The builders give one default command, activity or transaction, and a test changes only the
 * fields its case is about. Expected ids are compared as ordered lists, so the order of the stored
 * rows matters as much as their content. Most calls go through the client helpers, while raw sends
 * what they cannot express.
 */
#include "cloud_sim_test_support.h"

#include "data/business/channel_payment_activity.h"
#include "data/business/channel_payment_transaction.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {
namespace cloud_sim_channel_pay_test {

// Collects the keys in the object's own order. The expected lists in this file are not
// alphabetical, so the comparisons hold only while Json keeps keys in insertion order.
QStringList keysOf(const Json &object)
{
    QStringList keys;
    for (const auto &item : object.items())
        keys.append(QString::fromStdString(item.key()));
    return keys;
}

// Takes one text from each row. A row without the key still adds an entry, so the list is as long
// as the row count and an unexpected row cannot go unnoticed.
QStringList textsOf(const QList<Json> &rows, const char *key)
{
    QStringList texts;
    for (const Json &row : rows)
        texts.append(PosJson::toQString(row.value(key, Json())));
    return texts;
}

// The admin route answers with one Json array, while the client helpers give a QList. This copies
// the array's elements over so that both kinds can be compared by the same code.
QStringList textsOf(const Json &rows, const char *key)
{
    QList<Json> list;
    for (const Json &row : rows)
        list.append(row);
    return textsOf(list, key);
}

// The status query goes to its path as it is, without "/query-list"; its
// data is a list.
ApiResponse<QList<Json>> statusQuery(const Json &body)
{
    const auto reply = postThroughClient(QStringLiteral("payment/channel-pay-status-query"), body);
    // Code and message are carried over unchanged, and data starts out absent. A refusal without
    // data therefore stays distinguishable from a successful answer with an empty list.
    ApiResponse<QList<Json>> list{reply.code, reply.message, std::nullopt};
    if (reply.data) {
        QList<Json> rows;
        for (const Json &row : reply.data->value("data", Json::array()))
            rows.append(row);
        list.data = rows;
    }
    return list;
}

// A command as the terminal writes it: its 21 keys in their order.
Json command(const char *buzTrxID, double payAmount = 10.0)
{
    // The total is the tender plus the surcharge of 0.5: a payAmount of 10.0 gives an amount of
    // 10.5, and -8.5 gives -8.0. The two always differ, so a test can tell which of them the
    // simulator used. The reference fills both posRefId and buzTrxID.
    return Json{{"deptCode", "D001"},     {"orderNo", "O-1"},
                {"orderVersion", "1"},    {"opName", "cashier1"},
                {"machineID", "T1"},      {"amount", payAmount + 0.5},
                {"payAmount", payAmount}, {"cashOut", 0},
                {"surcharge", 0.5},       {"tips", 0},
                {"channel", "supay"},     {"posRefId", buzTrxID},
                {"sessionID", "S-1"},     {"originalOrderNo", ""},
                {"specialCharge", 0},     {"linkToDevice", 5},
                {"eftPosType", 0},        {"isNewRequest", "1"},
                {"buzTrxID", buzTrxID},   {"originalBuzTrxID", ""},
                {"refundOrderNo", ""}};
}

// An uploaded activity as the push sends it.
Json activity(const char *buzTrxID, const char *orderNo, const char *channel, int status,
              Json extra = Json::object())
{
    // By default each activity gets a channelTrxId made from its own reference, such as CT-A-1 for
    // A-1. Tests that need several activities under one channel transaction must set the same id
    // through extra.
    Json row{{"buzTrxID", buzTrxID},
             {"deptCode", "D001"},
             {"orderNo", orderNo},
             {"orderVersion", "1"},
             {"machineID", "T1"},
             {"amount", 10.0},
             {"realAmount", 10.0},
             {"surcharge", 0.0},
             {"specialCharge", 0.0},
             {"tips", 0.0},
             {"cashOut", 0.0},
             {"channel", channel},
             {"currency", "AUD"},
             {"channelTrxId", QStringLiteral("CT-%1").arg(buzTrxID)},
             {"originalOrderNo", nullptr},
             {"paymentTime", "2024-05-01T01:00:00.000Z"},
             {"linkToDevice", 1},
             {"status", status},
             {"syncStatus", 1}};
    // Applied last, so an extra field replaces the default of the same name. A key the default row
    // lacks, such as originalChannelTrxId, is added at the end.
    for (const auto &[key, value] : extra.items())
        row[key] = value;
    return row;
}

// An uploaded terminal transaction, succeeded unless extra says otherwise. It belongs to the
// activity whose buzTrxID equals its transactionId, which is a Json rather than a text so that a
// test can also send null.
Json transaction(const char *requestID, Json transactionId, const char *machineID,
                 Json extra = Json::object())
{
    Json row{{"requestID", requestID},
             {"deptCode", "D001"},
             {"transactionId", std::move(transactionId)},
             {"payStatus", 2},
             {"isRefund", 0},
             {"baseAmount", 10.0},
             {"transactionAmount", 10.0},
             {"tipAmount", 0.0},
             {"surcharge", 0.0},
             {"channelTrxId", "CT-1"},
             {"resultText", "approved"},
             {"channel", "Tyro"},
             {"machineID", machineID},
             {"syncStatus", 1}};
    for (const auto &[key, value] : extra.items())
        row[key] = value;
    return row;
}

// Adds two ways of sending to the two-department fixture: upload stores a row through the client
// and expects success, while raw builds the request itself and leaves the judgement to the test.
class CloudSimChannelPayTest : public CloudSimTwoDeptsFixture {
protected:
    // A failed ASSERT returns from this method only. The test then carries on with the row
    // missing, so the first failure reported is the one to look at.
    void upload(const char *resource, const Json &row)
    {
        const auto reply = postThroughClient(QString::fromLatin1(resource), row);
        ASSERT_EQ(reply.code, QStringLiteral("1000")) << reply.message.toStdString();
    }

    // A request as sent, for the bodies and queries the client cannot send.
    CloudSimProcess::Reply raw(const QByteArray &method, const QString &path,
                               const QByteArray &body = {})
    {
        // These headers are written here and name department D001 whatever useDepartment has
        // chosen, so a raw request always speaks for D001.
        return sim().request(method, path, body,
                             {{"MerchantId", sim().merchant().toUtf8()}, {"BranchId", "D001"}});
    }
};

// The reference, buzTrxID, identifies an attempt. Repeating it with the same amount answers with
// the stored attempt and isNewRequest false, repeating it with another amount is refused, and
// neither adds a row.
TEST_F(CloudSimChannelPayTest, AChannelPaymentKeepsOneAttemptPerReference)
{
    Json otherAmount = command("B-1", 12.0);
    // Differs from a good command only in the type of isNewRequest, which command writes as the
    // text "1". B-2 is refused for it and so must be absent from the stored attempts at the end.
    Json numberFlag = command("B-2");
    numberFlag["isNewRequest"] = 1;
    Json noReference = command("");
    struct Case {
        const char *name;
        Json body;
        QString code;
        bool isNewRequest;
        QString redirectUrl;
    };
    // In order: each step sees what the earlier ones left.
    const Case cases[] = {
        {"a first command", command("B-1"), QStringLiteral("1000"), true,
         QStringLiteral("/pay/channel/B-1")},
        {"the same command again", command("B-1"), QStringLiteral("1000"), false,
         QStringLiteral("/pay/channel/B-1")},
        {"the reference with another amount", otherAmount, QStringLiteral("1001"), false, {}},
        {"a reference holding a blank and a slash", command("B 3/4"), QStringLiteral("1000"), true,
         QStringLiteral("/pay/channel/B%203%2F4")},
        {"the flag as the number 1", numberFlag, QStringLiteral("1001"), false, {}},
        {"no reference", noReference, QStringLiteral("1001"), false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = postThroughClient(QStringLiteral("payment/channel-pay"), c.body);
        ASSERT_EQ(reply.code, c.code) << reply.message.toStdString();
        // A refused command needs only a message for the cashier's side to show. Its data is not
        // looked at, and the checks below would fail without it.
        if (c.code != u"1000") {
            EXPECT_FALSE(reply.message.isEmpty());
            continue;
        }
        ASSERT_TRUE(reply.data);
        EXPECT_EQ(keysOf(*reply.data),
                  (QStringList{"buzTrxID", "orderNo", "orderVersion", "codeUrl", "qrCode",
                               "redirectUrl", "isNewRequest"}));
        // The answer's flag is a real boolean, unlike the text "1" in the request, and it tells
        // whether this call created the attempt.
        EXPECT_EQ(reply.data->at("isNewRequest"), Json(c.isNewRequest));
        EXPECT_EQ(reply.data->at("buzTrxID"), c.body.at("buzTrxID"));
        EXPECT_EQ(reply.data->at("orderNo"), Json("O-1"));
        EXPECT_EQ(PosJson::toQString(reply.data->at("redirectUrl")), c.redirectUrl);
    }
    // Three of the six commands succeed, but one of them is the repeat of B-1, so two rows remain,
    // in the order they were created.
    const Json attempts = sim().admin("GET", QStringLiteral("rows/eft-channel-pays"));
    EXPECT_EQ(textsOf(attempts, "buzTrxID"), (QStringList{"B-1", "B 3/4"}));
    // The refused repeat left the first attempt as it was.
    EXPECT_EQ(attempts[0].at("payAmount"), Json(10.0));
    EXPECT_EQ(attempts[0].at("status"), Json(1));

    // The body is valid JSON but an array. The refusal is read from the envelope's code, and the
    // HTTP status is not checked.
    const auto notAnObject = raw("POST", QStringLiteral("/api/payment/channel-pay"), "[1]");
    EXPECT_EQ(notAnObject.json().value("code", Json()), Json("1001"));
}

// The answer joins two sources: attempts made by channel-pay, which come first, and activities
// uploaded by terminals, which follow in upload order.
TEST_F(CloudSimChannelPayTest, TheStatusQueryListsTheAttemptsAndUploadedActivitiesOfTheOrder)
{
    ASSERT_EQ(postThroughClient(QStringLiteral("payment/channel-pay"), command("B-1")).code,
              QStringLiteral("1000"));
    // The admin route finishes the cloud's attempt.
    sim().admin("PATCH", QStringLiteral("rows/eft-channel-pays/B-1"),
                Json{{"status", 2}, {"channelTrxId", "GW-1"}});
    // A-1 is the plain row. A-2 differs from it in channel, A-3 in version, A-4 in till, A-5 in
    // order and A-6 in department, so dropping any one of those filters brings in a row the
    // expected lists do not have.
    upload("payment/add-activity", activity("A-1", "O-1", "Tyro", 2));
    upload("payment/add-activity", activity("A-2", "O-1", "eftpos", 3));
    upload("payment/add-activity", activity("A-3", "O-1", "Tyro", 1, Json{{"orderVersion", "2"}}));
    upload("payment/add-activity", activity("A-4", "O-1", "Tyro", 2, Json{{"machineID", "T2"}}));
    upload("payment/add-activity", activity("A-5", "O-2", "Tyro", 2));
    upload("payment/add-activity", activity("A-6", "O-1", "Tyro", 2, Json{{"deptCode", "D002"}}));
    // A terminal's activity under the attempt's reference is listed once.
    upload("payment/add-activity", activity("B-1", "O-1", "supay", 1, Json{{"linkToDevice", 5}}));

    // Builds the full query and then lays the changes over it. A null version, channel, reference
    // or link type leaves that filter out, while a null department falls back to the caller's own.
    const auto query = [](Json change) {
        Json q{{"orderNo", "O-1"},       {"orderVersion", nullptr}, {"channel", nullptr},
               {"machineID", "T1"},      {"buzTrxID", nullptr},     {"deptCode", "D001"},
               {"linkToDevice", nullptr}};
        for (const auto &[key, value] : change.items())
            q[key] = value;
        return q;
    };
    struct Case {
        const char *name;
        Json body;
        QStringList ids;
    };
    // The channel text is split at commas and the parts are not trimmed. "Tyro,eftpos" finds A-1,
    // A-2 and A-3, but "Tyro, eftpos" looks for " eftpos" with its leading blank and so misses
    // A-2. B-1 is in neither list because its channel is supay. The link type 5 finds only B-1,
    // since the other activities are built with 1.
    const Case cases[] = {
        {"the order on the till", query({}), {"B-1", "A-1", "A-2", "A-3"}},
        {"one version", query(Json{{"orderVersion", "2"}}), {"A-3"}},
        {"two channels", query(Json{{"channel", "Tyro,eftpos"}}), {"A-1", "A-2", "A-3"}},
        {"a blank after the comma", query(Json{{"channel", "Tyro, eftpos"}}), {"A-1", "A-3"}},
        {"one link type", query(Json{{"linkToDevice", 5}}), {"B-1"}},
        {"one reference", query(Json{{"buzTrxID", "A-2"}}), {"A-2"}},
        {"another till", query(Json{{"machineID", "T2"}}), {"A-4"}},
        {"the caller's department when none is named",
         query(Json{{"deptCode", nullptr}}),
         {"B-1", "A-1", "A-2", "A-3"}},
        {"another department", query(Json{{"deptCode", "D002"}}), {"A-6"}},
        {"an order without payments", query(Json{{"orderNo", "O-9"}}), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = statusQuery(c.body);
        ASSERT_EQ(reply.code, QStringLiteral("1000")) << reply.message.toStdString();
        ASSERT_TRUE(reply.data);
        // Compares order as well as content, so a change in how the two sources are joined fails
        // here even when the same rows are listed.
        EXPECT_EQ(textsOf(*reply.data, "buzTrxID"), c.ids);
    }

    const auto all = statusQuery(query({}));
    ASSERT_EQ(all.data->size(), 4);
    const Json &attempt = all.data->at(0);
    EXPECT_EQ(keysOf(attempt),
              (QStringList{"linkToDevice", "status", "channelTrxId", "buzTrxID", "amount",
                           "surcharge", "tips", "cashOut", "specialCharge"}));
    // The activity uploaded under B-1 has status 1 and channelTrxId CT-B-1. Seeing 2 and GW-1
    // instead shows that the attempt's row is the one kept when both sources hold the same
    // reference.
    EXPECT_EQ(attempt.at("status"), Json(2));
    EXPECT_EQ(attempt.at("channelTrxId"), Json("GW-1"));
    // The tender's amount, as a terminal's activity gives it, not the total.
    EXPECT_EQ(attempt.at("amount"), Json(10.0));
    EXPECT_EQ(attempt.at("surcharge"), Json(0.5));
    // Position 2 is A-2, the failed payment. The status query lists payments in any state and
    // leaves it to the caller to read the status.
    EXPECT_EQ(all.data->at(2).at("status"), Json(3));
    EXPECT_EQ(all.data->at(1).at("channelTrxId"), Json("CT-A-1"));

    // Leaving the order out is an error, whereas the unknown order O-9 above is a success with an
    // empty list.
    const auto noOrder = statusQuery(query(Json{{"orderNo", nullptr}}));
    EXPECT_EQ(noOrder.code, QStringLiteral("1001"));
}

// A pairing is looked up by two values together, the till's machineID and posType, which is
// matched with the row's eftposType. Each row has its own address, so the address in the answer
// tells which row was found.
TEST_F(CloudSimChannelPayTest, ThePairedTerminalIsFoundByTheDecodedTillAndType)
{
    const Json pair{{"integratedReceipt", true}, {"integratedSurcharge", nullptr},
                    {"eftEnvironment", 1},       {"pairStatusDesc", "paired"},
                    {"isSelfDivice", 0},         {"machineType", 1},
                    {"machineID", "T 1&x"},      {"eftPosAddress", "10.0.0.5"},
                    {"eftPort", 8080},           {"autoAddress", nullptr},
                    {"eftposType", 11}};
    Json plain = pair;
    plain["machineID"] = "T 1";
    plain["eftPosAddress"] = "10.0.0.6";
    // A plus, a slash and a percent each have a meaning of their own in URLs, so this till is
    // found only if the client encodes them and the simulator decodes them exactly once.
    Json signs = pair;
    signs["machineID"] = "A+B/1%";
    signs["eftposType"] = 1;
    signs["eftPosAddress"] = "10.0.0.7";
    sim().admin("POST", QStringLiteral("rows/eft-machines"), Json::array({pair, plain, signs}));

    struct ClientCase {
        const char *name;
        QString machineID;
        QString posType;
        QString address; // empty: "1001"
    };
    const ClientCase clientCases[] = {
        {"a till holding a blank and an ampersand", QStringLiteral("T 1&x"), QStringLiteral("11"),
         QStringLiteral("10.0.0.5")},
        {"a till holding a plus, a slash and a percent", QStringLiteral("A+B/1%"),
         QStringLiteral("1"), QStringLiteral("10.0.0.7")},
        {"a type not paired with the till", QStringLiteral("T 1&x"), QStringLiteral("1"), {}},
        {"an unknown till", QStringLiteral("T 9"), QStringLiteral("11"), {}},
        {"a type that is no number", QStringLiteral("T 1"), QStringLiteral("eleven"), {}},
    };
    for (const ClientCase &c : clientCases) {
        SCOPED_TRACE(c.name);
        // The query is a parameter taken by value and the lambda captures nothing. A coroutine
        // keeps its parameters in its own frame, while captures would live in the lambda object.
        // The provider is a local for the same reason: it must last until the inner task has
        // finished.
        auto task = [](QueryParameters query) -> QCoro::Task<ApiResponse<Json>> {
            RestfulDataProvider provider(ProviderTypes::cloud);
            // The reader hands the data back unchanged, so the key check further down sees what
            // the simulator sent and not a record's view of it.
            auto inner = provider.commonGetAsync<Json>(
                QStringLiteral("/api/eft/eftMachine"), [](const Json &data) { return data; },
                std::move(query));
            co_return co_await inner;
        };
        const QueryParameters query{{QStringLiteral("machineID"), c.machineID},
                                    {QStringLiteral("posType"), c.posType}};
        const auto reply = awaitTask(task(query));
        if (c.address.isEmpty()) {
            EXPECT_EQ(reply.code, QStringLiteral("1001"));
            EXPECT_FALSE(reply.data);
            continue;
        }
        ASSERT_EQ(reply.code, QStringLiteral("1000")) << reply.message.toStdString();
        EXPECT_EQ(PosJson::toQString(reply.data->at("eftPosAddress")), c.address);
        EXPECT_EQ(PosJson::toQString(reply.data->at("machineID")), c.machineID);
        // All the keys of the posted row come back in the same order, including those whose value
        // was null.
        EXPECT_EQ(keysOf(*reply.data), keysOf(pair));
    }

    struct RawCase {
        const char *name;
        const char *query;
        QString address;
    };
    // The first query is read as machineID "T 1", a stray x and posType 11, which is the plain
    // till's pairing. The others leave out one or both of the required values and are refused.
    const RawCase rawCases[] = {
        // Sent without encoding, the ampersand ends the till's id.
        {"an unencoded ampersand", "machineID=T%201&x&posType=11", QStringLiteral("10.0.0.6")},
        {"no type", "machineID=T%201", {}},
        {"no till", "posType=11", {}},
        {"no query at all", "", {}},
    };
    for (const RawCase &c : rawCases) {
        SCOPED_TRACE(c.name);
        const QString query = QString::fromLatin1(c.query);
        // The question mark is added only when there is a query, so the last case asks for the
        // bare path.
        const Json envelope =
            raw("GET", QStringLiteral("/api/eft/eftMachine") +
                           (query.isEmpty() ? QString() : QLatin1Char('?') + query))
                .json();
        if (c.address.isEmpty()) {
            EXPECT_EQ(envelope.value("code", Json()), Json("1001"));
            continue;
        }
        ASSERT_EQ(envelope.value("code", Json()), Json("1000"));
        EXPECT_EQ(PosJson::toQString(envelope.at("data").at("eftPosAddress")), c.address);
    }
}

// The answer takes the order of the named payment, keeps that order's succeeded activities in the
// same department and channel, and sums them per channelTrxId.
TEST_F(CloudSimChannelPayTest, RefundGroupsSumTheSucceededActivitiesOfThePaidOrder)
{
    // P-1 and P-2 share CT-1 and form one group. P-4, which failed, and P-7, in the other
    // department, carry CT-1 as well: counting either of them would raise the group's amount from
    // 15.0 to 25.0.
    upload("payment/add-activity",
           activity("P-1", "O-1", "Tyro", 2,
                    Json{{"channelTrxId", "CT-1"}, {"surcharge", 0.1}, {"realAmount", 10.1}}));
    upload("payment/add-activity", activity("P-2", "O-1", "Tyro", 2,
                                            Json{{"channelTrxId", "CT-1"},
                                                 {"amount", 5.0},
                                                 {"surcharge", 0.2},
                                                 {"realAmount", 5.2}}));
    upload("payment/add-activity",
           activity("P-3", "O-1", "Tyro", 2, Json{{"channelTrxId", "CT-2"}, {"currency", "NZD"}}));
    upload("payment/add-activity",
           activity("P-4", "O-1", "Tyro", 3, Json{{"channelTrxId", "CT-1"}}));
    upload("payment/add-activity",
           activity("P-5", "O-1", "Adyen", 2, Json{{"channelTrxId", "CT-9"}}));
    upload("payment/add-activity",
           activity("P-6", "O-2", "Tyro", 2,
                    Json{{"channelTrxId", "CT-3"}, {"originalOrderNo", "INV-9"}}));
    upload("payment/add-activity",
           activity("P-7", "O-1", "Tyro", 2, Json{{"channelTrxId", "CT-1"}, {"deptCode", "D002"}}));
    upload("payment/add-activity", activity("P-8", "O-3", "Tyro", 1));
    // Only a succeeded transaction with an id names the group's result text.
    upload("payment/add-transaction",
           transaction("R-0", "P-4", "T1", Json{{"payStatus", 3}, {"resultText", "declined"}}));
    upload("payment/add-transaction",
           transaction("R-1", "P-1", "T1", Json{{"resultText", "RT-1"}}));
    upload("payment/add-transaction",
           transaction("R-2", "", "T1", Json{{"channelTrxId", "CT-2"}, {"resultText", "none"}}));

    // Despite its key, orderNo holds the reference of a payment, such as P-2, and not an order
    // number. The simulator finds the order through that payment.
    const auto query = [](Json dept, const char *channel, Json paid) {
        return Json{{"deptCode", std::move(dept)},
                    {"channel", channel},
                    {"orderNo", std::move(paid)},
                    {"originalBuzTrxID", nullptr}};
    };
    struct Case {
        const char *name;
        Json body;
        QStringList channelTrxIds;
    };
    // A payment that is unknown, unfinished, failed or under another channel gives success with an
    // empty list, not an error. P-2 leads to both groups of its order although its own
    // channelTrxId is only CT-1.
    const Case cases[] = {
        {"a payment of an order paid in three parts",
         query("D001", "Tyro", "P-2"),
         {"CT-1", "CT-2"}},
        {"the payment under another channel", query("D001", "Adyen", "P-1"), {}},
        {"a failed payment", query("D001", "Tyro", "P-4"), {}},
        {"an unfinished payment", query("D001", "Tyro", "P-8"), {}},
        {"an unknown payment", query("D001", "Tyro", "P-0"), {}},
        {"the other channel of the order", query("D001", "Adyen", "P-5"), {"CT-9"}},
        {"another department", query("D002", "Tyro", "P-7"), {"CT-1"}},
        {"the caller's department when none is named", query(nullptr, "Tyro", "P-6"), {"CT-3"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = listThroughClient(QStringLiteral("payment/to-refund-activity"), c.body);
        ASSERT_EQ(reply.code, QStringLiteral("1000")) << reply.message.toStdString();
        ASSERT_TRUE(reply.data);
        EXPECT_EQ(textsOf(*reply.data, "channelTrxId"), c.channelTrxIds);
    }

    const auto groups = listThroughClient(QStringLiteral("payment/to-refund-activity"),
                                          query("D001", "Tyro", "P-1"));
    ASSERT_EQ(groups.data->size(), 2);
    const Json &paid = groups.data->at(0);
    EXPECT_EQ(keysOf(paid),
              (QStringList{"deptCode", "originalOrderNo", "channelTrxId", "resultText", "amount",
                           "surcharge", "tips", "realAmount", "channel", "currency"}));
    // Summed exactly: 0.1 + 0.2 is 0.3 here, not 0.30000000000000004.
    EXPECT_EQ(paid.at("amount"), Json(15.0));
    // Json compares these numbers exactly, so a sum made by adding doubles would fail. The real
    // amounts are 10.1 and 5.2, which must give 15.3.
    EXPECT_EQ(paid.at("surcharge"), Json(0.3));
    EXPECT_EQ(paid.at("realAmount"), Json(15.3));
    EXPECT_EQ(paid.at("resultText"), Json("RT-1"));
    // P-1 was uploaded with a null originalOrderNo, so its group reports the order's own number.
    // P-6 has INV-9 there, and the check further down expects that value instead of O-2.
    EXPECT_EQ(paid.at("originalOrderNo"), Json("O-1"));
    EXPECT_EQ(paid.at("deptCode"), Json("D001"));
    const Json &other = groups.data->at(1);
    EXPECT_EQ(other.at("currency"), Json("NZD"));
    // R-2 carries CT-2 but names no payment, so sharing the channel's id alone does not lend its
    // text to this group.
    EXPECT_TRUE(other.at("resultText").is_null());

    const auto original = listThroughClient(QStringLiteral("payment/to-refund-activity"),
                                            query("D001", "Tyro", "P-6"));
    ASSERT_EQ(original.data->size(), 1);
    EXPECT_EQ(original.data->at(0).at("originalOrderNo"), Json("INV-9"));

    // A missing payment reference is an error, unlike the unknown reference P-0 above, which gives
    // an empty list.
    for (const Json &paidId : {Json(nullptr), Json("")}) {
        SCOPED_TRACE(paidId.dump());
        EXPECT_EQ(listThroughClient(QStringLiteral("payment/to-refund-activity"),
                                    query("D001", "Tyro", paidId))
                      .code,
                  QStringLiteral("1001"));
    }
}

// Two rules are tested on the same rows: the refund groups show what is left of each channel
// transaction, and channel-pay refuses a refund larger than that.
TEST_F(CloudSimChannelPayTest, RefundsAreNettedFromTheirTransactionAndNoRefundGoesBeyondIt)
{
    upload("payment/add-activity", activity("P-1", "O-1", "supay", 2, Json{{"channelTrxId", "CT-1"}}));
    upload("payment/add-activity", activity("P-2", "O-1", "supay", 2, Json{{"channelTrxId", "CT-2"}}));
    // A refund is an activity of its own order, RO-1, with negative amounts. It is tied to the
    // payment by originalChannelTrxId, while its own channelTrxId stays the default, such as
    // CT-RF-1.
    const auto refund = [](const char *id, double amount, int status, const char *original) {
        return activity(id, "RO-1", "supay", status,
                        Json{{"amount", amount}, {"realAmount", amount}, {"originalChannelTrxId", original},
                             {"originalOrderNo", "O-1"}});
    };
    // CT-1 keeps 10.0 - 4.0 = 6.0, since RF-2 failed, and CT-2 keeps 10.0 - 1.5 = 8.5.
    upload("payment/add-activity", refund("RF-1", -4.0, 2, "CT-1"));
    upload("payment/add-activity", refund("RF-2", -5.0, 3, "CT-1"));
    upload("payment/add-activity", refund("RF-3", -1.5, 2, "CT-2"));
    const auto groups = listThroughClient(
        QStringLiteral("payment/to-refund-activity"),
        Json{{"deptCode", "D001"}, {"channel", "supay"}, {"orderNo", "P-1"}, {"originalBuzTrxID", nullptr}});
    ASSERT_TRUE(groups.data);
    ASSERT_EQ(groups.data->size(), 2);
    EXPECT_EQ(groups.data->at(0).at("channelTrxId"), Json("CT-1"));
    EXPECT_EQ(groups.data->at(0).at("amount"), Json(6.0)) << "the failed refund does not count";
    EXPECT_EQ(groups.data->at(0).at("realAmount"), Json(6.0));
    EXPECT_EQ(groups.data->at(1).at("amount"), Json(8.5));

    struct Case {
        const char *name;
        double payAmount;
        const char *named;
        QString code;
    };
    // Without a named transaction the limit is the largest single remainder, 8.5, and not the sum
    // of 14.5. With CT-1 named it is 6.0. The limit applies to payAmount: for -8.51 the command's
    // total is -8.01, which would still fit within 8.5. A positive amount is not limited, so 50.0
    // passes although neither payment was that large.
    const Case cases[] = {
        {"above the most any transaction has left", -8.51, "", QStringLiteral("1001")},
        {"all the most refundable has left", -8.5, "", QStringLiteral("1000")},
        {"above what the named one has left", -6.01, "CT-1", QStringLiteral("1001")},
        {"exactly what the named one has left", -6.0, "CT-1", QStringLiteral("1000")},
        {"a payment is not a refund", 50.0, "", QStringLiteral("1000")},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new reference, B-R1 to B-R5. With a shared one, a later case would be
        // judged as a repeat with another amount and not by the refund limit.
        const std::string key = "B-R" + std::to_string(++n);
        Json body = command(key.c_str(), c.payAmount);
        body["originalBuzTrxID"] = "P-1";
        // This key is not among those command writes, so it is added to the body here.
        body["originalChannelTrxId"] = c.named;
        const auto reply = postThroughClient(QStringLiteral("payment/channel-pay"), body);
        EXPECT_EQ(reply.code, c.code) << reply.message.toStdString();
        if (c.code != QStringLiteral("1000")) {
            // Code 1001 also stands for other refusals, so the text makes sure that this one came
            // from the balance check.
            EXPECT_THAT(reply.message.toStdString(), ::testing::HasSubstr("balance:"));
        }
    }
}

// Rows are chosen by their transactionId, which must equal the query's buzTrxID, then by till if
// one is given, and by the caller's department.
TEST_F(CloudSimChannelPayTest, OrderTransactionsAreThoseOfThePaymentAndTill)
{
    upload("payment/add-transaction", transaction("R-1", "P-1", "T1"));
    upload("payment/add-transaction", transaction("R-2", "P-1", "T2"));
    upload("payment/add-transaction", transaction("R-3", "P-2", "T1"));
    // R-4 has a null transactionId. The case without a payment id expects an empty list, so a null
    // in the query must not be matched with the null in this row.
    upload("payment/add-transaction", transaction("R-4", nullptr, "T1"));
    upload("payment/add-transaction", transaction("R-5", "", "T1"));
    upload("payment/add-transaction", transaction("R-6", "P-1", "T1", Json{{"deptCode", "D002"}}));
    // Uploaded again after a lost answer: still one row.
    upload("payment/add-transaction", transaction("R-1", "P-1", "T1"));

    // The query has no department field, so the department can come only from the caller's
    // request.
    const auto query = [](Json machineID, Json buzTrxID) {
        return Json{
            {"orderCode", nullptr}, {"sessionID", nullptr}, {"machineID", std::move(machineID)},
            {"billDate", nullptr},  {"orderNo", nullptr},   {"buzTrxID", std::move(buzTrxID)}};
    };
    struct Case {
        const char *name;
        Json body;
        QStringList requestIDs;
    };
    const Case cases[] = {
        {"the payment on its till", query("T1", "P-1"), {"R-1"}},
        {"the payment on any till", query(nullptr, "P-1"), {"R-1", "R-2"}},
        {"the payment on a till that did not take it", query("T2", "P-2"), {}},
        {"an empty payment id", query("T1", ""), {}},
        {"no payment id", query(nullptr, nullptr), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = listThroughClient(QStringLiteral("payment/order-transactions"), c.body,
                                             readWith<ChannelPaymentTransaction>());
        ASSERT_EQ(reply.code, QStringLiteral("1000")) << reply.message.toStdString();
        ASSERT_TRUE(reply.data);
        EXPECT_EQ(textsOf(*reply.data, "requestID"), c.requestIDs);
    }
    // The same question now finds only R-6. Nothing in the body changed, so the switch of
    // department alone decides between R-6 and the rows of D001.
    useDepartment(QStringLiteral("D002"));
    EXPECT_EQ(textsOf(*listThroughClient(QStringLiteral("payment/order-transactions"),
                                         query(nullptr, "P-1"))
                           .data,
                      "requestID"),
              QStringList{"R-6"});

    // The path spells out "/query-list" because raw sends it exactly as given, whereas the calls
    // through listThroughClient leave it out.
    const auto notAnObject =
        raw("POST", QStringLiteral("/api/payment/order-transactions/query-list"), "\"P-1\"");
    EXPECT_EQ(notAnObject.json().value("code", Json()), Json("1001"));
}

// What a terminal uploads comes back through the reads as its own records read it.
TEST_F(CloudSimChannelPayTest, UploadedRowsReadBackThroughTheTerminalsRecords)
{
    // The row goes through the terminal's own record before it is sent. If toJson dropped or
    // renamed the order, till or department, the query below would no longer find it.
    ChannelPaymentActivity sent =
        ChannelPaymentActivity::fromJson(activity("A-1", "O-1", "Tyro", 2));
    upload("payment/add-activity", sent.toJson());
    // The filters not needed here are left out altogether, which has the same effect as the nulls
    // sent in the status query test.
    const auto statuses =
        statusQuery(Json{{"orderNo", "O-1"}, {"machineID", "T1"}, {"deptCode", "D001"}});
    ASSERT_EQ(statuses.code, QStringLiteral("1000"));
    ASSERT_EQ(statuses.data->size(), 1);
    EXPECT_EQ(statuses.data->first().at("channelTrxId"), Json("CT-A-1"));
    EXPECT_EQ(statuses.data->first().at("status"), Json(2));
}

} // namespace cloud_sim_channel_pay_test
} // namespace
