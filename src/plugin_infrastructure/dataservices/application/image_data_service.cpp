#include "image_data_service.h"

#include "common/app_folders.h"
#include "common/logging/log_util.h"
#include "common/logging/logger_manager.h"
#include "common/pos_error.h"
#include "common/service_locator.h"
#include "config/infrastructure_options.h"
#include "provider/network_access.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QSaveFile>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <memory>

namespace {

// Other types (svg, ico, ...) keep a name without extension; the decoder
// finds their format from the bytes.
const QLatin1String s_extensions[] = {QLatin1String("png"),  QLatin1String("jpg"),
                                      QLatin1String("jpeg"), QLatin1String("gif"),
                                      QLatin1String("bmp"),  QLatin1String("webp")};

// An address may carry credentials or tokens in its user part or query.
QString shown(const QString &url)
{
    return QUrl(url).toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
}

QString dataFolderName()
{
    if (const auto options = ServiceLocator::find<InfrastructureOptions>()) {
        const std::optional<QString> &folder = options->dbAndFileSettings.fileFolder;
        if (folder && !folder->isEmpty())
            return *folder;
    }
    // The start-up gives the log folder the same name; without options it
    // still holds the default.
    return logFileFolder();
}

QImage reduced(const QImage &image)
{
    if (image.isNull())
        return image;
    return image.scaled(ImageDataService::reducedWidth, ImageDataService::reducedHeight,
                        Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// Written whole or not at all, so a crash or a full disk never leaves a torn
// file that later reads would take for the image.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// Decoding and scaling run on the pool: a large picture would otherwise hold
// the event loop for much longer than a frame.
QCoro::Task<QImage> decodeOffLoop(QByteArray bytes)
{
    QFuture<QImage> future =
        QtConcurrent::run([bytes = std::move(bytes)] { return QImage::fromData(bytes); });
    co_return co_await future;
}

QCoro::Task<QImage> readReducedOffLoop(QString path)
{
    QFuture<QImage> future = QtConcurrent::run([path = std::move(path)] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QImage();
        return reduced(QImage::fromData(file.readAll()));
    });
    co_return co_await future;
}

// checked: the bytes are stored only when they decode as an image.
QCoro::Task<bool> storeOffLoop(QString path, QByteArray bytes, bool checked)
{
    QFuture<bool> future =
        QtConcurrent::run([path = std::move(path), bytes = std::move(bytes), checked] {
            if (checked && QImage::fromData(bytes).isNull())
                return false;
            return writeFile(path, bytes);
        });
    co_return co_await future;
}

QCoro::Task<std::optional<QByteArray>> fetchBytes(QString url)
{
    const QUrl address(url);
    const QString scheme = address.scheme();
    // QNetworkAccessManager would also read local files and other schemes.
    if (!address.isValid() || address.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        // The scheme only: a data address is the whole image.
        logI(QStringLiteral("Image cache: not a web address (scheme \"%1\"), nothing fetched")
                 .arg(scheme));
        co_return std::nullopt;
    }
    const std::shared_ptr<NetworkAccess> access = NetworkAccess::shared();
    HttpRequestSpec spec;
    spec.method = "GET";
    spec.url = address;
    spec.timeoutMs = access->requestTimeoutMs();
    auto send = access->send(std::move(spec));
    RawHttpReply reply = co_await send;
    if (reply.statusCode != 200 || !reply.bodyText) {
        logI(QStringLiteral("Image cache: %1 not fetched: %2")
                 .arg(shown(url),
                      reply.statusCode ? QString::number(*reply.statusCode) : reply.statusText));
        co_return std::nullopt;
    }
    co_return std::move(*reply.bodyText);
}

// Stores the bytes unless the address is cached already.
QCoro::Task<> store(QString url, QByteArray bytes, bool checked)
{
    const QString path = ImageDataService::cacheFilePath(url);
    if (QFileInfo::exists(path))
        co_return;
    auto storing = storeOffLoop(path, std::move(bytes), checked);
    const bool stored = co_await storing;
    if (!stored)
        logI(QStringLiteral("Image cache: %1 not stored").arg(shown(url)));
}

QCoro::Task<QImage> networkImage(QString url)
{
    try {
        auto fetching = fetchBytes(url);
        std::optional<QByteArray> bytes = co_await fetching;
        if (!bytes)
            co_return QImage();
        auto decoding = decodeOffLoop(*bytes);
        QImage image = co_await decoding;
        if (image.isNull()) {
            logI(QStringLiteral("Image cache: %1 is no image").arg(shown(url)));
            co_return QImage();
        }
        auto storing = store(url, std::move(*bytes), false);
        co_await storing;
        co_return image;
    } catch (const std::exception &e) {
        logI(QStringLiteral("Image cache: %1 not loaded").arg(shown(url)), e);
    }
    co_return QImage();
}

} // namespace

QString ImageDataService::imageDirectory()
{
    return AppFolders::join(AppFolders::documents(), dataFolderName(), QStringLiteral("image"));
}

QString ImageDataService::cacheFilePath(const QString &url)
{
    QString name = QString::fromLatin1(
        QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha256).toHex());
    const QString segment = QUrl(url).path().section(QLatin1Char('/'), -1);
    const qsizetype dot = segment.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) {
        const QString extension = segment.mid(dot + 1).toLower();
        for (const QLatin1String known : s_extensions)
            if (extension == known)
                name += QLatin1Char('.') + extension;
    }
    return QDir(imageDirectory()).filePath(name);
}

QCoro::Task<QString> ImageDataService::createImageDirectory() const
{
    const QString path = imageDirectory();
    // A folder that cannot be made shows later as images that are not cached.
    if (!QDir().mkpath(path))
        logI(QStringLiteral("Image cache: the folder %1 could not be made").arg(path));
    co_return path;
}

QCoro::Task<QString> ImageDataService::getImageLocalPath(QString url) const
{
    const QString path = cacheFilePath(url);
    co_return QFileInfo::exists(path) ? path : QString();
}

QCoro::Task<QImage> ImageDataService::getLocalImage(QString url) const
{
    try {
        const QString path = cacheFilePath(url);
        if (QFileInfo::exists(path)) {
            auto reading = readReducedOffLoop(path);
            co_return co_await reading;
        }
        // Not awaited: the download runs on by itself (it uses no service
        // object) and ends up in the cache for a later call.
        [[maybe_unused]] auto download = networkImage(url);
    } catch (const std::exception &e) {
        logI(QStringLiteral("Image cache: the cached image of %1 not read").arg(shown(url)), e);
    }
    co_return QImage();
}

QCoro::Task<QImage> ImageDataService::getNetWorkImage(QString url) const
{
    auto loading = networkImage(std::move(url));
    co_return co_await loading;
}

QCoro::Task<> ImageDataService::downloadImage(QString url, std::optional<QByteArray> bytes) const
{
    try {
        if (QFileInfo::exists(cacheFilePath(url)))
            co_return;
        if (!bytes) {
            auto fetching = fetchBytes(url);
            bytes = co_await fetching;
            if (!bytes)
                co_return;
        }
        auto storing = store(url, std::move(*bytes), true);
        co_await storing;
    } catch (const std::exception &e) {
        logI(QStringLiteral("Image cache: %1 not downloaded").arg(shown(url)), e);
    }
}

QCoro::Task<std::optional<QByteArray>> ImageDataService::getNetWorkImageByte(QString url) const
{
    try {
        auto fetching = fetchBytes(std::move(url));
        co_return co_await fetching;
    } catch (const std::exception &e) {
        logI(QStringLiteral("Image cache: the bytes of an image not fetched"), e);
    }
    co_return std::nullopt;
}
