#pragma once

#include "data/application/service/pending_upload.h"
#include "data/business/attendance_brief.h"

// The attendance rows as the cloud holds them. Their upload, with the
// terminal's current department, is an entry of the single-row uploads
// (sync_business_document_pushes.cpp).
class AttendanceSyncDataService {
public:
    explicit AttendanceSyncDataService(DbDataProvider &db);

private:
    DbDataProvider &m_db;
};
