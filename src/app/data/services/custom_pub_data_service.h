#pragma once

#include "dataservices/application/pub_data_service.h"

// The application's public-data service: the data layer's, plus the repair
// of this machine's device id in the cloud.
class CustomPubDataService : public PubDataService {
public:
    // Posts the machine record with its new device id; the record as the
    // cloud keeps it, or "1001" with the failure's text.
    [[nodiscard]] virtual QCoro::Task<ApiResponse<MachineBrief>> setWindowsInfo(MachineBrief machine);
};
