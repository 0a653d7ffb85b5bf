/*
 * Paints one product button into a box: an image with an optional caption band, a fallback text
 * where the image is null, or a filled and bordered shape with a title. The first matching case
 * paints and returns. Each way out restores the painter, so the caller's pen, brush, font and clip
 * are unchanged afterwards.
 */
#include "menu_button_face.h"

#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "modules/framework/custom_table/tile_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

void paintMenuButtonFace(QPainter &p, const QRectF &box, const MenuButtonFace &face,
                         const MenuButtonFaceStyle &style)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF area = box.adjusted(style.inset, style.inset, -style.inset, -style.inset);
    // A box no larger than its two insets, such as 8 pixels with an inset of 4, has no room and
    // stays unpainted.
    if (area.width() <= 0 || area.height() <= 0) {
        p.restore();
        return;
    }
    // A hidden image button skips this branch and ends as a bare fill and border below.
    if (face.imageFace && !face.hidden) {
        QPainterPath clip;
        clip.addRoundedRect(area, style.radius, style.radius);
        p.setClipPath(clip);
        if (face.image.isNull()) {
            p.setPen(AppColorStyle::onBackground());
            TileText::drawCentred(p, area.adjusted(6, 2, -6, -2), face.imageFallback,
                                  AppTextStyle::smallRegular().font(), 3);
            p.restore();
            return;
        }
        p.drawImage(area, face.image);
        if (!face.helpName.isEmpty()) {
            QFont font = AppTextStyle::smallRegular().font();
            font.setPixelSize(qMax(8, qRound(AppFontSizeExtension::asp(12))));
            font.setWeight(QFont::Normal);
            // The 8 pixels match the 4 taken off each side when the caption is drawn; if they
            // differed, the measured line count could be wrong.
            const qreal textHeight = TileText::height(face.helpName, font, area.width() - 8, 3) + 6;
            const qreal height = std::min(std::max(textHeight, ScreenUnits::h(20)), area.height());
            const QRectF band(area.left(), area.bottom() - height, area.width(), height);
            QColor shade(Qt::black);
            shade.setAlphaF(0.43);
            p.setPen(Qt::NoPen);
            p.setBrush(shade);
            // The clip rounds the band's bottom corners.
            p.drawRect(band);
            p.setPen(Qt::white);
            TileText::drawCentred(p, band.adjusted(4, 0, -4, 0), face.helpName, font, 3);
        }
        p.restore();
        return;
    }
    // A stroke is centred on its path, so moving the path in by half the width keeps the whole
    // border inside the area.
    const qreal half = style.borderWidth / 2;
    p.setPen(QPen(face.border, style.borderWidth));
    p.setBrush(style.pressed ? face.background.darker(108) : face.background);
    p.drawRoundedRect(area.adjusted(half, half, -half, -half), style.radius, style.radius);
    if (face.hidden || face.title.isEmpty()) {
        p.restore();
        return;
    }
    QFont font = AppTextStyle::normalRegular().font();
    // The app's sp keeps phone text readable (its ratio stays at 0.85 or more).
    font.setPixelSize(qMax(8, qRound(AppFontSizeExtension::asp(face.fontSize))));
    font.setWeight(QFont::Bold);
    p.setPen(face.text);
    const QRectF inner = area.adjusted(8, 8, -8, -8);
    // Only whole lines count: an inner height of 50 with a spacing of 22 allows 2. At least one is
    // drawn.
    const int maxLines = std::max(1, int(inner.height() / QFontMetricsF(font).lineSpacing()));
    TileText::drawCentred(p, inner, face.title, font, maxLines);
    p.restore();
}
