/*
 * Draws QR codes and Code 128 barcodes as SVG text and paints SVG into images. qrencode and zint
 * supply the geometry, which qrSvg and barcodeSvg scale to a fixed picture size on svgHeader's
 * white background. Those two only assemble text; rasterise is a separate step that takes finished
 * SVG and needs the running GUI application.
 */
#include "services/print/escpos/code_pictures.h"

#include "common/pos_error.h"

#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>

#include <qrencode.h>
#include <zint.h>

#include <memory>

namespace {

// With these two deleters unique_ptr frees the C libraries' objects on every way out, a thrown
// PosError included.
struct QrCodeFree {
    void operator()(QRcode *code) const { QRcode_free(code); }
};
struct ZintDelete {
    void operator()(zint_symbol *symbol) const { ZBarcode_Delete(symbol); }
};

// Leaves the svg element open; the caller appends the drawing and the closing tag.
QString svgHeader(int width, int height)
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" "
                          "viewBox=\"0 0 %1 %2\"><rect width=\"%1\" height=\"%2\" fill=\"#fff\"/>")
        .arg(width)
        .arg(height);
}

QString escapeXml(QString text)
{
    // The ampersand must go first. Replaced later, it would also escape the ampersands that the
    // other two replacements put in.
    return text.replace(u'&', QStringLiteral("&amp;")).replace(u'<', QStringLiteral("&lt;")).replace(u'>', QStringLiteral("&gt;"));
}

} // namespace

namespace CodePictures {

QByteArray qrSvg(const QString &content)
{
    const QByteArray data = content.toUtf8();
    // Version 0 lets the library choose the smallest size that holds the data. The result is null
    // when encoding fails, for example on content that is too long.
    std::unique_ptr<QRcode, QrCodeFree> code(
        QRcode_encodeData(int(data.size()), reinterpret_cast<const unsigned char *>(data.constData()), 0, QR_ECLEVEL_L));
    if (!code)
        throw PosError(QStringLiteral("The QR code cannot hold \"%1\"").arg(content));
    const int modules = code->width;
    // The 8 is a blank margin of four modules on each side. A code of 21 modules is spread over 29
    // units, and its first module starts 4 units in.
    const double unit = double(qrSize) / (modules + 8);
    QString svg = svgHeader(qrSize, qrSize);
    svg += QStringLiteral("<path fill=\"#000\" d=\"");
    for (int y = 0; y < modules; ++y) {
        for (int x = 0; x < modules; ++x) {
            // The lowest bit of each byte says whether the module is dark; the other bits describe
            // its role and must be masked off.
            if (code->data[y * modules + x] & 1)
                svg += QStringLiteral("M%1 %2h%3v%3h-%3z")
                           .arg((x + 4) * unit, 0, 'f', 3)
                           .arg((y + 4) * unit, 0, 'f', 3)
                           .arg(unit, 0, 'f', 3);
        }
    }
    svg += QStringLiteral("\"/></svg>");
    return svg.toUtf8();
}

QByteArray barcodeSvg(const QString &content)
{
    std::unique_ptr<zint_symbol, ZintDelete> symbol(ZBarcode_Create());
    symbol->symbology = BARCODE_CODE128;
    symbol->input_mode = UNICODE_MODE;
    const QByteArray data = content.toUtf8();
    const int error = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(data.constData()),
                                      int(data.size()));
    // Codes below ZINT_ERROR are warnings that still leave a usable symbol, so they pass.
    if (error >= ZINT_ERROR)
        throw PosError(QStringLiteral("Code 128 cannot hold \"%1\": %2").arg(content, QString::fromUtf8(symbol->errtxt)));
    // Encoding alone gives no shapes; this call fills symbol->vector, unrotated, and the symbol
    // keeps owning it.
    if (ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector)
        throw PosError(QStringLiteral("Code 128 of \"%1\" cannot be drawn: %2").arg(content, QString::fromUtf8(symbol->errtxt)));
    const zint_vector &vector = *symbol->vector;
    // Each axis has its own scale, so the symbol always fills the picture: longer content gives
    // narrower bars, not a wider picture.
    const double sx = barcodeWidth / double(vector.width);
    const double sy = barcodeHeight / double(vector.height);
    QString svg = svgHeader(barcodeWidth, barcodeHeight);
    svg += QStringLiteral("<path fill=\"#000\" d=\"");
    for (const zint_vector_rect *rect = vector.rectangles; rect; rect = rect->next)
        svg += QStringLiteral("M%1 %2h%3v%4h-%3z")
                   .arg(rect->x * sx, 0, 'f', 3)
                   .arg(rect->y * sy, 0, 'f', 3)
                   .arg(rect->width * sx, 0, 'f', 3)
                   .arg(rect->height * sy, 0, 'f', 3);
    svg += QStringLiteral("\"/>");
    for (const zint_vector_string *text = vector.strings; text; text = text->next) {
        // SVG places text by its anchor, so zint's alignment is translated: 1 starts at x, 2 ends
        // there, and anything else is centred on it.
        const char *anchor = text->halign == 1 ? "start" : (text->halign == 2 ? "end" : "middle");
        svg += QStringLiteral("<text x=\"%1\" y=\"%2\" font-family=\"monospace\" font-size=\"%3\" "
                              "text-anchor=\"%4\" fill=\"#000\">%5</text>")
                   .arg(text->x * sx, 0, 'f', 3)
                   .arg(text->y * sy, 0, 'f', 3)
                   .arg(text->fsize * sy, 0, 'f', 3)
                   .arg(QLatin1String(anchor))
                   .arg(escapeXml(QString::fromUtf8(reinterpret_cast<const char *>(text->text), text->length)));
    }
    svg += QStringLiteral("</svg>");
    return svg.toUtf8();
}

QImage rasterise(const QByteArray &svg, int width, int height)
{
    // The human-readable line needs fonts, which only a GUI application has.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        throw PosError(QStringLiteral("Code pictures are drawn only in the application"));
    QSvgRenderer renderer(svg);
    // SVG that cannot be parsed gives a null image, not an exception, so callers must test for it.
    if (!renderer.isValid())
        return {};
    // A new QImage holds undefined pixels, so it is filled before anything is painted.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The drawing is stretched to the given rectangle, so a size of other proportions than the
    // SVG's distorts it.
    renderer.render(&painter, QRectF(0, 0, width, height));
    return image;
}

} // namespace CodePictures
