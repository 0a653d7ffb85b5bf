/*
 * Breaks text into lines with QTextLayout, either to draw them centred in a box or to measure
 * their height. Both functions break lines alike for the same font, width and line limit, so a
 * height measured first fits what is drawn later.
 */
#include "tile_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStringList>
#include <QTextLayout>

#include <algorithm>

namespace TileText {

void drawCentred(QPainter &painter, const QRectF &box, const QString &text, const QFont &font, int maxLines)
{
    const QFontMetricsF metrics(font);
    QTextLayout layout(text, font);
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(box.width());
        if (int(lines.size()) == maxLines - 1) {
            // The last allowed line takes all the remaining text, so the dots show that something
            // was cut.
            lines.append(metrics.elidedText(text.mid(line.textStart()), Qt::ElideRight, box.width()));
            break;
        }
        lines.append(metrics.elidedText(text.mid(line.textStart(), line.textLength()).trimmed(), Qt::ElideRight,
                                        box.width()));
    }
    layout.endLayout();
    // Lines taller together than the box stick out equally above and below it.
    qreal y = box.top() + (box.height() - metrics.lineSpacing() * lines.size()) / 2;
    painter.setFont(font);
    for (const QString &line : lines) {
        painter.drawText(QRectF(box.left(), y, box.width(), metrics.lineSpacing()), Qt::AlignCenter, line);
        y += metrics.lineSpacing();
    }
}

qreal height(const QString &text, const QFont &font, qreal width, int maxLines)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    int count = 0;
    for (QTextLine line = layout.createLine(); line.isValid() && count < maxLines; line = layout.createLine()) {
        line.setLineWidth(width);
        ++count;
    }
    layout.endLayout();
    // Without any line, the height of one is still returned.
    return QFontMetricsF(font).lineSpacing() * std::max(count, 1);
}

} // namespace TileText
