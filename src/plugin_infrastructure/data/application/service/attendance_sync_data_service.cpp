#include "attendance_sync_data_service.h"

AttendanceSyncDataService::AttendanceSyncDataService(DbDataProvider &db)
    : m_db(db)
{
}

QCoro::Task<ApiResponse<AttendanceBrief>>
AttendanceSyncDataService::syncAttendanceToCloud(PendingUpload::Waiting<AttendanceBrief> row)
{
    AttendanceBrief sent = row.record;
    sent.deptCode = PendingUpload::currentDeptCode();
    return PendingUpload::uploadOne<AttendanceBrief, AttendanceBrief>(
        m_db, std::move(row), QStringLiteral("data/attendance"), sent.toJson(),
        &AttendanceBrief::fromJson,
        [](const ApiResponse<AttendanceBrief> &reply) -> std::optional<Json> {
            if (!reply.data)
                return std::nullopt;
            Json columns = PendingUpload::pushedColumns();
            columns["pid"] = reply.data->pid ? Json(*reply.data->pid) : Json();
            return columns;
        });
}
