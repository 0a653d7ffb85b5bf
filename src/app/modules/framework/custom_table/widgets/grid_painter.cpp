/*
 * Builds the whole dashed grid as one path and strokes it once, with the painter's state saved and
 * restored around the drawing. Column and row counts are raised to at least 1, so the cell size
 * never divides by zero.
 */
#include "grid_painter.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Dashes of 5 pixels every 8, the last one cut at the line's end.
void drawDashedLine(QPainterPath &path, QPointF start, qreal length, bool vertical)
{
    // A length of 20 gives dashes from 0 to 5, 8 to 13 and 16 to 20.
    for (qreal at = 0; at < length; at += 8) {
        const qreal end = std::min(at + 5, length);
        if (vertical) {
            path.moveTo(start.x(), start.y() + at);
            path.lineTo(start.x(), start.y() + end);
        } else {
            path.moveTo(start.x() + at, start.y());
            path.lineTo(start.x() + end, start.y());
        }
    }
}

} // namespace

GridPainter::GridPainter(qint64 columns, qint64 rows)
    : m_columns(std::max<qint64>(columns, 1))
    , m_rows(std::max<qint64>(rows, 1))
{
}

void GridPainter::paint(QPainter &painter, QSizeF size) const
{
    // Cells are cut to whole pixels and the remainder stays empty: 805 wide with 10 columns gives
    // 80-pixel cells and lines ending at 800.
    const qreal cellWidth = std::trunc(size.width() / qreal(m_columns));
    const qreal cellHeight = std::trunc(size.height() / qreal(m_rows));
    if (cellWidth < 1 || cellHeight < 1)
        return;
    const qreal width = qreal(m_columns) * cellWidth;
    const qreal height = qreal(m_rows) * cellHeight;
    QPainterPath path;
    // One line more than there are rows, to close the bottom edge.
    for (qint64 i = 0; i <= m_rows; ++i)
        drawDashedLine(path, QPointF(0, qreal(i) * cellHeight), width, false);
    for (qint64 i = 0; i <= m_columns; ++i)
        drawDashedLine(path, QPointF(qreal(i) * cellWidth, 0), height, true);
    painter.save();
    painter.setPen(QPen(QColor::fromRgba(0xFFE7EDFD), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}
