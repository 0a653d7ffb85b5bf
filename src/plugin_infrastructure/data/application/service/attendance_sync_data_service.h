#pragma once

#include "data/application/data_sync/lenient_list_reader.h"
#include "data/application/service/pending_upload.h"
#include "data/business/attendance_brief.h"
#include "data/common/latest_search.h"

// The attendance rows' pull and upload.
class AttendanceSyncDataService {
public:
    explicit AttendanceSyncDataService(DbDataProvider &db);

    // The rows changed since the search's mark.
    static QCoro::Task<ApiResponse<LenientListReader::Result<AttendanceBrief>>>
    cloudListSync(LatestSearch search);

    // Sent with the terminal's current department; the row takes the
    // cloud's pid. An answer without a record leaves the row waiting.
    QCoro::Task<ApiResponse<AttendanceBrief>>
    syncAttendanceToCloud(PendingUpload::Waiting<AttendanceBrief> row);

private:
    DbDataProvider &m_db;
};
