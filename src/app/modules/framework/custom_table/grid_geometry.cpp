/*
 * Converts between pixel rectangles and whole grid cells for the layout editor, and tells whether
 * a place is already taken. The constructor fixes the cell sizes once; the methods then only read
 * them. Taps, drawn ranges and resizes go from pixels to cells, by dropping or rounding fractions,
 * and return through pixelsOf, so their edges land on cell borders. The occupancy tests compare
 * pixel rectangles directly, with gridContains and gridOverlaps.
 */
#include "grid_geometry.h"

#include <algorithm>
#include <cmath>

QString boxEdgeText(BoxEdge edge)
{
    // The edge's numeric value is the index, so the entries must keep the order of the
    // enumerators.
    static const char *const names[] = {"topLeft",    "top",    "topRight", "left",
                                        "right",      "bottomLeft", "bottom", "bottomRight"};
    return QStringLiteral("BoxEdge.") + QString::fromLatin1(names[int(edge)]);
}

namespace {

qint64 truncated(double value)
{
    return qint64(std::trunc(value));
}

// Halves away from zero.
qint64 nearest(double value)
{
    return qint64(std::round(value));
}

} // namespace

// Counts below 1 become 1, so the divisions never meet zero. An area 1000 wide with 7 columns
// gives cells of 142 and leaves 6 pixels over. The cell sizes read m_columns and m_rows, which
// therefore have to stay declared before them.
GridGeometry::GridGeometry(double areaWidth, double areaHeight, qint64 columns, qint64 rows)
    : m_areaWidth(areaWidth)
    , m_areaHeight(areaHeight)
    , m_columns(std::max<qint64>(columns, 1))
    , m_rows(std::max<qint64>(rows, 1))
    , m_cellWidth(std::max(0.0, std::trunc(areaWidth / double(m_columns))))
    , m_cellHeight(std::max(0.0, std::trunc(areaHeight / double(m_rows))))
{
}

QRectF GridGeometry::pixelsOf(const GridCells &cells) const
{
    return QRectF(QPointF(double(cells.left) * m_cellWidth, double(cells.top) * m_cellHeight),
                  QPointF(double(cells.left + cells.width) * m_cellWidth,
                          double(cells.top + cells.height) * m_cellHeight));
}

GridCells GridGeometry::cellsOf(const QRectF &pixels) const
{
    if (!takesGestures())
        return {};
    // Position and span are cut separately: with cells of 100, a box from 150 to 350 gives left 1
    // and width 2, although it touches three cells.
    return {truncated(pixels.left() / m_cellWidth), truncated(pixels.top() / m_cellHeight),
            truncated(pixels.width() / m_cellWidth), truncated(pixels.height() / m_cellHeight)};
}

QRectF GridGeometry::tapRect(QPointF point) const
{
    if (!takesGestures())
        return {};
    const qint64 column = truncated(point.x() / m_cellWidth);
    const qint64 row = truncated(point.y() / m_cellHeight);
    return pixelsOf({column, row, 1, 1});
}

QRectF GridGeometry::rangeButtonRect(const QRectF &range) const
{
    if (!takesGestures())
        return {};
    const qint64 column = truncated(range.left() / m_cellWidth);
    const qint64 row = truncated(range.top() / m_cellHeight);
    const qint64 extraColumns = truncated(range.width() / m_cellWidth);
    const qint64 extraRows = truncated(range.height() / m_cellHeight);
    // With cells of 100, a range from 120 to 330 starts in column 1 and spans 2 + 1 cells, so the
    // button runs from 100 to 400. A range shorter than one cell still gives one cell.
    return pixelsOf({column, row, extraColumns + 1, extraRows + 1});
}

QRectF GridGeometry::snapMove(const QRectF &box) const
{
    if (!takesGestures())
        return box;
    // With cells of 100, a left side of 149 goes to 100, 150 goes to 200 and -130 is held at 0.
    // The right and bottom are not limited here.
    const double left = std::max(0.0, double(nearest(box.left() / m_cellWidth)) * m_cellWidth);
    const double top = std::max(0.0, double(nearest(box.top() / m_cellHeight)) * m_cellHeight);
    return QRectF(left, top, box.width(), box.height());
}

QRectF GridGeometry::snapResize(const QRectF &box) const
{
    if (!takesGestures())
        return box;
    // The right side follows from the rounded corner and span, not from its own nearest border:
    // with cells of 100, a box from 140 to 260 becomes 100 to 200.
    return pixelsOf({nearest(box.left() / m_cellWidth), nearest(box.top() / m_cellHeight),
                     nearest(box.width() / m_cellWidth), nearest(box.height() / m_cellHeight)});
}

QRectF GridGeometry::resizeStep(const QRectF &box, BoxEdge edge, double dx, double dy)
{
    QRectF candidate = box;
    // A corner sets two of these flags, a plain side one. The setters below leave the opposite
    // side where it is, so the size changes with the pointer.
    const bool movesLeft = edge == BoxEdge::topLeft || edge == BoxEdge::left || edge == BoxEdge::bottomLeft;
    const bool movesRight = edge == BoxEdge::topRight || edge == BoxEdge::right || edge == BoxEdge::bottomRight;
    const bool movesTop = edge == BoxEdge::topLeft || edge == BoxEdge::top || edge == BoxEdge::topRight;
    const bool movesBottom = edge == BoxEdge::bottomLeft || edge == BoxEdge::bottom || edge == BoxEdge::bottomRight;
    if (movesLeft)
        candidate.setLeft(candidate.left() + dx);
    if (movesRight)
        candidate.setRight(candidate.right() + dx);
    if (movesTop)
        candidate.setTop(candidate.top() + dy);
    if (movesBottom)
        candidate.setBottom(candidate.bottom() + dy);
    return candidate;
}

QRectF GridGeometry::atLeastOneCell(const QRectF &box) const
{
    QRectF sized = box;
    // A box pulled inside out has a negative width, so it is widened from its left side as well.
    if (sized.width() < m_cellWidth)
        sized.setRight(sized.left() + m_cellWidth);
    if (sized.height() < m_cellHeight)
        sized.setBottom(sized.top() + m_cellHeight);
    return sized;
}

bool GridGeometry::isOutside(QPointF point) const
{
    return point.x() < 0 || point.x() > m_areaWidth || point.y() < 0 || point.y() > m_areaHeight;
}

bool GridGeometry::isOccupied(QPointF point, const QList<QRectF> &others) const
{
    if (isOutside(point))
        return true;
    return std::any_of(others.begin(), others.end(),
                       [&](const QRectF &other) { return gridContains(other, point); });
}

bool GridGeometry::isRectOccupied(const QRectF &rect, const QList<QRectF> &others) const
{
    // The inset forgives one pixel: in an area 1000 wide, a right side at 1001 passes and one at
    // 1002 is refused.
    const QPointF corners[] = {{rect.left() + 1, rect.top() + 1},
                               {rect.right() - 1, rect.top() + 1},
                               {rect.left() + 1, rect.bottom() - 1},
                               {rect.right() - 1, rect.bottom() - 1}};
    for (const QPointF &corner : corners)
        if (isOutside(corner))
            return true;
    // The list must not hold the tested button's own rectangle, which would overlap itself.
    return std::any_of(others.begin(), others.end(),
                       [&](const QRectF &other) { return gridOverlaps(rect, other); });
}

bool gridContains(const QRectF &rect, QPointF point)
{
    return rect.left() <= point.x() && point.x() < rect.right() && rect.top() <= point.y()
           && point.y() < rect.bottom();
}

bool gridOverlaps(const QRectF &a, const QRectF &b)
{
    // Strict comparisons let neighbours touch: 0 to 100 and 100 to 200 do not overlap.
    return a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom()
           && b.top() < a.bottom();
}
