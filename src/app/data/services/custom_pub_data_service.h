#pragma once

#include "dataservices/application/pub_data_service.h"
#include "data/model/app_info.h"

// The application's public-data service: the data layer's, plus the newest
// published version and the repair of this machine's device id in the cloud.
// Both always ask the cloud.
class CustomPubDataService : public PubDataService {
public:
    // The application id is fixed; the cloud publishes versions under it.
    static inline const QString appId = QStringLiteral("zizava-zazade.raz");

    [[nodiscard]] virtual QCoro::Task<ApiResponse<AppInfo>> cloudGetAppInfo();
    // Posts the machine record with its new device id; the reply's data as
    // text, or "1001" with the failure's text.
    [[nodiscard]] virtual QCoro::Task<ApiResponse<QString>> setWindowsInfo(MachineBrief machine);
};
