#pragma once

#include "api_server/http_router.h"

#include <QByteArray>
#include <QString>

#include <map>

// The plain files the simulator serves outside "/api", such as the
// department logo the terminal caches for its receipts. Tests set each
// name's bytes and content type through the admin routes; a name never set
// is answered 404.
class SimFiles {
public:
    // The demo's product pictures: "products/<code>.png", drawn when first
    // asked unless a test set that name.
    static inline const QString productPicturePrefix = QStringLiteral("products/");
    static QByteArray productPicture(const QString &code);

    // GET "/files/<name>" on the root router; on the admin router PUT
    // "/files/<name>" (the body is the file, its Content-Type the file's) and
    // DELETE "/files/<name>". A name may hold "/".
    void addRoutes(HttpRouter &root, HttpRouter &admin);
    void clear() { m_files.clear(); }

private:
    struct File {
        QByteArray contentType;
        QByteArray bytes;
    };
    std::map<QString, File> m_files;
};
