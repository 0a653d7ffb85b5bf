/*
 * Renders ticket HTML to a PNG, fits it to the paper's width and returns it as printer bytes; feed
 * and cut are left to the caller.
 */
#include "print_graphic.h"

#include "common/pos_error.h"
#include "services/print/escpos/esc_pos_generator.h"
#include "services/print/html/html_converter.h"

#include <QImage>

namespace PrintGraphic {

// The generator is used after the rendering has been awaited, so the caller must keep it alive
// until then.
QCoro::Task<QByteArray> ticketPicture(QString html, const EscPosGenerator &generator)
{
    HtmlConverter converter;
    const QByteArray png = co_await converter.convertToImage(std::move(html));
    QImage picture = QImage::fromData(png, "PNG");
    if (picture.isNull())
        throw PosError(QStringLiteral("The ticket picture could not be rendered"));
    // With 48 characters per line this is 48 x 12 = 576 dots; narrower pictures are scaled up to
    // it too.
    const int dots = generator.paper().charsPerLine * 12;
    if (picture.width() != dots)
        picture = picture.scaledToWidth(dots, Qt::SmoothTransformation);
    co_return generator.image(picture);
}

} // namespace PrintGraphic
