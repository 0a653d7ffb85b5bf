#include "person_brief.h"

template class RecordSchema<PersonBrief>;

static_assert(TableRecord<PersonBrief>);

const RecordSchema<PersonBrief> &PersonBrief::schema()
{
    using F = Fields<PersonBrief>;
    using P = PersonBrief;
    const auto flag = [](const char *key, bool P::*member) {
        return F::flag(key, member, FlagRead::trueOrOneElseFalse).column("BOOLEAN");
    };
    static const RecordSchema<PersonBrief> s{
        QStringLiteral("PersonBrief"),
        StoredTable(QStringLiteral("gy_person"), 1.0)
            .columnsInOrder({"personCode", "deptCode", "personName", "phoneNumber", "verifyCode",
                             "identityCode", "userCode", "isLoginUser", "pinPassWord",
                             "attendanceEnabled", "attendancePwd", "updateAt", "stopFlag"}),
        {
            // An ordinary column: one person code is one row whatever its department.
            F::text("deptCode", &P::deptCode).column("nvarchar(50)"),
            F::text("personCode", &P::personCode).column("nvarchar(50)").primaryKey(),
            F::text("personName", &P::personName).column("nvarchar(50)"),
            F::text("phoneNumber", &P::phoneNumber).column("nvarchar(50)"),
            F::text("verifyCode", &P::verifyCode).column("nvarchar(50)"),
            F::text("identityCode", &P::identityCode).column("nvarchar(50)"),
            F::text("userCode", &P::userCode).column("nvarchar(50)"),
            flag("isLoginUser", &P::isLoginUser),
            F::text("pinPassWord", &P::pinPassWord).column("nvarchar(50)").secretField(),
            flag("attendanceEnabled", &P::attendanceEnabled),
            F::text("attendancePwd", &P::attendancePwd).column("nvarchar(50)").secretField(),
            F::text("updateAt", &P::updateAt).column("nvarchar(50)"),
            flag("stopFlag", &P::stopFlag),
            // The cloud sends the address; it must be a text and is not kept.
            F::placeholder("email")
                .readWith([](P &, const Json &value) { RecordFields::readText(value); })
                .notColumn()
                .whenPresent(),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_personBriefSchema = PersonBrief::schema();
} // namespace
