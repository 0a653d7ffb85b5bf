/*
 * Keeps the log-in state and takes apart the token text it is given. setToken reads the outer JSON
 * record, then decodes the access token's middle part from Base64 to UTF-8 to JSON to a Claim,
 * whose exp becomes expiresAt. tokenExpire later compares that stored value with the process
 * clock, so no query parses the token again.
 */
#include "infrastructure_auth_settings.h"

#include "common/clock.h"
#include "common/json.h"
#include "common/pos_error.h"
#include "config/jwt_token.h"

#include <QStringDecoder>

void InfrastructureAuthSettings::setToken(const std::optional<QString> &tokenJson)
{
    if (!tokenJson || tokenJson->isEmpty()) {
        token.reset();
        refreshToken.reset();
        refreshHash.reset();
        expiresAt.reset();
        claim.reset();
        return;
    }

    // The parser's own message would quote the token, so it is not passed on.
    const std::optional<Json> parsed = PosJson::tryParse(tokenJson->toUtf8());
    if (!parsed || !parsed->is_object())
        throw PosError(QStringLiteral("The token text is not a JSON object."));
    const JwtToken jwt = JwtToken::fromJson(*parsed);
    token = jwt.authToken;
    refreshToken = jwt.refreshToken;
    refreshHash = jwt.refreshHash;
    if (!jwt.authToken)
        throw PosError(QStringLiteral("The token text has no auth_token."));

    const QStringList parts = jwt.authToken->split(QLatin1Char('.'));
    // A signed token reads header.payload.signature; two parts are enough here because the
    // signature is not used.
    if (parts.size() < 2)
        throw PosError(QStringLiteral("The access token has fewer than two parts."));
    const QByteArray payload = parseBase64WithoutPadding(parts.at(1));
    // Stateless makes a character cut off at the end count as an error instead of being held back
    // for more input.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString payloadText = utf8.decode(payload);
    if (utf8.hasError())
        throw PosError(QStringLiteral("The access token's payload is not UTF-8."));
    const std::optional<Json> payloadJson = PosJson::tryParse(payloadText.toUtf8());
    if (!payloadJson || !payloadJson->is_object())
        throw PosError(QStringLiteral("The access token's payload is not a JSON object."));
    Claim decoded = Claim::fromJson(*payloadJson);
    expiresAt = decoded.exp;
    claim = std::move(decoded);
}

QByteArray InfrastructureAuthSettings::parseBase64WithoutPadding(const QString &segment)
{
    QByteArray text = segment.toLatin1();
    // Four Base64 characters carry three bytes, so a remainder of 2 or 3 shows how much padding
    // was dropped, and a remainder of 1 cannot occur. "TWE" becomes "TWE=" and decodes to "Ma";
    // text that is already padded has remainder 0 and stays as it is.
    switch (text.size() % 4) {
    case 0:
        break;
    case 2:
        text += "==";
        break;
    case 3:
        text += "=";
        break;
    default:
        throw PosError(
            QStringLiteral("A Base64 segment cannot be %1 characters long.").arg(text.size()));
    }
    // Token segments use the URL-safe alphabet; the standard one is taken too.
    text.replace('-', '+').replace('_', '/');
    // Without the abort flag Qt skips invalid characters and returns whatever is left.
    const auto result =
        QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        throw PosError(QStringLiteral("The segment is not Base64."));
    return *result;
}

bool InfrastructureAuthSettings::tokenReady() const
{
    return token && !token->isEmpty();
}

bool InfrastructureAuthSettings::tokenExpire() const
{
    // A token without an expiry never counts as expired.
    if (!expiresAt)
        return false;
    // The clock gives milliseconds, exp is in seconds. With exp at 1000 and a margin of 300, the
    // token counts as expired from second 700 on.
    const double now = double(Clock::instance().nowMsecsSinceEpoch()) / 1000.0;
    // A not-a-number expiry compares false, so it never counts as expired.
    return *expiresAt - (now + expiryMarginSeconds) <= 0;
}

bool InfrastructureAuthSettings::isLogined() const
{
    // The logined flag is not consulted; without a callback nobody counts as logged in.
    return loginCheck ? loginCheck() : false;
}

void InfrastructureAuthSettings::clearLoginInfo()
{
    logined = false;
    loginTime.reset();
    userCode.reset();
    userName.reset();
    password.wipe();
    // Clears the refresh texts, expiry and claim along with the token.
    setToken(std::nullopt);
    userFunctions.reset();
}

bool InfrastructureAuthSettings::inPermission(const QString &functionCode) const
{
    // While no function list is set, every code is refused.
    return userFunctions && userFunctions->contains(functionCode, Qt::CaseSensitive);
}
