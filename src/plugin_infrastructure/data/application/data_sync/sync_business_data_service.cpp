#include "sync_business_data_service.h"

#include "utils/log_util.h"

SyncBusinessDataService::SyncBusinessDataService(DbDataProvider &db)
    : m_db(db)
{
}

QCoro::Task<> SyncBusinessDataService::clearLocalBusinessData()
{
    (void)m_db;
    logD(QStringLiteral("clearLocalBusinessData: no document table is part of this build yet."));
    co_return;
}
