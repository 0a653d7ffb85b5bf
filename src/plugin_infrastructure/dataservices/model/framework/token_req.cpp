#include "token_req.h"

template class RecordSchema<TokenReq>;

const RecordSchema<TokenReq> &TokenReq::schema()
{
    using F = Fields<TokenReq>;
    using T = TokenReq;
    static const RecordSchema<TokenReq> s{
        QStringLiteral("TokenReq"),
        {
            F::text("merchantID", &T::merchantID),
            F::text("deptCode", &T::deptCode),
            F::text("refreshToken", &T::refreshToken).secretField(),
            F::text("refreshHash", &T::refreshHash).secretField(),
            F::text("userCode", &T::userCode),
            F::text("application", &T::application),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_tokenReqSchema = TokenReq::schema();
} // namespace
