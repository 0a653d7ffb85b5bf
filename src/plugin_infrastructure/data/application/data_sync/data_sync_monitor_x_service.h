#pragma once

#include <QDateTime>
#include <QProperty>

#include <optional>

// What the synchronisation knows of the rows waiting for upload and of its
// runs. Long-lived, one per process.
class DataSyncMonitorXService {
public:
    DataSyncMonitorXService() = default;
    DataSyncMonitorXService(const DataSyncMonitorXService &) = delete;
    DataSyncMonitorXService &operator=(const DataSyncMonitorXService &) = delete;

    QProperty<qint64> toPushDataRows{0};
    // 0 to 100; 100 only when a push completed.
    QProperty<int> pushProcess{0};
    // UTC.
    std::optional<QDateTime> lastChangeTime;

    // A local write left `rows` rows waiting for upload.
    void increaseToPushDataRows(qint64 rows);
};
