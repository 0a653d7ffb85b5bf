#include "attendance_app_service.h"

#include "common/clock.h"
#include "common/id_generator.h"
#include "common/logging/log_util.h"
#include "config/pin_attempt_limiter.h"
#include "data/basic/person_secrets.h"
#include "dataservices/infra_error_codes.h"
#include "dataservices/model/attendance_query.h"
#include "provider/sql_statement_builder.h"
#include "utils/string_util.h"
#include "utils/time/time_text.h"

#include <algorithm>
#include <optional>

namespace {

constexpr qint64 s_work = 1;
constexpr qint64 s_break = 2;

bool isBlankTrimmed(const std::optional<QString> &text)
{
    return !text || text->trimmed().isEmpty();
}

void sortByName(QList<PersonAttendance> &persons)
{
    std::stable_sort(persons.begin(), persons.end(),
                     [](const PersonAttendance &a, const PersonAttendance &b) {
                         return a.personName.value_or(QString()).toLower() <
                                b.personName.value_or(QString()).toLower();
                     });
}

// Time texts of other terminals and of the cloud differ in form ("10:00:00"
// beside "10:00:00.000"), so rows are ordered by their instants; a start that
// cannot be read counts as the oldest.
std::optional<qint64> startOf(const AttendanceBrief &row)
{
    const std::optional<QDateTime> start =
        TimeText::tryParse(row.startTime.value_or(QString()), TimeText::Zoneless::Local);
    if (!start)
        return std::nullopt;
    return start->toMSecsSinceEpoch();
}

// Sets each person's state from the open rows of the department: the latest
// open work row makes the person clocked in, and only then the latest open
// break row puts the person on a break.
void markStates(QList<PersonAttendance> &persons, QList<AttendanceBrief> rows)
{
    rows.removeIf([](const AttendanceBrief &row) { return isBlankTrimmed(row.personCode); });
    std::stable_sort(
        rows.begin(), rows.end(),
        [](const AttendanceBrief &a, const AttendanceBrief &b) { return startOf(a) > startOf(b); });
    const auto latest = [&rows](const QString &personCode, qint64 type) -> const AttendanceBrief * {
        for (const AttendanceBrief &row : rows) {
            if (row.personCode == personCode && row.type == type)
                return &row;
        }
        return nullptr;
    };
    for (PersonAttendance &person : persons) {
        const QString code = person.personCode.value_or(QString());
        const AttendanceBrief *work = latest(code, s_work);
        if (!work)
            continue;
        person.clockedIn = true;
        person.clockInAttID = work->clientAttID;
        if (const AttendanceBrief *pause = latest(code, s_break)) {
            person.onBreak = true;
            person.breakAttID = pause->clientAttID;
        }
    }
}

QString openRowsOfPerson()
{
    return QStringLiteral(
        "deptCode = ? AND personCode = ? AND stopFlag = 0 AND (endTime IS NULL OR endTime = '')");
}

QString localMidnightToday()
{
    return TimeText::localText(
        TimeText::localDateTime(Clock::instance().nowLocal().date(), QTime(0, 0)));
}

} // namespace

QCoro::Task<ApiResponse<QList<PersonAttendance>>>
AttendanceAppService::listAttenancePersonsAsync(QString deptCode, int mode, bool fromCloud)
{
    using Answer = ApiResponse<QList<PersonAttendance>>;
    if (deptCode.trimmed().isEmpty())
        co_return Answer::success(QList<PersonAttendance>());
    try {
        QList<PersonAttendance> persons =
            co_await _doListAttenancePersonsAsync(deptCode, mode, fromCloud);
        // A terminal that reads its own tables first falls back to the
        // cloud, and the other way round.
        if (persons.isEmpty())
            persons = co_await _doListAttenancePersonsAsync(deptCode, mode, !fromCloud);
        co_return Answer::success(std::move(persons));
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}

QCoro::Task<QList<PersonAttendance>>
AttendanceAppService::_doListAttenancePersonsAsync(QString deptCode, int mode, bool fromCloud)
{
    const ApiResponse<QList<PersonAttendance>> available =
        co_await _listAvailableAttendPersonsAsync(deptCode, fromCloud);
    if (!available.hasSuccessData())
        co_return {};
    QList<PersonAttendance> persons = *available.data;
    if (mode == allByName) {
        sortByName(persons);
        co_return persons;
    }
    if (mode != atWork && mode != allByState)
        co_return {};

    AttendanceQuery query;
    query.deptCode = deptCode;
    const ApiResponse<QList<AttendanceBrief>> open =
        co_await m_attendances.queryAttendancesAsync(query);
    if (open.hasSuccessData())
        markStates(persons, *open.data);
    else if (!open.isSuccess())
        logE(QStringLiteral("the open attendance rows could not be read"), open.message);

    QList<PersonAttendance> working;
    QList<PersonAttendance> onBreak;
    QList<PersonAttendance> out;
    for (PersonAttendance &person : persons) {
        if (!person.clockedIn)
            out.append(std::move(person));
        else if (person.onBreak)
            onBreak.append(std::move(person));
        else
            working.append(std::move(person));
    }
    sortByName(working);
    if (mode == atWork) {
        working.removeIf([](const PersonAttendance &person) { return !person.isLoginUser; });
        co_return working;
    }
    sortByName(onBreak);
    sortByName(out);
    co_return working + onBreak + out;
}

QCoro::Task<ApiResponse<QList<PersonAttendance>>>
AttendanceAppService::_listAvailableAttendPersonsAsync(QString deptCode, bool fromCloud)
{
    using Answer = ApiResponse<QList<PersonAttendance>>;
    try {
        const ApiResponse<QList<PersonBrief>> persons =
            co_await m_persons.listDeptPersonsForPub(deptCode, fromCloud);
        if (!persons.isSuccess())
            co_return Answer::failure(persons.message);
        const ApiResponse<QList<DeptUserBrief>> users = co_await m_users.listDeptUsersForPub(
            deptCode, {.isFromCloud = fromCloud, .isSyncToLocal = true});

        QList<PersonAttendance> listed;
        for (const PersonBrief &person : persons.data.value_or(QList<PersonBrief>())) {
            if (isEmptyStr(person.deptCode) || !person.isLoginUser || person.stopFlag)
                continue;
            if (!users.data)
                co_return Answer::failure(users.isSuccess() ? InfraErrorCodes::dataNotExists()
                                                            : users.message);
            const auto user =
                std::find_if(users.data->cbegin(), users.data->cend(), [&](const DeptUserBrief &u) {
                    return !isEmptyStr(u.userCode) && u.userCode == person.userCode && !u.stopFlag;
                });
            if (user == users.data->cend())
                continue;
            PersonAttendance entry;
            entry.personCode = person.personCode;
            entry.personName = person.personName;
            entry.userCode = user->userCode;
            entry.isLoginUser = person.isLoginUser;
            // The code stays with the person record: screens ask
            // verifyAttendanceCode, and never hold even its protected form.
            listed.append(std::move(entry));
        }
        co_return Answer::success(std::move(listed));
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}

QCoro::Task<ApiResponse<AttendanceBrief>>
AttendanceAppService::saveAttendanceAsync(AttendanceRequest request)
{
    using Answer = ApiResponse<AttendanceBrief>;
    try {
        // The closing step needs all four; checked before anything is written.
        if (isBlankTrimmed(request.deptCode) || isBlankTrimmed(request.personCode) ||
            isBlankTrimmed(request.operateTime) || isBlankTrimmed(request.operateMachine))
            co_return Answer::failure(InfraErrorCodes::attendanceDataInvalid());
        const std::optional<QDateTime> operated =
            TimeText::tryParse(*request.operateTime, TimeText::Zoneless::Local);
        if (!operated)
            co_return Answer::failure(InfraErrorCodes::attendanceDataInvalid());

        AttendanceBrief record;
        record.clientAttID = request.clientID;
        record.deptCode = request.deptCode;
        record.userCode = request.userCode;
        record.personCode = request.personCode;
        record.personName = request.personName;
        // Stored in the one local form, so that the texts of one terminal
        // compare alike.
        record.startTime = TimeText::localText(*operated);
        record.startMachine = request.operateMachine;
        record.type = request.type;
        record.stopFlag = false;
        co_return co_await _insertOrUpdateAsync(std::move(record));
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}

QCoro::Task<ApiResponse<AttendanceBrief>>
AttendanceAppService::_insertOrUpdateAsync(AttendanceBrief record)
{
    using Answer = ApiResponse<AttendanceBrief>;
    try {
        if (isEmptyStr(record.userCode) && isEmptyStr(record.personCode))
            co_return Answer::failure(InfraErrorCodes::attendanceDataInvalid());

        AttendanceBrief row;
        if (!isEmptyStr(record.clientAttID)) {
            ApiResponse<AttendanceBrief> read =
                co_await m_attendances.getByIdAsync(*record.clientAttID);
            if (!read.hasSuccessData())
                co_return Answer::failure(InfraErrorCodes::attendanceNotExist());
            row = std::move(*read.data);
            row.endTime = record.startTime;
            row.endMachine = record.startMachine;
            row.syncStatus = 1;
            const ApiResponse<int> updated =
                co_await m_attendances.updateAsync(row, *record.clientAttID);
            if (!updated.isSuccess())
                co_return Answer::failure(updated.message);
        } else {
            row = record;
            row.billDate = localMidnightToday();
            row.syncStatus = 1;
            row.clientAttID = IdGenerator::instance().uuidV4();
            const ApiResponse<int> added = co_await m_attendances.addAsync(row);
            if (!added.isSuccess())
                co_return Answer::failure(added.message);
        }

        // The row written stays when this fails: the person's next action
        // closes what is still open.
        const ApiResponse<int> closed = co_await _fixBeforeNotCompleteAttendanceAsync(record);
        if (!closed.isSuccess()) {
            logE(QStringLiteral("the open attendance rows of %1 could not be closed")
                     .arg(record.personCode.value_or(QString())),
                 closed.message);
            co_return Answer::failure(closed.message);
        }
        co_return Answer::success(std::move(row));
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}

QCoro::Task<ApiResponse<int>>
AttendanceAppService::_fixBeforeNotCompleteAttendanceAsync(AttendanceBrief record)
{
    const QString time = record.startTime.value_or(QString());
    const QString machine = record.startMachine.value_or(QString());
    const ApiResponse<QList<AttendanceBrief>> open = co_await _getBeforeNotCompletedList(
        record.deptCode.value_or(QString()), record.personCode.value_or(QString()), time);
    if (!open.isSuccess())
        co_return open.withoutData<int>();

    // Work closes everything the person left open; a break closes breaks only.
    const qint64 type = record.type.value_or(0);
    QStringList ids;
    for (const AttendanceBrief &row : open.data.value_or(QList<AttendanceBrief>())) {
        if (isEmptyStr(row.clientAttID))
            continue;
        if (type == s_work || (type == s_break && row.type == s_break))
            ids.append(*row.clientAttID);
    }
    if (ids.isEmpty())
        co_return ApiResponse<int>::success(0);
    const ApiResponse<bool> finished =
        co_await _updateAttendanceToFinishedAsync(ids, machine, time);
    if (!finished.isSuccess())
        co_return finished.withoutData<int>();
    co_return ApiResponse<int>::success(int(ids.size()));
}

QCoro::Task<ApiResponse<QList<AttendanceBrief>>>
AttendanceAppService::_getBeforeNotCompletedList(QString deptCode, QString personCode, QString time)
{
    using Answer = ApiResponse<QList<AttendanceBrief>>;
    try {
        const qint64 before = TimeText::parse(time, TimeText::Zoneless::Local).toMSecsSinceEpoch();
        QueryListArgs query;
        query.whereSql = openRowsOfPerson();
        query.whereArgs = {Json(deptCode), Json(personCode)};
        Answer open = co_await m_attendances.queryListAsync(std::move(query));
        if (!open.isSuccess())
            co_return open;
        // Compared as instants, not as texts (see startOf). A start that
        // cannot be read is not the row just opened, whose start is the
        // action's time, so it is closed too rather than left open for good.
        QList<AttendanceBrief> earlier = open.data.value_or(QList<AttendanceBrief>());
        earlier.removeIf([before](const AttendanceBrief &row) {
            const std::optional<qint64> start = startOf(row);
            return start && *start >= before;
        });
        co_return Answer::success(std::move(earlier));
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}

QCoro::Task<ApiResponse<bool>>
AttendanceAppService::_updateAttendanceToFinishedAsync(QStringList ids, QString machine,
                                                       QString time)
{
    using Answer = ApiResponse<bool>;
    try {
        const SelectParts rows = SqlStatementBuilder::inValues(QStringLiteral("clientAttID"), ids);
        // A row closed here is a change the cloud must learn of, like any other.
        Json values = Json::object();
        values["endMachine"] = machine;
        values["endTime"] = time;
        values["updateAt"] = TimeText::nowUtcText();
        values["syncStatus"] = 1;
        const ApiResponse<int> updated = co_await m_attendances.updateValuesAsync(
            std::move(values), rows.condition.value_or(QString()), rows.conditionArgs);
        if (!updated.isSuccess())
            co_return Answer::failure(updated.message);
        co_return Answer::success(true);
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}

QCoro::Task<ApiResponse<bool>> AttendanceAppService::verifyAttendanceCode(QString personCode,
                                                                          QString code)
{
    using Answer = ApiResponse<bool>;
    try {
        if (personCode.trimmed().isEmpty())
            co_return Answer::failure(
                InfraErrorCodes::parameterValidateError(QStringLiteral("personCode")));
        PinAttemptLimiter &limiter = PinAttemptLimiter::instance();
        const QString key = PinAttemptLimiter::personKey(personCode);
        // During a wait nothing is checked and nothing counted.
        const std::optional<QString> wait = co_await limiter.refusal(key);
        if (wait)
            co_return Answer::failure(*wait);

        const ApiResponse<PersonBrief> person = co_await m_persons.getByIdAsync(personCode);
        if (!person.isSuccess())
            co_return Answer::failure(person.message);
        // An unknown person and one without a code match nothing, and count
        // like any wrong code.
        const QString stored =
            person.data ? person.data->attendancePwd.value_or(QString()) : QString();
        const bool matches = co_await PersonSecrets::verify(stored, code);
        if (matches)
            co_await limiter.recordSuccess(key);
        else
            co_await limiter.recordFailure(key);
        co_return Answer::success(matches);
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}
