#pragma once

#include <qcoro/qcorotask.h>

class DbDataProvider;

// Keeps the local document tables from growing without end.
class SyncBusinessDataService {
public:
    explicit SyncBusinessDataService(DbDataProvider &db);

    // Deletes the old documents that no longer wait for upload. Until the
    // document tables exist it only logs that it has nothing to purge.
    QCoro::Task<> clearLocalBusinessData();

private:
    DbDataProvider &m_db;
};
