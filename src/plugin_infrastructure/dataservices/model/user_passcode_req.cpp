#include "user_passcode_req.h"

template class RecordSchema<UserPasscodeReq>;

const RecordSchema<UserPasscodeReq> &UserPasscodeReq::schema()
{
    using F = Fields<UserPasscodeReq>;
    using Q = UserPasscodeReq;
    static const RecordSchema<UserPasscodeReq> s{
        QStringLiteral("UserPasscodeReq"),
        {
            F::text("userCode", &Q::userCode),
            F::text("passcode", &Q::passcode).secretField(),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_userPasscodeReqSchema = UserPasscodeReq::schema();
} // namespace
