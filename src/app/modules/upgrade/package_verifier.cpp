/*
 * Decides whether the package for a version code is accepted, and hands back a private copy of it
 * if so. verify() checks its inputs, then has copyAndHash() copy and hash the package on a worker
 * thread while the event loop goes on. With the copy's digest in hand it checks the signature, the
 * version and the digest, in that order. The first check to fail sets the result's Failure, which
 * messageKey() turns into a translation key.
 */
#include "package_verifier.h"

#include "common/logging/log_util.h"
#include "common/json.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <openssl/evp.h>
#include <openssl/pem.h>

namespace {

// One deleter with an overload per type, so OpenSslPtr frees each object with its matching call on
// every return path.
struct OpenSslFree {
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
    void operator()(EVP_MD_CTX *context) const { EVP_MD_CTX_free(context); }
    void operator()(BIO *bio) const { BIO_free(bio); }
};
template<typename T> using OpenSslPtr = std::unique_ptr<T, OpenSslFree>;

// When ok is false, error holds the file's message and sha256 stays empty.
struct Copied {
    bool ok = false;
    QString error;
    QString sha256;
};

// Runs on a worker: streams the package into the copy, hashing each chunk
// as it is written, so the digest is the copy's own.
Copied copyAndHash(const QString &from, const QString &to, const PackageVerifier::Progress &progress,
                   QObject *loop)
{
    Copied result;
    QFile source(from);
    QFile target(to);
    if (!source.open(QIODevice::ReadOnly)) {
        result.error = source.errorString();
        return result;
    }
    // NewOnly makes the open fail if the file already exists, so the copy is never written over
    // something else.
    if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        result.error = target.errorString();
        return result;
    }
    const qint64 total = source.size();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    qint64 copied = 0;
    QElapsedTimer sinceReport;
    sinceReport.start();
    const auto report = [&](qint64 bytes) {
        if (!progress)
            return;
        // Runs the callback on the receiver's thread, not on this worker. The values are captured
        // by copy because the call happens later, and Qt drops calls still queued when the
        // receiver is destroyed.
        QMetaObject::invokeMethod(loop, [progress, bytes, total] { progress(bytes, total); },
                                  Qt::QueuedConnection);
    };
    for (;;) {
        // A package of 2.5 MiB comes as chunks of 1, 1 and 0.5 MiB; the next read is empty and
        // ends the loop.
        const QByteArray chunk = source.read(PackageVerifier::chunkBytes);
        if (chunk.isEmpty())
            break;
        // A short write, as on a full disk, counts as a failure.
        if (target.write(chunk) != chunk.size()) {
            result.error = target.errorString();
            return result;
        }
        hash.addData(chunk);
        copied += chunk.size();
        if (sinceReport.elapsed() >= 100) {
            sinceReport.restart();
            report(copied);
        }
    }
    // An empty read means either the end or a fault, and only error() tells them apart. Without
    // this test a package cut short by a read error would pass for a whole copy.
    if (source.error() != QFileDevice::NoError) {
        result.error = source.errorString();
        return result;
    }
    // Written data may still sit in the buffer, so a late write fault shows up only here.
    if (!target.flush()) {
        result.error = target.errorString();
        return result;
    }
    target.close();
    report(copied);
    result.ok = true;
    result.sha256 = QString::fromLatin1(hash.result().toHex());
    return result;
}

// Lower case only, because the digest is later compared as text with the output of toHex(), which
// is lower case. The anchored pattern also rejects a trailing newline.
bool isLowerHexDigest(const QString &text)
{
    static const QRegularExpression digest(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-f]{64}")));
    return digest.match(text).hasMatch();
}

} // namespace

PackageVerifier::PackageVerifier(QString folder, QByteArray publicKeyPem)
    : m_folder(std::move(folder))
    , m_publicKeyPem(std::move(publicKeyPem))
{
}

// Takes 1 to 40 characters and no slash: "2.0-beta_1" passes, while "1..2", "a/b" and the empty
// string do not.
bool PackageVerifier::isSafeVersionCode(const QString &versionCode)
{
    static const QRegularExpression allowed(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9A-Za-z._-]{1,40}")));
    return allowed.match(versionCode).hasMatch() && !versionCode.contains(QStringLiteral(".."));
}

QString PackageVerifier::packageFileName(const QString &versionCode)
{
    return QStringLiteral("qivpos-%1.run").arg(versionCode);
}

// The signer must build the same bytes, with no newline after the digest; one byte more or less
// makes the signature fail.
QByteArray PackageVerifier::signedText(const QString &version, const QString &sha256)
{
    return QByteArrayLiteral("qivpos-update\n") + version.toUtf8() + '\n' + sha256.toUtf8();
}

QString PackageVerifier::messageKey(Failure failure)
{
    switch (failure) {
    case Failure::none:
        return {};
    case Failure::notSetUp:
        return QStringLiteral("update_not_set_up");
    case Failure::missing:
        return QStringLiteral("update_package_missing");
    case Failure::signature:
        return QStringLiteral("update_signature_invalid");
    case Failure::version:
        return QStringLiteral("update_version_mismatch");
    case Failure::digest:
        return QStringLiteral("update_digest_mismatch");
    }
    return {};
}

bool PackageVerifier::verifySignature(const QByteArray &publicKeyPem, const QByteArray &text,
                                      const QByteArray &signature)
{
    OpenSslPtr<BIO> bio(BIO_new_mem_buf(publicKeyPem.constData(), int(publicKeyPem.size())));
    if (!bio)
        return false;
    OpenSslPtr<EVP_PKEY> key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    // Other key types are turned away here, even when the PEM text itself is well formed.
    if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_ED25519)
        return false;
    OpenSslPtr<EVP_MD_CTX> context(EVP_MD_CTX_new());
    // The digest argument stays null because Ed25519 does its own hashing, and OpenSSL refuses a
    // separate digest for it.
    if (!context ||
        EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // Ed25519 has to be verified in one call over the whole text. Only 1 means a match; 0 and
    // negative values are failures.
    return EVP_DigestVerify(context.get(),
                            reinterpret_cast<const unsigned char *>(signature.constData()),
                            size_t(signature.size()),
                            reinterpret_cast<const unsigned char *>(text.constData()),
                            size_t(text.size())) == 1;
}

// The parameters are taken by value so that they live on in the coroutine while it is suspended.
// The verifier itself is not copied and must outlive the task, since m_publicKeyPem is read after
// the wait.
QCoro::Task<PackageVerifier::Result> PackageVerifier::verify(QString versionCode,
                                                             Progress progress) const
{
    Result result;
    if (m_folder.trimmed().isEmpty() || m_publicKeyPem.trimmed().isEmpty()) {
        result.failure = Failure::notSetUp;
        co_return result;
    }
    // Refused before any path is made of it.
    if (!isSafeVersionCode(versionCode)) {
        logI(QStringLiteral("upgrade: the published version code cannot name a package"));
        result.failure = Failure::missing;
        co_return result;
    }
    const QDir folder(m_folder);
    const QString packagePath = folder.filePath(packageFileName(versionCode));
    const QString signaturePath = packagePath + QStringLiteral(".sig");
    if (!QFileInfo(packagePath).isFile() || !QFileInfo(signaturePath).isFile()) {
        result.failure = Failure::missing;
        co_return result;
    }
    // Reads at most 64 KiB. A file that cannot be opened leaves the bytes empty, which ends as
    // Failure::signature once the copy is done.
    QFile signatureFile(signaturePath);
    const QByteArray signatureBytes =
        signatureFile.open(QIODevice::ReadOnly) ? signatureFile.read(64 * 1024) : QByteArray();

    // The temporary folder deletes itself with its last owner, so the early returns below leave no
    // copy behind.
    auto copyFolder = std::make_shared<QTemporaryDir>();
    if (!copyFolder->isValid()) {
        logE(QStringLiteral("upgrade: no folder for the package's copy"), copyFolder->errorString());
        result.failure = Failure::missing;
        co_return result;
    }
    QFile::setPermissions(copyFolder->path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString copyPath = copyFolder->filePath(packageFileName(versionCode));

    // Progress is delivered through a receiver that dies with this call.
    auto receiver = std::make_unique<QObject>();
    QFuture<Copied> copying =
        QtConcurrent::run(&copyAndHash, packagePath, copyPath, progress, receiver.get());
    const Copied copied = co_await copying;
    receiver.reset();
    if (!copied.ok) {
        logE(QStringLiteral("upgrade: the package could not be copied"), copied.error);
        result.failure = Failure::missing;
        co_return result;
    }

    const std::optional<Json> signature = PosJson::tryParse(signatureBytes);
    // Gives an empty string for a missing field, a field that is not a string or a document that
    // is not an object, so the checks below need no case for broken JSON.
    const auto textOf = [&](const char *key) -> QString {
        if (!signature || !signature->is_object())
            return {};
        const auto found = signature->find(key);
        return found != signature->end() && found->is_string() ? PosJson::toQString(*found) : QString();
    };
    const QString version = textOf("version");
    const QString sha256 = textOf("sha256");
    const QByteArray signed_ = QByteArray::fromBase64(textOf("signature").toLatin1());
    // The signature comes first, because version and sha256 mean nothing until it holds. The
    // version check then stops a validly signed package under another name: with "1.9" in the
    // signature file and "2.0" asked for, the result is Failure::version.
    if (!isLowerHexDigest(sha256) || signed_.isEmpty() ||
        !verifySignature(m_publicKeyPem, signedText(version, sha256), signed_))
        result.failure = Failure::signature;
    else if (version != versionCode)
        result.failure = Failure::version;
    else if (sha256 != copied.sha256)
        result.failure = Failure::digest;
    if (!result.ok()) {
        logI(QStringLiteral("upgrade: the package was refused: ") + messageKey(result.failure));
        copyFolder->remove();
        co_return result;
    }
    // The copy becomes executable only now, after all checks have passed.
    QFile::setPermissions(copyPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                        QFileDevice::ExeOwner);
    result.copyPath = copyPath;
    // The caller must keep this for as long as it needs the copy, as letting go of the last owner
    // deletes the folder.
    result.folder = std::move(copyFolder);
    co_return result;
}
