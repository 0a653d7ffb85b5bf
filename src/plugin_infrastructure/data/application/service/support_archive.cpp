#include "support_archive.h"

#include "common/app_folders.h"
#include "common/logging/logger_manager.h"
#include "common/pos_error.h"
#include "provider/db_data_provider.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

namespace SupportArchive {

QByteArray zip(const QList<Entry> &entries)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        QuaZip archive(&buffer);
        archive.setUtf8Enabled(true);
        if (!archive.open(QuaZip::mdCreate))
            throw PosError(
                QStringLiteral("cannot start a zip archive (%1)").arg(archive.getZipError()));
        for (const Entry &entry : entries) {
            QFile source(entry.filePath);
            if (!source.open(QIODevice::ReadOnly))
                throw PosError(
                    QStringLiteral("cannot read %1: %2").arg(entry.filePath, source.errorString()));
            QuaZipFile target(&archive);
            if (!target.open(QIODevice::WriteOnly, QuaZipNewInfo(entry.name, entry.filePath)))
                throw PosError(QStringLiteral("cannot add %1 to the zip archive").arg(entry.name));
            while (!source.atEnd()) {
                const QByteArray chunk = source.read(1 << 20);
                if (chunk.isEmpty() && source.error() != QFileDevice::NoError)
                    throw PosError(QStringLiteral("cannot read %1: %2")
                                       .arg(entry.filePath, source.errorString()));
                if (target.write(chunk) != chunk.size())
                    throw PosError(
                        QStringLiteral("cannot write %1 into the zip archive").arg(entry.name));
            }
            target.close();
            if (target.getZipError() != 0)
                throw PosError(
                    QStringLiteral("cannot finish %1 in the zip archive").arg(entry.name));
        }
        archive.close();
        if (archive.getZipError() != 0)
            throw PosError(
                QStringLiteral("cannot finish the zip archive (%1)").arg(archive.getZipError()));
    }
    return bytes;
}

QCoro::Task<std::optional<Archive>> database(DbDataProvider &provider, QString fileName)
{
    const QString name = provider.dbName();
    const QString dbFile = name + QStringLiteral(".db");
    const QString live = AppFolders::join(
        AppFolders::join(AppFolders::localApplicationData(), name, QStringLiteral("Database")),
        dbFile);
    if (!QFileInfo::exists(live))
        co_return std::nullopt;

    // Owner-only folder and file; both go when this scope ends, however it ends.
    QDir().mkpath(AppFolders::temporary());
    const QTemporaryDir folder(
        AppFolders::join(AppFolders::temporary(), QStringLiteral("support-XXXXXX")));
    if (!folder.isValid())
        throw PosError(QStringLiteral("cannot make a folder for the database copy: %1")
                           .arg(folder.errorString()));
    const QString copy = folder.filePath(dbFile);
    {
        QFile empty(copy);
        if (!empty.open(QIODevice::WriteOnly) ||
            !empty.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            throw PosError(
                QStringLiteral("cannot make the database copy: %1").arg(empty.errorString()));
    }
    // The live file may have committed pages still in its write-ahead log, and
    // writers keep going; the worker's own connection takes one snapshot.
    auto snapshot = provider.executeSql(QStringLiteral("VACUUM INTO ?"), {Json(copy)});
    co_await snapshot;

    const QList<Entry> entries{{QStringLiteral("db/") + dbFile, copy}};
    QFuture<QByteArray> zipping = QtConcurrent::run([entries] { return zip(entries); });
    QByteArray bytes = co_await zipping;
    co_return Archive{std::move(fileName), std::move(bytes)};
}

QCoro::Task<std::optional<Archive>> logs(QString fileName)
{
    LoggerManager::flushExisting();
    const QDir folder(createLogDirectory());
    for (const QFileInfo &entry : folder.entryInfoList(QDir::Files | QDir::Hidden)) {
        if (entry.fileName().endsWith(QStringLiteral(".zip")))
            QFile::remove(entry.absoluteFilePath());
    }
    QList<Entry> entries;
    for (const QString &path : listLogFiles())
        entries.append({QStringLiteral("logs/") + QFileInfo(path).fileName(), path});
    if (entries.isEmpty())
        co_return std::nullopt;
    QFuture<QByteArray> zipping = QtConcurrent::run([entries] { return zip(entries); });
    QByteArray bytes = co_await zipping;
    co_return Archive{std::move(fileName), std::move(bytes)};
}

QString cleanAttachmentName(const QString &name)
{
    QString clean;
    clean.reserve(name.size());
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char('"') ||
            c == QLatin1Char('\'') || c.category() == QChar::Other_Control ||
            c.category() == QChar::Other_Format || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            continue;
        clean.append(c);
    }
    return clean;
}

} // namespace SupportArchive
