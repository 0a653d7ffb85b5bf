/*
 * Places widgets from left to right and starts a new row when the next one does not fit the width.
 * One pass, arrange, serves both to measure the height for a width and to set the positions, so
 * the two cannot disagree.
 */
#include "tile_flow_layout.h"

#include <QWidget>

TileFlowLayout::TileFlowLayout(QWidget *parent, int spacing)
    : QLayout(parent)
    , m_gap(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

TileFlowLayout::~TileFlowLayout()
{
    // Deletes the layout items alone; their widgets belong to the parent widget.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void TileFlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

int TileFlowLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem *TileFlowLayout::itemAt(int index) const
{
    // value() gives null for an index out of range, which callers that loop until null depend on.
    return m_items.value(index);
}

QLayoutItem *TileFlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

Qt::Orientations TileFlowLayout::expandingDirections() const
{
    return {};
}

bool TileFlowLayout::hasHeightForWidth() const
{
    return true;
}

int TileFlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize TileFlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize TileFlowLayout::sizeHint() const
{
    return minimumSize();
}

void TileFlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

void TileFlowLayout::clearTiles()
{
    while (QLayoutItem *item = takeAt(0)) {
        // Unlike the destructor, this deletes the widgets as well.
        delete item->widget();
        delete item;
    }
}

int TileFlowLayout::arrange(const QRect &rect, bool apply) const
{
    const QMargins margins = contentsMargins();
    const QRect area = rect.marginsRemoved(margins);
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    for (QLayoutItem *item : m_items) {
        // Hidden widgets take neither space nor a gap.
        if (item->widget() && item->widget()->isHidden())
            continue;
        const QSize size = item->sizeHint().boundedTo(QSize(area.width(), QWIDGETSIZE_MAX));
        // QRect::right() is x + width - 1, hence the + 1: in a width of 100 with gap 10, a second
        // tile of 45 runs from 55 to 100 and still fits. The first test keeps a row from being
        // left empty.
        if (x > area.x() && x + size.width() > area.right() + 1) {
            x = area.x();
            y += rowHeight + m_gap;
            rowHeight = 0;
        }
        if (apply)
            item->setGeometry(QRect(QPoint(x, y), size));
        x += size.width() + m_gap;
        rowHeight = qMax(rowHeight, size.height());
    }
    return y + rowHeight - rect.y() + margins.bottom();
}
