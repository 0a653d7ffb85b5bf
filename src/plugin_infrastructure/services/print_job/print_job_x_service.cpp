/*
 * Queues a job through PrintJobService with default call options, leaving the store to them.
 */
#include "print_job_x_service.h"

#include "services/print_job/data/print_job_service.h"

QCoro::Task<ApiResponse<BooleanResult>> PrintJobXService::addPrintJob(PrintJobDTO job)
{
    PrintJobService service;
    auto task = service.addPrintJob(std::move(job));
    co_return co_await task;
}
