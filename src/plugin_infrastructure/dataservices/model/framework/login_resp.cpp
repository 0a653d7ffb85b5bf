#include "login_resp.h"

template class RecordSchema<LoginResp>;

const RecordSchema<LoginResp> &LoginResp::schema()
{
    using F = Fields<LoginResp>;
    using L = LoginResp;
    static const RecordSchema<LoginResp> s{
        QStringLiteral("LoginResp"),
        {
            F::text("userCode", &L::userCode),
            F::text("userName", &L::userName),
            F::text("token", &L::token).secretField(),
            F::text("merchantID", &L::merchantID),
            F::text("email", &L::email),
            F::text("avatar", &L::avatar),
            F::text("personCode", &L::personCode),
            F::text("personName", &L::personName),
            // The cloud sends true or 1; anything else counts as no PIN.
            F::triState("hasPasscode", &L::hasPasscode, FlagRead::trueOrOneElseFalse,
                        FlagWrite::trueFalse),
            F::textList("userFunctions", &L::userFunctions),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_loginRespSchema = LoginResp::schema();
} // namespace
