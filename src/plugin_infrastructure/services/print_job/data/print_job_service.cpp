/*
 * Keeps the print-job queue behind three calls: add a job, list the due ones, record an outcome.
 * Each public call either runs its local counterpart on the database or hands the same data to a
 * REST provider, and turns an exception from either way into a failure answer. A job normally
 * enters with result 0, is listed while its age, result and retry count allow it, and drops off
 * the list once an outcome other than failed is stored. Times pass through isoUtc both when
 * written and when queried, because SQL compares them as text.
 */
#include "print_job_service.h"

#include "common/clock.h"
#include "common/id_generator.h"
#include "provider/db_data_provider.h"
#include "provider/restful_data_provider.h"
#include "startup/infra_global.h"

namespace {

BooleanResult booleanOf(bool value)
{
    BooleanResult result;
    result.result = value;
    return result;
}

// Tests the type that getProviderType answers, not the requested one; the REST branches pass the
// call's type through the same function, so both decisions agree.
bool isLocal(const CallOptions &call)
{
    return DataServiceBase::getProviderType(call.providerType) == ProviderTypes::local;
}

} // namespace

// Converting to UTC first gives every text the same offset and width, so string order equals time
// order: within a day, 09:59:59.999Z sorts before 10:00:00.000Z.
QString PrintJobService::isoUtc(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

QCoro::Task<ApiResponse<BooleanResult>> PrintJobService::addPrintJob(PrintJobDTO job, CallOptions call)
{
    try {
        if (isLocal(call)) {
            auto task = addLocal(std::move(job));
            // The await has to stay inside the try: co_await rethrows what addLocal threw, and
            // only here does it become a failure answer.
            co_return co_await task;
        }
        const RestfulDataProvider rest(getProviderType(call.providerType));
        auto task = rest.addOneAsync<BooleanResult>(QStringLiteral("print/add-print-job"), job,
                                                    &BooleanResult::fromJson, call.headers);
        co_return co_await task;
    } catch (const std::exception &e) {
        co_return ApiResponse<BooleanResult>::failure(e);
    }
}

QCoro::Task<ApiResponse<QList<PrintJobDTO>>> PrintJobService::listActivePrintJobs(PrintJobActiveQuery query,
                                                                                  CallOptions call)
{
    try {
        if (isLocal(call)) {
            auto task = listLocal(std::move(query));
            co_return co_await task;
        }
        const RestfulDataProvider rest(getProviderType(call.providerType));
        // The provider, query and call options live in this coroutine's frame, so they outlast the
        // request while it is suspended.
        auto task = rest.listQueryAsync<PrintJobDTO>(QStringLiteral("print/machine-active-jobs"), query,
                                                     &PrintJobDTO::fromJson, call.headers);
        co_return co_await task;
    } catch (const std::exception &e) {
        co_return ApiResponse<QList<PrintJobDTO>>::failure(e);
    }
}

QCoro::Task<ApiResponse<BooleanResult>> PrintJobService::printedCallBack(PrintCompleteReq report, CallOptions call)
{
    try {
        if (isLocal(call)) {
            auto task = callbackLocal(std::move(report));
            co_return co_await task;
        }
        const RestfulDataProvider rest(getProviderType(call.providerType));
        auto task = rest.addOneAsync<BooleanResult>(QStringLiteral("print/callback"), report,
                                                    &BooleanResult::fromJson, call.headers);
        co_return co_await task;
    } catch (const std::exception &e) {
        co_return ApiResponse<BooleanResult>::failure(e);
    }
}

QCoro::Task<ApiResponse<BooleanResult>> PrintJobService::addLocal(PrintJobDTO job)
{
    // One reading of the clock serves both stamps, so a new job without times starts with createAt
    // equal to updateAt.
    const QString now = isoUtc(Clock::instance().nowUtc());
    if (!job.jobId || job.jobId->isEmpty())
        job.jobId = IdGenerator::instance().uuidV4();
    if (!job.createAt || job.createAt->isEmpty())
        job.createAt = now;
    if (!job.updateAt || job.updateAt->isEmpty())
        job.updateAt = now;
    // A null printResult would never satisfy the IN list in listLocal, so a job without one is
    // stored as 0 and can be listed.
    if (!job.printResult)
        job.printResult = 0;
    auto add = dbDataProvider().add(std::move(job));
    co_await add;
    co_return ApiResponse<BooleanResult>::success(booleanOf(true));
}

QCoro::Task<ApiResponse<QList<PrintJobDTO>>> PrintJobService::listLocal(PrintJobActiveQuery query)
{
    const QDateTime now = Clock::instance().nowUtc();
    QString where = QStringLiteral("invokeType = ? AND createAt > ? AND createAt < ? AND printResult IN (?, ?) "
                                   "AND IFNULL(retryTimes, 0) < ? AND ");
    // The values follow the order of the placeholders above. With now at 12:10:00.000, createAt
    // must lie strictly between 12:00:00.000 and 12:09:59.000; the result must be 0 or 3 and the
    // retries below 60.
    SqlArgs args{Json(0), Json(isoUtc(now.addSecs(-dueUntilSeconds))), Json(isoUtc(now.addSecs(-dueAfterSeconds))),
                 Json(0), Json(PrintCompleteReq::failed), Json(PrintJobDTO::maxRetries)};
    const bool hasMachine = query.machineID && !query.machineID->isEmpty();
    // The OR needs its parentheses, since AND binds tighter and the age and result limits would
    // otherwise not cover unified jobs. A null isUnifiedScheduling counts as not unified.
    if (query.forUnifiedScheduling) {
        where += hasMachine ? QStringLiteral("(machineID = ? OR isUnifiedScheduling = 1)")
                            : QStringLiteral("isUnifiedScheduling = 1");
    } else {
        where += hasMachine ? QStringLiteral("machineID = ? AND IFNULL(isUnifiedScheduling, 0) <> 1")
                            : QStringLiteral("IFNULL(isUnifiedScheduling, 0) <> 1");
    }
    // The machine's placeholder is the last one in the text, so its value goes last, and only when
    // that placeholder was added.
    if (hasMachine)
        args.append(Json(*query.machineID));
    auto read = dbDataProvider().queryListAsync<PrintJobDTO>({.whereArgs = std::move(args), .whereSql = where});
    QList<PrintJobDTO> jobs = co_await read;
    co_return ApiResponse<QList<PrintJobDTO>>::success(std::move(jobs));
}

QCoro::Task<ApiResponse<BooleanResult>> PrintJobService::callbackLocal(PrintCompleteReq report)
{
    // Result 0 marks a job still waiting, so it is refused as an outcome before the database is
    // read. A missing result becomes -1 and ends in the default case below.
    if (report.printResult.value_or(-1) == 0)
        co_return ApiResponse<BooleanResult>::failure(QStringLiteral("PrintJob invalid"));
    DbDataProvider &db = dbDataProvider();
    auto read = db.getById<PrintJobDTO>(report.jobId.value_or(QString()));
    const std::optional<PrintJobDTO> job = co_await read;
    if (!job)
        co_return ApiResponse<BooleanResult>::failure(QStringLiteral("PrintJob not found"));
    const qint64 result = report.printResult.value_or(-1);
    qint64 retryTimes = job->retryTimes;
    QString whereSql = QStringLiteral("jobId = ?");
    SqlArgs whereArgs{Json(*job->jobId)};
    switch (result) {
    case PrintCompleteReq::failed:
        // A failed job stays listed for another try until its count reaches maxRetries: a failure
        // at 59 stores 60, which listLocal no longer selects.
        ++retryTimes;
        break;
    case PrintCompleteReq::printed:
        // A job that used up its retries stays as it is.
        whereSql += QStringLiteral(" AND IFNULL(retryTimes, 0) < ?");
        whereArgs.append(Json(PrintJobDTO::maxRetries));
        break;
    // These results are stored with the retry count unchanged; none is in listLocal's IN list, so
    // the job is not offered again.
    case 1:
    case 2:
    case 5:
        break;
    default:
        // An unknown result writes nothing; the call succeeds but carries false.
        co_return ApiResponse<BooleanResult>::success(booleanOf(false));
    }
    Json values = Json::object();
    values["printResult"] = result;
    values["updateAt"] = isoUtc(Clock::instance().nowUtc()).toStdString();
    // Without a message null is written, which clears the text of an earlier attempt.
    values["printMessage"] = report.printMessage ? Json(*report.printMessage) : Json(nullptr);
    values["retryTimes"] = retryTimes;
    auto update = db.updateValues<PrintJobDTO>(std::move(values), std::move(whereSql), std::move(whereArgs));
    co_await update;
    co_return ApiResponse<BooleanResult>::success(booleanOf(true));
}
