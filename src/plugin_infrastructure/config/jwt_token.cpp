#include "jwt_token.h"

template class RecordSchema<JwtToken>;

const RecordSchema<JwtToken> &JwtToken::schema()
{
    using F = Fields<JwtToken>;
    static const RecordSchema<JwtToken> s{
        QStringLiteral("JwtToken"),
        {
            F::text("auth_token", &JwtToken::authToken).secretField(),
            F::text("refresh_token", &JwtToken::refreshToken).secretField(),
            F::text("refresh_hash", &JwtToken::refreshHash).secretField(),
            F::number("expires_in", &JwtToken::expiresIn),
            F::text("token_type", &JwtToken::tokenType),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_jwtTokenSchema = JwtToken::schema();
} // namespace
