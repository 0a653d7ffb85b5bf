#pragma once

#include "data/basic/person_attendance.h"
#include "data/business/attendance_brief.h"
#include "dataservices/application/abstract_app_service.h"
#include "dataservices/attendance_data_service.h"
#include "dataservices/dept_user_data_service.h"
#include "dataservices/model/framework/attendance_request.h"
#include "dataservices/person_data_service.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

// Clocking in and out and breaks of the staff. Every read and write goes
// through the table services, so a client of a server node works on the
// node's rows. An attendance row is one stretch of work (type 1) or of a
// break (type 2): an action without a row id opens one, an action naming an
// open row closes it, and whatever else the person left open is closed at
// the same time. Every row opened or closed is written with syncStatus 1.
class AttendanceAppService : public AbstractAppService {
public:
    // Which persons a listing gives, and in which order.
    enum ListMode {
        // Every person, by name.
        allByName = -1,
        // The persons at work and not on a break, by name.
        atWork = 0,
        // At work, then on a break, then not clocked in; each group by name.
        allByState = 1,
    };

    // The persons of the department who may record attendance, with their
    // present state. When the first source (the cloud with fromCloud, else
    // the stored persons) gives none, the other is read. No entry carries
    // the person's attendance code.
    [[nodiscard]] QCoro::Task<ApiResponse<QList<PersonAttendance>>>
    listAttenancePersonsAsync(QString deptCode, int mode, bool fromCloud);

    // Records one action; answers the row it opened or closed.
    [[nodiscard]] QCoro::Task<ApiResponse<AttendanceBrief>>
    saveAttendanceAsync(AttendanceRequest request);

    // Whether the code is the person's attendance code, under the PIN attempt
    // limiter: during a wait the answer is "1001" with the wait text.
    [[nodiscard]] QCoro::Task<ApiResponse<bool>> verifyAttendanceCode(QString personCode,
                                                                      QString code);

protected:
    [[nodiscard]] QCoro::Task<QList<PersonAttendance>>
    _doListAttenancePersonsAsync(QString deptCode, int mode, bool fromCloud);
    [[nodiscard]] QCoro::Task<ApiResponse<QList<PersonAttendance>>>
    _listAvailableAttendPersonsAsync(QString deptCode, bool fromCloud);
    [[nodiscard]] QCoro::Task<ApiResponse<AttendanceBrief>>
    _insertOrUpdateAsync(AttendanceBrief record);
    // Closes what the person left open before the action; answers the count.
    [[nodiscard]] QCoro::Task<ApiResponse<int>>
    _fixBeforeNotCompleteAttendanceAsync(AttendanceBrief record);
    // The person's open rows that started before the time.
    [[nodiscard]] QCoro::Task<ApiResponse<QList<AttendanceBrief>>>
    _getBeforeNotCompletedList(QString deptCode, QString personCode, QString time);
    [[nodiscard]] QCoro::Task<ApiResponse<bool>>
    _updateAttendanceToFinishedAsync(QStringList ids, QString machine, QString time);

private:
    AttendanceDataService m_attendances;
    PersonDataService m_persons;
    DeptUserDataService m_users;
};
