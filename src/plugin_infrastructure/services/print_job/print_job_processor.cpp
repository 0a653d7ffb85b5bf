#include "print_job_processor.h"

QCoro::Task<ApiResponse<QString>> PrintJobProcessor::printData()
{
    co_return ApiResponse<QString>::failure(
        QStringLiteral("PrintJobProcessor.printData is not available: the print-job queue is "
                       "not part of this build yet."));
}
