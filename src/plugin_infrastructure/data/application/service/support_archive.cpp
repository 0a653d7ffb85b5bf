#include "support_archive.h"

#include "common/app_folders.h"
#include "common/logging/logger_manager.h"
#include "common/pos_error.h"
#include "data/common/record_fields.h"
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

#include <sqlite3.h>

#include <memory>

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

namespace {

struct SqliteCloser {
    void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt *stmt) const { sqlite3_finalize(stmt); }
};
using SqliteHandle = std::unique_ptr<sqlite3, SqliteCloser>;
using StatementHandle = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

QString quotedName(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

void run(sqlite3 *db, const QString &sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString text = QString::fromUtf8(error ? error : sqlite3_errmsg(db));
        sqlite3_free(error);
        throw PosError(QStringLiteral("cannot clear the database copy: ") + text);
    }
}

QStringList column(sqlite3 *db, const QString &sql, int index)
{
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &raw, nullptr) != SQLITE_OK)
        throw PosError(QStringLiteral("cannot read the database copy: ") +
                       QString::fromUtf8(sqlite3_errmsg(db)));
    StatementHandle statement(raw);
    QStringList values;
    while (sqlite3_step(raw) == SQLITE_ROW)
        values.append(QString::fromUtf8(
            reinterpret_cast<const char *>(sqlite3_column_text(raw, index))));
    return values;
}

} // namespace

void blankSecretColumns(const QString &path)
{
    QStringList secrets;
    for (const QString &name : RecordFields::secretFieldNames())
        secrets.append(name.toLower());
    sqlite3 *raw = nullptr;
    const int opened = sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    SqliteHandle db(raw);
    if (opened != SQLITE_OK)
        throw PosError(QStringLiteral("cannot open the database copy: ") +
                       QString::fromUtf8(raw ? sqlite3_errmsg(raw) : "out of memory"));
    // Overwritten content is zeroed, and the vacuum drops the free pages.
    run(raw, QStringLiteral("PRAGMA secure_delete = ON"));
    run(raw, QStringLiteral("BEGIN"));
    const QStringList tables = column(
        raw, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"), 0);
    for (const QString &table : tables) {
        QStringList cleared;
        for (const QString &name : column(raw, QStringLiteral("PRAGMA table_info(%1)").arg(quotedName(table)), 1))
            if (secrets.contains(name.toLower()))
                cleared.append(quotedName(name) + QStringLiteral(" = NULL"));
        if (!cleared.isEmpty())
            run(raw, QStringLiteral("UPDATE %1 SET %2").arg(quotedName(table), cleared.join(QStringLiteral(", "))));
    }
    run(raw, QStringLiteral("COMMIT"));
    run(raw, QStringLiteral("VACUUM"));
}

QCoro::Task<std::optional<Archive>> database(DbDataProvider &provider, QString fileName)
{
    const QString name = provider.dbName();
    const QString dbFile = name + QStringLiteral(".db");
    const QString databaseFolder =
        AppFolders::join(AppFolders::localApplicationData(), name, QStringLiteral("Database"));
    // The folder is there afterwards, as the database's own path makes it.
    QDir().mkpath(databaseFolder);
    const QString live = AppFolders::join(databaseFolder, dbFile);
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
    QFuture<QByteArray> zipping = QtConcurrent::run([entries, copy] {
        blankSecretColumns(copy);
        return zip(entries);
    });
    QByteArray bytes = co_await zipping;
    co_return Archive{std::move(fileName), std::move(bytes)};
}

QCoro::Task<std::optional<Archive>> logs(QString fileName, QList<Entry> extra)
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
    entries.append(extra);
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
