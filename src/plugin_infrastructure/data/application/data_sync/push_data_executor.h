#pragma once

#include "common/api_response.h"
#include "data/application/data_sync/sync_progress.h"
#include "data/common/sync_data_define.h"

#include <QDateTime>
#include <QList>

#include <qcoro/qcorotask.h>

class DbDataProvider;

// Runs one push: the tables in list order, stopping at the first answer
// other than "1000". Made for one run.
class PushDataExecutor {
public:
    explicit PushDataExecutor(SyncProgress updateProcess);

    // The rows pushed over the run.
    QCoro::Task<ApiResponse<int>> pushData(QList<SyncDataDefine> defines);

private:
    void _updateProcessAndTime(const QString &tableName, bool complete);

    DbDataProvider &m_db;
    SyncProgress m_updateProcess;
    double m_progressStep = 0;
    QDateTime m_startedAt;
};
