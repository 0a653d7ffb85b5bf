#include "owned_file.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::optional<QString> unsafeFileReason(const struct stat &info)
{
    if (S_ISLNK(info.st_mode))
        return QStringLiteral("it is a symbolic link");
    if (!S_ISREG(info.st_mode))
        return QStringLiteral("it is not a regular file");
    if (info.st_uid != ::geteuid())
        return QStringLiteral("it is owned by another user (uid %1)").arg(info.st_uid);
    return std::nullopt;
}

std::optional<QByteArray> readOwnedRegularFile(const QString &path, qint64 maxBytes, QString *reason)
{
    auto refuse = [reason](const QString &why) -> std::optional<QByteArray> {
        if (reason)
            *reason = why;
        return std::nullopt;
    };
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0)
        return refuse(QString::fromLocal8Bit(std::strerror(errno)));
    if (const auto why = unsafeFileReason(info))
        return refuse(*why);
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return refuse(QString::fromLocal8Bit(std::strerror(errno)));
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return refuse(file.errorString());
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0)
        return refuse(QString::fromLocal8Bit(std::strerror(errno)));
    if (const auto why = unsafeFileReason(opened))
        return refuse(*why);
    if (opened.st_size > maxBytes)
        return refuse(QStringLiteral("it holds %1 bytes, more than %2").arg(opened.st_size).arg(maxBytes));
    QByteArray bytes = file.read(maxBytes + 1);
    if (bytes.size() > maxBytes)
        return refuse(QStringLiteral("it grew beyond %1 bytes").arg(maxBytes));
    return bytes;
}
