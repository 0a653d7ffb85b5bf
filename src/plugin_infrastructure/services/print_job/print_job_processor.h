#pragma once

#include "common/api_response.h"
#include "common/provider_types.h"
#include "dataservices/model/boolean_result.h"
#include "services/print_job/model/print_complete_req.h"
#include "services/print_job/model/print_job_dto.h"

#include <QString>

#include <qcoro/qcorotask.h>

struct PrintParameters;

// Prints the due jobs of the print-job queue.
class PrintJobProcessor {
public:
    virtual ~PrintJobProcessor() = default;

    // The configured store's due jobs, then the cloud's.
    [[nodiscard]] virtual QCoro::Task<ApiResponse<QString>> printData();

    // Tells the store a job's outcome; true when the job may go on.
    [[nodiscard]] static QCoro::Task<BooleanResult> _printedCallBack(PrintCompleteReq report,
                                                                      ProviderTypes providerType);

private:
    [[nodiscard]] QCoro::Task<ApiResponse<QString>> printDataOf(ProviderTypes providerType);
    [[nodiscard]] QCoro::Task<> printJob(PrintJobDTO job, PrintParameters switches, ProviderTypes providerType);
};
