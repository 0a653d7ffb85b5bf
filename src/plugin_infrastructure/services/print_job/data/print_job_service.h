#pragma once

#include "dataservices/data_service_base.h"
#include "dataservices/model/boolean_result.h"
#include "services/print_job/model/print_complete_req.h"
#include "services/print_job/model/print_job_active_query.h"
#include "services/print_job/model/print_job_dto.h"

#include <QList>

// The print-job queue where the call's provider type says: this terminal's
// database, the server node or the cloud. Failures answer "1001" with
// their text.
class PrintJobService : public DataServiceBase {
public:
    // A job is due while it is between these ages.
    static constexpr qint64 dueAfterSeconds = 1;
    static constexpr qint64 dueUntilSeconds = 600;

    [[nodiscard]] QCoro::Task<ApiResponse<BooleanResult>> addPrintJob(PrintJobDTO job, CallOptions call = {});
    [[nodiscard]] QCoro::Task<ApiResponse<QList<PrintJobDTO>>> listActivePrintJobs(PrintJobActiveQuery query,
                                                                                   CallOptions call = {});
    [[nodiscard]] QCoro::Task<ApiResponse<BooleanResult>> printedCallBack(PrintCompleteReq report,
                                                                          CallOptions call = {});

    // ISO-8601 UTC text with milliseconds, the form createAt is compared in.
    static QString isoUtc(const QDateTime &time);

private:
    [[nodiscard]] QCoro::Task<ApiResponse<BooleanResult>> addLocal(PrintJobDTO job);
    [[nodiscard]] QCoro::Task<ApiResponse<QList<PrintJobDTO>>> listLocal(PrintJobActiveQuery query);
    [[nodiscard]] QCoro::Task<ApiResponse<BooleanResult>> callbackLocal(PrintCompleteReq report);
};
