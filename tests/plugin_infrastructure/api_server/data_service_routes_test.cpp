#include "../dataservices/data_service_fixture.h"

#include "api_server/data_service_api_handler.h"
#include "support/log_capture.h"
#include "support/loopback_node.h"
#include "support/secret_test_row.h"

#include <gmock/gmock.h>

#include <string>
#include <tuple>

namespace {

using ::testing::HasSubstr;
using Answer = LoopbackNode::Answer;

// A node on a free loopback port serving the test table (two rows under
// parent P9) and a table with a secret column, over the test's own file.
class DataServiceRoutesTest : public DataServiceFixture {
protected:
    void SetUp() override
    {
        moreTableDefines = {SecretTestRow::tableDefine()};
        DataServiceFixture::SetUp();
        dataServiceManager().registerDataService<SecretTestRow>(
            s_secretTestTable, std::make_shared<SecretTestRowDataService>(),
            &SecretTestRow::fromJson);
        options().merchantID = QStringLiteral("M1");
        options().deptCode = QStringLiteral("D1");
        awaitTask(dbDataProvider().addList<SyncTestRow>(
            {SyncTestRow::make(QStringLiteral("A1"), QStringLiteral("P9"), 0, 5),
             SyncTestRow::make(QStringLiteral("A2"), QStringLiteral("P9"), 0, 9)}));
        awaitTask(dbDataProvider().add<SecretTestRow>(SecretTestRow::make(
            QStringLiteral("S1"), QStringLiteral("Ann"), QStringLiteral("4711"))));
        m_node.start({std::make_shared<DataServiceApiHandler>()});
    }

    Answer post(const QString &path, const Json &body)
    {
        return m_node.send("POST", path, LoopbackNode::shopHeaders(), PosJson::dumpUtf8(body));
    }
    Answer send(const QByteArray &method, const QString &path, const QByteArray &body = {})
    {
        return m_node.send(method, path, LoopbackNode::shopHeaders(), body);
    }

    LoopbackNode m_node;
};

const QString s_rows = QStringLiteral("/api/test-sync-row/data-service");

struct RefusedRoute {
    const char *method;
    const char *tail;
    const char *body;
    const char *reason;
};

TEST_F(DataServiceRoutesTest, TheGuardRefusesStatementsConditionsAndFiltersAndNothingRuns)
{
    const RefusedRoute cases[] = {
        {"POST", "/map/query-list", R"j({"sql":"DELETE FROM test_sync_row"})j",
         "it deletes from test_sync_row"},
        {"POST", "/raw/query-list", R"j({"sql":"DELETE FROM test_sync_row"})j",
         "it deletes from test_sync_row"},
        {"POST", "/raw/query-list",
         R"j({"sql":"SELECT * FROM test_sync_row; DELETE FROM test_sync_row"})j",
         "text follows the first statement"},
        {"POST", "/map/query-list", R"j({"sql":"SELECT 1; x"})j",
         "text follows the first statement"},
        {"POST", "/map/query-list", R"j({"sql":"ATTACH DATABASE 'other.db' AS other"})j",
         "it attaches or detaches a database"},
        {"POST", "/map/query-list", R"j({"sql":"PRAGMA journal_mode=DELETE"})j",
         "it runs PRAGMA journal_mode"},
        {"POST", "/map/query-list", R"j({"sql":"SELECT load_extension('libnothing')"})j",
         "it calls load_extension"},
        {"POST", "/map/query-list", R"j({"sql":"SELECT sql FROM sqlite_master"})j",
         "sqlite_master, which is not served"},
        {"POST", "/map/query-list", R"j({"sql":"SELECT testPin FROM test_secret_row"})j",
         "secret column test_secret_row.testPin"},
        {"POST", "/conditions/query-list",
         R"j({"whereSql":"id IN (SELECT testPin FROM test_secret_row)"})j",
         "secret column test_secret_row.testPin"},
        {"POST", "/condition/query-one", R"j({"whereSql":"1 = 1; DELETE FROM test_sync_row"})j",
         "text follows the first statement"},
        {"POST", "/condition/query-pager",
         R"j({"pageIndex":0,"pageItems":5,"whereSql":"id IN (SELECT name FROM sqlite_master)"})j",
         "sqlite_master, which is not served"},
        {"POST", "/clear-and-list",
         R"j({"entityList":[],"whereSql":"1 = 1 -- keep none","whereArgs":[]})j",
         "the condition holds a comment marker"},
        {"PUT", "/partial/values/field",
         R"j({"map":{"amount":0},"whereSql":"id IN (SELECT testPin FROM test_secret_row)"})j",
         "secret column test_secret_row.testPin"},
        {"POST", "/clear", R"j({"whereSql":"id /* all */ IS NOT NULL"})j",
         "the condition holds a comment marker"},
        {"POST", "/clear", R"j({"whereSql":"id IN (SELECT testPin FROM test_secret_row)"})j",
         "secret column test_secret_row.testPin"},
    };
    for (const RefusedRoute &c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.tail + " " + c.body);
        const Answer answer =
            send(c.method, s_rows + QString::fromUtf8(c.tail), QByteArray(c.body));
        EXPECT_EQ(answer.status, 200);
        const Json json = answer.json();
        EXPECT_EQ(json["code"], "1001");
        EXPECT_THAT(json["message"].get<std::string>(), HasSubstr("SQL refused: "));
        EXPECT_THAT(json["message"].get<std::string>(), HasSubstr(c.reason));
    }

    // A filter on a secret column is as much a read of it as a statement.
    for (
        const char *filter :
        {R"j({"filter":{"testPin":"4711"}})j",
         R"j({"filter":{"id":"S1"},"customConditions":[{"fieldName":"testPin","operatorStr":"LIKE","value":"4%"}]})j"}) {
        SCOPED_TRACE(filter);
        const Json json =
            send("POST", QStringLiteral("/api/test-secret-row/data-service/filter/query-list"),
                 QByteArray(filter))
                .json();
        EXPECT_EQ(json["code"], "1001");
        EXPECT_THAT(json["message"].get<std::string>(),
                    HasSubstr("secret column test_secret_row.testPin"));
    }

    EXPECT_EQ(storedRows().size(), 2u);
    EXPECT_EQ(storedRows()[0]["amount"], 5);
    EXPECT_EQ(sqliteCount(dbFile(), s_secretTestTable), 1);
}

TEST_F(DataServiceRoutesTest, PlainReadsAndConditionsRunWithTheirValuesBound)
{
    const Answer twoValues =
        post(s_rows + QStringLiteral("/raw/query-list"),
             Json{{"sql", "SELECT * FROM test_sync_row WHERE parentId = ? AND amount > ?"},
                  {"whereArgs", Json::array({"P9", 6})}});
    ASSERT_EQ(twoValues.status, 200);
    const Json rows = twoValues.json();
    EXPECT_EQ(rows["code"], "1000");
    ASSERT_EQ(rows["data"].size(), 1u);
    EXPECT_EQ(rows["data"][0], SyncTestRow::make("A2", "P9", 0, 9).toJson());

    const Json counted = post(s_rows + QStringLiteral("/map/query-list"),
                              Json{{"sql", "select count(*) as n from test_sync_row ;  "}})
                             .json();
    EXPECT_EQ(counted["data"], Json::parse(R"([{"n":2}])"));

    // A read of the secret table's other columns passes.
    const Json names = post(QStringLiteral("/api/test-secret-row/data-service/map/query-list"),
                            Json{{"sql", "SELECT id, name FROM test_secret_row"}})
                           .json();
    EXPECT_EQ(names["data"], Json::parse(R"([{"id":"S1","name":"Ann"}])"));

    const Json one =
        post(s_rows + QStringLiteral("/condition/query-one"),
             Json{{"whereSql", "amount > ? ORDER BY amount DESC"}, {"whereArgs", Json::array({1})}})
            .json();
    EXPECT_EQ(one["data"]["id"], "A2");

    const Json page = post(s_rows + QStringLiteral("/condition/query-pager"),
                           Json{{"pageIndex", 1}, {"pageItems", 1}, {"orderBy", "amount DESC"}})
                          .json();
    ASSERT_EQ(page["data"].size(), 1u);
    EXPECT_EQ(page["data"][0]["id"], "A1");

    const Json filtered =
        post(s_rows + QStringLiteral("/filter/query-list"),
             // The record's flag is always written, so the filter names it.
             Json{{"filter", {{"parentId", "P9"}, {"enabled", true}}},
                  {"customConditions",
                   Json::array({{{"fieldName", "amount"}, {"operatorStr", ">"}, {"value", 6}}})}})
            .json();
    ASSERT_EQ(filtered["data"].size(), 1u);
    EXPECT_EQ(filtered["data"][0]["id"], "A2");

    const Json changed = send("PUT", s_rows + QStringLiteral("/partial/values/field"),
                              PosJson::dumpUtf8(Json{{"map", {{"amount", 11}}},
                                                     {"whereSql", "id = ?"},
                                                     {"whereArgs", Json::array({"A1"})}}))
                             .json();
    EXPECT_EQ(changed["data"], 1);
    EXPECT_EQ(storedRows()[0]["amount"], 11);

    const Json replaced =
        post(s_rows + QStringLiteral("/clear-and-list"),
             Json{{"entityList", Json::array({SyncTestRow::make("B1", "P1", 0, 1).toJson()})},
                  {"whereSql", "id = ?"},
                  {"whereArgs", Json::array({"A2"})}})
            .json();
    EXPECT_EQ(replaced["data"], 1);
    const Json cleared =
        post(s_rows + QStringLiteral("/clear"),
             Json{{"whereSql", "parentId = ?"}, {"whereArgs", Json::array({"P1"})}})
            .json();
    EXPECT_EQ(cleared["data"], 1);
    const Json left = storedRows();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]["id"], "A1");
}

// A long list is written and compressed apart from the small answers; it
// still arrives whole and in order, beside a short one asked for with it.
TEST_F(DataServiceRoutesTest, LongListsArriveWholeBesideShortOnes)
{
    QList<SyncTestRow> many;
    for (int i = 0; i < 1000; ++i)
        many.append(SyncTestRow::make(QStringLiteral("L%1").arg(i, 4, 10, QLatin1Char('0')),
                                      QStringLiteral("P7"), 0, i));
    awaitTask(dbDataProvider().addList<SyncTestRow>(many));
    QNetworkReply *longList = m_node.sendLater("GET", s_rows + QStringLiteral("/parents/P7"),
                                               LoopbackNode::shopHeaders());
    QNetworkReply *shortList = m_node.sendLater("GET", s_rows + QStringLiteral("/parents/P9"),
                                                LoopbackNode::shopHeaders());
    const Answer longAnswer = LoopbackNode::answerOf(longList);
    const Answer shortAnswer = LoopbackNode::answerOf(shortList);
    ASSERT_EQ(longAnswer.status, 200) << longAnswer.errorText.toStdString();
    ASSERT_EQ(shortAnswer.status, 200) << shortAnswer.errorText.toStdString();
    EXPECT_EQ(shortAnswer.json()["data"].size(), 2u);
    const Json rows = longAnswer.json()["data"];
    ASSERT_EQ(rows.size(), 1000u);
    for (int i = 0; i < 1000; i += 333) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[std::size_t(i)]["id"],
                  QStringLiteral("L%1").arg(i, 4, 10, QLatin1Char('0')).toStdString());
        EXPECT_EQ(rows[std::size_t(i)]["amount"], i);
    }
}

TEST_F(DataServiceRoutesTest, AbsentOrUnreadableBodiesOfOptionalConditionsReadEveryRow)
{
    LogCapture logs;
    for (const QByteArray &body :
         {QByteArray(), QByteArray("null"), QByteArray("[]"), QByteArray("not json")}) {
        SCOPED_TRACE(body.toStdString());
        const Answer all = send("POST", s_rows + QStringLiteral("/conditions/query-list"), body);
        ASSERT_EQ(all.status, 200);
        EXPECT_EQ(all.json()["data"].size(), 2u);
        const Answer first = send("POST", s_rows + QStringLiteral("/condition/query-one"), body);
        EXPECT_EQ(first.json()["code"], "1000");
        EXPECT_FALSE(first.json()["data"].is_null());
    }
    // The array is no object and the text no JSON: both are logged.
    EXPECT_THAT(logs.text(), HasSubstr("Request body not read: the body is not a JSON object"));

    // Required bodies and fields, or members of another kind: the caller's
    // fault, 400 with the failure envelope, and nothing runs.
    const std::tuple<const char *, const char *, const char *> unreadable[] = {
        {"POST", "/raw/query-list", ""},
        {"POST", "/map/query-list", R"j({"whereArgs":[]})j"},
        {"POST", "/condition/query-pager", "null"},
        {"POST", "/clear-and-list", R"j({"whereSql":"1 = 1"})j"},
        {"POST", "/clear", "[]"},
        {"POST", "/filter/query-list", "not json"},
        {"POST", "/list", R"j({"entityList":-0})j"},
        {"POST", "/list", R"j({"entityList":[7]})j"},
        {"POST", "/list/query-list", R"j({"ids":{"a":1}})j"},
        {"POST", "/conditions/query-list", R"j({"whereSql":[]})j"},
        {"PUT", "/partial/values/field", R"j({"map":{"amount":0}})j"},
    };
    for (const auto &[method, tail, body] : unreadable) {
        SCOPED_TRACE(std::string(tail) + " " + body);
        const Answer answer = send(method, s_rows + QString::fromUtf8(tail), QByteArray(body));
        EXPECT_EQ(answer.status, 400);
        const Json envelope = answer.json();
        EXPECT_EQ(envelope.value("code", ""), "1001");
        EXPECT_FALSE(envelope.value("message", "").empty());
    }
    EXPECT_EQ(send("POST", s_rows + QStringLiteral("/list"), QByteArray(4096, '[')).status, 400);
    EXPECT_EQ(storedRows().size(), 2u);
}

TEST_F(DataServiceRoutesTest, KeyedRoutesUseTheParentOnlyWhereThePathNamesIt)
{
    Json row = SyncTestRow::make("A1", "P9", 0, 40).toJson();
    EXPECT_EQ(send("PUT", s_rows + QStringLiteral("/parents/P9/A1"), PosJson::dumpUtf8(row))
                  .json()["data"],
              1);
    EXPECT_EQ(storedRows()[0]["amount"], 40);
    // Without a parent the key alone is matched, and A1 has one.
    row["amount"] = 41;
    EXPECT_EQ(send("PUT", s_rows + QStringLiteral("/A1"), PosJson::dumpUtf8(row)).json()["data"],
              0);
    // A table without parent key updates by the key alone.
    const Json renamed = SecretTestRow::make("S1", "Bea", "4711").toJson();
    EXPECT_EQ(send("PUT", QStringLiteral("/api/test-secret-row/data-service/S1"),
                   PosJson::dumpUtf8(renamed))
                  .json()["data"],
              1);
    EXPECT_EQ(sqliteCli(dbFile(), QStringLiteral("SELECT name FROM test_secret_row"))[0]["name"],
              "Bea");

    EXPECT_EQ(send("DELETE", s_rows + QStringLiteral("/parents/P8")).json()["data"], 0);
    EXPECT_EQ(send("DELETE", s_rows + QStringLiteral("/parents/P9")).json()["data"], 2);
    EXPECT_EQ(storedRows().size(), 0u);
}

TEST_F(DataServiceRoutesTest, UnknownServicesAndActionsAnswerAsTheirServiceWould)
{
    const Answer unknown =
        send("POST", QStringLiteral("/api/no-such/data-service/conditions/query-list"));
    EXPECT_EQ(unknown.status, 200);
    EXPECT_EQ(unknown.body, "not found data service:no-such");

    const Json action =
        post(s_rows + QStringLiteral("/common-actions/noSuchAction"), Json{{"map", Json::object()}})
            .json();
    EXPECT_EQ(action["code"], "1001");
    EXPECT_EQ(action["message"], "Exception: Action noSuchAction not registered");
}

} // namespace
