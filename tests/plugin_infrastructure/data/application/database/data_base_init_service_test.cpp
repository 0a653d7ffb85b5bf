/*
 * Runs the database set-up on real files in a temporary folder and checks what it leaves behind:
 * tables, indexes, triggers, version rows, rebuilt or extended tables, and the vacuum mode. Most
 * tests start the terminal once, use the SQLite command line to put the file into the state an
 * older build would have left, then start again and compare. StatementLog watches the statements
 * the connection prepares, so a test can also prove their order or that none were issued, and can
 * make one fail or wait. Only one such log can listen at a time, and it has to exist before the
 * start it is meant to observe.
 */
#include "data/application/database/data_base_init_service.h"

#include "common/pos_error.h"
#include "common/service_locator.h"
#include "data/application/data_sync/data_sync_monitor_x_service.h"
#include "data/business/ar_need_bill_local.h"
#include "data/business/business_table_defines.h"
#include "data/business/sales_order_local.h"
#include "data/business/sales_payment_item_local.h"
#include "provider/db_data_provider.h"
#include "provider/sqlite_connection.h"
#include "support/await_task.h"
#include "support/fake_clock.h"
#include "support/log_capture.h"
#include "support/sqlite_cli.h"
#include "support/sync_test_row.h"
#include "support/temp_folder_fixture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSemaphore>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Every statement prepared while it lives. A statement that contains
// `failOn` fails before it reaches SQLite; one that contains `holdOn` keeps
// the database thread waiting until release().
class StatementLog {
public:
    // Both patterns are optional, and an empty one switches its behaviour off. The observer is a
    // single static slot on the connection class, so it outlasts a provider reset, and a later
    // StatementLog takes over from an earlier one.
    explicit StatementLog(QString failOn = QString(), QString holdOn = QString())
        : m_failOn(std::move(failOn))
        , m_holdOn(std::move(holdOn))
    {
        SqliteConnection::setStatementObserverForTests([this](const QString &sql) {
            {
                // The lock covers only the append. Waiting or throwing happens after it is let go,
                // so a test can read the list while the database thread is held at the gate. A
                // statement that is held or made to fail has already been recorded.
                const std::lock_guard lock(m_mutex);
                m_statements.append(sql.trimmed());
            }
            if (!m_holdOn.isEmpty() && sql.contains(m_holdOn))
                m_gate.acquire();
            if (!m_failOn.isEmpty() && sql.contains(m_failOn))
                throw PosError(QStringLiteral("injected failure"));
        });
    }
    ~StatementLog()
    {
        // Opens the gate first, so a database thread still waiting in the observer can go on. The
        // slot is cleared afterwards because the observer captures this object.
        release();
        SqliteConnection::setStatementObserverForTests(nullptr);
    }
    StatementLog(const StatementLog &) = delete;
    StatementLog &operator=(const StatementLog &) = delete;

    void release()
    {
        // Only the first call adds permits, so a test may release early and the destructor may
        // call it again. The 1000 permits let later matching statements through without another
        // release.
        if (!m_released.exchange(true))
            m_gate.release(1000);
    }

    // The statements that begin with `prefix` (any case).
    QStringList startingWith(const QString &prefix) const
    {
        // Returns copies in the order the statements were prepared. They were trimmed when stored,
        // so leading blanks do not hide a match.
        const std::lock_guard lock(m_mutex);
        QStringList found;
        for (const QString &sql : m_statements) {
            if (sql.startsWith(prefix, Qt::CaseInsensitive))
                found.append(sql);
        }
        return found;
    }
    qsizetype indexOf(const QString &prefix) const
    {
        // Gives the position of the first match, or -1 when there is none. Tests compare two
        // positions to prove which statement came first.
        const std::lock_guard lock(m_mutex);
        for (qsizetype i = 0; i < m_statements.size(); ++i) {
            if (m_statements[i].startsWith(prefix, Qt::CaseInsensitive))
                return i;
        }
        return -1;
    }

private:
    QString m_failOn;
    QString m_holdOn;
    // Starts without permits, so the first statement that matches holdOn blocks until release().
    QSemaphore m_gate;
    std::atomic<bool> m_released = false;
    // Mutable because the const readers lock it too. The database thread appends while the test
    // thread reads.
    mutable std::mutex m_mutex;
    QStringList m_statements;
};

// The version decides how a column arrives. Above the table's version it is added in place to an
// existing table, while at or below it the column counts as part of the table's layout. With both
// versions at 1, the defaults describe an ordinary original column.
TableColumnDefine column(const QString &id, const QString &type, double version = 1,
                         bool isId = false, bool isParentId = false)
{
    TableColumnDefine column;
    column.columnId = id;
    column.columnType = type;
    column.version = version;
    column.isId = isId;
    column.isParentId = isParentId;
    return column;
}

// The entity key and the table name are the same here. The optional attachSql holds statements
// that belong to the table, such as its indexes.
TableDefine table(const QString &name, double version, std::vector<TableColumnDefine> columns,
                  std::optional<QString> attachSql = std::nullopt)
{
    TableDefine define;
    define.entityKey = name;
    define.tableName = name;
    define.version = version;
    define.columns = std::move(columns);
    define.attachSql = std::move(attachSql);
    return define;
}

// The definition as an older build had it: without the named columns.
TableDefine without(TableDefine define, const QStringList &columns)
{
    // Works on a copy, and the table's version and attached SQL stay as they are. An index on a
    // removed column is therefore still in the result's attachSql.
    std::erase_if(define.columns,
                  [&](const TableColumnDefine &c) { return columns.contains(c.columnId); });
    return define;
}

class DataBaseInitServiceTest : public TempFolderFixture {
protected:
    void SetUp() override
    {
        // The temporary folder comes first, because the database path lies beneath it. TearDown
        // goes the opposite way and drops the provider before the folder's own clean-up.
        TempFolderFixture::SetUp();
        ServiceLocator::reset();
        DbDataProvider::resetForTests();
    }
    void TearDown() override
    {
        DbDataProvider::resetForTests();
        ServiceLocator::reset();
        TempFolderFixture::TearDown();
    }

    QString dbFile() const
    {
        return AppFolders::join(localAppData(), QStringLiteral("tesvar/Database/tesvar.db"));
    }

    // One start of the terminal: a fresh connection, then the set-up.
    static void start(bool force, std::vector<TableDefine> defines = {})
    {
        // Dropping the provider gives each start a new connection and an empty set of registered
        // definitions, as after a restart of the program. The file itself stays, and that is what
        // carries state from one start to the next.
        DbDataProvider::resetForTests();
        DataBaseInitService service(DbDataProvider::instance());
        awaitTask(service.initDatabase(force, std::move(defines)));
    }

    static bool validate()
    {
        // Uses the current provider without a reset, so it checks the file against the definitions
        // the last start registered.
        DataBaseInitService service(DbDataProvider::instance());
        return awaitTask(service.validateDb());
    }

    // Reads through a separate SQLite process, so it sees what was committed to the file and not
    // what the provider holds in memory.
    Json sql(const QString &statement) const { return sqliteCli(dbFile(), statement); }

    void script(const QString &statements) const
    {
        // Changes the file behind the provider's back. A statement that SQLite rejects fails the
        // test with SQLite's own message, so a wrong set-up is not taken for a wrong result.
        const SqliteScriptResult result = sqliteScript(dbFile(), statements);
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    }

    Json versionRow(const QString &id) const
    {
        return sqliteVersionRow(dbFile(), id);
    }

    ScopedFakeClock m_clock;
};

QStringList indexNames(const TableDefine &define)
{
    // Picks the index names out of the attached SQL, whatever the case of the keywords: CREATE
    // INDEX IF NOT EXISTS ix_a ON t gives ix_a. A definition without attached SQL gives an empty
    // list.
    static const QRegularExpression name(QStringLiteral("INDEX IF NOT EXISTS\\s+(\\w+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList names;
    auto matches = name.globalMatch(define.attachSql.value_or(QString()));
    while (matches.hasNext())
        names.append(matches.next().captured(1));
    return names;
}

TEST_F(DataBaseInitServiceTest, AnEmptyFileGetsEveryTableInOrderWithItsIndexesAndVersions)
{
    // The service's own tables come first and the extra ones after them. The creation order below
    // is compared with exactly this sequence.
    std::vector<TableDefine> expected = DataBaseInitService::ownTableDefines();
    for (const TableDefine &define : businessExtraTableDefines())
        expected.push_back(define);

    StatementLog log;
    start(false, businessExtraTableDefines());

    QStringList created;
    // The table name is read as the sixth word of the statement, index 5, after create table if
    // not exists. The check relies on that wording and on single spaces.
    for (const QString &statement : log.startingWith(QStringLiteral("create table")))
        created.append(statement.section(QLatin1Char(' '), 5, 5));
    QStringList expectedNames;
    for (const TableDefine &define : expected)
        expectedNames.append(define.tableName);
    EXPECT_EQ(created, expectedNames);

    // Before the first table, so the new file never needs a rebuild for it.
    EXPECT_EQ(sql(QStringLiteral("PRAGMA auto_vacuum")).at(0).at("auto_vacuum"), 2);
    // Mode 2 is SQLite's incremental auto-vacuum. SQLite can switch it on without a rebuild only
    // while the file has no tables, hence the check on the order.
    EXPECT_LT(log.indexOf(QStringLiteral("PRAGMA auto_vacuum = INCREMENTAL")),
              log.indexOf(QStringLiteral("create table")));

    // The list also holds the indexes SQLite makes by itself for keys, so the test looks for each
    // expected name and does not compare the whole list.
    const Json indexes = sql(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'"));
    QStringList present;
    for (const Json &row : indexes)
        present.append(QString::fromStdString(row.at("name").get<std::string>()));
    for (const TableDefine &define : expected) {
        for (const QString &index : indexNames(define))
            EXPECT_TRUE(present.contains(index)) << index.toStdString();
        const Json row = versionRow(define.tableName);
        ASSERT_TRUE(row.is_object()) << define.tableName.toStdString();
        EXPECT_DOUBLE_EQ(row.at("version").get<double>(), define.version)
            << define.tableName.toStdString();
        // An empty edit mark means that nothing was pulled yet, so the first pull asks for
        // everything.
        EXPECT_EQ(row.at("lastEditAt"), "") << define.tableName.toStdString();
    }
    // One row for each table plus one named db, which holds the version of the layout as a whole.
    EXPECT_EQ(sqliteCount(dbFile(), QStringLiteral("gy_dbversion")), qint64(expected.size()) + 1);
    const Json layout = versionRow(QStringLiteral("db"));
    EXPECT_DOUBLE_EQ(layout.at("version").get<double>(), 1.1);
    EXPECT_EQ(layout.at("lastEditAt"), "");

    EXPECT_TRUE(validate());
}

TEST_F(DataBaseInitServiceTest, TwoDefinitionsOfOneTableRegisterTheFirst)
{
    const TableDefine first =
        table(QStringLiteral("test_twice"), 1, {column("id", "nvarchar(50)", 1, true)});
    // The second definition differs by one column, so the table's columns tell which of the two
    // was used. Only id must be there.
    TableDefine second = first;
    second.columns.push_back(column("other", "INT"));
    start(false, {first, second});

    const auto defines = DbDataProvider::instance().defines();
    const auto registered = std::count_if(defines.begin(), defines.end(), [](const auto &d) {
        return d.tableName == QStringLiteral("test_twice");
    });
    EXPECT_EQ(registered, 1);
    EXPECT_EQ(sql(QStringLiteral("SELECT name FROM pragma_table_info('test_twice')")),
              (Json::array({Json{{"name", "id"}}})));
}

// xs_order as recorded at 1.1: without the columns that came later, and with
// one the current definition no longer has.
class OrderUpgradeTest : public DataBaseInitServiceTest {
protected:
    void SetUp() override
    {
        DataBaseInitServiceTest::SetUp();
        // Kept apart from SetUp because a test that goes through several cases calls prepare()
        // again to begin each one with the same file.
        prepare();
    }

    // A file of the current layout whose xs_order is then put back to 1.1.
    void prepare()
    {
        // The connection is closed before its folder is deleted. The start that follows then
        // builds a complete current file, of which only xs_order is replaced.
        DbDataProvider::resetForTests();
        QDir(QFileInfo(dbFile()).path()).removeRecursively();
        start(false);
        const TableDefine old =
            without(SalesOrderLocal::tableDefine(),
                    {"ePayAmount", "isRefund", "localBillTime", "payConCode", "checker"});
        QString create = old.generateCreateSql().trimmed();
        // Adds the extra column by replacing an exact piece of the generated SQL. If the generator
        // spelled that piece differently, nothing would be replaced, and the insert below would
        // fail because legacyNote would not exist.
        create.replace(QStringLiteral("jsonContent TEXT null ,"),
                       QStringLiteral("jsonContent TEXT null , legacyNote TEXT null ,"));
        // The five rows cover the sync statuses 1, 3, 2, 0 and NULL, of which only 1 and 3 wait
        // for upload. Recording version 1.1 is what makes the next start rebuild the table. The
        // pull mark and the department row are there to show what a rebuild must leave alone.
        script(QStringLiteral("DROP TABLE xs_order;\n") + create + QStringLiteral(";\n") +
               QStringLiteral(
                   "INSERT INTO xs_order (clientOrderMainID, billCode, totalFAmount, jsonContent, "
                   "legacyNote, syncStatus) VALUES "
                   "('S1', 'B1', 10.5, '{\"billCode\":\"B1\"}', 'n1', 1),"
                   "('S2', 'B2', 20.25, '{\"billCode\":\"B2\"}', 'n2', 3),"
                   "('S3', 'B3', 1, '{}', 'n3', 2),"
                   "('S4', 'B4', 1, '{}', 'n4', 0),"
                   "('S5', 'B5', 1, '{}', 'n5', NULL);\n"
                   "UPDATE gy_dbversion SET version = 1.1, lastPullAt = '2024-02-01T08:00:00.000Z' "
                   "WHERE id = 'xs_order';\n"
                   "INSERT INTO gy_department (deptCode) VALUES ('D1');\n"));
    }

    // What a rebuild has to carry over: S1 with status 1 and S2 with status 3, their values and
    // statuses unchanged. S3, S4 and S5 are not waiting and are dropped with the old table.
    static Json waitingRows()
    {
        return Json::array({Json{{"clientOrderMainID", "S1"},
                                 {"billCode", "B1"},
                                 {"totalFAmount", 10.5},
                                 {"jsonContent", "{\"billCode\":\"B1\"}"},
                                 {"syncStatus", 1}},
                            Json{{"clientOrderMainID", "S2"},
                                 {"billCode", "B2"},
                                 {"totalFAmount", 20.25},
                                 {"jsonContent", "{\"billCode\":\"B2\"}"},
                                 {"syncStatus", 3}}});
    }

    // Leaves out legacyNote, so the same query works on the old table and on the rebuilt one.
    Json orders() const
    {
        return sql(QStringLiteral("SELECT clientOrderMainID, billCode, totalFAmount, jsonContent, "
                                  "syncStatus FROM xs_order ORDER BY clientOrderMainID"));
    }
};

TEST_F(OrderUpgradeTest, ARebuildKeepsTheRowsWaitingForUpload)
{
    struct Case {
        const char *name;
        bool force;
        bool layoutBelow;
    };
    // Three separate reasons lead to a rebuild: the table's recorded version is behind, the caller
    // forces it, or the layout version is below 1.1. The waiting rows must survive each of them.
    for (const Case &c : {Case{"table version", false, false}, Case{"forced", true, false},
                          Case{"layout below 1.1", false, true}}) {
        SCOPED_TRACE(c.name);
        // A rebuild leaves a current file with two orders in it, so every case needs the old file
        // made again.
        prepare();
        if (c.layoutBelow)
            script(QStringLiteral("UPDATE gy_dbversion SET version = 1.0 WHERE id = 'db';"));

        StatementLog rebuildLog;
        start(c.force);

        EXPECT_EQ(orders(), waitingRows());
        // Of the two names, legacyNote must be gone and ePayAmount present, which makes the count
        // 1.
        EXPECT_EQ(sql(QStringLiteral("SELECT count(*) AS n FROM pragma_table_info('xs_order') "
                                     "WHERE name IN ('legacyNote', 'ePayAmount')")),
                  (Json::array({Json{{"n", 1}}})));
        const Json row = versionRow(QStringLiteral("xs_order"));
        // The recorded version moves from 1.1 to the definition's 1.2, while the time of the last
        // pull is carried across the rebuild.
        EXPECT_DOUBLE_EQ(row.at("version").get<double>(), 1.2);
        EXPECT_EQ(row.at("lastPullAt"), "2024-02-01T08:00:00.000Z");
        EXPECT_DOUBLE_EQ(versionRow(QStringLiteral("db")).at("version").get<double>(), 1.1);
        // Here only xs_order is behind, so the department row must still be there and xs_order
        // must be the one real table dropped. Drops in the temp schema are left out, as they do
        // not touch the stored tables.
        if (!c.force && !c.layoutBelow) {
            EXPECT_EQ(sqliteCount(dbFile(), QStringLiteral("gy_department")), 1);
            QStringList dropped;
            for (const QString &drop : rebuildLog.startingWith(QStringLiteral("drop table")))
                if (!drop.contains(QStringLiteral("temp.")))
                    dropped.append(drop);
            EXPECT_THAT(dropped, ElementsAre("drop table if exists xs_order;"));
        }

        // The next start has nothing left to rebuild.
        StatementLog log;
        // The new log has taken the observer slot, so rebuildLog recorded only the first start and
        // this one sees only the second.
        start(false);
        EXPECT_THAT(log.startingWith(QStringLiteral("drop table")), IsEmpty());
    }
}

TEST_F(OrderUpgradeTest, AFailureDuringTheRebuildLeavesTheOldTableWithAllItsRows)
{
    // The version row is the rebuild's last write.
    script(
        QStringLiteral("CREATE TRIGGER fail_order_version BEFORE INSERT ON gy_dbversion "
                       "WHEN NEW.id = 'xs_order' BEGIN SELECT RAISE(ABORT, 'disk says no'); END;"));
    // The trigger makes the version insert abort at the very end, when the old table has already
    // been dealt with. Only a rebuild done as one transaction can still give everything back.
    LogCapture logs;
    start(false);

    // All five rows are back, including the three that a successful rebuild would have dropped,
    // and S5 still has its value in the column that is no longer defined. The start itself does
    // not throw: a table that fails is logged and the others go on.
    EXPECT_EQ(sqliteCount(dbFile(), QStringLiteral("xs_order")), 5);
    EXPECT_EQ(sql(QStringLiteral("SELECT legacyNote FROM xs_order WHERE clientOrderMainID = 'S5'")),
              (Json::array({Json{{"legacyNote", "n5"}}})));
    // The version stays at 1.1, so the next start finds the table behind and can try again.
    EXPECT_DOUBLE_EQ(versionRow(QStringLiteral("xs_order")).at("version").get<double>(), 1.1);
    EXPECT_THAT(logs.text(), HasSubstr("table xs_order could not be made"));
    // The tables after it were still handled.
    EXPECT_DOUBLE_EQ(
        versionRow(QStringLiteral("gy_customer_person_relation")).at("version").get<double>(), 1.3);
}

TEST_F(DataBaseInitServiceTest, AnOldVersionTableGainsItsMarksBeforeAnyRowIsWritten)
{
    // A complete current file first, so that the version table is the only thing out of date. It
    // is then replaced by one with three columns and two rows.
    start(false);
    script(
        QStringLiteral("DROP TABLE gy_dbversion;"
                       "CREATE TABLE gy_dbversion (id nvarchar(50) not null, version DOUBLE null, "
                       "lastEditAt nvarchar(50) null, primary key (id));"
                       "INSERT INTO gy_dbversion VALUES ('db', 1.1, ''), "
                       "('xs_order', 1.1, '2024-01-01T00:00:00.000Z');"));

    start(false);
    // All three missing marks must have been added. Writing a version row that names them would
    // fail on the old layout, so the columns have to come before any such write.
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) AS n FROM pragma_table_info('gy_dbversion') "
                                 "WHERE name IN ('lastPullAt', 'lastPushAt', 'reason')")),
              (Json::array({Json{{"n", 3}}})));
    const Json order = versionRow(QStringLiteral("xs_order"));
    // The recorded 1.1 is below the definition's 1.2, so xs_order was rebuilt as well. Its edit
    // mark went from a date to empty, which makes the next pull fetch the table in full.
    EXPECT_DOUBLE_EQ(order.at("version").get<double>(), 1.2);
    EXPECT_EQ(order.at("lastEditAt"), "");
    EXPECT_TRUE(validate());
}

TEST_F(DataBaseInitServiceTest, RowsThatLackANewKeyColumnKeepTheOldTableUntilTheyAreUploaded)
{
    const TableDefine v1 =
        table(QStringLiteral("test_rebuild"), 1,
              {column("id", "nvarchar(50)", 1, true), column("syncStatus", "INT")});
    // The second version adds lineId as a part of the key. Old rows have no value for it, so they
    // cannot be carried into the new table.
    TableDefine v2 = v1;
    v2.version = 2;
    v2.columns.push_back(column("lineId", "nvarchar(50)", 1, false, true));
    start(false, {v1});
    script(QStringLiteral("INSERT INTO test_rebuild VALUES ('A', 1), ('B', 2);"));

    LogCapture logs;
    start(false, {v2});
    // Row A has status 1 and still waits, so the rebuild is put off: both rows stay, the version
    // stays at 1 and the log names the missing key column. Dropping the table here would lose a
    // document the cloud never got.
    EXPECT_EQ(sqliteCount(dbFile(), QStringLiteral("test_rebuild")), 2);
    EXPECT_DOUBLE_EQ(versionRow(QStringLiteral("test_rebuild")).at("version").get<double>(), 1);
    EXPECT_THAT(logs.text(), HasSubstr("lineId"));

    // With both rows uploaded nothing is left to protect. The next start rebuilds the table, which
    // comes out empty and at version 2.
    script(QStringLiteral("UPDATE test_rebuild SET syncStatus = 2;"));
    start(false, {v2});
    EXPECT_EQ(sqliteCount(dbFile(), QStringLiteral("test_rebuild")), 0);
    EXPECT_DOUBLE_EQ(versionRow(QStringLiteral("test_rebuild")).at("version").get<double>(), 2);
}

TEST_F(DataBaseInitServiceTest, BillNumberCountersSurviveARebuildWhateverTheirStatus)
{
    // The counters' table name is spelled as the cloud spells it.
    const TableDefine v1 = table(QStringLiteral("gy_billbumber"), 1,
                                 {column("billCode", "nvarchar(50)", 1, true),
                                  column("itemCode", "nvarchar(50)", 1, false, true),
                                  column("nowNumber", "INT"), column("syncStatus", "INT")});
    // Nothing but the version differs, so the rebuild is the only thing that could change the
    // rows.
    TableDefine v2 = v1;
    v2.version = 1.1;
    start(false, {v1});
    // The statuses are 0, 1 and 2. In an ordinary table only the row with status 1 would be
    // carried over.
    script(
        QStringLiteral("INSERT INTO gy_billbumber VALUES ('SO', 'K1', 4, 0), ('SO', 'K2', 9, 1), "
                       "('AR', 'K1', 2, 2);"));

    start(false, {v2});
    EXPECT_EQ(
        sql(QStringLiteral("SELECT billCode, itemCode, nowNumber, syncStatus FROM "
                           "gy_billbumber ORDER BY billCode, itemCode")),
        (Json::array(
            {Json{{"billCode", "AR"}, {"itemCode", "K1"}, {"nowNumber", 2}, {"syncStatus", 2}},
             Json{{"billCode", "SO"}, {"itemCode", "K1"}, {"nowNumber", 4}, {"syncStatus", 0}},
             Json{{"billCode", "SO"}, {"itemCode", "K2"}, {"nowNumber", 9}, {"syncStatus", 1}}})));
    // The new version proves that the rebuild took place, so the three counters were copied and
    // not simply left untouched. A counter that was lost would let bill numbers start over.
    EXPECT_DOUBLE_EQ(versionRow(QStringLiteral("gy_billbumber")).at("version").get<double>(), 1.1);
}

TEST_F(DataBaseInitServiceTest, AMissingHeaderCopyIsAddedOnceAndFilledFromTheDocument)
{
    start(false);
    // Only the column is taken out. The recorded version stays current, so the next start has no
    // reason to rebuild and has to add ePayAmount in place.
    const TableDefine old = without(SalesOrderLocal::tableDefine(), {"ePayAmount"});
    // A has the value in its document, B has a document without it, and C has text that is no
    // JSON. The edit mark is set to a date so that its reset can be seen afterwards.
    script(
        QStringLiteral("DROP TABLE xs_order;\n") + old.generateCreateSql().trimmed() +
        QStringLiteral(";\n"
                       "INSERT INTO xs_order (clientOrderMainID, jsonContent, syncStatus) VALUES "
                       "('A', '{\"ePayAmount\":12.5}', 2),"
                       "('B', '{\"billCode\":\"B\"}', 2),"
                       "('C', 'not a document', 2);\n"
                       "UPDATE gy_dbversion SET lastEditAt = '2024-02-01T08:00:00.000Z' "
                       "WHERE id = 'xs_order';\n"));

    {
        // The inner scope ends this log before the next one is made further down.
        StatementLog log;
        start(false);
        EXPECT_THAT(log.startingWith(QStringLiteral("alter table")),
                    ElementsAre("alter table xs_order add ePayAmount DOUBLE null;"));
    }
    // A takes 12.5 from its document. B and C get NULL, so one unreadable document does not stop
    // the column from being filled for the others.
    EXPECT_EQ(sql(QStringLiteral("SELECT clientOrderMainID, ePayAmount FROM xs_order ORDER BY 1")),
              (Json::array({Json{{"clientOrderMainID", "A"}, {"ePayAmount", 12.5}},
                            Json{{"clientOrderMainID", "B"}, {"ePayAmount", nullptr}},
                            Json{{"clientOrderMainID", "C"}, {"ePayAmount", nullptr}}})));
    // The next pull of the table asks for everything again.
    EXPECT_EQ(versionRow(QStringLiteral("xs_order")).at("lastEditAt"), "");

    // A value written since is the row's own; the next start changes nothing.
    script(QStringLiteral("UPDATE xs_order SET ePayAmount = 7 WHERE clientOrderMainID = 'A';"));
    // The document of A still says 12.5 while the column now says 7. The values are copied only
    // when the column is added, so a later start must not write at all, and the list of statement
    // kinds checks exactly that.
    StatementLog log;
    start(false);
    for (const char *write : {"alter", "update", "insert", "drop", "create table", "vacuum"})
        EXPECT_THAT(log.startingWith(QString::fromLatin1(write)), IsEmpty()) << write;
    EXPECT_EQ(sql(QStringLiteral("SELECT ePayAmount FROM xs_order WHERE clientOrderMainID = 'A'")),
              (Json::array({Json{{"ePayAmount", 7}}})));
}

TEST_F(DataBaseInitServiceTest, StoredBillsGetTheirFiguresCopiedFromTheirDocuments)
{
    // The same in-place path as for an order, but with three columns missing at once, each of
    // which gets its own alter statement in the order of the definition.
    start(false);
    const TableDefine old = without(ArNeedBillLocal::tableDefine(),
                                    {"billAmount", "totalDeductAmount", "totalGSTAmount"});
    script(QStringLiteral("DROP TABLE ar_needbill;\n") + old.generateCreateSql().trimmed() +
           QStringLiteral(";\n"
                          "INSERT INTO ar_needbill (clientNeedBillID, jsonContent) VALUES "
                          "('A', '{\"billAmount\":12.5,\"totalDeductAmount\":0.5,"
                          "\"totalGSTAmount\":1.14}'),"
                          "('B', '{\"billAmount\":-20,\"payActivities\":[]}'),"
                          "('C', 'not a document');\n"));
    {
        StatementLog log;
        start(false);
        EXPECT_THAT(log.startingWith(QStringLiteral("alter table")),
                    ElementsAre("alter table ar_needbill add billAmount DOUBLE null;",
                                "alter table ar_needbill add totalDeductAmount DOUBLE null;",
                                "alter table ar_needbill add totalGSTAmount DOUBLE null;"));
    }
    // Each figure is copied by itself: B has a bill amount of -20 but no deduction or tax, so only
    // those two are NULL. C cannot be read and keeps NULL in all three.
    EXPECT_EQ(sql(QStringLiteral("SELECT clientNeedBillID, billAmount, totalDeductAmount, "
                                 "totalGSTAmount FROM ar_needbill ORDER BY 1")),
              (Json::array({Json{{"clientNeedBillID", "A"},
                                 {"billAmount", 12.5},
                                 {"totalDeductAmount", 0.5},
                                 {"totalGSTAmount", 1.14}},
                            Json{{"clientNeedBillID", "B"},
                                 {"billAmount", -20},
                                 {"totalDeductAmount", nullptr},
                                 {"totalGSTAmount", nullptr}},
                            Json{{"clientNeedBillID", "C"},
                                 {"billAmount", nullptr},
                                 {"totalDeductAmount", nullptr},
                                 {"totalGSTAmount", nullptr}}})));
    // Read back, the document and its copies agree.
    const auto read = awaitTask(DbDataProvider::instance().queryListAsync<ArNeedBillLocal>(
        {.whereArgs = {Json("A")}, .whereSql = QStringLiteral("clientNeedBillID = ?")}));
    // The row now goes through the provider and its entity type, which shows that the added
    // columns also fit the code that reads them.
    ASSERT_EQ(read.size(), 1);
    const ArNeedBillDTO bill = read.first().toDTO().value();
    EXPECT_EQ(bill.billAmount, JsonNumber(12.5));
    EXPECT_EQ(bill.totalGSTAmount, JsonNumber(1.14));
}

// Payments stored by a build that kept their items only in the documents: a
// readable item gets its columns, anything else a row to be read from its
// document; every later write of a payment, whoever makes it, moves its items.
TEST_F(DataBaseInitServiceTest, StoredPaymentsGetTheirItemsWhichFollowEveryLaterWrite)
{
    start(false);
    const QString items = SalesPaymentItemLocal::tableName();
    const QString triggers = QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' "
                                            "ORDER BY name");
    // A current file has three triggers, all belonging to the payments. Counting them here makes
    // sure the next step really takes something away.
    EXPECT_EQ(sql(triggers).size(), 3u);
    QString dropTriggers;
    // The triggers go before the items table does. Otherwise the inserts below would fire them,
    // and they would write to a table that is gone.
    for (const Json &trigger : sql(triggers))
        dropTriggers += QStringLiteral("DROP TRIGGER %1;\n")
                            .arg(QString::fromStdString(trigger.at("name").get<std::string>()));
    script(dropTriggers + QStringLiteral("DROP TABLE %1;\n"
                                         "DELETE FROM gy_dbversion WHERE id = '%1';\n")
                              .arg(items) +
           QStringLiteral(
               "INSERT INTO xs_payment_activity (requestID, deptCode, needBillCode, jsonContent) "
               "VALUES ('A', 'D1', 'B1', '{\"paymentReq\":{\"paymentItems\":[{\"ssCode\":\"CASH\","
               "\"ssName\":\"Cash\",\"payAmount\":12.5,\"paymentFlag\":1},{\"ssCode\":\"CARD\","
               "\"payAmount\":3}]}}'),"
               "('B', 'D1', 'B2', '{\"paymentReq\":{\"paymentItems\":[{\"ssCode\":\"CARD\","
               "\"payAmount\":\"7\"},{\"payActivityID\":9,\"ssCode\":\"GIFT\",\"payAmount\":1},5]}}'),"
               "('C', 'D1', 'B3', 'not a document'),"
               "('D', 'D1', 'B4', '{\"paymentReq\":{}}'),"
               "('E', 'D1', 'B5', '{\"paymentReq\":{\"paymentItems\":{\"ssCode\":\"CASH\"}}}');\n"));

    // lineNo is the item's position in its document, counted from 0. A row with -1 stands for a
    // whole document whose items could not be listed, and needsDocument tells the reader to go to
    // the document instead of the columns.
    const QString rows =
        QStringLiteral("SELECT requestID AS r, lineNo AS n, needBillCode AS bill, ssCode, ssName, "
                       "payAmount, paymentFlag, needsDocument FROM %1 ORDER BY requestID, lineNo")
            .arg(items);
    // Builds one expected row with the same names the query gives its columns. The last argument
    // is the needsDocument flag.
    const auto row = [](const char *request, int line, const char *bill, Json code, Json name,
                        Json amount, Json flag, int fromDocument) {
        return Json{{"r", request},        {"n", line},          {"bill", bill},
                    {"ssCode", code},      {"ssName", name},     {"payAmount", amount},
                    {"paymentFlag", flag}, {"needsDocument", fromDocument}};
    };
    start(false);
    // A gives two plain items, and a missing name is just NULL and no reason to read the document.
    // The three items of B are each kept as a row but flagged. D has no item list, so it gives no
    // row at all.
    EXPECT_EQ(sql(rows), (Json::array({
                             row("A", 0, "B1", "CASH", "Cash", 12.5, 1, 0),
                             row("A", 1, "B1", "CARD", nullptr, 3.0, nullptr, 0),
                             // An amount as text, an item with an id, an item that is no object.
                             row("B", 0, "B2", "CARD", nullptr, 7.0, nullptr, 1),
                             row("B", 1, "B2", "GIFT", nullptr, 1.0, nullptr, 1),
                             row("B", 2, "B2", nullptr, nullptr, nullptr, nullptr, 1),
                             // No document, and a list that is no list.
                             row("C", -1, "B3", nullptr, nullptr, nullptr, nullptr, 1),
                             row("E", -1, "B5", nullptr, nullptr, nullptr, nullptr, 1),
                         })));

    // Written since by any statement at all: a rewrite, a replacement, a
    // move to another bill, a delete, a new row; an upload mark moves nothing.
    script(QStringLiteral(
        "UPDATE xs_payment_activity SET jsonContent = '{\"paymentReq\":{\"paymentItems\":"
        "[{\"ssCode\":\"EFT\",\"payAmount\":4}]}}' WHERE requestID = 'C';\n"
        "INSERT OR REPLACE INTO xs_payment_activity (requestID, deptCode, needBillCode, "
        "jsonContent) VALUES ('A', 'D1', 'B1', '{\"paymentReq\":{\"paymentItems\":[{\"ssCode\":"
        "\"CHG\",\"payAmount\":-2}]}}');\n"
        "UPDATE xs_payment_activity SET needBillCode = 'B9' WHERE requestID = 'C';\n"
        "DELETE FROM xs_payment_activity WHERE requestID IN ('B', 'E');\n"
        "UPDATE xs_payment_activity SET syncStatus = 2;\n"
        // A document that cannot be read is still stored.
        "INSERT INTO xs_payment_activity (requestID, deptCode, needBillCode, jsonContent) "
        "VALUES ('F', 'D1', 'B6', '{\"paymentReq\":');\n"));
    // A shrinks from two rows to the one in its replacement. C turns from -1 into a readable item
    // 0 and then follows the payment to bill B9. B and E leave with their payments, and F gets a
    // -1 row because its document breaks off. Setting syncStatus on every payment changed none of
    // this.
    const Json expected =
        Json::array({row("A", 0, "B1", "CHG", nullptr, -2.0, nullptr, 0),
                     row("C", 0, "B9", "EFT", nullptr, 4.0, nullptr, 0),
                     row("F", -1, "B6", nullptr, nullptr, nullptr, nullptr, 1)});
    EXPECT_EQ(sql(rows), expected);

    // The next start finds the triggers and derives nothing anew.
    {
        // The log is closed before the table is dropped below, and it covers only a start on a
        // file that is already complete.
        StatementLog log;
        start(false);
        for (const char *write : {"insert", "delete", "drop", "create trigger"})
            EXPECT_THAT(log.startingWith(QString::fromLatin1(write)), IsEmpty()) << write;
    }
    EXPECT_EQ(sql(rows), expected);

    // A payments table made anew lost its triggers: its items are derived again.
    script(QStringLiteral("DROP TABLE xs_payment_activity;"));
    start(false);
    // SQLite drops a table's triggers with it, so the start meets an empty payments table without
    // any. The items of A, C and F no longer have a payment and must be gone, or they would be
    // counted for payments that do not exist.
    EXPECT_EQ(sql(rows), Json::array());
    EXPECT_EQ(sql(triggers).size(), 3u);
}

TEST_F(DataBaseInitServiceTest, NewerColumnsAreAddedBeforeTheIndexStatementsThatNameThem)
{
    // Version 1.1 above the table's 1 makes this a column to be added in place, and jsonCopySource
    // names the column whose document supplies its value.
    TableColumnDefine amount = column("amount", "DOUBLE", 1.1);
    amount.jsonCopySource = QStringLiteral("jsonContent");
    const TableDefine upgraded =
        table(QStringLiteral("test_upgrade"), 1,
              {column("id", "nvarchar(50)", 1, true), column("jsonContent", "TEXT"), amount},
              QStringLiteral("CREATE INDEX IF NOT EXISTS ix_test_upgrade_amount ON test_upgrade "
                             "(amount);"));
    // A column of the table's own version is part of its layout.
    const TableDefine equal =
        table(QStringLiteral("test_equal"), 1.1,
              {column("id", "nvarchar(50)", 1, true), column("late", "INT", 1.1)});
    // An exact name: cashOutAmount is not cashOut.
    const TableDefine cash =
        table(QStringLiteral("test_cash"), 1,
              {column("id", "nvarchar(50)", 1, true), column("cashOutAmount", "DOUBLE"),
               column("cashOut", "DOUBLE", 1.1)});
    // The first start makes all three tables as an older build knew them, each short of one
    // column.
    start(false,
          {without(upgraded, {"amount"}), without(equal, {"late"}), without(cash, {"cashOut"})});
    script(QStringLiteral("INSERT INTO test_upgrade VALUES ('A', '{\"amount\":3}');"));

    StatementLog log;
    LogCapture logs;
    start(false, {upgraded, equal, cash});
    // Two statements for three tables: test_equal gets none, because its column is at the table's
    // own version and a difference there is a matter for a rebuild. A search by partial name would
    // have found cashOut inside cashOutAmount and skipped test_cash.
    EXPECT_THAT(log.startingWith(QStringLiteral("alter table")),
                ElementsAre("alter table test_upgrade add amount DOUBLE null;",
                            "alter table test_cash add cashOut DOUBLE null;"));
    EXPECT_THAT(logs.texts(LogLevel::error), IsEmpty());
    // The index names the new column, so SQLite would have refused it before the alter. That it
    // exists and no error was logged shows the order was right.
    EXPECT_EQ(sql(QStringLiteral("SELECT name FROM sqlite_master WHERE name = "
                                 "'ix_test_upgrade_amount'")),
              (Json::array({Json{{"name", "ix_test_upgrade_amount"}}})));
    EXPECT_EQ(sql(QStringLiteral("SELECT amount FROM test_upgrade")),
              (Json::array({Json{{"amount", 3}}})));
    // Validation passes although test_equal has no late column, so a column at the table's own
    // version is not one it reports.
    EXPECT_TRUE(validate());
}

TEST_F(DataBaseInitServiceTest, AKeyColumnIsNeverAddedInPlace)
{
    // Both new columns are above the table's version, but lineId belongs to the key, and SQLite
    // cannot extend a primary key with an added column. The plain note column shows what happens
    // to the rest.
    const TableDefine keyed =
        table(QStringLiteral("test_keyed"), 1,
              {column("id", "nvarchar(50)", 1, true),
               column("lineId", "nvarchar(50)", 1.1, false, true), column("note", "TEXT", 1.1)});
    start(false, {without(keyed, {"lineId", "note"})});
    script(QStringLiteral("INSERT INTO test_keyed (id) VALUES ('A');"));

    LogCapture logs;
    StatementLog log;
    start(false, {keyed});
    // No alter for the key column may even be attempted. The reason is logged under the table's
    // name, and the start still completes.
    EXPECT_THAT(log.startingWith(QStringLiteral("alter table test_keyed add lineId")), IsEmpty());
    EXPECT_THAT(logs.text(), HasSubstr("test_keyed: its new columns could not be added"));
    // The table stays as it was, the other new column included.
    EXPECT_EQ(sql(QStringLiteral("SELECT name FROM pragma_table_info('test_keyed')")),
              (Json::array({Json{{"name", "id"}}})));
}

TEST_F(DataBaseInitServiceTest, NoRegisteredTableAddsAKeyColumnInPlace)
{
    start(false, businessExtraTableDefines());
    // Goes through every definition the start registered, the extra ones included. A key column
    // newer than its table would land in the refused case above and never reach existing files, so
    // whoever adds one has to raise the table's version too.
    for (const TableDefine &define : DbDataProvider::instance().defines()) {
        for (const TableColumnDefine &c : define.columns) {
            if (c.isId || c.isParentId) {
                EXPECT_LE(c.version, define.version)
                    << define.tableName.toStdString() << "." << c.columnId.toStdString();
            }
        }
    }
}

TEST_F(DataBaseInitServiceTest, ValidationReportsTheFirstMissingColumnOnce)
{
    // The columns x and y are at 1.1 over tables at 1, which puts them among the columns
    // validation looks for.
    const TableDefine a = table(QStringLiteral("test_valid_a"), 1,
                                {column("id", "nvarchar(50)", 1, true), column("x", "INT", 1.1)});
    const TableDefine b = table(QStringLiteral("test_valid_b"), 1,
                                {column("id", "nvarchar(50)", 1, true), column("y", "INT", 1.1)});
    start(false, {a, b});
    // Both tables are complete at first, so the failure further down can only come from the tables
    // swapped underneath.
    ASSERT_TRUE(validate());
    // As a file changed behind the terminal's back would look.
    script(QStringLiteral("DROP TABLE test_valid_a; CREATE TABLE test_valid_a (id TEXT);"
                          "DROP TABLE test_valid_b; CREATE TABLE test_valid_b (id TEXT);"));

    LogCapture logs;
    EXPECT_FALSE(validate());
    // Two tables lack a column but only one error may appear, for the table registered first.
    // Validation stops at the first gap.
    const QStringList errors = logs.texts(LogLevel::error);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_THAT(errors.first().toStdString(), HasSubstr("test_valid_a.x not exist"));
}

TEST_F(DataBaseInitServiceTest, AFileInAnotherVacuumModeIsSwitchedOnceAtStartUp)
{
    // SQLite creates a missing file but not a missing folder, so the path has to exist before the
    // script runs.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(dbFile()).path()));
    script(QStringLiteral("CREATE TABLE legacy (a); INSERT INTO legacy VALUES (1);"));
    ASSERT_EQ(sql(QStringLiteral("PRAGMA auto_vacuum")).at(0).at("auto_vacuum"), 0);

    {
        LogCapture logs;
        StatementLog log;
        start(false);
        EXPECT_EQ(log.startingWith(QStringLiteral("VACUUM")).size(), 1);
        // The rewrite comes before the new tables are made, so it has only the old content to
        // copy.
        EXPECT_LT(log.indexOf(QStringLiteral("VACUUM")),
                  log.indexOf(QStringLiteral("create table")));
        EXPECT_THAT(logs.text(), HasSubstr("auto_vacuum is 0"));
    }
    EXPECT_EQ(sql(QStringLiteral("PRAGMA auto_vacuum")).at(0).at("auto_vacuum"), 2);
    // The table is unknown to the set-up and has to survive the switch with its row.
    EXPECT_EQ(sqliteCount(dbFile(), QStringLiteral("legacy")), 1);

    // The mode is stored in the file, so the second start reads 2 and neither rewrites the file
    // nor sets the mode again. Otherwise each start would pay for a full VACUUM.
    StatementLog log;
    start(false);
    EXPECT_THAT(log.startingWith(QStringLiteral("VACUUM")), IsEmpty());
    EXPECT_THAT(log.startingWith(QStringLiteral("PRAGMA auto_vacuum =")), IsEmpty());
}

TEST_F(DataBaseInitServiceTest, TheLoginVacuumPausesSyncOnceAndRestoresThePauseItFound)
{
    start(false);
    const auto monitor =
        ServiceLocator::put<DataSyncMonitorXService>(std::make_shared<DataSyncMonitorXService>());
    // The vacuum pauses sync in both rounds. What differs is the state it has to leave behind:
    // running in the first round, still paused in the second.
    for (const bool pausedByUser : {false, true}) {
        SCOPED_TRACE(pausedByUser);
        if (monitor->isPaused() != pausedByUser)
            monitor->pause();

        StatementLog log(QString(), QStringLiteral("incremental_vacuum"));
        DataBaseInitService service(DbDataProvider::instance());
        auto first = service.incrementalVacuum();
        EXPECT_TRUE(DataBaseInitService::isVacuumRunning());
        EXPECT_TRUE(monitor->isPaused());
        // A second request while the first still runs is finished at once and adds no statement,
        // so it cannot take the first one's pause for the state to restore.
        auto second = service.incrementalVacuum();
        EXPECT_TRUE(second.isReady());
        // Has to come before the wait for the first task, which could not end while its statement
        // is held.
        log.release();
        awaitTask(std::move(first));

        EXPECT_FALSE(DataBaseInitService::isVacuumRunning());
        EXPECT_EQ(monitor->isPaused(), pausedByUser);
        // The exact list proves that two requests led to a single vacuum.
        EXPECT_THAT(log.startingWith(QStringLiteral("PRAGMA")),
                    ElementsAre("PRAGMA incremental_vacuum"));
    }
}

TEST_F(DataBaseInitServiceTest, AFailedVacuumIsLoggedAndSyncResumes)
{
    start(false);
    const auto monitor =
        ServiceLocator::put<DataSyncMonitorXService>(std::make_shared<DataSyncMonitorXService>());
    // The statement throws in the observer and never reaches SQLite, which stands for a vacuum
    // that the database refuses.
    StatementLog log(QStringLiteral("incremental_vacuum"));
    LogCapture logs;
    DataBaseInitService service(DbDataProvider::instance());
    // The failure does not come out of the task: the test would end here with an exception if it
    // did. It is only logged.
    awaitTask(service.incrementalVacuum());

    // The running mark is static and shared by all service objects, so leaving it set would turn
    // every later vacuum request into one that does nothing. The pause has to be lifted for the
    // same reason, or sync would stand still after the failure.
    EXPECT_FALSE(DataBaseInitService::isVacuumRunning());
    EXPECT_FALSE(monitor->isPaused());
    EXPECT_THAT(logs.text(), HasSubstr("the incremental vacuum failed"));
}

TEST_F(DataBaseInitServiceTest, ADatabaseThatCannotBeOpenedReachesTheCaller)
{
    // A file where the database folder must go.
    ASSERT_TRUE(QDir().mkpath(localAppData()));
    // A plain file takes the name of the folder that should hold the Database folder, so the path
    // to the database cannot be made.
    QFile blocker(AppFolders::join(localAppData(), QStringLiteral("tesvar")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    DataBaseInitService service(DbDataProvider::instance());
    // Unlike a single table that fails, which is logged and passed over, a database that cannot be
    // opened leaves nothing to work with. The error therefore comes out of the awaited task as a
    // PosError.
    EXPECT_THROW(awaitTask(service.initDatabase(false, {})), PosError);
}

} // namespace
