#pragma once

#include "data/model/report/daily_summary.h"
#include "dataservices/application/abstract_app_service.h"

#include <qcoro/qcorotask.h>

// The daily sales report, which only the cloud computes.
class SalesReportAppService : public AbstractAppService {
public:
    // Always the cloud, whatever the terminal's provider type.
    [[nodiscard]] QCoro::Task<ApiResponse<DailySummaryDTO>> cloudGetDailySummary(DailySummaryQc query);
};
