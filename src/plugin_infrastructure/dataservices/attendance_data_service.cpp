#include "attendance_data_service.h"

namespace {

std::pair<QString, SqlArgs> openAttendanceCondition(const QString &deptCode)
{
    QString where = QStringLiteral("(endTime IS NULL OR endTime = '') AND stopFlag = 0");
    SqlArgs args;
    if (!deptCode.isEmpty()) {
        where += QStringLiteral(" AND deptCode = ?");
        args.append(Json(deptCode));
    }
    // The list query orders nothing itself, so the order travels with the
    // condition, also to a server node.
    where += QStringLiteral(" ORDER BY updateAt DESC");
    return {where, args};
}

} // namespace

QCoro::Task<ApiResponse<QList<AttendanceBrief>>>
AttendanceDataService::queryAttendancesAsync(AttendanceQuery query)
{
    auto [where, args] = openAttendanceCondition(query.deptCode.value_or(QString()));
    auto task = queryListAsync({.whereArgs = std::move(args), .whereSql = std::move(where)});
    co_return co_await task;
}
