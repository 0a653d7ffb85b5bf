/*
 * Exercises the generic data provider on its local path: writes and the event they fire, reads,
 * filters, failures answered as code 1001, and named actions with typed or map requests. A test
 * awaits a call on the service and then compares the answer, the stored rows and the recorded
 * events. `seed` supplies five uploaded rows and clears the events it may have caused, and
 * `SelectRecorder` notes the SELECT statements of a filter call. Several tests loop over tables of
 * cases; in the one for writes, later cases work on rows left by earlier ones, so their order
 * matters.
 */
#include "data_service_fixture.h"

#include "provider/sqlite_connection.h"
#include "support/log_capture.h"

#include <QFile>

#include <gmock/gmock.h>

#include <mutex>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

Json jsonOf(const QList<SyncTestRow> &rows)
{
    Json array = Json::array();
    for (const SyncTestRow &row : rows)
        array.push_back(row.toJson());
    return array;
}

QStringList idsOf(const QList<SyncTestRow> &rows)
{
    QStringList ids;
    for (const SyncTestRow &row : rows)
        ids.append(row.id.value_or(QString()));
    return ids;
}

// Takes the ids in the order of the rows; at() throws for a row without the key.
Json storedIds(const Json &rows)
{
    Json ids = Json::array();
    for (const Json &row : rows)
        ids.push_back(row.at("id"));
    return ids;
}

// The SELECT statements prepared while it lives.
class SelectRecorder {
public:
    SelectRecorder()
    {
        // The observer is one static slot that holds a pointer to this object, so two recorders
        // must not live at the same time.
        SqliteConnection::setStatementObserverForTests([this](const QString &sql) {
            // Lets a statement be noted on one thread while another reads the list.
            const std::lock_guard lock(m_mutex);
            // Matches the exact upper case prefix, so writes are skipped, and so would a query
            // that begins with WITH.
            if (sql.startsWith(QLatin1String("SELECT")))
                m_statements.append(sql);
        });
    }
    // Must unset the observer, or the next statement would call into a destroyed object.
    ~SelectRecorder() { SqliteConnection::setStatementObserverForTests(nullptr); }

    QStringList statements() const
    {
        // Returns a copy made under the lock, so the caller can go through it while further
        // statements arrive.
        const std::lock_guard lock(m_mutex);
        return m_statements;
    }

private:
    // Mutable so that the const reader can take the lock.
    mutable std::mutex m_mutex;
    QStringList m_statements;
};

class GenericDataProviderLocalTest : public DataServiceFixture {
protected:
    // Rows A1..A5 of parents P1 (A1-A3) and P2 (A4, A5), amounts 10..50, all
    // already uploaded.
    void seed()
    {
        QList<SyncTestRow> rows;
        for (int i = 1; i <= 5; ++i)
            rows.append(SyncTestRow::make(QStringLiteral("A%1").arg(i),
                                          i <= 3 ? QStringLiteral("P1") : QStringLiteral("P2"), 2,
                                          i * 10));
        const auto written = awaitTask(m_service->addListAsync(rows));
        ASSERT_EQ(written.data, 5);
        // Events still waiting in the queue are delivered first and then forgotten. Cleared the
        // other way round, an event from seeding could turn up in the test's own results.
        FakeClock::drainEvents();
        m_pushedRows.clear();
    }
};

TEST_F(GenericDataProviderLocalTest, WritesFireThePushedRowsEventOnlyForRowsWaitingForUpload)
{
    // `events` lists the row count of each event expected from the write; an empty list means that
    // none may fire.
    struct Case {
        const char *name;
        std::function<QCoro::Task<ApiResponse<int>>(SyncTestRowDataService &)> write;
        int answer;
        QList<int> events;
    };
    // The cases share one database. B2 is stored as uploaded and later updated to waiting, C1 is
    // added in one case and changed in two others, and B1 is removed near the end. Moving a case
    // can change the counts of those after it.
    const std::vector<Case> cases{
        {"add of a row waiting for upload",
         [](auto &s) { return s.addAsync(SyncTestRow::make("B1", "P1", 1)); },
         1,
         {1}},
        {"add of a row already uploaded",
         [](auto &s) { return s.addAsync(SyncTestRow::make("B2", "P1", 2)); },
         1,
         {}},
        {"list whose first row waits",
         [](auto &s) {
             // The first row decides for the whole list: it waits, so the event reports 3 rows
             // although two of them are already uploaded.
             return s.addListAsync({SyncTestRow::make("C1", "P1", 1),
                                    SyncTestRow::make("C2", "P1", 2),
                                    SyncTestRow::make("C3", "P1", 2)});
         },
         3,
         {3}},
        {"list whose only waiting row is the second",
         [](auto &s) {
             // The same mix with the waiting row in second place fires nothing, since the first
             // row is uploaded.
             return s.addListAsync({SyncTestRow::make("D1", "P1", 2),
                                    SyncTestRow::make("D2", "P1", 1),
                                    SyncTestRow::make("D3", "P1", 2)});
         },
         3,
         {}},
        {"empty list", [](auto &s) { return s.addListAsync({}); }, 0, {}},
        {"update of a waiting row",
         [](auto &s) { return s.updateAsync(SyncTestRow::make("B2", "P1", 1, 7), "B2", "P1"); },
         1,
         {1}},
        {"partial update to status 3",
         [](auto &s) {
             // Status 3 counts as waiting too. The condition hits the rows of P1 written so far,
             // B1, B2, C1 to C3 and D1 to D3, so both the answer and the event say 8.
             return s.updateValuesAsync(Json{{"syncStatus", 3}}, "parentId = ?", {Json("P1")});
         },
         8,
         {8}},
        {"partial update to the text 1",
         [](auto &s) {
             // The row is updated, but the text "1" is not the number 1 and fires no event.
             return s.updateValuesAsync(Json{{"syncStatus", "1"}}, "id = ?", {Json("C1")});
         },
         1,
         {}},
        {"partial update of another column",
         [](auto &s) {
             // C1 may well be waiting, but a partial update is judged by the values it sets, and
             // these have no syncStatus.
             return s.updateValuesAsync(Json{{"amount", 5}}, "id = ?", {Json("C1")});
         },
         1,
         {}},
        {"remove of a waiting row", [](auto &s) { return s.removeByIdAsync("B1", "P1"); }, 1, {}},
        {"clear and add whose first row waits",
         [](auto &s) {
             // Nothing is stored under P3 yet, so the clearing part removes no rows and the answer
             // counts the one added.
             return s.clearAndAddListAsync({SyncTestRow::make("E1", "P3", 1)}, "parentId = ?",
                                           {Json("P3")});
         },
         1,
         {1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without events, so those of the case before cannot be counted again.
        m_pushedRows.clear();
        const ApiResponse<int> answer = awaitTask(c.write(*m_service));
        EXPECT_EQ(answer.code, ApiCodes::success) << answer.message.toStdString();
        EXPECT_EQ(answer.message, QStringLiteral("success"));
        EXPECT_EQ(answer.data, c.answer);
        EXPECT_EQ(pushedRows(), c.events);
    }
    // Nine rows were written and B1 was removed, which leaves eight.
    EXPECT_EQ(storedIds(storedRows()), (Json{"B2", "C1", "C2", "C3", "D1", "D2", "D3", "E1"}));
}

TEST_F(GenericDataProviderLocalTest, AddWithAbortWhenExistsKeepsTheStoredRow)
{
    ASSERT_EQ(awaitTask(m_service->addAsync(SyncTestRow::make("A1", "P1", 2, 10))).data, 1);

    // This row has status 1, so an event would fire if the refused write were treated as done; the
    // check below finds none.
    const auto refused = awaitTask(m_service->addAsync(SyncTestRow::make("A1", "P1", 1, 99), true));
    EXPECT_EQ(refused.code, ApiCodes::failure);
    // The database's own constraint text reaches the caller in the message.
    EXPECT_THAT(refused.message.toStdString(), HasSubstr("UNIQUE"));
    EXPECT_FALSE(refused.data);
    EXPECT_EQ(storedRows().at(0).at("amount"), 10);
    EXPECT_THAT(pushedRows(), IsEmpty());

    // Without the abort flag the same key replaces the stored row, and the answer counts 1 as for
    // a new one.
    const auto replaced = awaitTask(m_service->addAsync(SyncTestRow::make("A1", "P1", 2, 99)));
    EXPECT_EQ(replaced.data, 1);
    EXPECT_EQ(storedRows().at(0).at("amount"), 99);
}

TEST_F(GenericDataProviderLocalTest, ReadsAnswerTheStoredRows)
{
    seed();
    const SyncTestRow a2 = SyncTestRow::make("A2", "P1", 2, 20);

    const auto byId = awaitTask(m_service->getByIdAsync("A2", "P1"));
    ASSERT_TRUE(byId.hasSuccessData());
    EXPECT_EQ(byId.data->toJson(), a2.toJson());
    // Id and parent must both match. A2 belongs to P1, so asking under P2 succeeds without data
    // and is not a failure.
    const auto missing = awaitTask(m_service->getByIdAsync("A2", "P2"));
    EXPECT_TRUE(missing.isSuccess());
    EXPECT_FALSE(missing.data);

    // The unknown id X is passed over, and the rows do not come in the order asked for.
    EXPECT_THAT(idsOf(*awaitTask(m_service->listByIdsAsync({"A5", "A1", "X"})).data),
                ElementsAre("A1", "A5"));
    EXPECT_THAT(idsOf(*awaitTask(m_service->listByParentIdAsync("P2")).data),
                ElementsAre("A4", "A5"));
    // Just the number is compared, as no order is promised here across two parents.
    EXPECT_EQ(idsOf(*awaitTask(m_service->listByParentIdsAsync({"P1", "P2"})).data).size(), 5);

    // The condition text goes behind WHERE and may bring its own ORDER BY; the arguments fill its
    // question marks in order.
    const auto listed = awaitTask(m_service->queryListAsync(
        {.columns = QStringList{"id", "amount"},
         .whereArgs = {Json(30)},
         .whereSql = QStringLiteral("amount >= ? ORDER BY amount DESC")}));
    ASSERT_TRUE(listed.hasSuccessData());
    // Columns that were not selected come back as null, except enabled, which is written as 0.
    EXPECT_EQ(jsonOf(*listed.data),
              PosJson::parse(QByteArray(
                  R"([{"id":"A5","parentId":null,"syncStatus":null,"enabled":0,"amount":50},)"
                  R"({"id":"A4","parentId":null,"syncStatus":null,"enabled":0,"amount":40},)"
                  R"({"id":"A3","parentId":null,"syncStatus":null,"enabled":0,"amount":30}])")));

    // Three rows match P1; the order puts A3 with 30 first, and that one is answered.
    const auto one = awaitTask(
        m_service->queryOneAsync("parentId = ? ORDER BY amount DESC", std::nullopt, {Json("P1")}));
    ASSERT_TRUE(one.hasSuccessData());
    EXPECT_EQ(one.data->id, QStringLiteral("A3"));
    const auto none =
        awaitTask(m_service->queryOneAsync("parentId = ?", std::nullopt, {Json("P9")}));
    EXPECT_TRUE(none.isSuccess());
    EXPECT_FALSE(none.data);

    // Pages count from 0. With two rows a page, page 1 skips 50 and 40 and gives 30 and 20, which
    // are A3 and A2.
    const auto page = awaitTask(m_service->queryPageAsync(
        {.pageIndex = 1, .pageItems = 2, .orderBy = QStringLiteral("amount DESC")}));
    EXPECT_THAT(idsOf(*page.data), ElementsAre("A3", "A2"));

    const auto raw = awaitTask(m_service->rawQueryListAsync(
        "SELECT * FROM test_sync_row WHERE amount < ? ORDER BY id", {Json(25)}));
    EXPECT_THAT(idsOf(*raw.data), ElementsAre("A1", "A2"));

    // The column n is no field of the record, so such a query needs the map form, which hands back
    // the columns as they are.
    const auto map = awaitTask(m_service->rawQueryMapListAsync(
        "SELECT parentId, count(*) AS n FROM test_sync_row GROUP BY parentId ORDER BY parentId"));
    EXPECT_EQ(map.data, (QList<Json>{Json{{"parentId", "P1"}, {"n", 3}},
                                     Json{{"parentId", "P2"}, {"n", 2}}}));

    // The caller's function turns each row into a value, so the result need not be a record.
    const auto counted = awaitTask(m_service->rawQueryDataListAsync<qint64>(
        "SELECT count(*) AS n FROM test_sync_row", {},
        [](const Json &row) { return row.at("n").get<qint64>(); }));
    EXPECT_EQ(counted.data, QList<qint64>{5});
}

TEST_F(GenericDataProviderLocalTest, RemovesAndClearsCountTheirRows)
{
    seed();
    EXPECT_EQ(awaitTask(m_service->removeByIdAsync("A1", "P1")).data, 1);
    // Removing a row that is already gone is a success that counts 0.
    EXPECT_EQ(awaitTask(m_service->removeByIdAsync("A1", "P1")).data, 0);
    EXPECT_EQ(awaitTask(m_service->removeByParentIdAsync("P2")).data, 2);
    EXPECT_EQ(storedIds(storedRows()), (Json{"A2", "A3"}));
    // A2 with 20 and A3 with 30 are left. The condition takes A3, and the call without a condition
    // then takes A2, so each answers 1.
    EXPECT_EQ(awaitTask(m_service->clearAsync("amount > ?", {Json(25)})).data, 1);
    EXPECT_EQ(awaitTask(m_service->clearAsync()).data, 1);
    EXPECT_EQ(storedRows(), Json::array());

    // An empty list still deletes the rows of its condition first.
    seed();
    const auto replaced =
        awaitTask(m_service->clearAndAddListAsync({}, "parentId = ?", {Json("P1")}));
    // The answer counts the rows added, not those deleted: 0, although A1 to A3 are gone.
    EXPECT_EQ(replaced.data, 0);
    EXPECT_EQ(storedIds(storedRows()), (Json{"A4", "A5"}));
    // Without a condition the whole table is emptied first, so A4 and A5 make way for Z.
    EXPECT_EQ(awaitTask(m_service->clearAndAddListAsync({SyncTestRow::make("Z", "P9", 2)})).data,
              1);
    EXPECT_EQ(storedIds(storedRows()), Json{"Z"});
    // Removals and clears fire no event, and Z was added as already uploaded.
    EXPECT_THAT(pushedRows(), IsEmpty());
}

TEST_F(GenericDataProviderLocalTest, FailuresAnswerTheirTextAsCode1001)
{
    seed();
    // `message` is a part of the expected text, since the rest comes from the database or the
    // reader.
    struct Case {
        const char *name;
        std::function<QCoro::Task<ApiResponse<QList<SyncTestRow>>>(SyncTestRowDataService &)> read;
        const char *message;
    };
    // The failures arise at different stages: the first two in the SQL, the third when the text
    // 'ten' is read into the number field amount, and the last in a check of the page index. The
    // caller sees the same form for each: code 1001, a text and no data, with nothing thrown.
    const std::vector<Case> cases{
        {"bad condition", [](auto &s) { return s.queryListAsync({.whereSql = "amount >>> 1"}); },
         "syntax error"},
        {"unknown column",
         [](auto &s) { return s.queryListAsync({.columns = QStringList{"nope"}}); }, "nope"},
        {"row of the wrong kind",
         [](auto &s) { return s.rawQueryListAsync("SELECT 'x' AS id, 'ten' AS amount"); },
         "amount"},
        {"negative page", [](auto &s) { return s.queryPageAsync({.pageIndex = -1}); },
         "must not be negative"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto answer = awaitTask(c.read(*m_service));
        EXPECT_EQ(answer.code, ApiCodes::failure);
        EXPECT_THAT(answer.message.toStdString(), HasSubstr(c.message));
        EXPECT_FALSE(answer.data);
    }
    // The statement itself fails on the unknown column, before the row function is called.
    const auto rows = awaitTask(m_service->rawQueryDataListAsync<qint64>(
        "SELECT nope FROM test_sync_row", {},
        [](const Json &row) { return row.at("n").get<qint64>(); }));
    EXPECT_EQ(rows.code, ApiCodes::failure);
    EXPECT_THAT(rows.message.toStdString(), HasSubstr("nope"));
    // Here the statement is fine, but the row has no key n, so at() throws inside the caller's
    // function. That exception is caught and answered as well.
    const auto unreadable = awaitTask(m_service->rawQueryDataListAsync<qint64>(
        "SELECT id FROM test_sync_row", {},
        [](const Json &row) { return row.at("n").get<qint64>(); }));
    EXPECT_EQ(unreadable.code, ApiCodes::failure);
    // The wording belongs to the JSON library, so the test asks only for some text.
    EXPECT_FALSE(unreadable.message.isEmpty());
}

TEST_F(GenericDataProviderLocalTest, FilterHandsConditionsOrderAndLimitToTheStatementBuilder)
{
    seed();
    // Values are passed as JSON and end up as question marks in the statement, never as text
    // within it.
    auto condition = [](const char *field, const char *op, Json value) {
        QueryCondition c;
        c.fieldName = QString::fromLatin1(field);
        c.operatorStr = QString::fromLatin1(op);
        c.value = std::move(value);
        return c;
    };
    struct Case {
        const char *name;
        std::optional<qint64> limit;
        std::optional<qint64> offset;
        bool withConditions;
        const char *statementTail;
        QStringList ids;
    };
    // Amounts from 20 upwards within P1 leave A3 and A2 in descending order. Limit 2 with offset 1
    // skips A3 and answers A2. The second case gives a limit of 1 but no offset, so no LIMIT is
    // written and both rows come back. The third has no conditions and returns the five rows in
    // order.
    const std::vector<Case> cases{
        {"conditions, order, limit and offset",
         2,
         1,
         true,
         " FROM test_sync_row WHERE amount >= ? AND parentId = ? ORDER BY amount DESC LIMIT ? "
         "OFFSET ?",
         {"A2"}},
        {"a limit without offset adds no limit clause",
         1,
         std::nullopt,
         true,
         " FROM test_sync_row WHERE amount >= ? AND parentId = ? ORDER BY amount DESC",
         {"A3", "A2"}},
        {"an order alone adds no WHERE",
         std::nullopt,
         std::nullopt,
         false,
         " FROM test_sync_row ORDER BY amount DESC",
         {"A5", "A4", "A3", "A2", "A1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ListFilter<SyncTestRow> filter;
        // Without conditions the field stays unset, instead of holding an empty list.
        if (c.withConditions)
            filter.customConditions = QList<QueryCondition>{condition("amount", ">=", Json(20)),
                                                            condition("parentId", "=", Json("P1"))};
        filter.orderBy = QStringLiteral("amount DESC");
        filter.limit = c.limit;
        filter.offset = c.offset;
        // Created anew in each round after the filter is built, so it sees the statements of this
        // one call.
        const SelectRecorder recorder;
        const auto answer = awaitTask(m_service->filterListAsync(filter));
        ASSERT_TRUE(answer.hasSuccessData()) << answer.message.toStdString();
        EXPECT_EQ(idsOf(*answer.data), c.ids);
        // The filter must be answered by a single SELECT, without a second query for a count.
        ASSERT_EQ(recorder.statements().size(), 1);
        // Just the end is compared, which leaves the column list at the start free to change with
        // the record.
        EXPECT_THAT(recorder.statements().first().toStdString(),
                    ::testing::EndsWith(c.statementTail));
    }

    // The example record's values are matched too.
    ListFilter<SyncTestRow> byExample;
    // Fields left unset in the example, such as amount, set no condition; otherwise A4 with 40 and
    // A5 with 50 could not both match.
    byExample.filter = SyncTestRow();
    byExample.filter->parentId = QStringLiteral("P2");
    byExample.filter->enabled = true;
    EXPECT_THAT(idsOf(*awaitTask(m_service->filterListAsync(byExample)).data),
                ElementsAre("A4", "A5"));
}

TEST_F(GenericDataProviderLocalTest, AnUnregisteredTypeAnswersWithoutTouchingTheDatabase)
{
    // The rows are written while the table is still registered; the swap below takes away the
    // service's knowledge of its name.
    seed();
    // A fresh registry, as if the table were never registered.
    ServiceLocator::put<DataServiceManager>(std::make_shared<DataServiceManager>());
    // The missing name is noticed before the provider type matters, so both types answer the same
    // text and no request goes out to the cloud.
    for (const ProviderTypes type : {ProviderTypes::local, ProviderTypes::cloud}) {
        const auto cleared =
            awaitTask(m_service->clearAsync(std::nullopt, {}, {.providerType = type}));
        EXPECT_EQ(cleared.code, ApiCodes::failure);
        EXPECT_EQ(cleared.message, QStringLiteral("Table name is empty."));
    }
    EXPECT_THAT(m_cloud.requests(), IsEmpty());
    // A clear without condition would have emptied the table, so five remaining rows show that it
    // never ran.
    EXPECT_EQ(storedRows().size(), 5u);

    // A read stops at a different point, the missing function that builds a record from JSON, and
    // so has a text of its own.
    const auto read = awaitTask(m_service->getByIdAsync("A1", "P1"));
    EXPECT_EQ(read.code, ApiCodes::failure);
    EXPECT_EQ(read.message.toStdString(), "No fromJson function registered for type SyncTestRow");
}

// A record whose table the local provider was never given, while its
// service is registered and a table of its name exists in the file.
class UnregisteredRow : public StoredRecord<UnregisteredRow> {
public:
    std::optional<QString> id;
    std::optional<QString> parentId;
    std::optional<qint64> amount;

    static const RecordSchema<UnregisteredRow> &schema()
    {
        using F = Fields<UnregisteredRow>;
        // Built once, on the first call, and shared from then on by the callers that receive the
        // reference.
        static const RecordSchema<UnregisteredRow> s{
            QStringLiteral("UnregisteredRow"),
            StoredTable(QStringLiteral("test_unregistered_row"), 1.0),
            {
                F::text("id", &UnregisteredRow::id).column("nvarchar(50)").primaryKey(),
                F::text("parentId", &UnregisteredRow::parentId).column("nvarchar(50)").parentKey(),
                F::integer("amount", &UnregisteredRow::amount).column("BIGINT"),
            }};
        return s;
    }
};

// Adds nothing to the generic provider, so the behaviour tested is purely that of the base.
class UnregisteredRowService : public GenericDataProvider<UnregisteredRow> {};

// A file that cannot be opened gives no bytes. A -wal file that is absent both before and after
// therefore compares as equal.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(GenericDataProviderLocalTest, WritesOfATableTheProviderDoesNotKnowFailAndTouchNothing)
{
    const QString table = QStringLiteral("test_unregistered_row");
    // Raw SQL creates the table in the file without telling the provider about its definition.
    awaitTask(dbDataProvider().executeSql(
        QStringLiteral("CREATE TABLE %1 (id nvarchar(50) PRIMARY KEY, parentId nvarchar(50), "
                       "amount BIGINT)")
            .arg(table)));
    awaitTask(dbDataProvider().executeSql(
        QStringLiteral("INSERT INTO %1 VALUES ('U1', 'P1', 5)").arg(table)));
    auto service = std::make_shared<UnregisteredRowService>();
    // With this entry the table name can be looked up, unlike in the test before, so the refusal
    // has to come from the local provider.
    dataServiceManager().registerDataService<UnregisteredRow>(table, service,
                                                              &UnregisteredRow::fromJson);
    UnregisteredRow row;
    // U2 is new while U1 is stored, so an add as well as an update or a removal that got through
    // would leave a trace.
    row.id = QStringLiteral("U2");
    row.parentId = QStringLiteral("P1");
    row.amount = 7;

    // Taken after the set-up statements and before the first case. The -wal file is compared too,
    // because in write-ahead mode SQLite puts a commit there first and the main file may stay
    // unchanged.
    const QByteArray db = fileBytes(dbFile());
    const QByteArray wal = fileBytes(dbFile() + QStringLiteral("-wal"));
    const LogCapture capture;
    struct Case {
        const char *name;
        std::function<QCoro::Task<ApiResponse<int>>(UnregisteredRowService &)> write;
    };
    // The list covers the writes that change nothing by themselves as well: an empty list answers
    // 0 for a known table, but fails for this one.
    const std::vector<Case> cases{
        {"clear", [](auto &s) { return s.clearAsync(); }},
        {"clear with a condition", [](auto &s) { return s.clearAsync("amount > ?", {Json(1)}); }},
        {"add", [row](auto &s) { return s.addAsync(row); }},
        {"add aborting", [row](auto &s) { return s.addAsync(row, true); }},
        {"add of a list", [row](auto &s) { return s.addListAsync({row}); }},
        {"add of an empty list", [](auto &s) { return s.addListAsync({}); }},
        {"update", [row](auto &s) { return s.updateAsync(row, "U1", "P1"); }},
        {"partial update",
         [](auto &s) {
             return s.updateValuesAsync(Json{{"amount", 9}}, "id = ?", {Json("U1")});
         }},
        {"remove", [](auto &s) { return s.removeByIdAsync("U1", "P1"); }},
        {"remove by parent", [](auto &s) { return s.removeByParentIdAsync("P1"); }},
        {"clear and add", [row](auto &s) { return s.clearAndAddListAsync({row}); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ApiResponse<int> answer = awaitTask(c.write(*service));
        EXPECT_EQ(answer.code, ApiCodes::failure);
        // The message names the record type, so the caller can tell which table was refused.
        EXPECT_THAT(answer.message.toStdString(), HasSubstr("UnregisteredRow"));
        EXPECT_FALSE(answer.data);
    }
    // The log gives the name in lower case, and the text is matched to the letter.
    EXPECT_THAT(capture.text(), HasSubstr("table not intialized.table name:unregisteredrow"));
    EXPECT_EQ(fileBytes(dbFile()), db);
    EXPECT_EQ(fileBytes(dbFile() + QStringLiteral("-wal")), wal);
    // The one row is still there with its amount of 5, untouched by the update to 9 and by the
    // clears.
    EXPECT_EQ(sqliteCli(dbFile(), QStringLiteral("SELECT * FROM %1").arg(table)),
              (Json::array({Json{{"id", "U1"}, {"parentId", "P1"}, {"amount", 5}}})));
    EXPECT_THAT(pushedRows(), IsEmpty());

    // Reads of it find nothing, as before.
    const auto read = awaitTask(service->getByIdAsync("U1"));
    // A success without data, even though U1 is in the file: reads do not fail like the writes do.
    EXPECT_TRUE(read.isSuccess());
    EXPECT_FALSE(read.data);
}

// ---- actions ----

// A request whose handledBy never travels in its JSON form, so only the
// handler's own object can carry it back.
struct Ticket : ToJsonSerializable {
    QString code;
    // Goes back to 0 when a ticket is rebuilt from JSON, so a 7 seen by the caller proves that the
    // handler's object was handed over directly.
    int handledBy = 0;

    Json toJson() const override { return Json{{"code", code}}; }
    static Ticket fromJson(const Json &json)
    {
        // Checked before the value is read, so a bad request raises a PosError with this text and
        // not an exception of the JSON library.
        if (!json.is_object() || !json.contains("code") || !json.at("code").is_string())
            throw PosError(QStringLiteral("a ticket needs a text code"));
        Ticket ticket;
        ticket.code = json.at("code").get<QString>();
        return ticket;
    }
};

class ActionService : public SyncTestRowDataService {
public:
    // Counts how often the provider asks for the handlers; the tests expect 1 however many actions
    // they run.
    int asked = 0;

protected:
    QList<CustomActionHandler> registerServerNodeActionHandlers() override
    {
        ++asked;
        using Answer = QCoro::Task<ApiResponse<ActionData>>;
        return {
            CustomActionHandler::make<Ticket>(
                "ticket",
                [](Ticket ticket) -> Answer {
                    // The ticket is a by-value parameter and lives in the coroutine's own frame.
                    // The lambda captures nothing, so the coroutine does not depend on the lambda
                    // object.
                    ticket.code += QStringLiteral("!");
                    ticket.handledBy = 7;
                    co_return ApiResponse<ActionData>::success(ActionData::of(ticket));
                },
                &Ticket::fromJson),
            CustomActionHandler::make<Ticket>(
                "tickets",
                [](Ticket ticket) -> Answer {
                    // Copied before handledBy is set, which is why the line below sets it on both.
                    // A code of T1 gives the list T1, T12.
                    Ticket second = ticket;
                    second.code += QStringLiteral("2");
                    ticket.handledBy = second.handledBy = 7;
                    co_return ApiResponse<ActionData>::success(
                        ActionData::ofList(QList<Ticket>{ticket, second}));
                },
                &Ticket::fromJson),
            CustomActionHandler::make<Ticket>(
                "fails",
                [](Ticket) -> Answer {
                    // Fails with a code of its own, to show what remains of it at the caller.
                    co_return ApiResponse<ActionData>::failure(QStringLiteral("no paper"),
                                                               QStringLiteral("1005"));
                },
                &Ticket::fromJson),
            CustomActionHandler::make<Ticket>(
                "nothing", [](Ticket) -> Answer { co_return ApiResponse<ActionData>::success(); },
                &Ticket::fromJson),
            CustomActionHandler::make<Ticket>(
                "row",
                [](Ticket) -> Answer {
                    // Answers a record of another type than the Ticket that the caller asks for.
                    co_return ApiResponse<ActionData>::success(
                        ActionData::of(SyncTestRow::make("A1", "P1", 2)));
                },
                &Ticket::fromJson),
        };
    }
};

class GenericDataProviderActionTest : public GenericDataProviderLocalTest {
protected:
    // Builds the untyped request, which the handler's converter must first turn into a Ticket.
    MapRequest ticketMap(const char *code) const
    {
        MapRequest request;
        request.map = Json{{"code", code}};
        return request;
    }

    // Created anew for each test, so its handler list starts unfilled and `asked` starts at 0.
    ActionService m_actions;
};

TEST_F(GenericDataProviderActionTest, TypedCallsOnTheLocalPathHandBackTheHandlersOwnData)
{
    Ticket ticket;
    ticket.code = QStringLiteral("T1");
    const auto one =
        awaitTask(m_actions.commonActionAsync<Ticket>("ticket", ticket, &Ticket::fromJson));
    ASSERT_TRUE(one.hasSuccessData());
    EXPECT_EQ(one.data->code, QStringLiteral("T1!"));
    // The JSON form has no handledBy, so a round trip through it would give 0 here.
    EXPECT_EQ(one.data->handledBy, 7);

    const auto list =
        awaitTask(m_actions.commonActionListAsync<Ticket>("tickets", ticket, &Ticket::fromJson));
    ASSERT_TRUE(list.hasSuccessData());
    ASSERT_EQ(list.data->size(), 2);
    EXPECT_EQ(list.data->at(1).code, QStringLiteral("T12"));
    EXPECT_EQ(list.data->at(1).handledBy, 7);

    const auto failed =
        awaitTask(m_actions.commonActionAsync<Ticket>("fails", ticket, &Ticket::fromJson));
    // The handler's own code 1005 is replaced by the general failure code; its message is kept.
    EXPECT_EQ(failed.code, ApiCodes::failure);
    EXPECT_EQ(failed.message, QStringLiteral("no paper"));
    const auto empty =
        awaitTask(m_actions.commonActionAsync<Ticket>("nothing", ticket, &Ticket::fromJson));
    EXPECT_TRUE(empty.isSuccess());
    EXPECT_FALSE(empty.data);

    // Data of another kind is the caller's fault and is raised, not answered.
    EXPECT_THROW(
        (void)awaitTask(m_actions.commonActionAsync<Ticket>("row", ticket, &Ticket::fromJson)),
        PosError);
    // A single ticket where a list is asked for is raised in the same way, not wrapped into a list
    // of one.
    EXPECT_THROW((void)awaitTask(
                     m_actions.commonActionListAsync<Ticket>("ticket", ticket, &Ticket::fromJson)),
                 PosError);
    // Six actions were run by now, but the handlers were asked for just once.
    EXPECT_EQ(m_actions.asked, 1);
}

TEST_F(GenericDataProviderActionTest, MapCallsAnswerJsonAndCatchTheirFailures)
{
    const auto one = awaitTask(m_actions.commonActionMapAsync("ticket", ticketMap("M")));
    EXPECT_EQ(one.code, ApiCodes::success);
    // The map form has the handler's change to the code but not handledBy, which its JSON leaves
    // out.
    EXPECT_EQ(one.data, (Json{{"code", "M!"}}));
    const auto list = awaitTask(m_actions.commonActionMapListAsync("tickets", ticketMap("M")));
    EXPECT_EQ(list.data, (QList<Json>{Json{{"code", "M"}}, Json{{"code", "M2"}}}));
    // Asked for as a list, a success without data becomes an empty list, whereas the single form
    // below keeps it without data.
    EXPECT_EQ(awaitTask(m_actions.commonActionMapListAsync("nothing", ticketMap("M"))).data,
              QList<Json>{});
    // Success without data stays so, as the node hands it to its clients.
    const auto nothing = awaitTask(m_actions.commonActionMapAsync("nothing", ticketMap("M")));
    EXPECT_EQ(nothing.code, ApiCodes::success);
    EXPECT_FALSE(nothing.data);

    // `asList` picks which of the two map calls is made.
    struct Case {
        const char *name;
        QString action;
        MapRequest request;
        bool asList;
        std::string message;
    };
    // Besides unknown names and the handler's own failure, the cases cover an answer of the wrong
    // shape in both directions, a request without map, and one that the converter refuses. The
    // wrong shape raises an exception in the typed calls, but here it is answered as a message.
    const std::vector<Case> cases{
        {"unknown action", "x", ticketMap("M"), false, "Exception: Action x not registered"},
        {"names match with case", "Ticket", ticketMap("M"), true,
         "Exception: Action Ticket not registered"},
        {"handler failure", "fails", ticketMap("M"), false, "no paper"},
        {"list where one is asked", "tickets", ticketMap("M"), false, "list"},
        {"one where a list is asked", "ticket", ticketMap("M"), true, "no list"},
        {"request without map", "ticket", MapRequest(), false, "no map"},
        {"request the converter refuses", "ticket",
         [] {
             // The code is a number, so Ticket::fromJson throws before the handler is reached.
             MapRequest request;
             request.map = Json{{"code", 5}};
             return request;
         }(),
         false, "a ticket needs a text code"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The two calls answer different types, so only the message they have in common is taken
        // from them.
        const QString message =
            c.asList ? awaitTask(m_actions.commonActionMapListAsync(c.action, c.request)).message
                     : awaitTask(m_actions.commonActionMapAsync(c.action, c.request)).message;
        EXPECT_THAT(message.toStdString(), HasSubstr(c.message));
    }
    const auto unknown = awaitTask(m_actions.commonActionMapAsync("x", ticketMap("M")));
    EXPECT_EQ(unknown.code, ApiCodes::failure);
    // Compared in full here, including the prefix, while the table above looks for a part of the
    // text.
    EXPECT_EQ(unknown.message.toStdString(), "Exception: Action x not registered");
    EXPECT_FALSE(unknown.data);
    // Filled once, on the first dispatch.
    EXPECT_EQ(m_actions.asked, 1);
}

TEST_F(GenericDataProviderActionTest, AnUnknownFirstActionStillFillsTheListOnce)
{
    // The handlers are collected before the name is looked up, so even a name that is not found
    // fills the list.
    EXPECT_EQ(awaitTask(m_actions.commonActionMapAsync("x", ticketMap("M"))).message.toStdString(),
              "Exception: Action x not registered");
    EXPECT_EQ(m_actions.asked, 1);
    // The failed first call leaves the list usable: the known action is found in it without asking
    // again.
    EXPECT_TRUE(awaitTask(m_actions.commonActionMapAsync("ticket", ticketMap("M"))).isSuccess());
    EXPECT_EQ(m_actions.asked, 1);
}

} // namespace
