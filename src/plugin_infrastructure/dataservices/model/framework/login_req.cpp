#include "login_req.h"

template class RecordSchema<LoginReq>;

const RecordSchema<LoginReq> &LoginReq::schema()
{
    using F = Fields<LoginReq>;
    using L = LoginReq;
    static const RecordSchema<LoginReq> s{
        QStringLiteral("LoginReq"),
        {
            F::text("merchantID", &L::merchantID),
            F::text("deptCode", &L::deptCode),
            F::text("userCode", &L::userCode),
            F::text("password", &L::password).secretField(),
            // The cloud expects the key, but the terminal never names a device.
            F::placeholder("deviceId"),
            F::text("application", &L::application),
            F::integer("byPin", &L::byPin),
            F::triState("getToken", &L::getToken, FlagRead::booleanOnly, FlagWrite::trueFalse),
            F::text("machineCode", &L::machineCode),
            F::text("remark", &L::remark),
            F::text("personCode", &L::personCode),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_loginReqSchema = LoginReq::schema();
} // namespace
