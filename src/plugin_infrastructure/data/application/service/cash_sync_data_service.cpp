/*
 * Stores the database by reference, so it must outlive the service.
 */
#include "cash_sync_data_service.h"

CashSyncDataService::CashSyncDataService(DbDataProvider &db)
    : m_db(db)
{
}
