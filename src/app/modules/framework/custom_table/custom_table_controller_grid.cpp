#include "custom_table_controller.h"

#include "common/logging/log_util.h"

#include <QTimer>

#include <algorithm>
#include <numeric>

GridGeometry CustomTableController::geometry() const
{
    return GridGeometry(state.areaWidth, state.areaHeight, state.columns, state.rows);
}

void CustomTableController::setAreaSize(double width, double height)
{
    if (width == state.areaWidth && height == state.areaHeight)
        return;
    state.areaWidth = width;
    state.areaHeight = height;
    calculateItemRect();
}

void CustomTableController::calculateItemRect()
{
    if (!state.curDesktopModel || state.curDesktopModel->pageItems.isEmpty())
        return;
    state.columns = state.curDesktopModel->column;
    state.rows = state.curDesktopModel->row;
    const GridGeometry grid = geometry();
    state.cellWidth = grid.cellWidth();
    state.cellHeight = grid.cellHeight();
    MenuPageModel *page = curMenuPage();
    if (!page) {
        logE(QStringLiteral("calculateItemRect: no page is shown"));
        return;
    }
    for (MenuPositionModel &button : page->menuItems) {
        button.rect = grid.pixelsOf({button.left, button.top, button.width, button.height});
        button.originRect = button.rect;
    }
}

void CustomTableController::calculateItemLTWH(int index)
{
    MenuPageModel *page = curMenuPage();
    if (!page || index < 0 || index >= page->menuItems.size())
        return;
    MenuPositionModel &button = page->menuItems[index];
    const GridCells cells = geometry().cellsOf(button.rect.value_or(QRectF()));
    button.left = cells.left;
    button.top = cells.top;
    button.width = cells.width;
    button.height = cells.height;
    state.isDirty = true;
}

QList<QRectF> CustomTableController::otherRects(int excludeIndex) const
{
    QList<QRectF> rects;
    if (const MenuPageModel *page = curMenuPageModel())
        for (int i = 0; i < page->menuItems.size(); ++i)
            if (i != excludeIndex)
                rects.append(page->menuItems[i].rect.value_or(QRectF()));
    return rects;
}

bool CustomTableController::checkOccupied(QPointF point, int excludeIndex) const
{
    return geometry().isOccupied(point, otherRects(excludeIndex));
}

bool CustomTableController::checkRectOccupied(const QRectF &rect, int excludeIndex) const
{
    return geometry().isRectOccupied(rect, otherRects(excludeIndex));
}

void CustomTableController::sortBoxRectList()
{
    MenuPageModel *page = curMenuPage();
    if (!page)
        return;
    QList<int> order(page->menuItems.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [page](int a, int b) {
        const MenuPositionModel &x = page->menuItems[a];
        const MenuPositionModel &y = page->menuItems[b];
        return std::pair(x.top, x.left) < std::pair(y.top, y.left);
    });
    QList<MenuPositionModel> sorted;
    int selection = -1;
    for (int i = 0; i < order.size(); ++i) {
        sorted.append(page->menuItems[order[i]]);
        if (order[i] == state.curSelIndex)
            selection = i;
    }
    page->menuItems = sorted;
    state.curSelIndex = selection;
    state.isDirty = true;
    refresh();
}

void CustomTableController::selectItem(int index)
{
    MenuPageModel *page = curMenuPage();
    if (!page || index < 0 || index >= page->menuItems.size())
        return;
    const bool wasSelected = index == state.curSelIndex;
    // Drawn last, so on top.
    page->menuItems.append(page->menuItems.takeAt(index));
    if (wasSelected) {
        clearCurSelModel();
    } else {
        state.curSelIndex = int(page->menuItems.size()) - 1;
        const MenuPositionModel &button = page->menuItems.last();
        state.productText = button.title;
        state.fontSizeText = QString::number(qint64(button.fontSize));
    }
    refresh();
}

MenuPositionModel CustomTableController::newButton(const GridCells &cells, const QRectF &pixels)
{
    MenuPositionModel button;
    button.left = cells.left;
    button.top = cells.top;
    button.width = cells.width;
    button.height = cells.height;
    button.fontSize = 20.0;
    button.textColor = QStringLiteral("FF000000");
    button.backgroundColor = QStringLiteral("FFFFFFFF");
    button.borderColor = QStringLiteral("FFDBDBDB");
    button.hide = false;
    button.rect = pixels;
    button.originRect = pixels;
    return button;
}

void CustomTableController::appendButton(const QRectF &pixels)
{
    MenuPageModel *page = curMenuPage();
    if (!page || !geometry().takesGestures() || checkRectOccupied(pixels))
        return;
    page->menuItems.append(newButton(geometry().cellsOf(pixels), pixels));
    selectItem(int(page->menuItems.size()) - 1);
    sortBoxRectList();
}

void CustomTableController::onSingleChoiceBackgroundCell(QPointF point)
{
    appendButton(geometry().tapRect(point));
}

void CustomTableController::onMultipleChoiceBackgroundCell(const QRectF &range)
{
    appendButton(geometry().rangeButtonRect(range));
}

void CustomTableController::onRangeStart(QPointF point)
{
    if (!geometry().takesGestures())
        return;
    state.rangeStart = point;
}

void CustomTableController::onRangeUpdate(QPointF point)
{
    if (!state.rangeStart)
        return;
    state.rangeRect = QRectF(*state.rangeStart, point).normalized();
    refresh();
}

void CustomTableController::onRangeEnd()
{
    if (state.rangeRect)
        onMultipleChoiceBackgroundCell(*state.rangeRect);
    state.rangeStart.reset();
    QTimer::singleShot(100, this, [this] {
        state.rangeRect.reset();
        refresh();
    });
}

void CustomTableController::onPanStart(QPointF point)
{
    const MenuPositionModel *button = curSelModel();
    if (!button || !geometry().takesGestures() || !gridContains(button->rect.value_or(QRectF()), point))
        return;
    state.isMoving = true;
    state.lastDragPosition = point;
}

void CustomTableController::onPanUpdate(QPointF point)
{
    MenuPositionModel *button = selected();
    if (!button || !state.isMoving || !state.lastDragPosition)
        return;
    const QPointF delta = point - *state.lastDragPosition;
    button->rect = button->rect.value_or(QRectF()).translated(delta);
    state.lastDragPosition = point;
    refresh();
}

void CustomTableController::onPanEnd()
{
    if (MenuPositionModel *button = selected(); button && geometry().takesGestures()) {
        const QRectF snapped = geometry().snapMove(button->rect.value_or(QRectF()));
        if (checkRectOccupied(snapped, state.curSelIndex)) {
            button->rect = button->originRect;
        } else {
            button->rect = snapped;
            button->originRect = snapped;
        }
        calculateItemLTWH(state.curSelIndex);
        refresh();
    }
    state.isMoving = false;
    state.lastDragPosition.reset();
}

void CustomTableController::onResizeStart(QPointF point, BoxEdge edge)
{
    if (!geometry().takesGestures())
        return;
    state.isResizing = true;
    state.resizeEdge = edge;
    state.lastDragPosition = point;
}

void CustomTableController::onResizeUpdate(QPointF point)
{
    MenuPositionModel *button = selected();
    if (!state.isResizing || !state.resizeEdge || !button || !state.lastDragPosition)
        return;
    const QPointF delta = point - *state.lastDragPosition;
    const GridGeometry grid = geometry();
    const QRectF candidate = GridGeometry::resizeStep(button->rect.value_or(QRectF()), *state.resizeEdge,
                                                      delta.x(), delta.y());
    // The minimum size is part of the step, so a neighbour is never covered
    // by growing back to one cell.
    const QRectF sized = grid.atLeastOneCell(candidate);
    if (!checkRectOccupied(sized, state.curSelIndex))
        button->rect = sized;
    button->originRect = button->rect;
    state.lastDragPosition = point;
    refresh();
}

void CustomTableController::onResizeEnd()
{
    if (MenuPositionModel *button = selected(); button && geometry().takesGestures()) {
        const GridGeometry grid = geometry();
        const QRectF snapped = grid.snapResize(button->rect.value_or(QRectF()));
        // The snap may round a side over a neighbour: then the button keeps
        // the cells of its last accepted size.
        if (checkRectOccupied(snapped, state.curSelIndex)) {
            button->rect = button->originRect;
            calculateItemLTWH(state.curSelIndex);
            button->rect = grid.pixelsOf({button->left, button->top, button->width, button->height});
        } else {
            button->rect = snapped;
            calculateItemLTWH(state.curSelIndex);
        }
        button->originRect = button->rect;
        refresh();
    }
    state.isResizing = false;
    state.resizeEdge.reset();
    state.lastDragPosition.reset();
}
