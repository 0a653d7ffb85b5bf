#pragma once

#include "common/api_response.h"
#include "data/common/db_version.h"
#include "provider/db_data_provider.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// The named parts of BasePullService::changeUpdateAtVersion; empty or absent
// times leave their mark as it was, an absent reason clears it.
struct VersionChange {
    std::optional<QString> updateTime = std::nullopt;
    std::optional<QString> lastPullTime = std::nullopt;
    std::optional<QString> reason = std::nullopt;
};

template<typename T, typename R = T> struct PullDealOptions {
    // Maps the received rows to the rows stored; absent: stored as received.
    std::function<QList<R>(const QList<T> &)> entityConvert = {};
    // The handler stored (or merged) the rows itself: nothing is stored
    // here, not on a table's first pull either, so that a merge that only
    // raises values is never overwritten as received.
    bool ignoreDataProcess = false;
    // Kept in the version row on success (records the pull skipped).
    std::optional<QString> reason = std::nullopt;
};

namespace VersionReason {
// "time,message", cut to 255 characters without splitting a character.
QString of(const QString &time, const QString &message);
} // namespace VersionReason

namespace VersionMarks {
// Writes the named sync columns (lastEditAt, lastPullAt, lastPushAt,
// reason) of a table's version row and nothing else. The row's version is
// the table's layout, which only the set-up writes: a pull or push that
// wrote back its own copy would turn a missing row's 1.0 into a rebuild at
// the next start, and a late copy would undo the other side's marks. A
// missing row is made with the registered layout's version.
[[nodiscard]] QCoro::Task<> write(DbDataProvider &db, DbVersion row, QStringList columns);
} // namespace VersionMarks

// Base of the pull services: the pull's time mark, the storing of its answer
// and the table's version row.
class BasePullService {
public:
    explicit BasePullService(DbDataProvider &db);
    virtual ~BasePullService() = default;

    // Now in UTC minus 60 seconds, with milliseconds and "Z": consecutive
    // pulls overlap by that minute.
    static QString getSyncStartupTime();

    // Stores a pull's answer and records it in the version row: a failure
    // writes the reason and keeps the watermark; a success moves the marks.
    template<typename T, typename R = T>
    [[nodiscard]] QCoro::Task<> dealSyncResponse(ApiResponse<QList<T>> response, DbVersion version,
                                                 QString timeMark,
                                                 PullDealOptions<T, R> options = {});

    // Saves the version row; a failure to save is logged, not raised.
    [[nodiscard]] QCoro::Task<> changeUpdateAtVersion(DbVersion version, VersionChange change = {});

protected:
    DbDataProvider &m_db;
};

template<typename T, typename R>
QCoro::Task<> BasePullService::dealSyncResponse(ApiResponse<QList<T>> response, DbVersion version,
                                                QString timeMark, PullDealOptions<T, R> options)
{
    if (!response.isSuccess()) {
        auto task = changeUpdateAtVersion(
            std::move(version), {.reason = VersionReason::of(timeMark, response.message)});
        co_await task;
        co_return;
    }
    if (!response.data || response.data->isEmpty()) {
        const bool pulledBefore = version.lastEditAt && !version.lastEditAt->isEmpty();
        VersionChange change{.lastPullTime = timeMark, .reason = options.reason};
        if (!pulledBefore)
            change.updateTime = timeMark;
        auto task = changeUpdateAtVersion(std::move(version), std::move(change));
        co_await task;
        co_return;
    }
    if (!options.ignoreDataProcess) {
        if constexpr (std::is_same_v<T, R>) {
            QList<R> rows = options.entityConvert ? options.entityConvert(*response.data)
                                                  : std::move(*response.data);
            auto store = m_db.addList<R>(std::move(rows));
            co_await store;
        } else {
            auto store = m_db.addList<R>(options.entityConvert(*response.data));
            co_await store;
        }
    }
    auto task = changeUpdateAtVersion(
        std::move(version),
        {.updateTime = timeMark, .lastPullTime = timeMark, .reason = options.reason});
    co_await task;
}
