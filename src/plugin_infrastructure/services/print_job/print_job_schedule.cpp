/*
 * Offers the queue run as a scheduled task and keeps two runs from overlapping. Each tick calls
 * printJobsOnce, which returns at once if the busy flag is set, and otherwise sets it, makes a
 * processor and awaits its run. Exceptions and failed answers end in the log, so the scheduler
 * sees a normal finish.
 */
#include "print_job_schedule.h"

#include "common/logging/log_util.h"
#include "common/pos_error.h"
#include "services/print_job/print_job_processor.h"

namespace {

bool s_printJobRunBusy = false;

// Set for one run, cleared however it ends.
class BusyMark {
public:
    BusyMark() { s_printJobRunBusy = true; }
    ~BusyMark() { s_printJobRunBusy = false; }
    BusyMark(const BusyMark &) = delete;
    BusyMark &operator=(const BusyMark &) = delete;
};

QCoro::Task<> printJobsOnce(PrintJobSchedule::ProcessorFactory makeProcessor)
{
    // Must come before the BusyMark: a skipped tick that made one would clear the flag of the
    // running one on return.
    if (s_printJobRunBusy)
        co_return;
    // Lives in the coroutine's frame, so the flag stays set across the await below.
    const BusyMark busy;
    try {
        const std::unique_ptr<PrintJobProcessor> processor =
            makeProcessor ? makeProcessor() : std::make_unique<PrintJobProcessor>();
        auto run = processor->printData();
        const ApiResponse<QString> answer = co_await run;
        if (!answer.isSuccess())
            logD(QStringLiteral("Print-job run: ") + answer.message);
    } catch (const std::exception &e) {
        logE(QStringLiteral("Print-job run failed"), exceptionText(e));
    }
}

} // namespace

PrintJobSchedule::PrintJobSchedule(ProcessorFactory makeProcessor)
    : m_makeProcessor(std::move(makeProcessor))
{
}

bool PrintJobSchedule::isBusy()
{
    return s_printJobRunBusy;
}

ScheduleTaskList PrintJobSchedule::listScheduleTasks() const
{
    // The task captures a copy of the factory and not this, so it can outlive the schedule object.
    ProcessorFactory factory = m_makeProcessor;
    return {makeScheduleTask(QStringLiteral("printJob"), QStringLiteral("*/5 * * * * *"), true,
                             [factory] { return printJobsOnce(factory); })};
}
