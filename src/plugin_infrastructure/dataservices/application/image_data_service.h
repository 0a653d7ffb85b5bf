#pragma once

#include "dataservices/application/abstract_app_service.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// Keeps downloaded images (in practice the department's logo printed on
// receipts) in a folder of the terminal, so that printing never waits for the
// network. The folder is the whole cache: the service holds no state, and a
// cached file is never refreshed or removed. No operation reports a failure:
// an image that cannot be had is simply absent (a null image, no bytes, the
// empty path) and printing goes on without it.
class ImageDataService : public AbstractAppService {
public:
    // The box the reduced copy handed to printing fits into.
    static constexpr int reducedWidth = 300;
    static constexpr int reducedHeight = 200;

    // The cache folder, made when it does not exist yet.
    [[nodiscard]] QCoro::Task<QString> createImageDirectory() const;
    // The cached file of the address when it exists, else the empty text.
    [[nodiscard]] QCoro::Task<QString> getImageLocalPath(QString url) const;
    // The cached image fitted into 300 x 200 with its aspect ratio kept. When
    // the address is not cached: a null image at once, and the download is
    // started for a later call.
    [[nodiscard]] QCoro::Task<QImage> getLocalImage(QString url) const;
    // The image fetched and decoded, cached on the way; a null image when it
    // cannot be fetched or decoded.
    [[nodiscard]] QCoro::Task<QImage> getNetWorkImage(QString url) const;
    // Caches the image of the address unless it is cached already, fetching
    // the bytes when none are given. Only bytes that decode as an image are
    // stored.
    [[nodiscard]] QCoro::Task<> downloadImage(QString url,
                                              std::optional<QByteArray> bytes = std::nullopt) const;
    // The body of a 200 answer to a GET of the address (http and https only).
    [[nodiscard]] QCoro::Task<std::optional<QByteArray>> getNetWorkImageByte(QString url) const;

    // The cache folder: documents, the data folder name, "image".
    static QString imageDirectory();
    // The file that caches the address, whether or not it exists. Its name is
    // the hex SHA-256 of the whole address, plus the extension of a known
    // image type, so that no address can name a file outside the folder and
    // two addresses never share a file.
    static QString cacheFilePath(const QString &url);
};
