/*
 * Records the outcome of a table's synchronisation in its version row. changeUpdateAtVersion
 * chooses which columns to touch, and VersionMarks::write turns that choice into one upsert,
 * leaving the columns not named as they are stored. The push side uses the same writer and the
 * same reason text.
 */
#include "base_pull_service.h"

#include "common/clock.h"
#include "common/logging/log_util.h"
#include "utils/time/time_text.h"

QString VersionReason::of(const QString &time, const QString &message)
{
    constexpr qsizetype limit = 255;
    QString reason = time + QLatin1Char(',') + message;
    if (reason.size() <= limit)
        return reason;
    // A pair of UTF-16 units is one character: never keep half of it.
    const qsizetype cut = reason.at(limit - 1).isHighSurrogate() ? limit - 1 : limit;
    // With a high surrogate at index 254 the cut is 254 and the pair goes as a whole; otherwise
    // 255 UTF-16 units stay.
    reason.truncate(cut);
    return reason;
}

QCoro::Task<> VersionMarks::write(DbDataProvider &db, DbVersion row, QStringList columns)
{
    const QString id = row.id.value_or(QString());
    double version = row.version.value_or(1.0);
    // The registered layout's version wins over the caller's copy. It only reaches a newly
    // inserted row, since version is not among the updates.
    for (const TableDefine &define : db.defines()) {
        if (define.tableName == id) {
            version = define.version;
            break;
        }
    }
    const auto text = [](const std::optional<QString> &value) {
        return value ? Json(value->toStdString()) : Json();
    };
    QStringList names{QStringLiteral("id"), QStringLiteral("version")};
    SqlArgs args{Json(id.toStdString()), Json(version)};
    QStringList updates;
    for (const QString &column : columns) {
        if (column == QLatin1String("lastEditAt"))
            args.append(text(row.lastEditAt));
        else if (column == QLatin1String("lastPullAt"))
            args.append(text(row.lastPullAt));
        else if (column == QLatin1String("lastPushAt"))
            args.append(text(row.lastPushAt));
        else if (column == QLatin1String("reason"))
            args.append(text(row.reason));
        else
            continue;
        // Reached only for a known column whose value was just bound: names and args stay equally
        // long, and no unknown name enters the SQL text.
        names.append(column);
        updates.append(column + QStringLiteral(" = excluded.") + column);
    }
    // For the columns reason and lastPullAt this inserts id, version, reason and lastPullAt with
    // four placeholders, and on an existing id sets only reason and lastPullAt from excluded.
    QString sql = QStringLiteral("INSERT INTO ") + DbVersion::tableName() + QStringLiteral(" (")
        + names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
        + QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", "))
        + QStringLiteral(") ON CONFLICT(id) DO ");
    sql += updates.isEmpty() ? QStringLiteral("NOTHING")
                             : QStringLiteral("UPDATE SET ") + updates.join(QStringLiteral(", "));
    auto task = db.executeSql(std::move(sql), std::move(args));
    co_await task;
}

BasePullService::BasePullService(DbDataProvider &db)
    : m_db(db)
{
}

QString BasePullService::getSyncStartupTime()
{
    return TimeText::utcText(Clock::instance().nowUtc().addSecs(-60));
}

QCoro::Task<> BasePullService::changeUpdateAtVersion(DbVersion version, VersionChange change)
{
    // The reason is written on each call, so a success without one clears the text of an earlier
    // failure.
    QStringList columns{QStringLiteral("reason")};
    if (change.updateTime && !change.updateTime->isEmpty()) {
        version.lastEditAt = change.updateTime;
        columns.append(QStringLiteral("lastEditAt"));
    }
    if (change.lastPullTime && !change.lastPullTime->isEmpty()) {
        version.lastPullAt = change.lastPullTime;
        columns.append(QStringLiteral("lastPullAt"));
    }
    version.reason = change.reason;
    try {
        auto task = VersionMarks::write(m_db, std::move(version), std::move(columns));
        co_await task;
    } catch (const std::exception &e) {
        logE(QStringLiteral("the version row was not saved: ") + exceptionText(e));
    }
}
