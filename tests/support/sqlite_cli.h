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
