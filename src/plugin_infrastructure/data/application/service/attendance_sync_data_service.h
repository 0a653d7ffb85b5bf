#pragma once

#include "data/application/service/lenient_list_reader.h"
#include "data/application/service/pending_upload.h"
#include "data/business/attendance_brief.h"
#include "data/common/latest_search.h"

// The attendance rows as the cloud holds them. Their upload, with the
// terminal's current department, is an entry of the single-row uploads
// (sync_business_document_pushes.cpp).
class AttendanceSyncDataService {
public:
    explicit AttendanceSyncDataService(DbDataProvider &db);

    // The rows changed since the search's mark.
    [[nodiscard]] static QCoro::Task<ApiResponse<LenientListReader::Result<AttendanceBrief>>>
    cloudListSync(LatestSearch search);

private:
    DbDataProvider &m_db;
};
