/*
 * Takes bill numbers from a node through a client SequenceService and through raw HTTP posts, then
 * compares the answers with the counter table in the database. The fixture runs the node in the
 * test process. Pointing the options at that node turns a local service into a client, while the
 * raw posts leave the options alone and show the status, headers and body of the route. The
 * parameterized test at the end starts many calls before awaiting their answers, and checks that
 * numbers stay unique whether clients share a counter or have one each.
 */
#include "api_server/data_service_api_handler.h"
#include "plugin_infrastructure/dataservices/data_service_fixture.h"
#include "services/sequence/service/sequence_api_handler.h"
#include "services/sequence/service/sequence_service.h"
#include "support/loopback_node.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

// The date shows up in the expected numbers as yyMMdd, so 20 December 2026 gives the 261220 in
// SO-261220-C1001. Changing it means changing the expected strings too.
const QDateTime kHandlerDecember20(QDate(2026, 12, 20), QTime(10, 15), Qt::LocalTime);

// One process is the node and its client terminals: the node numbers from
// its own database, the clients ask it over loopback.
class SequenceApiHandlerTest : public DataServiceFixture {
protected:
    // The base fixture goes first because the options and the database come from it. The sequence
    // service is registered before the node starts, so no request can arrive while it is still
    // absent.
    void SetUp() override
    {
        DataServiceFixture::SetUp();
        options().merchantID = QStringLiteral("M1");
        options().deptCode = QStringLiteral("D1");
        ServiceLocator::put<SequenceService>(std::make_shared<SequenceService>());
        m_node.start(
            {std::make_shared<DataServiceApiHandler>(), std::make_shared<SequenceApiHandler>()});
    }

    // The flag ends up both in the number and in the counter's key: C1 gives SO-261220-C1001 and
    // the row 12202026D001C1. A different flag therefore counts on its own row.
    static BillNumberRequest request(const QString &flag, const QString &billCode = "1220")
    {
        BillNumberRequest r;
        r.billCode = billCode;
        r.billDate = kHandlerDecember20;
        r.deptCode = QStringLiteral("D001");
        r.machineSimpleFlag = flag;
        r.option = true;
        return r;
    }

    // Reads the table directly instead of through the service, so a test sees what was really
    // stored. The ordering by itemCode lets results with several rows be compared as plain arrays.
    Json counters() const
    {
        return sqliteCli(dbFile(), QStringLiteral("SELECT itemCode, nowNumber, syncStatus FROM "
                                                  "gy_billbumber ORDER BY itemCode"));
    }

    LoopbackNode m_node;
};

// The tasks are taken by value, so the coroutine owns them for as long as it is suspended. QCoro
// tasks start running when they are created, so awaiting them one after another only gathers
// results and does not serialize the calls. The answers keep the order of the tasks.
QCoro::Task<QList<ApiResponse<BillNumberResult>>>
collect(std::vector<QCoro::Task<ApiResponse<BillNumberResult>>> tasks)
{
    QList<ApiResponse<BillNumberResult>> answers;
    for (auto &task : tasks)
        answers.append(co_await std::move(task));
    co_return answers;
}

TEST_F(SequenceApiHandlerTest, AClientTerminalGetsNumbersFromTheNode)
{
    // Must come before the calls below, which would otherwise not go through the node.
    m_node.useAsRemote(options());
    SequenceService sequence;
    for (const char *expected : {"SO-261220-C1001", "SO-261220-C1002"}) {
        const ApiResponse<BillNumberResult> answer =
            awaitTask(sequence.getBillNumberResult(request("C1")));
        ASSERT_EQ(answer.code, "1000") << answer.message.toStdString();
        EXPECT_EQ(answer.data->billNumberCode, expected);
        EXPECT_EQ(answer.data->billId, 0);
    }
    // nowNumber holds the next number to hand out: after 1 and 2 were taken it stands at 3. A
    // single row also shows that both calls used the same counter.
    EXPECT_EQ(counters(), Json::parse(R"([{"itemCode":"12202026D001C1","nowNumber":3,)"
                                      R"("syncStatus":1}])"));
}

TEST_F(SequenceApiHandlerTest, TheRouteAnswersTheEnvelopeWithoutCaching)
{
    const LoopbackNode::Answer answer =
        m_node.send("POST", "/api/data/billNumber", LoopbackNode::shopHeaders(),
                    PosJson::dumpUtf8(request("C1").toJson()));
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.header("Cache-Control"), "no-store");
    EXPECT_TRUE(answer.header("Content-Type").startsWith("application/json"));
    EXPECT_EQ(answer.json(), Json::parse(R"({"code":"1000","message":"success","data":)"
                                         R"({"billId":0,"billNumberCode":"SO-261220-C1001",)"
                                         R"("clientID":null}})"));
}

TEST_F(SequenceApiHandlerTest, AGeneratorFailureIsAnEnvelopeAndABadBodyA500)
{
    // An unknown bill code is a business failure: the HTTP status stays 200 and the envelope
    // carries code 1001.
    const LoopbackNode::Answer unknown =
        m_node.send("POST", "/api/data/billNumber", LoopbackNode::shopHeaders(),
                    PosJson::dumpUtf8(request("C1", "7777").toJson()));
    EXPECT_EQ(unknown.status, 200);
    EXPECT_EQ(unknown.json().at("code"), "1001");
    EXPECT_EQ(unknown.json().at("message"), "bill code not exits");

    // The first body does not parse at all. The second is valid JSON, but its billDate is a number
    // and cannot be read as a date.
    for (const QByteArray &body : {QByteArray("not json"), QByteArray(R"({"billDate":5})")}) {
        const LoopbackNode::Answer bad =
            m_node.send("POST", "/api/data/billNumber", LoopbackNode::shopHeaders(), body);
        EXPECT_EQ(bad.status, 500) << body.toStdString();
    }
    // None of the failed requests may leave a counter row behind.
    EXPECT_EQ(counters(), Json::array());
}

TEST_F(SequenceApiHandlerTest, NoNumberWithoutTheNodeCredential)
{
    // Relies on shopHeaders() putting the credential first: index 0 is overwritten in one copy and
    // removed from the other. If that order changed, the test would alter some other header.
    RequestHeaders wrong = LoopbackNode::shopHeaders();
    wrong[0].second = QStringLiteral("not-the-shop-credential-00000000");
    RequestHeaders none = LoopbackNode::shopHeaders();
    none.removeFirst();
    for (const RequestHeaders &headers : {wrong, none}) {
        const LoopbackNode::Answer answer = m_node.send("POST", "/api/data/billNumber", headers,
                                                        PosJson::dumpUtf8(request("C1").toJson()));
        EXPECT_EQ(answer.status, 401);
    }
    // The refusal has to come before numbering, so no counter row exists afterwards.
    EXPECT_EQ(counters(), Json::array());
}

struct ConcurrencyCase {
    // Used unchanged as the test name suffix, so it may hold only letters and digits.
    const char *name;
    // One flag for every client, or one flag each.
    bool shared;
};

class SequenceConcurrencyTest : public SequenceApiHandlerTest,
                                public ::testing::WithParamInterface<ConcurrencyCase> {};

TEST_P(SequenceConcurrencyTest, TakesInFlightTogetherNeverRepeatANumber)
{
    constexpr int clients = 4;
    constexpr int takes = 50;
    m_node.useAsRemote(options());
    SequenceService sequence;
    std::vector<QCoro::Task<ApiResponse<BillNumberResult>>> tasks;
    // Creates 50 x 4 = 200 calls without awaiting one in between, which is what puts them in
    // flight together.
    for (int take = 0; take < takes; ++take)
        for (int client = 0; client < clients; ++client)
            tasks.push_back(sequence.getBillNumberResult(request(
                GetParam().shared ? QStringLiteral("C1") : QStringLiteral("C%1").arg(client + 1))));
    const QList<ApiResponse<BillNumberResult>> answers = awaitTask(collect(std::move(tasks)));

    QSet<QString> numbers;
    QSet<qint64> serials;
    for (const ApiResponse<BillNumberResult> &answer : answers) {
        ASSERT_EQ(answer.code, "1000") << answer.message.toStdString();
        const QString number = answer.data->billNumberCode.value_or(QString());
        numbers.insert(number);
        // Cuts off the prefix and parses the rest, so SO-261220-C1001 leaves 001 and gives serial
        // 1. This works only in the shared case, where each number has the same prefix.
        if (GetParam().shared)
            serials.insert(number.mid(QStringLiteral("SO-261220-C1").size()).toLongLong());
    }
    // A set drops duplicates, so it reaches 200 only if no number was repeated.
    EXPECT_EQ(numbers.size(), clients * takes);
    if (GetParam().shared) {
        QSet<qint64> expected;
        for (qint64 serial = 1; serial <= clients * takes; ++serial)
            expected.insert(serial);
        // Uniqueness alone would allow gaps. Comparing with 1 to 200 also proves that no number
        // was skipped.
        EXPECT_EQ(serials, expected);
        EXPECT_EQ(counters(), Json::parse(R"([{"itemCode":"12202026D001C1","nowNumber":201,)"
                                          R"("syncStatus":1}])"));
    } else {
        // Each client took 50 numbers from its own counter, so each row stands at 51. Rows C1 to
        // C4 are built in the order the query sorts them.
        Json expected = Json::array();
        for (int client = 1; client <= clients; ++client)
            expected.push_back(Json{{"itemCode", QStringLiteral("12202026D001C%1").arg(client)},
                                    {"nowNumber", takes + 1},
                                    {"syncStatus", 1}});
        EXPECT_EQ(counters(), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SequenceConcurrencyTest,
                         ::testing::Values(ConcurrencyCase{"SharedCounter", true},
                                           ConcurrencyCase{"CounterPerClient", false}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
