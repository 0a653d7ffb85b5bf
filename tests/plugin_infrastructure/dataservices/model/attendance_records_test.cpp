#include "data/basic/person_attendance.h"
#include "dataservices/model/attendance_query.h"
#include "dataservices/model/framework/attendance_request.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
namespace attendance_records_test {

Json parse(const char *text)
{
    return PosJson::parse(QByteArray(text));
}

QString failureOf(const std::function<void()> &read)
{
    try {
        read();
    } catch (const PosError &e) {
        return e.message();
    }
    return QStringLiteral("no failure");
}

// Each record through its key table: what a record made in code writes, and
// what a body read and written again gives.
struct RecordCase {
    const char *name;
    std::function<Json()> made;
    const char *written;
    std::function<Json(const Json &)> roundTrip;
    const char *body;
    const char *rewritten;
};

TEST(AttendanceRecordsTest, KeysOrderNullsAndFixedValues)
{
    const std::vector<RecordCase> cases{
        {"AttendanceRequest",
         [] {
             AttendanceRequest r;
             r.deptCode = QStringLiteral("D1");
             r.userCode = QStringLiteral("U1");
             r.personCode = QStringLiteral("P1");
             r.personName = QStringLiteral("Pia");
             r.operateTime = QStringLiteral("2026-03-02T08:00:00");
             r.operateMachine = QStringLiteral("M2");
             r.type = 2;
             r.clientID = QStringLiteral("a-1");
             return r.toJson();
         },
         R"({"deptCode":"D1","userCode":"U1","personCode":"P1","personName":"Pia",)"
         R"("operateTime":"2026-03-02T08:00:00","operateMachine":"M2","type":2,"clientID":"a-1"})",
         [](const Json &json) { return AttendanceRequest::fromJson(json).toJson(); },
         R"({"clientID":"a-1","type":1,"personCode":"P1","extra":true})",
         R"({"deptCode":null,"userCode":null,"personCode":"P1","personName":null,)"
         R"("operateTime":null,"operateMachine":null,"type":1,"clientID":"a-1"})"},
        {"AttendanceQuery",
         [] {
             AttendanceQuery q;
             q.deptCode = QStringLiteral("D1");
             return q.toJson();
         },
         R"({"deptCode":"D1","userCode":null,"personCode":null,"startTime":null,)"
         R"("endTime":null,"type":null,"startMachine":null,"isCompleted":0})",
         [](const Json &json) { return AttendanceQuery::fromJson(json).toJson(); },
         R"({"personCode":"P1","type":2,"isCompleted":1})",
         R"({"deptCode":null,"userCode":null,"personCode":null,"startTime":null,)"
         R"("endTime":null,"type":null,"startMachine":null,"isCompleted":0})"},
        {"PersonAttendance",
         [] {
             PersonAttendance p;
             p.personCode = QStringLiteral("P1");
             p.personName = QStringLiteral("Pia");
             p.userCode = QStringLiteral("U1");
             p.isLoginUser = true;
             // The state has no JSON form.
             p.clockedIn = true;
             p.clockInAttID = QStringLiteral("w-1");
             p.onBreak = true;
             p.breakAttID = QStringLiteral("b-1");
             return p.toJson();
         },
         R"({"personCode":"P1","personName":"Pia","userCode":"U1","isLoginUser":1,)"
         R"("attendancePwd":null})",
         [](const Json &json) { return PersonAttendance::fromJson(json).toJson(); },
         R"({"personCode":"P1","isLoginUser":true,"clockedIn":true})",
         R"({"personCode":"P1","personName":null,"userCode":null,"isLoginUser":1,)"
         R"("attendancePwd":null})"},
    };
    for (const RecordCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PosJson::dump(c.made()).toStdString(), c.written);
        EXPECT_EQ(PosJson::dump(c.roundTrip(parse(c.body))).toStdString(), c.rewritten);
    }
}

TEST(AttendanceRecordsTest, AValueOfTheWrongKindFailsTheRead)
{
    const struct {
        std::function<void()> read;
        const char *failure;
    } cases[] = {
        {[] { AttendanceRequest::fromJson(parse(R"({"type":"1"})")); },
         R"(AttendanceRequest: key "type" expects an integer, found text "1")"},
        {[] { AttendanceRequest::fromJson(parse(R"({"operateTime":20260302})")); },
         R"(AttendanceRequest: key "operateTime" expects a text, found integer 20260302)"},
        {[] { AttendanceQuery::fromJson(parse(R"({"deptCode":["D1"]})")); },
         R"(AttendanceQuery: key "deptCode" expects a text, found list)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(failureOf(c.read).toStdString(), c.failure);
}

} // namespace attendance_records_test
} // namespace
