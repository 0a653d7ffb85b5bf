/*
 * Loads pictures over HTTP and keeps them in one process-wide hash of futures. A caller either
 * waits on the future already there or fetches the picture itself and finishes that future for the
 * others. A failed load drops its entry, so a later call tries again.
 */
#include "network_image_ssl.h"

#include "common/logging/log_util.h"
#include "provider/network_access.h"

#include <QFuture>
#include <QHash>
#include <QPromise>
#include <QUrl>

#include <qcoro/qcorofuture.h>

#include <memory>

namespace {

// One entry per provider: the picture once loaded, or the load under way
// that later callers wait for.
QHash<NetworkImageSSL, QFuture<QImage>> &cache()
{
    static QHash<NetworkImageSSL, QFuture<QImage>> s_cache;
    return s_cache;
}

// A whole number keeps its ".0", as in "scale: 1.0".
QString scaleText(double scale)
{
    // 17 significant digits bring back the same double. 1.0 prints as "1" and becomes "1.0"; 1e+20
    // has an exponent and stays as it is.
    QString text = QString::number(scale, 'g', 17);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

QCoro::Task<QImage> fetch(QString url, double scale)
{
    HttpRequestSpec spec;
    spec.method = "GET";
    spec.url = QUrl(url);
    spec.timeoutMs = NetworkAccess::shared()->requestTimeoutMs();
    if (!spec.url.isValid() || (spec.url.scheme() != QLatin1String("https") &&
                                spec.url.scheme() != QLatin1String("http"))) {
        logI(QStringLiteral("Network image: not a web address: %1").arg(url));
        co_return QImage();
    }
    auto send = NetworkAccess::shared()->send(std::move(spec));
    const RawHttpReply reply = co_await send;
    // A reply without any status code also differs from 200 and ends here; the log then shows its
    // status text.
    if (reply.statusCode != 200 || !reply.bodyText) {
        logI(QStringLiteral("Network image: %1 not loaded: %2")
                 .arg(QUrl(url).toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery),
                      reply.statusCode ? QString::number(*reply.statusCode) : reply.statusText));
        co_return QImage();
    }
    QImage image = QImage::fromData(*reply.bodyText);
    if (image.isNull()) {
        logI(QStringLiteral("Network image: %1 is no picture")
                 .arg(QUrl(url).toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)));
        co_return QImage();
    }
    // This leaves the pixels alone and changes only the logical size: 200 pixels at scale 2.0 are
    // laid out as 100.
    image.setDevicePixelRatio(scale);
    co_return image;
}

} // namespace

NetworkImageSSL::NetworkImageSSL(QString url, double scale)
    : m_url(std::move(url))
    , m_scale(scale)
{
}

QString NetworkImageSSL::toString() const
{
    return QStringLiteral("NetworkImageSSL(\"%1\", scale: %2)").arg(m_url, scaleText(m_scale));
}

QCoro::Task<QImage> NetworkImageSSL::load() const
{
    // A copy in the coroutine's frame, since the provider may be gone by the time the fetch
    // resumes.
    const NetworkImageSSL key = *this;
    if (const auto found = cache().constFind(key); found != cache().constEnd()) {
        // The future is copied because the hash may change during the wait, which would invalidate
        // the iterator.
        QFuture<QImage> pending = *found;
        co_return co_await pending;
    }
    QPromise<QImage> promise;
    promise.start();
    // Entered before the first suspension, so a call arriving during the fetch finds this future
    // and starts no second one.
    cache().insert(key, promise.future());
    QImage image;
    try {
        auto loading = fetch(key.m_url, key.m_scale);
        image = co_await loading;
    } catch (const std::exception &error) {
        logE(QStringLiteral("Network image: loading failed"), error);
    }
    // Removed before the future finishes, so a waiter that retries on a null image starts a new
    // fetch. The null image is still added as the result, as the waiters need one.
    if (image.isNull())
        cache().remove(key);
    promise.addResult(image);
    promise.finish();
    co_return image;
}

void NetworkImageSSL::clearCache()
{
    cache().clear();
}

size_t qHash(const NetworkImageSSL &image, size_t seed) noexcept
{
    // The scale is 1.0 for every provider, so equal providers hash equally.
    return qHashMulti(seed, image.url(), 1.0);
}
