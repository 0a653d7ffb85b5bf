#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class DbDataProvider;

// The zip archives mailed to support: the database or the day log files,
// each as one standard zip in memory, entry names with "/" on every platform.
namespace SupportArchive {

struct Archive {
    // The attachment name, as the caller gave it after cleanAttachmentName.
    QString fileName;
    QByteArray bytes;
};

// The entry of a file: its name inside the archive and where it lies.
struct Entry {
    QString name;
    QString filePath;
};

// A zip of the files, each compressed and read whole. Throws PosError.
QByteArray zip(const QList<Entry> &entries);

// A consistent copy of the provider's open database, taken on its worker
// into an owner-only temporary file, as the entry "db/<name>.db". The copy's
// registered secret columns (password forms, PINs, tokens) are null. Nothing
// when the database file does not exist (its folder is made all the same).
// The copy is removed again, also on failure. Throws PosError.
[[nodiscard]] QCoro::Task<std::optional<Archive>> database(DbDataProvider &provider,
                                                           QString fileName);

// Deletes the old ".zip" archives of the log folder, then zips its ".log"
// files as "logs/<name>", followed by the extra entries. Nothing when there
// is no log file. Throws PosError.
[[nodiscard]] QCoro::Task<std::optional<Archive>> logs(QString fileName, QList<Entry> extra = {});

// Sets every column named as a registered secret field to null in the
// database file at path, leaving no trace of the old values in its pages.
// Throws PosError.
void blankSecretColumns(const QString &path);

// A name built from outside text (the department name comes from the cloud):
// without path separators, control characters and quotes.
QString cleanAttachmentName(const QString &name);

} // namespace SupportArchive
