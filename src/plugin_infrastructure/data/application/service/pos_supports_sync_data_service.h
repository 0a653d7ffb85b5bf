#pragma once

#include "common/api_response.h"

#include <qcoro/qcorotask.h>

// Answers the cloud's support requests for this terminal's logs or database.
class PosSupportsSyncDataService {
public:
    virtual ~PosSupportsSyncDataService() = default;

    // Until the support upload exists it answers "1001" saying so.
    virtual QCoro::Task<ApiResponse<bool>> processPosPush();
};
