#pragma once

#include "modules/framework/custom_table/box_edge.h"

#include <QList>
#include <QPointF>
#include <QRectF>

// A button's place on the grid in whole cells, from the top-left cell 0, 0.
struct GridCells {
    qint64 left = 0;
    qint64 top = 0;
    qint64 width = 0;
    qint64 height = 0;

    bool operator==(const GridCells &) const = default;
};

// The layout editor's grid: cells and pixels, snapping and occupancy. Cell
// sizes are whole pixels; the remainder of the area stays empty at the right
// and bottom. A point lies in a rectangle when left <= x < right and
// top <= y < bottom.
class GridGeometry {
public:
    GridGeometry() = default;
    GridGeometry(double areaWidth, double areaHeight, qint64 columns, qint64 rows);

    double areaWidth() const { return m_areaWidth; }
    double areaHeight() const { return m_areaHeight; }
    qint64 columns() const { return m_columns; }
    qint64 rows() const { return m_rows; }
    double cellWidth() const { return m_cellWidth; }
    double cellHeight() const { return m_cellHeight; }
    // A cell under one pixel would divide by zero when snapping: such a grid
    // takes no gesture.
    bool takesGestures() const { return m_cellWidth >= 1 && m_cellHeight >= 1; }

    QRectF pixelsOf(const GridCells &cells) const;
    // Each side divided by the cell size, fractions dropped.
    GridCells cellsOf(const QRectF &pixels) const;

    // The one cell under a tap.
    QRectF tapRect(QPointF point) const;
    // A drawn range's button: from the cell of its top-left corner, as many
    // cells as its size spans plus one.
    QRectF rangeButtonRect(const QRectF &range) const;
    // The end of a move: the top-left corner on the nearest cell (halves away
    // from zero), never left of or above the grid; the size kept.
    QRectF snapMove(const QRectF &box) const;
    // The end of a resize: corner and span each on the nearest whole cell.
    QRectF snapResize(const QRectF &box) const;
    // One resize step: the sides that the edge names moved by the pointer.
    static QRectF resizeStep(const QRectF &box, BoxEdge edge, double dx, double dy);
    // At least one cell wide and high, growing to the right and down.
    QRectF atLeastOneCell(const QRectF &box) const;

    // Outside the area; a point on its right or bottom border is inside.
    bool isOutside(QPointF point) const;
    // True when a point lies in one of the others or outside the area.
    bool isOccupied(QPointF point, const QList<QRectF> &others) const;
    // True when one of the four test points one pixel inside the corners is
    // outside the area, or when the rectangle overlaps any of the others:
    // overlap is tested in full, so a small button inside a large range
    // counts too.
    bool isRectOccupied(const QRectF &rect, const QList<QRectF> &others) const;

private:
    double m_areaWidth = 0;
    double m_areaHeight = 0;
    qint64 m_columns = 1;
    qint64 m_rows = 1;
    double m_cellWidth = 0;
    double m_cellHeight = 0;
};

// Whether the point lies in the rectangle, its right and bottom edges outside.
bool gridContains(const QRectF &rect, QPointF point);
// Whether the two rectangles share an area, not only an edge.
bool gridOverlaps(const QRectF &a, const QRectF &b);
