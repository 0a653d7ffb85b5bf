/*
 * Answers a picture path with its bytes, from disk or over the network, and answers every refusal
 * or failure it detects with a log entry and an empty array. load picks the route by URL scheme:
 * https goes to fetch, other paths beginning with "http" are refused, and the rest go to
 * readLocal. The folder list is fixed in the constructor, and readLocal tests resolved paths
 * against it, so both sides of that comparison must be canonical.
 */
#include "services/print/template_helper/print_image_loader.h"

#include "common/logging/log_util.h"
#include "dataservices/application/image_data_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QUrl>

#include <qcoro/qcorosignal.h>

SafePrintImageLoader::SafePrintImageLoader(QStringList allowedFolders)
{
    for (const QString &folder : allowedFolders) {
        // canonicalFilePath is empty for a folder that does not exist, so a folder created after
        // construction is not picked up.
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        if (!canonical.isEmpty())
            m_folders.append(canonical);
    }
}

std::shared_ptr<PrintImageLoader> SafePrintImageLoader::standard()
{
    const QStringList folders{ImageDataService::imageDirectory(),
                              QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("assets"))};
    return std::make_shared<SafePrintImageLoader>(folders);
}

QByteArray SafePrintImageLoader::readLocal(const QString &path) const
{
    const QFileInfo info(path);
    if (!info.exists())
        logI(QStringLiteral("本地图片不存在: ") + path);
    const QString canonical = info.canonicalFilePath();
    bool inside = false;
    for (const QString &folder : m_folders) {
        // The added slash keeps the match on whole folder names: with "/app/assets" allowed,
        // "/app/assets-old/a.png" does not pass. A missing file has an empty canonical path and is
        // refused here.
        if (!canonical.isEmpty() && canonical.startsWith(folder + u'/')) {
            inside = true;
            break;
        }
    }
    if (!inside) {
        logE(QStringLiteral("本地图片加载失败: ") + path
             + QStringLiteral(" is not inside the image cache or the assets"));
        return {};
    }
    QFile file(canonical);
    if (!file.open(QIODevice::ReadOnly)) {
        logE(QStringLiteral("本地图片加载失败: ") + file.errorString());
        return {};
    }
    return file.read(maxBytes);
}

QCoro::Task<QByteArray> SafePrintImageLoader::fetch(QString url)
{
    // Lives in the coroutine frame so that it outlasts the wait below; the reply belongs to it.
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(url)};
    request.setTransferTimeout(timeoutMs);
    struct LaterDelete {
        void operator()(QNetworkReply *reply) const { reply->deleteLater(); }
    };
    std::unique_ptr<QNetworkReply, LaterDelete> reply(manager.get(request));
    QPointer<QNetworkReply> guard(reply.get());
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(),
                     [guard](qint64 received, qint64) {
                         if (guard && received > maxBytes)
                             guard->abort();
                     });
    // Waiting on a reply that has already finished would never resume, since the signal is not
    // sent again.
    if (!reply->isFinished())
        co_await qCoro(reply.get(), &QNetworkReply::finished);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Status 0 means no HTTP answer arrived. A 404 also sets error(), but it has a status and is
    // logged by the next check.
    if (reply->error() != QNetworkReply::NoError && status == 0) {
        logE(QStringLiteral("_buildImage error: ") + reply->errorString());
        co_return QByteArray();
    }
    if (status != 200) {
        logE(QStringLiteral("加载网络图片错误 ") + url + QStringLiteral("，HTTP错误状态码: ")
             + QString::number(status));
        co_return QByteArray();
    }
    const QByteArray body = reply->readAll();
    if (body.size() > maxBytes) {
        logE(QStringLiteral("_buildImage error: ") + url + QStringLiteral(" is larger than 5 MiB"));
        co_return QByteArray();
    }
    co_return body;
}

QCoro::Task<QByteArray> SafePrintImageLoader::load(QString path)
{
    // A path such as "C:/a.png" parses with the scheme "c" and so reaches readLocal unchanged.
    const QUrl url(path);
    const QString scheme = url.scheme().toLower();
    if (scheme == u"https")
        co_return co_await fetch(path);
    if (path.startsWith(u"http", Qt::CaseInsensitive)) {
        logE(QStringLiteral("_buildImage error: only https pictures are fetched: ") + path);
        co_return QByteArray();
    }
    co_return readLocal(scheme == u"file" ? url.toLocalFile() : path);
}
