/*
 * Checks the arithmetic between pixels and grid cells: taps, drawn ranges, moves, resizes and the
 * test for occupied space. Most cases share one constant grid and compare with numbers worked out
 * by hand from its 166 x 100 cells. Cells are written as column, row, columns, rows, counted from
 * 0.
 */
#include "modules/framework/custom_table/grid_geometry.h"

#include <gtest/gtest.h>

namespace {
namespace grid_geometry_test {

// 1000 x 700 with 6 columns and 7 rows: 166 x 100 cells, 4 pixels left over.
const GridGeometry grid(1000, 700, 6, 7);

TEST(GridGeometryTest, CellsArePixelWholeAndTheRemainderStaysEmpty)
{
    EXPECT_EQ(grid.cellWidth(), 166);
    EXPECT_EQ(grid.cellHeight(), 100);
    // Column 5 starts at 5 * 166 = 830 and ends at 996, so the pixels from 996 to 1000 belong to
    // no cell.
    EXPECT_EQ(grid.pixelsOf({5, 6, 1, 1}), QRectF(QPointF(830, 600), QPointF(996, 700)));
    EXPECT_EQ(grid.cellsOf(QRectF(QPointF(332, 100), QPointF(498, 300))), (GridCells{2, 1, 1, 2}));
}

TEST(GridGeometryTest, TapsAndRangesGiveTheirCells)
{
    // 170 / 166 falls in column 1 and 50 / 100 in row 0.
    EXPECT_EQ(grid.cellsOf(grid.tapRect({170, 50})), (GridCells{1, 0, 1, 1}));
    // The span follows the range's size: 190 / 166 gives one extra column.
    EXPECT_EQ(grid.cellsOf(grid.rangeButtonRect(QRectF(QPointF(10, 10), QPointF(200, 150)))),
              (GridCells{0, 0, 2, 2}));
    // The range crosses the border at 166, yet its width of 20 adds no column, so it stays in the
    // cell where it began.
    EXPECT_EQ(grid.cellsOf(grid.rangeButtonRect(QRectF(QPointF(150, 10), QPointF(170, 20)))),
              (GridCells{0, 0, 1, 1}));
}

TEST(GridGeometryTest, MovesSnapToTheNearestCellHalvesAwayFromZero)
{
    // 249 / 166 is exactly 1.5 and goes up to column 2, while 248 stays at 1. -83 is half a cell
    // to the left and would round to -1, but the result is held at 0.
    const struct {
        double left;
        double snapped;
    } cases[] = {{249, 332}, {248, 166}, {-80, 0}, {-83, 0}, {0, 0}, {83, 166}};
    for (const auto &c : cases) {
        const QRectF box = grid.snapMove(QRectF(c.left, 10, 166, 100));
        EXPECT_EQ(box.left(), c.snapped) << c.left;
        EXPECT_EQ(box.top(), 0) << c.left;
        EXPECT_EQ(box.size(), QSizeF(166, 100)) << c.left;
    }
}

TEST(GridGeometryTest, ResizesSnapCornerAndSpan)
{
    // 170 / 166 rounds to column 1 and 40 / 100 to row 0; the span 260 / 166 = 1.57 rounds to 2
    // and 170 / 100 = 1.7 to 2.
    EXPECT_EQ(grid.cellsOf(grid.snapResize(QRectF(170, 40, 260, 170))), (GridCells{1, 0, 2, 2}));
}

TEST(GridGeometryTest, ResizeStepsMoveTheSidesTheEdgeNames)
{
    // The step is 10 across and 20 down. A side that the edge does not name stays put, so top
    // ignores the 10 and left ignores the 20.
    const QRectF box(QPointF(100, 100), QPointF(200, 200));
    const struct {
        BoxEdge edge;
        QRectF expected;
    } cases[] = {
        {BoxEdge::topLeft, QRectF(QPointF(110, 120), QPointF(200, 200))},
        {BoxEdge::top, QRectF(QPointF(100, 120), QPointF(200, 200))},
        {BoxEdge::topRight, QRectF(QPointF(100, 120), QPointF(210, 200))},
        {BoxEdge::left, QRectF(QPointF(110, 100), QPointF(200, 200))},
        {BoxEdge::right, QRectF(QPointF(100, 100), QPointF(210, 200))},
        {BoxEdge::bottomLeft, QRectF(QPointF(110, 100), QPointF(200, 220))},
        {BoxEdge::bottom, QRectF(QPointF(100, 100), QPointF(200, 220))},
        {BoxEdge::bottomRight, QRectF(QPointF(100, 100), QPointF(210, 220))},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GridGeometry::resizeStep(box, c.edge, 10, 20), c.expected) << boxEdgeText(c.edge).toStdString();
    EXPECT_EQ(boxEdgeText(BoxEdge::bottomRight), "BoxEdge.bottomRight");
    // Only the size grows to one cell; the corner stays at 10, 10 and is not snapped.
    EXPECT_EQ(grid.atLeastOneCell(QRectF(10, 10, 20, 30)), QRectF(10, 10, 166, 100));
}

TEST(GridGeometryTest, OccupancyTestsTheWholeOverlapAndTheArea)
{
    // The button covers 166 to 332 across and 100 to 200 down, so a rectangle starting at 331.5
    // overlaps it and one starting at 332 only touches it.
    const QList<QRectF> small{grid.pixelsOf({1, 1, 1, 1})};
    const struct {
        const char *what;
        QRectF rect;
        bool occupied;
    } cases[] = {
        // None of the four corner points lies in the small button, yet the
        // range covers it.
        {"range over a small button", grid.pixelsOf({0, 0, 3, 3}), true},
        {"a neighbour touching its edge", grid.pixelsOf({2, 1, 1, 1}), false},
        {"the button itself", grid.pixelsOf({1, 1, 1, 1}), true},
        {"overlap of half a pixel", QRectF(QPointF(331.5, 100), QPointF(500, 200)), true},
        {"the last column", grid.pixelsOf({5, 0, 1, 1}), false},
        // 1 pixel inside the right corners is still inside the area.
        {"up to the area's border", QRectF(QPointF(834, 0), QPointF(1001, 100)), false},
        {"two pixels past the border", QRectF(QPointF(836, 0), QPointF(1002, 100)), true},
        {"left of the grid", QRectF(QPointF(-2, 0), QPointF(100, 100)), true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(grid.isRectOccupied(c.rect, small), c.occupied) << c.what;
    // For a point the area's far corner still counts as inside. A button owns its left and top
    // border but not its right one: 166 is taken, 332 is free.
    EXPECT_TRUE(grid.isOccupied({1000.5, 10}, {}));
    EXPECT_FALSE(grid.isOccupied({1000, 700}, {}));
    EXPECT_TRUE(grid.isOccupied({166, 100}, small));
    EXPECT_FALSE(grid.isOccupied({332, 100}, small));
}

TEST(GridGeometryTest, AGridOfCellsUnderOnePixelTakesNoGesture)
{
    // 5 pixels over 6 columns leave each column 0 whole pixels wide, so there is no cell to hit
    // and the results come back empty.
    const GridGeometry narrow(5, 700, 6, 7);
    EXPECT_FALSE(narrow.takesGestures());
    EXPECT_EQ(narrow.cellsOf(QRectF(0, 0, 10, 10)), GridCells{});
    EXPECT_TRUE(narrow.tapRect({1, 1}).isNull());
    EXPECT_TRUE(GridGeometry(1000, 700, 6, 7).takesGestures());
    // No columns at all reads as one.
    EXPECT_EQ(GridGeometry(1000, 700, 0, 0).cellWidth(), 1000);
}

} // namespace grid_geometry_test
} // namespace
