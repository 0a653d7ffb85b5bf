/*
 * Records a push's result in the table's version row. Success sets lastPushAt and empties the
 * reason; failure logs the message and stores it with the time, leaving lastPushAt alone because
 * only the listed columns are written.
 */
#include "base_push_service.h"

#include "common/logging/log_util.h"
#include "data/application/service/base_pull_service.h"
#include "utils/time/time_text.h"

BasePushService::BasePushService(DbDataProvider &db)
    : m_db(db)
{
}

QCoro::Task<> BasePushService::writeVersion(DbVersion version, bool success, QString message)
{
    const QString now = TimeText::nowUtcText();
    QStringList columns{QStringLiteral("reason")};
    if (success) {
        version.lastPushAt = now;
        version.reason = QString();
        columns.append(QStringLiteral("lastPushAt"));
    } else {
        logE(version.id.value_or(QString()) + QStringLiteral(" push failed: ") + message);
        version.reason = VersionReason::of(now, message);
    }
    // A database error ends here, so the caller still gets the push's own result.
    try {
        auto task = VersionMarks::write(m_db, std::move(version), std::move(columns));
        co_await task;
    } catch (const std::exception &e) {
        logE(QStringLiteral("the version row was not saved: ") + exceptionText(e));
    }
}
