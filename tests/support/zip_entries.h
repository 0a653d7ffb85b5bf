#pragma once

#include "common/json.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QString>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <gtest/gtest.h>

#include <map>

// A mailed attachment as a test reads it back: the part's base64 data, and
// the zip's entries by name.
namespace ZipEntries {

inline QByteArray bytesOf(const Json &base64)
{
    return QByteArray::fromBase64(PosJson::toQString(base64).toLatin1());
}

inline std::map<QString, QByteArray> unzip(QByteArray bytes)
{
    std::map<QString, QByteArray> entries;
    QBuffer buffer(&bytes);
    QuaZip archive(&buffer);
    EXPECT_TRUE(archive.open(QuaZip::mdUnzip)) << "not a zip archive";
    if (archive.getEntriesCount() <= 0)
        return entries;
    for (bool more = archive.goToFirstFile(); more; more = archive.goToNextFile()) {
        QuaZipFile file(&archive);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        entries[file.getActualFileName()] = file.readAll();
        file.close();
    }
    return entries;
}

// The one "db/tesvar.db" entry of a mailed database part, written to path for
// the sqlite3 tool; its bytes.
inline QByteArray saveMailedDatabase(const Json &part, const QString &path)
{
    const auto entries = unzip(bytesOf(part["data"]));
    EXPECT_EQ(entries.size(), 1u);
    const auto found = entries.find(QStringLiteral("db/tesvar.db"));
    if (found == entries.end()) {
        ADD_FAILURE() << "the archive holds no db/tesvar.db";
        return {};
    }
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(found->second);
    return found->second;
}

} // namespace ZipEntries
