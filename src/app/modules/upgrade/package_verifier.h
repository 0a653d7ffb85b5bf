#pragma once

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class QTemporaryDir;

// Checks an update package before anything of it runs. The package is
// "qivpos-<versionCode>.run" beside "qivpos-<versionCode>.run.sig", a JSON
// object {"version", "sha256", "signature"} whose Ed25519 signature covers
// "qivpos-update\n" + version + "\n" + sha256. The package is copied into a
// fresh owner-only folder, hashed while it is copied, and only the copy is
// checked, so a file changed after the check is never the one started.
class PackageVerifier {
public:
    enum class Failure { none, notSetUp, missing, signature, version, digest };

    struct Result {
        Failure failure = Failure::none;
        // The checked copy; empty on failure, when nothing is kept.
        QString copyPath;
        // Holds the copy's folder; on failure it is gone already.
        std::shared_ptr<QTemporaryDir> folder;
        bool ok() const { return failure == Failure::none; }
    };

    // Bytes copied so far and the package's size, on the event loop, at
    // most ten times a second and once at the end.
    using Progress = std::function<void(qint64 copied, qint64 total)>;

    static constexpr qint64 chunkBytes = 1024 * 1024;

    PackageVerifier(QString folder, QByteArray publicKeyPem);

    // A version code that can name a file in the folder and nothing else.
    static bool isSafeVersionCode(const QString &versionCode);
    static QString packageFileName(const QString &versionCode);
    static QByteArray signedText(const QString &version, const QString &sha256);
    // The translation key of a failure's message.
    static QString messageKey(Failure failure);
    // Ed25519 of the text under the PEM public key; false for any fault.
    static bool verifySignature(const QByteArray &publicKeyPem, const QByteArray &text,
                                const QByteArray &signature);

    QCoro::Task<Result> verify(QString versionCode, Progress progress = {}) const;

private:
    QString m_folder;
    QByteArray m_publicKeyPem;
};
