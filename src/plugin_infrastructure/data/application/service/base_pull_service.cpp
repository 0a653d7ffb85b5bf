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
    reason.truncate(cut);
    return reason;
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
    if (!version.version)
        version.version = 1.0;
    if (change.updateTime && !change.updateTime->isEmpty())
        version.lastEditAt = change.updateTime;
    if (change.lastPullTime && !change.lastPullTime->isEmpty())
        version.lastPullAt = change.lastPullTime;
    version.reason = change.reason;
    try {
        auto task = m_db.add(std::move(version));
        co_await task;
    } catch (const std::exception &e) {
        logE(QStringLiteral("the version row was not saved: ") + exceptionText(e));
    }
}
