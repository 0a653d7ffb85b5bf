#pragma once

#include "data/business/attendance_brief.h"
#include "dataservices/generic_data_provider.h"
#include "dataservices/model/attendance_query.h"

// The data service of the attendance records.
class AttendanceDataService : public GenericDataProvider<AttendanceBrief> {
public:
    // The open (no end time) records that are not stopped, of the query's
    // department or of every department without one, latest change first.
    [[nodiscard]] QCoro::Task<ApiResponse<QList<AttendanceBrief>>>
    queryAttendancesAsync(AttendanceQuery query);
};
