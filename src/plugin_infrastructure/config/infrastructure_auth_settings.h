#pragma once

#include "common/secret_text.h"
#include "config/claim.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Who is logged in on this terminal, with the user's function codes and the
// access token for the cloud. Token signatures are not checked here: the
// cloud checks them; the payload is read only for its expiry.
class InfrastructureAuthSettings {
public:
    // Seconds before "exp" from which a token counts as expired.
    static constexpr double expiryMarginSeconds = 300;

    InfrastructureAuthSettings() = default;
    InfrastructureAuthSettings(const InfrastructureAuthSettings &) = delete;
    InfrastructureAuthSettings &operator=(const InfrastructureAuthSettings &) = delete;

    // The application's test whether a user is logged in and the initial
    // data has been loaded.
    std::function<bool()> loginCheck;
    bool logined = false;
    std::optional<QDateTime> loginTime;
    std::optional<QString> userCode = QString();
    std::optional<QString> userName = QString();
    // Kept in memory only, for renewing the token without asking again.
    SecretText password;
    std::optional<QString> personCode;
    std::optional<QString> personName;
    std::optional<QString> token = QString();
    std::optional<QString> refreshToken = QString();
    std::optional<QString> refreshHash = QString();
    // Seconds since 1970-01-01 UTC.
    std::optional<double> expiresAt;
    std::optional<Claim> claim;
    std::optional<QStringList> userFunctions;

    // Stores the token text the login service received. An absent or empty
    // text forgets the token. Throws PosError on a broken text; the failure
    // texts never quote the token.
    void setToken(const std::optional<QString> &tokenJson);
    // Decodes a Base64 segment, standard or URL-safe, without its padding.
    static QByteArray parseBase64WithoutPadding(const QString &segment);

    bool tokenReady() const;
    // True from expiryMarginSeconds before the token's expiry on.
    bool tokenExpire() const;
    bool isLogined() const;
    // Forgets the user and the token; the person shown stays.
    void clearLoginInfo();
    // Exact, case-sensitive match of a function code.
    bool inPermission(const QString &functionCode) const;
    bool notInPermission(const QString &functionCode) const { return !inPermission(functionCode); }
};
