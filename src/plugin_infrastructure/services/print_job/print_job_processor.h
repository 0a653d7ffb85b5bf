#pragma once

#include "common/api_response.h"

#include <QString>

#include <qcoro/qcorotask.h>

// Prints the due jobs of the print-job queue.
class PrintJobProcessor {
public:
    virtual ~PrintJobProcessor() = default;

    // One run over the due jobs. Until the print-job queue exists it answers
    // "1001" saying so.
    [[nodiscard]] virtual QCoro::Task<ApiResponse<QString>> printData();
};
