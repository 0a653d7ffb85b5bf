#include "data/application/database/data_base_init_service.h"

#include "common/pos_error.h"
#include "provider/db_data_provider.h"
#include "support/await_task.h"
#include "support/sqlite_cli.h"
#include "support/sync_test_row.h"
#include "support/temp_folder_fixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

class DataBaseInitServiceTest : public TempFolderFixture {
protected:
    void SetUp() override
    {
        TempFolderFixture::SetUp();
        DbDataProvider::resetForTests();
    }
    void TearDown() override
    {
        DbDataProvider::resetForTests();
        TempFolderFixture::TearDown();
    }

    QString dbFile() const
    {
        return AppFolders::join(localAppData(), QStringLiteral("tesvar/Database/tesvar.db"));
    }

    static void init(bool recreate)
    {
        DbDataProvider::resetForTests();
        DataBaseInitService service(DbDataProvider::instance());
        awaitTask(service.initDatabase(recreate, {SyncTestRow::tableDefine()}));
    }
};

TEST_F(DataBaseInitServiceTest, CreatesMissingTablesAndKeepsExistingRowsUnlessRecreating)
{
    init(false);
    EXPECT_EQ(sqliteCount(dbFile(), QStringLiteral("gy_dbversion")), 0);
    sqliteCli(dbFile(),
              QStringLiteral("INSERT INTO test_sync_row (id, parentId) VALUES ('A', 'P')"));

    init(false);
    EXPECT_EQ(sqliteCount(dbFile(), QStringLiteral("test_sync_row")), 1);

    init(true);
    EXPECT_EQ(sqliteCount(dbFile(), QStringLiteral("test_sync_row")), 0);
    EXPECT_EQ(sqliteCount(dbFile(), QStringLiteral("gy_dbversion")), 0);
}

TEST_F(DataBaseInitServiceTest, ADatabaseThatCannotBeOpenedReachesTheCaller)
{
    // A file where the database folder must go.
    ASSERT_TRUE(QDir().mkpath(localAppData()));
    QFile blocker(AppFolders::join(localAppData(), QStringLiteral("tesvar")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    DataBaseInitService service(DbDataProvider::instance());
    EXPECT_THROW(awaitTask(service.initDatabase(false, {})), PosError);
}

} // namespace
