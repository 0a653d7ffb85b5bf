#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

struct stat;

// Files taken from a folder others can write into (the temporary folder) are
// used only when they are regular files, not links, owned by this user.
// Why a file fails that rule, or nothing when it passes.
std::optional<QString> unsafeFileReason(const struct stat &info);

// The whole file when it passes the rule and holds at most maxBytes; else
// nothing, with the reason given. Opened without following links and checked
// again on the open file, so nothing can be swapped in between.
std::optional<QByteArray> readOwnedRegularFile(const QString &path, qint64 maxBytes,
                                               QString *reason = nullptr);
