#pragma once

#include <QHashFunctions>
#include <QImage>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

// A picture loaded from a web address, for the customer display. Providers
// for the same address are equal and share one cache entry, so the picture
// is fetched once per process.
class NetworkImageSSL {
public:
    explicit NetworkImageSSL(QString url, double scale = 1.0);

    const QString &url() const { return m_url; }
    double scale() const { return m_scale; }

    // The provider is its own cache key.
    const NetworkImageSSL &obtainKey() const { return *this; }

    // Equal addresses make equal providers (every provider here has the
    // scale 1.0).
    bool operator==(const NetworkImageSSL &other) const { return m_url == other.m_url; }

    // NetworkImageSSL("<url>", scale: 1.0)
    QString toString() const;

    // The picture from the cache, else fetched over HTTP(S) with the
    // server's certificate verified and decoded at the scale. A null image
    // when it cannot be fetched or decoded; such a failure is not cached.
    [[nodiscard]] QCoro::Task<QImage> load() const;

    // Empties the process's cache.
    static void clearCache();

private:
    QString m_url;
    double m_scale;
};

size_t qHash(const NetworkImageSSL &image, size_t seed = 0) noexcept;

template<> struct std::hash<NetworkImageSSL> {
    size_t operator()(const NetworkImageSSL &image) const noexcept { return qHash(image); }
};
