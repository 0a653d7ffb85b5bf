#include "person_secrets.h"

#include "common/pos_error.h"

#include <QByteArray>
#include <QFuture>
#include <QStringList>
#include <QtConcurrent/QtConcurrentRun>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <qcoro/qcorofuture.h>

#include <optional>

namespace PersonSecrets {

namespace {

const QString s_scheme = QStringLiteral("pbkdf2-sha256");
constexpr int s_saltBytes = 16;
constexpr int s_digestBytes = 32;
// A stored form comes from peers too (a server node); a count far beyond ours
// would stall the terminal, so it does not verify.
constexpr int s_maxIterations = 1000000;

struct ProtectedForm {
    int iterations = 0;
    QByteArray salt;
    QByteArray digest;
};

std::optional<ProtectedForm> parse(const QString &text)
{
    const QStringList parts = text.split(u'$');
    if (parts.size() != 4 || parts[0] != s_scheme)
        return std::nullopt;
    bool numeric = false;
    const int iterations = parts[1].toInt(&numeric);
    if (!numeric || iterations < 1 || iterations > s_maxIterations)
        return std::nullopt;
    const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(),
                                                     QByteArray::AbortOnBase64DecodingErrors);
    const auto digest = QByteArray::fromBase64Encoding(parts[3].toLatin1(),
                                                       QByteArray::AbortOnBase64DecodingErrors);
    if (!salt || salt.decoded.isEmpty() || !digest || digest.decoded.size() != s_digestBytes)
        return std::nullopt;
    return ProtectedForm{iterations, salt.decoded, digest.decoded};
}

QByteArray derive(const QString &clear, const QByteArray &salt, int iterations)
{
    const QByteArray bytes = clear.toUtf8();
    QByteArray digest(s_digestBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(bytes.constData(), int(bytes.size()),
                          reinterpret_cast<const unsigned char *>(salt.constData()),
                          int(salt.size()), iterations, EVP_sha256(), int(digest.size()),
                          reinterpret_cast<unsigned char *>(digest.data())) != 1)
        throw PosError(QStringLiteral("the person secret could not be derived"));
    return digest;
}

void protectField(std::optional<QString> &field)
{
    if (field)
        field = protect(*field);
}

bool matches(const QString &stored, const QString &typed)
{
    if (typed.isEmpty())
        return false;
    const std::optional<ProtectedForm> form = parse(stored);
    if (!form)
        return false;
    try {
        const QByteArray digest = derive(typed, form->salt, form->iterations);
        return CRYPTO_memcmp(digest.constData(), form->digest.constData(), s_digestBytes) == 0;
    } catch (const PosError &) {
        return false;
    }
}

} // namespace

bool isProtected(const QString &text)
{
    return parse(text).has_value();
}

QString protect(const QString &clear)
{
    if (clear.isEmpty() || isProtected(clear))
        return clear;
    QByteArray salt(s_saltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), int(salt.size())) != 1)
        throw PosError(QStringLiteral("no random salt for a person secret"));
    const QByteArray digest = derive(clear, salt, s_iterations);
    return s_scheme + u'$' + QString::number(s_iterations) + u'$' +
           QString::fromLatin1(salt.toBase64()) + u'$' + QString::fromLatin1(digest.toBase64());
}

QCoro::Task<QList<PersonBrief>> protectPersons(QList<PersonBrief> persons)
{
    struct Outcome {
        QList<PersonBrief> persons;
        QString error;
    };
    // A failure is carried back as text: an exception would reach the
    // awaiting side without its message.
    QFuture<Outcome> future = QtConcurrent::run([persons = std::move(persons)]() mutable {
        try {
            for (PersonBrief &person : persons) {
                protectField(person.pinPassWord);
                protectField(person.attendancePwd);
            }
            return Outcome{std::move(persons), QString()};
        } catch (const std::exception &e) {
            return Outcome{{}, exceptionText(e)};
        }
    });
    Outcome outcome = co_await future;
    if (!outcome.error.isEmpty())
        throw PosError(outcome.error);
    co_return std::move(outcome.persons);
}

QCoro::Task<bool> verify(QString stored, QString typed)
{
    if (typed.isEmpty() || !isProtected(stored))
        co_return false;
    QFuture<bool> future = QtConcurrent::run(
        [stored = std::move(stored), typed = std::move(typed)] { return matches(stored, typed); });
    co_return co_await future;
}

} // namespace PersonSecrets
