/*
 * Keeps the simulator's two secrets and does the cryptography that rests on them: a salted digest
 * for passwords, and HS256 tokens signed and checked with one key. The secrets are read from a
 * file, or drawn at random and written out when there is none, so digests and tokens made before a
 * restart still match after it. A file that does not open, random bytes that are refused and a
 * signature that cannot be made throw PosError, while a token that does not hold just yields
 * nothing.
 */
#include "sim_auth.h"

#include "common/pos_error.h"

#include <QCryptographicHash>
#include <QFile>

#include <openssl/crypto.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <sys/stat.h>

void writeOwnerOnlyFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw PosError(QStringLiteral("cannot write ") + path);
    // Restricted before anything is written, so no secret is ever readable by others.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ::chmod(QFile::encodeName(path).constData(), S_IRUSR | S_IWUSR);
    file.write(text);
}

QByteArray secureRandomBytes(int count)
{
    QByteArray bytes(count, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(bytes.data()), count) != 1)
        throw PosError(QStringLiteral("no random bytes from the system"));
    return bytes;
}

QString secureRandomText(int length, const QString &alphabet)
{
    // One random byte is spent on each character, its remainder by the alphabet's size being the
    // index: with the 57 characters used below, byte 60 gives index 3, "D". The alphabet must not
    // be empty, since its size is the divisor.
    const QByteArray bytes = secureRandomBytes(length);
    QString text;
    for (char byte : bytes)
        text += alphabet.at(uchar(byte) % alphabet.size());
    return text;
}

SimSecrets SimSecrets::loadOrCreate(const QString &path)
{
    QFile file(path);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            throw PosError(QStringLiteral("cannot read the secrets file ") + path);
        const Json json = PosJson::parse(file.readAll());
        SimSecrets secrets;
        secrets.passwordSalt = QString::fromStdString(json.at("passwordSalt").get<std::string>());
        secrets.tokenKey =
            QByteArray::fromHex(QByteArray::fromStdString(json.at("tokenKey").get<std::string>()));
        // These limits match what is written below: 9 characters and 32 bytes. QByteArray::fromHex
        // skips characters that are not hex, so a damaged key comes out shorter and stops here.
        if (secrets.passwordSalt.size() != 9 || secrets.tokenKey.size() < 32)
            throw PosError(QStringLiteral("the secrets file holds no valid salt and key: ") + path);
        return secrets;
    }
    SimSecrets secrets;
    secrets.passwordSalt = secureRandomText(
        9, QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789"));
    secrets.tokenKey = secureRandomBytes(32);
    Json json = Json::object();
    json["passwordSalt"] = secrets.passwordSalt;
    // The key is raw bytes, which JSON text cannot hold, so it is stored as 64 hex digits.
    json["tokenKey"] = secrets.tokenKey.toHex();
    writeOwnerOnlyFile(path, PosJson::dumpUtf8(json, 1));
    return secrets;
}

namespace SimAuth {

QString encodePassword(const QString &userCode, const QString &password, const QString &salt)
{
    // Only the user code is trimmed: "u1 " and "u1" give the same digest, but a space in the
    // password counts.
    const QByteArray digest = QCryptographicHash::hash(
        (password + userCode.trimmed() + salt).toUtf8(), QCryptographicHash::Sha1);
    return QString::fromLatin1(digest.toBase64());
}

QByteArray base64Url(const QByteArray &bytes)
{
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

namespace {

QByteArray hmacSha256(const QByteArray &key, const QByteArray &data)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key.constData(), int(key.size()),
              reinterpret_cast<const unsigned char *>(data.constData()), size_t(data.size()),
              digest, &length))
        throw PosError(QStringLiteral("token not signed"));
    return QByteArray(reinterpret_cast<const char *>(digest), int(length));
}

} // namespace

QByteArray signJwt(const Json &payload, const QByteArray &key)
{
    const QByteArray header = base64Url(R"({"alg":"HS256","typ":"JWT"})");
    const QByteArray body = base64Url(PosJson::dumpUtf8(payload));
    const QByteArray signingInput = header + '.' + body;
    return signingInput + '.' + base64Url(hmacSha256(key, signingInput));
}

std::optional<Json> verifyJwt(const QByteArray &token, const QByteArray &key, qint64 nowSeconds)
{
    const QList<QByteArray> parts = token.split('.');
    if (parts.size() != 3)
        return std::nullopt;
    // The signature is worked out over the parts as received, and before the payload is parsed, so
    // unsigned content is never read. The algorithm is fixed here, whatever the header names.
    const QByteArray expected = base64Url(hmacSha256(key, parts[0] + '.' + parts[1]));
    // CRYPTO_memcmp reads the same length from both sides, so the sizes must agree first. Its time
    // does not tell where the bytes differ.
    if (expected.size() != parts[2].size() ||
        CRYPTO_memcmp(expected.constData(), parts[2].constData(), size_t(expected.size())) != 0)
        return std::nullopt;
    const auto payload = PosJson::tryParse(QByteArray::fromBase64(
        parts[1], QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    if (!payload || !payload->is_object())
        return std::nullopt;
    // The end is exclusive: with an "exp" of 1000 the token holds at 999 and no longer at 1000.
    const std::optional<qint64> exp = PosJson::toInt64(payload->value("exp", Json()));
    if (!exp || nowSeconds >= *exp)
        return std::nullopt;
    return payload;
}

} // namespace SimAuth
