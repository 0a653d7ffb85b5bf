#pragma once

#include "data/application/service/pending_upload.h"
#include "data/business/attendance_brief.h"

// The attendance rows' upload.
class AttendanceSyncDataService {
public:
    explicit AttendanceSyncDataService(DbDataProvider &db);

    // Sent with the terminal's current department; the row takes the
    // cloud's pid. An answer without a record leaves the row waiting.
    QCoro::Task<ApiResponse<AttendanceBrief>>
    syncAttendanceToCloud(PendingUpload::Waiting<AttendanceBrief> row);

private:
    DbDataProvider &m_db;
};
