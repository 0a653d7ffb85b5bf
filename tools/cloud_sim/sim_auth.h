#pragma once

#include "common/json.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <optional>

// The owner-only secrets of the simulator: the password salt (which must
// equal the terminal's configured one) and the token signing key.
struct SimSecrets {
    QString passwordSalt;
    QByteArray tokenKey;

    // Reads the file, or makes it (mode 0600) with fresh values when missing.
    static SimSecrets loadOrCreate(const QString &path);
};

// Writes text to a new file readable by its owner only.
void writeOwnerOnlyFile(const QString &path, const QByteArray &text);
// Random bytes from the system's cryptographic source.
QByteArray secureRandomBytes(int count);
// Digits or letters drawn from the system's cryptographic source.
QString secureRandomText(int length, const QString &alphabet);

namespace SimAuth {

// Base64 of SHA-1 over password + trimmed user code + salt: the stored form
// of a password or PIN in the user rows.
QString encodePassword(const QString &userCode, const QString &password, const QString &salt);

QByteArray base64Url(const QByteArray &bytes);
// HS256 JWT over the payload.
QByteArray signJwt(const Json &payload, const QByteArray &key);
// The payload of a token whose signature holds and whose "exp" lies after
// nowSeconds; nothing otherwise.
std::optional<Json> verifyJwt(const QByteArray &token, const QByteArray &key, qint64 nowSeconds);

} // namespace SimAuth
