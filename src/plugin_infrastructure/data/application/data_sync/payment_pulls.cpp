// The document pulls of SyncBasicDataService for payments, cash and staff:
// payment-terminal activities, cash declarations and attendance.
#include "data/application/data_sync/sync_basic_data_service.h"

#include "common/logging/log_util.h"
#include "data/application/service/attendance_sync_data_service.h"
#include "data/application/service/cash_sync_data_service.h"
#include "data/application/service/channel_pay_sync_data_service.h"
#include "data/application/service/generic_pull.h"
#include "data/business/bill_latest_search.h"

namespace {

using GenericPull::Entry;
using GenericPull::WriteResult;

// Used both in the table's definition and in the pull's entry, so the two state the same page
// size.
constexpr qint64 s_activityPageSize = 300;

// Rows changed in the cloud and local rows waiting for upload: the local
// change goes up first and comes back with a later pull.
const QList<int> s_waitingStatuses = {1, 3};

// A missing key becomes an empty Json, while an empty text stays a text.
Json textKey(const std::optional<QString> &value)
{
    return value ? Json(*value) : Json();
}

// A key of blanks only counts as missing too.
bool isEmptyKey(const std::optional<QString> &value)
{
    return !value || value->trimmed().isEmpty();
}

// An empty time text means the same as none: the table has no watermark yet.
bool pulledBefore(const DbVersion &version)
{
    return version.lastEditAt && !version.lastEditAt->isEmpty();
}

// Merges one page through the activity service, which decides what is written and what is kept. An
// exception becomes a failed result, so the paged pull receives it as a value like any other page
// outcome.
QCoro::Task<WriteResult> mergeActivities(DbDataProvider &db, QList<ChannelPaymentActivity> page)
{
    try {
        ChannelPaySyncDataService activities(db);
        auto merge = activities.mergePulledActivities(std::move(page));
        const ChannelPaySyncDataService::PulledActivities result = co_await merge;
        // Kept because its local row or a local activity of its order waits.
        QList<std::pair<Json, Json>> kept;
        // The merge reports kept activities by key only, so the record half of each pair stays
        // empty.
        for (const QString &activity : result.kept)
            kept.append(std::pair<Json, Json>(Json(activity), Json()));
        GenericPull::logKeptRows(ChannelPaymentActivity::tableName(), kept);
        co_return WriteResult::success(result.written);
    } catch (const std::exception &e) {
        co_return WriteResult::failure(e);
    }
}

} // namespace

// The callback captures this service, which must therefore outlive the definition.
SyncDataDefine SyncBasicDataService::paymentActivityDefine()
{
    return {ChannelPaymentActivity::tableName(), std::nullopt,
            [this](DbVersion version) { return _syncPaymentActivityData(std::move(version)); },
            s_activityPageSize};
}

// Pulls page by page, with pipelining off, and counts the rows the merge wrote instead of those
// received. Writing goes through the merge above because a row may have to stay for the sake of
// another activity of its order, which a check of its own status cannot tell.
QCoro::Task<ApiResponse<int>> SyncBasicDataService::_syncPaymentActivityData(DbVersion version)
{
    // The oldest day kept is also the watermark of a first pull.
    const QString fromBillDate = GenericPull::documentCutOffDate();
    DbDataProvider &db = m_db;
    Entry<ChannelPaymentActivity> activities{
        .endpoint = QStringLiteral("payment/eft-activities"),
        .logText = QStringLiteral("sync payment activity data, dbVersion: "),
        .request =
            [fromBillDate](const DbVersion &v, std::optional<qint64> pageIndex,
                           std::optional<qint64> pageSize) {
                BillLatestSearch search;
                search.fromBillDate = fromBillDate;
                // The bill date limits every request; only the change time moves. A first pull
                // uses the cut-off day for both, a later one asks from the last edit time.
                search.fromUpdateAt = pulledBefore(v) ? *v.lastEditAt : fromBillDate;
                search.pageIndex = pageIndex;
                search.pageSize = pageSize;
                return search.toJson();
            },
        .fetch =
            [](Json body) {
                return ChannelPaySyncDataService::syncPullPaymentListSync(
                    BillLatestSearch::fromJson(body));
            },
        .pageSize = s_activityPageSize,
        .keyName = QStringLiteral("buzTrxID"),
        .keyOf = [](const ChannelPaymentActivity &row) { return textKey(row.buzTrxID); },
        .countWritten = true,
        .pipelined = false,
        .write = [&db](QList<ChannelPaymentActivity> page) -> QCoro::Task<WriteResult> {
            return mergeActivities(db, std::move(page));
        },
    };
    auto task = GenericPull::pullPaged(*this, m_db, std::move(activities), std::move(version),
                                       &GenericPull::documentBatchRule);
    co_return co_await task;
}

// Uses a single request and the generic write: the entry's key, kept statuses and received status
// are all the merging it needs.
QCoro::Task<ApiResponse<int>> SyncBasicDataService::_syncCashDeclarationData(DbVersion version)
{
    Entry<CashDeclarationReq> declarations{
        .endpoint = QStringLiteral("datasync/cash-declaration"),
        .logText = QStringLiteral("sync CashDeclaration  data, dbVersion: "),
        .fetch =
            [](Json body) {
                return CashSyncDataService::cloudListSync(LatestSearch::fromJson(body));
            },
        .keyName = QStringLiteral("requestID"),
        .keyOf = [](const CashDeclarationReq &row) { return textKey(row.requestID); },
        // A declaration waiting for upload, or a closing one not yet
        // completed, is never replaced by the cloud's older copy.
        .keepStatuses = s_waitingStatuses,
        .receivedStatus = 2,
    };
    auto task = GenericPull::pullOnce(*this, m_db, std::move(declarations), std::move(version));
    co_return co_await task;
}

// Pulls attendance in one request and does its own bookkeeping of the version row. A failed
// request is recorded and answered as success, a failed write is recorded and answered as failure,
// and otherwise the rows written are answered. Each way out records its outcome first.
QCoro::Task<ApiResponse<int>> SyncBasicDataService::_syncAttendanceData(DbVersion version)
{
    // Taken before the request and reused for every record below, so the mark does not run ahead
    // of changes made in the cloud while the reply is under way.
    const QString timeMark = getSyncStartupTime();
    logD(QStringLiteral("sync attendance data dbVersion:") + timeMark);
    LatestSearch search;
    // A first pull leaves the start time unset.
    if (pulledBefore(version))
        search.fromUpdateAt = version.lastEditAt;
    auto ask = AttendanceSyncDataService::cloudListSync(std::move(search));
    ApiResponse<LenientListReader::Result<AttendanceBrief>> reply = co_await ask;
    // A success without data is handled like a failed request. No update time is passed on this
    // path, so the next pull asks from the same point.
    if (!reply.isSuccess() || !reply.data) {
        // Answered as success so that attendance never stops a pull run;
        // the failure is kept for the data explorer.
        logE(AttendanceBrief::tableName() + QStringLiteral(" was not pulled: ") + reply.message);
        auto record = changeUpdateAtVersion(
            std::move(version),
            {.lastPullTime = timeMark, .reason = VersionReason::of(timeMark, reply.message)});
        co_await record;
        co_return ApiResponse<int>::success(0);
    }
    // Starts from the records the reader could not read; those without a key are added below.
    int skipped = reply.data->failed;
    QString firstFailure = reply.data->firstFailure;
    QList<AttendanceBrief> rows;
    rows.reserve(reply.data->items.size());
    for (AttendanceBrief &row : reply.data->items) {
        if (isEmptyKey(row.clientAttID)) {
            const QString text = QStringLiteral("a record without clientAttID");
            logE(QStringLiteral("datasync/attendance record skipped: ") + text);
            // Only the first failure's text is kept. With 2 unreadable records and 1 without a
            // key, the count is 3 and the reader's text stands.
            if (skipped == 0)
                firstFailure = text;
            ++skipped;
            continue;
        }
        // Received rows are marked as uploaded, since the cloud already has them.
        row.syncStatus = 2;
        rows.append(std::move(row));
    }
    // Must be worked out before the rows are moved into the write. Skipped records count as
    // received, so a reply made up only of them still moves the update time.
    const bool anyReceived = !rows.isEmpty() || skipped > 0;
    int written = 0;
    std::optional<QString> writeFailure;
    if (!rows.isEmpty()) {
        try {
            auto write = GenericPull::writeRows<AttendanceBrief>(
                m_db, std::move(rows), {.keepStatuses = s_waitingStatuses});
            written = co_await write;
        } catch (const std::exception &e) {
            // A coroutine cannot co_await inside a catch block, so the text is carried out and the
            // version row is written after it.
            writeFailure = exceptionText(e);
        }
    }
    if (writeFailure) {
        // A local failure ends the run like any other; the watermark stays.
        logE(AttendanceBrief::tableName() + QStringLiteral(" pull not written: ") + *writeFailure);
        auto record = changeUpdateAtVersion(std::move(version),
                                            {.reason = VersionReason::of(timeMark, *writeFailure)});
        co_await record;
        co_return ApiResponse<int>::failure(*writeFailure);
    }
    // An empty reply records only the pull time. With 5 rows received and 1 skipped, the update
    // time moves as well and the reason names the skipped one.
    VersionChange change{.lastPullTime = timeMark};
    if (anyReceived)
        change.updateTime = timeMark;
    if (skipped > 0)
        change.reason =
            VersionReason::of(timeMark, GenericPull::skippedSummary(skipped, firstFailure));
    auto record = changeUpdateAtVersion(std::move(version), std::move(change));
    co_await record;
    // May be lower than the number received, as rows kept for upload are not replaced.
    co_return ApiResponse<int>::success(written);
}
