#pragma once

#include "common/api_response.h"
#include "data/basic/data_explore_brief.h"
#include "data/common/db_version.h"
#include "dataservices/data_service_base.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

// The maintenance screen's view of the local copy: how many rows the main
// master tables hold, and when each table was last pulled or pushed. It
// reads through the version table's service with the default provider type,
// so a node client sees the node's counts.
class ExploreDataService : public DataServiceBase {
public:
    // The version rows ever pulled or pushed, the latest pull first, then the
    // latest push. Success whatever the inner read answered: no data when it
    // failed.
    [[nodiscard]] QCoro::Task<ApiResponse<QList<DbVersion>>> listVersionTableInfoAsync();
    // One entry per counted table that could be counted, in countedTables order.
    [[nodiscard]] QCoro::Task<ApiResponse<QList<DataExploreBrief>>> listTableInfo();
    // tableName must be one of countedTables: it is written into the statement.
    [[nodiscard]] QCoro::Task<ApiResponse<DataExploreBrief>>
    _getOneTableInfoAsync(QString tableName);

    static const QStringList &countedTables();
};
