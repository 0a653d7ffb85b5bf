/*
 * Holds a reference to the database, which must outlive this service.
 */
#include "attendance_sync_data_service.h"

AttendanceSyncDataService::AttendanceSyncDataService(DbDataProvider &db)
    : m_db(db)
{
}
