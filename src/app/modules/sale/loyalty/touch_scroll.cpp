/*
 * Builds a scroll area whose content is resized with the viewport, so the horizontal bar can stay
 * off, and whose viewport scrolls by dragging.
 */
#include "touch_scroll.h"

#include <QScrollArea>
#include <QScroller>

QScrollArea *LoyaltyWidgets::touchScrollArea(QWidget *parent)
{
    auto *scroller = new QScrollArea(parent);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->viewport()->setAutoFillBackground(false);
    QScroller::grabGesture(scroller->viewport(), QScroller::LeftMouseButtonGesture);
    return scroller;
}
