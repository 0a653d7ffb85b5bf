/*
 * Serves a print queue held in memory: jobs are added, listed to a terminal while they are due,
 * and updated by its callbacks. The handlers share one Queue through the context's shared pointer
 * and take the time and new ids from the context too. A callback sets printResult and retryTimes,
 * and these decide whether the next listing still offers the job. No route takes a finished job
 * out, so the admin list shows it as well.
 */
#include "sim_print_jobs.h"

#include "sim_http.h"

#include "api_server/base_api_handler.h"
#include "common/id_generator.h"

#include <QDateTime>

using namespace SimHttp;

namespace {

// UTC with fixed-width fields, so these texts compare in time order, which jobIsDue relies on.
QString jobIsoOfMs(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs);
}

// Takes true and 1 alike; a missing or null flag is false.
bool jobFlagOf(const Json &json, const char *key)
{
    const Json value = json.value(key, Json());
    return value == Json(true) || value == Json(1);
}

qint64 jobIntegerOf(const Json &json, const char *key, qint64 absent)
{
    const auto it = json.find(key);
    return it != json.end() && it->is_number() ? it->get<qint64>() : absent;
}

ServerReply jobRefusal(const char *message)
{
    return buildApiResponse(ApiResponse<Json>{QStringLiteral("1001"), QString::fromLatin1(message), std::nullopt});
}

Json jobBooleanOf(bool value)
{
    Json result = Json::object();
    result["result"] = value;
    return result;
}

// Both ends of the window are excluded: at a clock of 1,000,000 ms, jobs made from 400,001 to
// 998,999 are due. A missing invokeType reads as -1 and rules the job out, while a missing
// printResult or retryTimes reads as 0 and passes.
bool jobIsDue(const Json &job, const Json &query, const QString &oldest, const QString &newest)
{
    const QString created = text(job, "createAt");
    const qint64 result = jobIntegerOf(job, "printResult", 0);
    if (jobIntegerOf(job, "invokeType", -1) != 0 || !(created > oldest && created < newest)
        || (result != 0 && result != 3) || jobIntegerOf(job, "retryTimes", 0) >= 60)
        return false;
    const QString machine = text(query, "machineID");
    const bool unified = jobFlagOf(job, "isUnifiedScheduling");
    const bool mine = text(job, "machineID") == machine;
    // With forUnifiedScheduling a named machine gets its own jobs and every unified one; without
    // it, just its own jobs that are not unified. When no machine is named, the job's unified flag
    // alone decides.
    if (jobFlagOf(query, "forUnifiedScheduling"))
        return machine.isEmpty() ? unified : (mine || unified);
    return machine.isEmpty() ? !unified : (mine && !unified);
}

} // namespace

void SimPrintJobs::addRoutes(HttpRouter &api, HttpRouter &admin, Context context)
{
    api.addRoute("POST", QStringLiteral("/print/add-print-job"),
                 [context](ServerRequest r, QStringList) -> QCoro::Task<ServerReply> {
                     Json job = bodyOf(r);
                     const QString now = jobIsoOfMs(context.nowMs());
                     if (text(job, "jobId").isEmpty())
                         job["jobId"] = context.newId().toStdString();
                     for (const char *key : {"createAt", "updateAt"})
                         if (text(job, key).isEmpty())
                             job[key] = now.toStdString();
                     if (!job.contains("printResult") || job["printResult"].is_null())
                         job["printResult"] = 0;
                     auto &jobs = context.queue->jobs;
                     // A job sent again under the same id replaces the old one and moves to the
                     // end. This has to come before the move below, as the comparison still reads
                     // job.
                     std::erase_if(jobs, [&](const Json &j) { return text(j, "jobId") == text(job, "jobId"); });
                     jobs.push_back(std::move(job));
                     co_return success(jobBooleanOf(true));
                 });
    api.addRoute("POST", QStringLiteral("/print/machine-active-jobs/query-list"),
                 [context](ServerRequest r, QStringList) -> QCoro::Task<ServerReply> {
                     const Json query = bodyOf(r);
                     const qint64 now = context.nowMs();
                     const QString oldest = jobIsoOfMs(now - 600 * 1000);
                     const QString newest = jobIsoOfMs(now - 1000);
                     Json due = Json::array();
                     for (const Json &job : context.queue->jobs)
                         if (jobIsDue(job, query, oldest, newest))
                             due.push_back(job);
                     co_return success(std::move(due));
                 });
    api.addRoute("POST", QStringLiteral("/print/callback"),
                 [context](ServerRequest r, QStringList) -> QCoro::Task<ServerReply> {
                     const Json report = bodyOf(r);
                     const qint64 result = jobIntegerOf(report, "printResult", -1);
                     // New jobs start at 0, so 0 is no outcome to report and is refused before the
                     // queue is searched.
                     if (result == 0)
                         co_return jobRefusal("PrintJob invalid");
                     // Points into the vector, which stays valid because nothing is added or
                     // erased before its last use.
                     Json *job = nullptr;
                     for (Json &j : context.queue->jobs)
                         if (text(j, "jobId") == text(report, "jobId"))
                             job = &j;
                     if (!job)
                         co_return jobRefusal("PrintJob not found");
                     qint64 retries = jobIntegerOf(*job, "retryTimes", 0);
                     // Only 3 raises the count: a job at 59 goes to 60 and is no longer due. A 4
                     // at 60 or more is answered with true but leaves the job untouched. A value
                     // outside 1 to 5, or a missing one read as -1, answers false and changes
                     // nothing.
                     if (result == 3)
                         ++retries;
                     else if (result == 4 && retries >= 60)
                         co_return success(jobBooleanOf(true));
                     else if (result != 4 && result != 1 && result != 2 && result != 5)
                         co_return success(jobBooleanOf(false));
                     (*job)["printResult"] = result;
                     (*job)["retryTimes"] = retries;
                     (*job)["printMessage"] = report.value("printMessage", Json());
                     (*job)["updateAt"] = jobIsoOfMs(context.nowMs()).toStdString();
                     co_return success(jobBooleanOf(true));
                 });
    admin.addRoute("GET", QStringLiteral("/print-jobs"),
                   [context](ServerRequest, QStringList) -> QCoro::Task<ServerReply> {
                       Json all = Json::array();
                       for (const Json &job : context.queue->jobs)
                           all.push_back(job);
                       co_return success(std::move(all));
                   });
}
