#include "login_log_brief.h"

template class RecordSchema<LoginLogBrief>;

static_assert(TableRecord<LoginLogBrief>);

const RecordSchema<LoginLogBrief> &LoginLogBrief::schema()
{
    using F = Fields<LoginLogBrief>;
    using L = LoginLogBrief;
    const auto text = [](const char *key, std::optional<QString> L::*member) {
        return F::text(key, member).column("nvarchar(50)");
    };
    static const RecordSchema<LoginLogBrief> s{
        QStringLiteral("LoginLogBrief"),
        StoredTable(QStringLiteral("gy_loginlog"), 1.2),
        {
            text("clientCusID", &L::clientCusID).primaryKey(),
            text("merchantID", &L::merchantID),
            text("machineCode", &L::machineCode),
            text("userCode", &L::userCode),
            text("loginCode", &L::loginCode),
            text("application", &L::application),
            F::integer("loginState", &L::loginState).column("INT"),
            text("remark", &L::remark),
            text("iPAdress", &L::iPAdress),
            text("loginTime", &L::loginTime),
            text("logoutTime", &L::logoutTime),
            F::integer("loginFrom", &L::loginFrom).column("INT"),
            text("loginMsg", &L::loginMsg),
            F::integer("syncStatus", &L::syncStatus).column("INT"),
            text("updateAt", &L::updateAt),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_loginLogBriefSchema = LoginLogBrief::schema();
} // namespace
