#include "data/common/db_version.h"
#include "data/common/latest_search.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kDbVersionCreateSql =
    QString(12, ' ') + "create table if not exists gy_dbversion ( \n" + QString(12, ' ') +
    "id nvarchar(50) not null ,version DOUBLE null ,lastEditAt nvarchar(50) null ,lastPullAt "
    "nvarchar(50) null "
    ",lastPushAt nvarchar(50) null ,reason nvarchar(255) null , primary key (id) " +
    "\n" + QString(14, ' ') + ")\n" + QString(10, ' ');

QString runSqlite(const QString &file, const QString &sql)
{
    QProcess process;
    process.start(QStringLiteral("sqlite3"), {file, sql});
    EXPECT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

TEST(DbVersionTest, DefinitionMatchesTheTable)
{
    const TableDefine define = DbVersion::tableDefine();
    EXPECT_EQ(define.entityKey, "dbversion");
    EXPECT_EQ(DbVersion::entityKey(), "dbversion");
    EXPECT_EQ(define.tableName, "gy_dbversion");
    EXPECT_EQ(define.version, 1.0);
    EXPECT_FALSE(define.attachSql.has_value());
    EXPECT_FALSE(define.defaultOrderBy.has_value());
    ASSERT_EQ(define.columns.size(), 6u);
    EXPECT_EQ(define.columns[3].columnId, "lastPullAt");
    EXPECT_EQ(define.columns[3].version, 1.1);
    EXPECT_EQ(define.getColumnId(), "id");
    EXPECT_FALSE(define.getColumnParanetId().has_value());
    EXPECT_EQ(DbVersion().getTableDefine().generateCreateSql(), kDbVersionCreateSql);
}

TEST(DbVersionTest, SqliteAcceptsTheCreateStatement)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("versions.db"));
    runSqlite(file, DbVersion::tableDefine().generateCreateSql());
    const QString columns = runSqlite(
        file, QStringLiteral("select name, type, pk from pragma_table_info('gy_dbversion');"));
    EXPECT_EQ(columns, "id|nvarchar(50)|1\nversion|DOUBLE|0\nlastEditAt|nvarchar(50)|0\nlastPullAt|"
                       "nvarchar(50)|0\n"
                       "lastPushAt|nvarchar(50)|0\nreason|nvarchar(255)|0\n");
}

TEST(DbVersionTest, JsonFormKeepsOrderAndLeavesPageCountOut)
{
    DbVersion row;
    row.id = QStringLiteral("gy_product");
    row.version = 1.0;
    row.pageCount = 7;
    EXPECT_EQ(
        PosJson::dump(row.toJson()),
        R"({"id":"gy_product","version":1.0,"lastEditAt":null,"lastPullAt":null,"lastPushAt":null,"reason":null})");
    const DbVersion back = DbVersion::fromJson(row.toJson());
    EXPECT_EQ(back.pageCount, 1);
    EXPECT_EQ(back.version, 1.0);
}

TEST(DbVersionTest, MarksAreShownInLocalTime)
{
    DbVersion row;
    EXPECT_EQ(row.getLastPullAt(), "/");
    row.lastPullAt = QString();
    EXPECT_EQ(row.getLastPullAt(), "/");
    // Berlin is UTC+1 in winter and UTC+2 in summer.
    row.lastPullAt = QStringLiteral("2024-01-05T23:30:09.000Z");
    EXPECT_EQ(row.getLastPullAt(), "6/1/2024 00:30:09");
    row.lastEditAt = QStringLiteral("2024-07-01T08:05:00.123456Z");
    EXPECT_EQ(row.getLastEditAt(), "1/7/2024 10:05:00");
    // The cloud's times without a zone are UTC.
    row.lastPushAt = QStringLiteral("2024-07-01T08:05:00");
    EXPECT_EQ(row.getLastPushAt(), "1/7/2024 10:05:00");
}

TEST(LatestSearchTest, WritesEveryKeyInOrder)
{
    LatestSearch search;
    search.fromUpdateAt = QStringLiteral("2024-01-01T00:00:00.000Z");
    EXPECT_EQ(
        PosJson::dump(search.toJson()),
        R"({"fromUpdateAt":"2024-01-01T00:00:00.000Z","pageIndex":null,"pageSize":null,"application":null})");
    EXPECT_EQ(PosJson::dump(LatestFilter::fromJson(search.toJson()).toJson()),
              R"({"fromUpdateAt":"2024-01-01T00:00:00.000Z"})");
}

} // namespace
