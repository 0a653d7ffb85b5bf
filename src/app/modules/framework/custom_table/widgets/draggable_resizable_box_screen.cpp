/*
 * Paints the shown page's buttons over a dashed grid and turns left-button mouse input into
 * controller calls, whose state the painting reads back. A press records the point, the button and
 * the corner handle under it; moving past a threshold settles whether this is a resize, a move or
 * a range selection, and the release ends that gesture or counts as a tap. Painting and hit
 * testing share one set of grid coordinates, so both depend on sideGap(). The controller's
 * refreshed signal triggers a repaint.
 */
#include "draggable_resizable_box_screen.h"

#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "modules/framework/custom_table/custom_table_controller.h"
#include "modules/framework/custom_table/menu_button_face.h"
#include "modules/framework/custom_table/widgets/grid_painter.h"
#include "utils/hex_color.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

QColor colourOf(const QString &text)
{
    return QColor::fromRgba(HexColor::fromHex(text).argb());
}

// The handle squares of a button's box, by corner.
QRectF handleRect(const QRectF &box, BoxEdge edge, qreal size)
{
    // QRectF::right() and bottom() are exact sums, so no one-pixel correction is needed: a 100 by
    // 80 box at the origin with size 35 has its bottom-right square at (65, 45).
    switch (edge) {
    case BoxEdge::topLeft:
        return QRectF(box.topLeft(), QSizeF(size, size));
    case BoxEdge::topRight:
        return QRectF(QPointF(box.right() - size, box.top()), QSizeF(size, size));
    case BoxEdge::bottomLeft:
        return QRectF(QPointF(box.left(), box.bottom() - size), QSizeF(size, size));
    default:
        return QRectF(QPointF(box.right() - size, box.bottom() - size), QSizeF(size, size));
    }
}

// handleAt() tests in this order, so where squares overlap the earlier corner wins: in a box 50
// wide, 35-pixel squares cover 0 to 35 and 15 to 50, and a point at 20 along the top edge counts
// as topLeft.
constexpr BoxEdge corners[] = {BoxEdge::topLeft, BoxEdge::topRight, BoxEdge::bottomLeft, BoxEdge::bottomRight};

} // namespace

DraggableResizableBoxScreen::DraggableResizableBoxScreen(CustomTableController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("gridArea"));
    setMinimumSize(120, 120);
    connect(controller, &CustomTableController::refreshed, this, qOverload<>(&QWidget::update));
}

// Rounded to whole pixels in one place, since painting, toGrid() and the area size must use the
// same gap or clicks would land beside what is drawn.
int DraggableResizableBoxScreen::sideGap() const
{
    return qRound(ScreenUnits::w(10));
}

QPointF DraggableResizableBoxScreen::toGrid(QPointF widgetPoint) const
{
    return widgetPoint - QPointF(sideGap(), 0);
}

void DraggableResizableBoxScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_controller->setAreaSize(std::max(0, width() - 2 * sideGap()), height());
    update();
}

bool DraggableResizableBoxScreen::takesGestures() const
{
    const CustomTableState &s = m_controller->state;
    return s.curDesktopModel && !s.curDesktopModel->pageItems.isEmpty() && m_controller->curMenuPageModel()
           && m_controller->geometry().takesGestures();
}

int DraggableResizableBoxScreen::buttonAt(QPointF gridPoint) const
{
    const MenuPageModel *page = m_controller->curMenuPageModel();
    if (!page)
        return -1;
    // Searched from the end because paintEvent() draws in list order, so the last match is the one
    // lying on top.
    for (int i = int(page->menuItems.size()) - 1; i >= 0; --i)
        if (gridContains(page->menuItems[i].rect.value_or(QRectF()), gridPoint))
            return i;
    return -1;
}

std::optional<BoxEdge> DraggableResizableBoxScreen::handleAt(QPointF gridPoint) const
{
    const MenuPageModel *page = m_controller->curMenuPageModel();
    if (!page)
        return std::nullopt;
    for (int i = int(page->menuItems.size()) - 1; i >= 0; --i) {
        const QRectF box = page->menuItems[i].rect.value_or(QRectF());
        if (!gridContains(box, gridPoint))
            continue;
        for (BoxEdge edge : corners)
            if (gridContains(handleRect(box, edge, handleSize), gridPoint))
                return edge;
        // The topmost button decides alone: a press inside it but off its corners must not reach a
        // handle of a button underneath.
        return std::nullopt;
    }
    return std::nullopt;
}

void DraggableResizableBoxScreen::paintEvent(QPaintEvent *)
{
    const CustomTableState &s = m_controller->state;
    const MenuPageModel *page = m_controller->curMenuPageModel();
    if (!s.curDesktopModel || s.curDesktopModel->pageItems.isEmpty() || !page)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(sideGap(), 0);
    GridPainter(s.columns, s.rows).paint(p, QSizeF(s.areaWidth, s.areaHeight));
    if (s.rangeRect) {
        const qreal width = s.rangeRect->width() > 0 && s.rangeRect->height() > 0 ? 1 : 0;
        p.setPen(width > 0 ? QPen(AppColorStyle::primary(), width) : Qt::NoPen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(*s.rangeRect);
    }
    const MenuPositionModel *selected = m_controller->curSelModel();
    for (const MenuPositionModel &button : page->menuItems) {
        // Compared by address, so the loop must take the list's elements by reference; a copy
        // would never match the selected model.
        const bool isSelected = &button == selected;
        const QRectF box = button.rect.value_or(QRectF());
        MenuButtonFace face;
        face.title = button.title;
        face.helpName = button.helpName;
        face.imageFallback = button.helpName;
        // The editor shows no pictures it would have to fetch; the caption
        // names the product instead.
        face.imageFace = false;
        face.background = colourOf(button.backgroundColor);
        face.border = isSelected ? QColor::fromRgba(0xFFB3C8D9)
                                 : colourOf(button.borderColor.isEmpty() ? QStringLiteral("FFDBDBDB")
                                                                         : button.borderColor);
        face.text = button.textColor.isEmpty() ? QColor(Qt::black) : colourOf(button.textColor);
        face.fontSize = button.fontSize;
        face.hidden = button.hide;
        MenuButtonFaceStyle style;
        style.inset = 4;
        style.radius = 10;
        style.borderWidth = 1;
        paintMenuButtonFace(p, box, face, style);
        if (!isSelected)
            continue;
        p.setPen(Qt::NoPen);
        p.setBrush(AppColorStyle::primary());
        for (BoxEdge edge : corners) {
            // The drawn marks are smaller than the area that reacts: squares of 8 pixels, set in
            // by 2, while handleAt() accepts 35 pixels from the box's own corner.
            const QRectF square = handleRect(box.adjusted(2, 2, -2, -2), edge, 8);
            p.drawRect(square);
        }
    }
}

void DraggableResizableBoxScreen::mousePressEvent(QMouseEvent *event)
{
    if (!takesGestures() || event->button() != Qt::LeftButton)
        return;
    m_pressPoint = toGrid(event->position());
    m_pressButton = buttonAt(m_pressPoint);
    m_pressHandle = handleAt(m_pressPoint);
    m_gesture = Gesture::pressed;
    // A range is announced at the press itself; a move or resize is announced once the drag
    // threshold is passed.
    if (m_pressButton < 0)
        m_controller->onRangeStart(m_pressPoint);
}

void DraggableResizableBoxScreen::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF point = toGrid(event->position());
    if (m_gesture == Gesture::pressed) {
        // An offset of (3, 2) adds up to 5 and is still a tap; (3, 3) adds up to 6 and becomes a
        // drag.
        if ((point - m_pressPoint).manhattanLength() < dragThreshold)
            return;
        // The handle is tested first because it lies inside its button. Both starts get the press
        // point, not the current one, and the switch below then applies this same event as the
        // first update.
        if (m_pressHandle) {
            m_gesture = Gesture::resizing;
            m_controller->onResizeStart(m_pressPoint, *m_pressHandle);
        } else if (m_pressButton >= 0) {
            m_gesture = Gesture::moving;
            m_controller->onPanStart(m_pressPoint);
        } else {
            m_gesture = Gesture::range;
        }
    }
    switch (m_gesture) {
    case Gesture::resizing:
        m_controller->onResizeUpdate(point);
        break;
    case Gesture::moving:
        m_controller->onPanUpdate(point);
        break;
    case Gesture::range:
        m_controller->onRangeUpdate(point);
        break;
    default:
        break;
    }
}

void DraggableResizableBoxScreen::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const Gesture gesture = m_gesture;
    m_gesture = Gesture::none;
    switch (gesture) {
    case Gesture::pressed:
        if (m_pressButton >= 0) {
            m_controller->selectItem(m_pressButton);
        } else {
            // The press already called onRangeStart(); a tap on a free cell drops that start and
            // picks the single cell.
            m_controller->state.rangeStart.reset();
            m_controller->onSingleChoiceBackgroundCell(m_pressPoint);
        }
        break;
    case Gesture::resizing:
        m_controller->onResizeEnd();
        break;
    case Gesture::moving:
        m_controller->onPanEnd();
        break;
    case Gesture::range:
        m_controller->onRangeEnd();
        break;
    case Gesture::none:
        break;
    }
}
