/*
 * Checks the count of rows waiting for upload against a real database file. The rows are written
 * by a separate SQLite command line run, and the count is then read back through the open
 * provider, so the file is the one source both sides share. The same figure is fed to the monitor,
 * once as the result of a finished push and once as a recount, to show that the file's figure wins
 * over the monitor's running tally. The last test looks at query plans instead of results.
 */
#include "data/application/data_sync/push_waiting_rows.h"

#include "data/application/data_sync/data_sync_monitor_x_service.h"
#include "data/application/database/data_base_init_service.h"
#include "data/business/business_table_defines.h"
#include "provider/db_data_provider.h"
#include "support/await_task.h"
#include "support/fake_clock.h"
#include "support/sqlite_cli.h"
#include "support/temp_folder_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::AnyOf;
using ::testing::HasSubstr;
using ::testing::Not;

class PushWaitingRowsTest : public TempFolderFixture {
protected:
    void SetUp() override
    {
        TempFolderFixture::SetUp();
        // The provider is one shared instance, so whatever an earlier test left in it has to go
        // before the service opens the database in this test's folder.
        DbDataProvider::resetForTests();
        DataBaseInitService service(DbDataProvider::instance());
        awaitTask(service.initDatabase(false, businessExtraTableDefines()));
    }
    void TearDown() override
    {
        // Reset comes before the base teardown, the reverse of SetUp, so the provider is dropped
        // while the folder still belongs to this test.
        DbDataProvider::resetForTests();
        TempFolderFixture::TearDown();
    }

    QString dbFile() const
    {
        return AppFolders::join(localAppData(), QStringLiteral("tesvar/Database/tesvar.db"));
    }
    void script(const QString &statements) const
    {
        // An ASSERT in a helper returns from the helper alone; the calling test goes on after the
        // failure is recorded.
        const SqliteScriptResult result = sqliteScript(dbFile(), statements);
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    }
    static qint64 count() { return awaitTask(PushWaitingRows::count(DbDataProvider::instance())); }

    ScopedFakeClock m_clock;
};

TEST_F(PushWaitingRowsTest, CountsTheRowsInStatusOneOverEveryMarkedTable)
{
    script(QStringLiteral(
        "INSERT INTO xs_order (clientOrderMainID, syncStatus) VALUES ('O1', 1), ('O2', 1), "
        "('O3', 2), ('O4', NULL);"
        "INSERT INTO gy_attendance (clientAttID, syncStatus) VALUES ('A1', 1);"
        // Held back, not waiting yet.
        "INSERT INTO xs_payment_activity (requestID, syncStatus) VALUES ('P1', 3);"
        // No table of ours.
        "CREATE TABLE scratch (syncStatus INT); INSERT INTO scratch VALUES (1);"
        // A registered table the file lacks is left out, not a failure.
        "DROP TABLE gy_loginlog;"));
    // O1, O2 and A1 make 3; statuses 2, 3 and NULL add nothing.
    EXPECT_EQ(count(), 3);

    // A named push of the attendance leaves the orders waiting.
    script(QStringLiteral("UPDATE gy_attendance SET syncStatus = 2;"));
    DataSyncMonitorXService monitor;
    monitor.increaseToPushDataRows(3);
    // The fresh count is 2 (O1 and O2), and the monitor must end on that figure rather than on
    // zero or on 3 minus 2.
    monitor.completePushToCloud(count());
    EXPECT_EQ(monitor.toPushDataRows(), 2);
}

TEST_F(PushWaitingRowsTest, ARecountReplacesACountThatDriftedFromTheFile)
{
    script(QStringLiteral("INSERT INTO xs_order (clientOrderMainID, syncStatus) VALUES ('O1', 1), ('O2', 1), ('O3', 1);"
                          "INSERT INTO gy_attendance (clientAttID, syncStatus) VALUES ('A1', 1), ('A2', 2);"));
    DataSyncMonitorXService monitor;
    // Events counted more than were written, and a write went uncounted.
    monitor.increaseToPushDataRows(9);
    // Three orders and A1 make 4, so the tally of 9 is replaced, not added to.
    EXPECT_EQ(awaitTask(monitor.recountToPushDataRows(DbDataProvider::instance())), 4);
    EXPECT_EQ(monitor.toPushDataRows(), 4);
    script(QStringLiteral("UPDATE xs_order SET syncStatus = 2;"));
    EXPECT_EQ(awaitTask(monitor.recountToPushDataRows(DbDataProvider::instance())), 1);
    EXPECT_EQ(monitor.toPushDataRows(), count());
}

TEST_F(PushWaitingRowsTest, EveryCountReadsAnIndex)
{
    const QStringList tables = PushWaitingRows::markedTables(DbDataProvider::instance().defines());
    // These two names keep the loop below from passing on an empty or wrongly filtered list.
    ASSERT_TRUE(tables.contains(QStringLiteral("xs_order")));
    ASSERT_TRUE(tables.contains(QStringLiteral("ar_takingsbill")));
    for (const QString &table : tables) {
        const QList<Json> plan = awaitTask(DbDataProvider::instance().rawQuery(
            QStringLiteral("EXPLAIN QUERY PLAN SELECT count(*) FROM %1 WHERE syncStatus = ?")
                .arg(table),
            {Json(1)}));
        ASSERT_FALSE(plan.isEmpty());
        const std::string detail = plan.first().at("detail").get<std::string>();
        EXPECT_THAT(detail, AnyOf(HasSubstr("USING COVERING INDEX"), HasSubstr("USING INDEX")))
            << table.toStdString();
        // SQLite can also report a SCAN that walks a whole index, which the check above would
        // accept, so the seek has to be asserted separately.
        EXPECT_THAT(detail, Not(HasSubstr("SCAN"))) << table.toStdString();
    }
}

} // namespace
