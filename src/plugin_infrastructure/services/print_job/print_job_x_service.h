#pragma once

#include "common/api_response.h"
#include "dataservices/model/boolean_result.h"
#include "services/print_job/model/print_job_dto.h"

#include <qcoro/qcorotask.h>

// The print-job queue's service. Long-lived, one per process, reached
// through printJobXService().
class PrintJobXService {
public:
    PrintJobXService() = default;
    virtual ~PrintJobXService() = default;
    PrintJobXService(const PrintJobXService &) = delete;
    PrintJobXService &operator=(const PrintJobXService &) = delete;

    // Queues the job where the options say: here, on the node or the cloud.
    [[nodiscard]] QCoro::Task<ApiResponse<BooleanResult>> addPrintJob(PrintJobDTO job);
};
