#pragma once

#include "common/json.h"

#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

// What SQLite stores, asked of the sqlite3 tool: the rows as JSON objects.
inline Json sqliteCli(const QString &file, const QString &sql)
{
    QProcess process;
    process.start(QStringLiteral("sqlite3"), {QStringLiteral("-json"), file, sql});
    EXPECT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QByteArray out = process.readAllStandardOutput().trimmed();
    return out.isEmpty() ? Json::array() : PosJson::parse(out);
}

inline qint64 sqliteCount(const QString &file, const QString &table)
{
    const Json rows = sqliteCli(file, QStringLiteral("SELECT count(*) AS n FROM ") + table);
    return rows.at(0).at("n").get<qint64>();
}

struct SqliteScriptResult {
    int exitCode = -1;
    QString out;
    QString err;
};

// Feeds a script of statements to the sqlite3 tool, which stops at the first
// failing one: what a set-up running the same statements would meet.
inline SqliteScriptResult sqliteScript(const QString &file, const QString &script)
{
    QProcess process;
    process.start(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), file});
    EXPECT_TRUE(process.waitForStarted(30000));
    process.write(script.toUtf8());
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(30000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// The table's row of gy_dbversion, or null.
inline Json sqliteVersionRow(const QString &file, const QString &table)
{
    const Json rows =
        sqliteCli(file, QStringLiteral("SELECT * FROM gy_dbversion WHERE id = '%1'").arg(table));
    return rows.empty() ? Json() : rows.at(0);
}
