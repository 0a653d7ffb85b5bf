#include "print_job_schedule.h"

#include "common/logging/log_util.h"
#include "common/pos_error.h"
#include "services/print_job/print_job_processor.h"

namespace {

QCoro::Task<> printJobs()
{
    try {
        PrintJobProcessor processor;
        auto run = processor.printData();
        (void)co_await run;
    } catch (const std::exception &e) {
        logE(exceptionText(e));
    }
}

} // namespace

ScheduleTaskList PrintJobSchedule::listScheduleTasks() const
{
    return {makeScheduleTask(QStringLiteral("printJob"), QStringLiteral("*/5 * * * * *"), true,
                             &printJobs)};
}
