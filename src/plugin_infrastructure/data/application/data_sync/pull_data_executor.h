#pragma once

#include "common/api_response.h"
#include "data/application/data_sync/sync_progress.h"
#include "data/basic/data_explore_brief.h"
#include "data/common/db_version.h"
#include "data/common/sync_data_define.h"

#include <QDateTime>
#include <QList>

#include <qcoro/qcorotask.h>

class DbDataProvider;

// Runs one pull: the tables in list order, stopping at the first answer
// other than "1000". Made for one run.
class PullDataExecutor {
public:
    explicit PullDataExecutor(bool forInitialUISync = false, SyncProgress updateProcess = {});

    // The rows received over the run.
    QCoro::Task<ApiResponse<int>> pullData(QList<SyncDataDefine> defines);

    // The page sizes by which the cloud's counts size the first pull: those
    // of the paged pulls among `defines`, a table's first entry for it.
    struct PagedTable {
        QString tableName;
        qint64 pageSize;
    };
    static QList<PagedTable> pagedTables(const QList<SyncDataDefine> &defines);
    // Sets `pageCount` of the rows of the paged tables the cloud counted.
    static void applyCounts(QList<DbVersion> &versions, const QList<DataExploreBrief> &counts,
                            const QList<PagedTable> &paged);

private:
    QCoro::Task<QList<DbVersion>> _listDbVersions(QList<SyncDataDefine> defines);
    void _updateProcessAndTime(const QString &tableName, bool complete);

    DbDataProvider &m_db;
    bool m_forInitialUISync;
    SyncProgress m_updateProcess;
    double m_progressStep = 0;
    QDateTime m_startedAt;
};

namespace SyncVersions {
// The row of `tableName`, or a fresh one when the table has none.
DbVersion &forTable(QList<DbVersion> &versions, const QString &tableName);
} // namespace SyncVersions
