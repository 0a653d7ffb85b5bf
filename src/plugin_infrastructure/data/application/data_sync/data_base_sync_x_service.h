#pragma once

#include "common/api_response.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

struct PullDefaultBasicDataOptions {
    // Set while the first screen waits for the initial data: runs whatever
    // the monitor says.
    std::optional<bool> forInitialUISync = std::nullopt;
    bool force = false;
    // Progress: the step and whether the run completed.
    std::function<void(double step, bool complete)> updateProcess = {};
};

// Coordinates the pulls from and pushes to the cloud. Long-lived, one per
// process. Until the synchronisation engine exists every run answers "1001"
// saying so.
class DataBaseSyncXService {
public:
    DataBaseSyncXService() = default;
    virtual ~DataBaseSyncXService() = default;
    DataBaseSyncXService(const DataBaseSyncXService &) = delete;
    DataBaseSyncXService &operator=(const DataBaseSyncXService &) = delete;

    // The data of every answer is the number of rows the run handled.

    // Success with 0 at once for an empty department code.
    virtual QCoro::Task<ApiResponse<int>> pullStartupData(QString deptCode);
    virtual QCoro::Task<ApiResponse<int>>
    pullDefaultBasicData(PullDefaultBasicDataOptions options = {});
    virtual QCoro::Task<ApiResponse<int>> pushDefaultBusinessData(bool force = false);
    virtual QCoro::Task<ApiResponse<int>> pushCustomData(QStringList tableNames);
};
