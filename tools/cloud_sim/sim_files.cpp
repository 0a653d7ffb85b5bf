/*
 * Keeps named byte blobs in one map and serves them under "/files/", while the admin routes fill
 * and empty that map. A GET looks in the map first; on a miss, a product picture name gets a
 * picture drawn from its code, which is stored beside the uploaded files and served from there
 * afterwards. The route handlers capture this object's address, so it must outlive the routers
 * that hold them.
 */
#include "sim_files.h"

#include "api_server/base_api_handler.h"

#include <QBuffer>
#include <QColor>
#include <QCryptographicHash>
#include <QImage>
#include <QPainter>

namespace {

ServerReply done(const Json &data)
{
    return buildApiResponse(
        ApiResponse<Json>{QStringLiteral("1000"), QStringLiteral("success"), data});
}

} // namespace

QByteArray SimFiles::productPicture(const QString &code)
{
    // A colour and a shape of the code's own, so pictures tell products apart.
    const QByteArray digest = QCryptographicHash::hash(code.toUtf8(), QCryptographicHash::Sha1);
    // Two digest bytes make a number up to 65535, cut down to a hue of 0 to 359: bytes 1 and 44
    // give 300. The quint8 casts keep a byte above 127 from turning negative.
    const int hue = (quint8(digest[0]) << 8 | quint8(digest[1])) % 360;
    QImage image(320, 320, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(hue, 60, 245));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromHsv(hue, 170, 200));
    switch (quint8(digest[2]) % 3) {
    case 0: p.drawEllipse(QRectF(70, 70, 180, 180)); break;
    case 1: p.drawRoundedRect(QRectF(80, 60, 160, 200), 24, 24); break;
    default: p.drawPolygon(QPolygonF{QPointF(160, 55), QPointF(270, 250), QPointF(50, 250)}); break;
    }
    p.setBrush(QColor::fromHsv(hue, 40, 255));
    p.drawEllipse(QRectF(120, 110, 44, 44));
    // Painting has to end before the image is saved below.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void SimFiles::addRoutes(HttpRouter &root, HttpRouter &admin)
{
    root.addRoute(
        "GET", QStringLiteral("/files/<name|.+>"),
        [this](ServerRequest, QStringList p) -> QCoro::Task<ServerReply> {
            const QString name = p.value(0);
            auto found = m_files.find(name);
            if (found == m_files.end() && name.startsWith(productPicturePrefix) &&
                name.endsWith(QLatin1String(".png"))) {
                // The 4 is the length of ".png": "products/A1.png" has 15 characters, less 9 and 4
                // leaves the 2 of "A1".
                const QString code = name.mid(productPicturePrefix.size(), name.size() - productPicturePrefix.size() - 4);
                // An empty code or one holding "/" draws nothing and falls through to the 404.
                if (!code.isEmpty() && !code.contains(QLatin1Char('/')))
                    found = m_files.emplace(name, File{"image/png", productPicture(code)}).first;
            }
            if (found == m_files.end())
                co_return ServerReply{404, {{"content-type", "text/plain"}}, "No such file"};
            co_return ServerReply{
                200,
                {{"content-type", found->second.contentType}, {"Cache-Control", "no-store"}},
                found->second.bytes};
        });
    admin.addRoute("PUT", QStringLiteral("/files/<name|.+>"),
                   [this](ServerRequest r, QStringList p) -> QCoro::Task<ServerReply> {
                       QByteArray type = r.header("Content-Type");
                       if (type.isEmpty())
                           type = "application/octet-stream";
                       // Replaces whatever the name held, a drawn picture included.
                       m_files[p.value(0)] = File{type, r.body};
                       co_return done(Json(qint64(r.body.size())));
                   });
    admin.addRoute("DELETE", QStringLiteral("/files/<name|.+>"),
                   [this](ServerRequest, QStringList p) -> QCoro::Task<ServerReply> {
                       // Answers whether the name was held. A deleted product picture is drawn
                       // again at its next GET.
                       co_return done(Json(m_files.erase(p.value(0)) > 0));
                   });
}
