/*
 * Lays the text out line by line and elides the last permitted line.
 */
#include "text_lines.h"

#include <QFontMetricsF>
#include <QTextLayout>

QStringList TextLines::cut(const QString &text, const QFont &font, qreal width, int maxLines)
{
    const QFontMetricsF metrics(font);
    QTextLayout layout(text, font);
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // The last permitted line gets the whole remaining text, not just its own share, so
        // elidedText() adds dots when that remainder is wider than width.
        if (int(lines.size()) == maxLines - 1) {
            lines.append(metrics.elidedText(text.mid(line.textStart()), Qt::ElideRight, width));
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}
