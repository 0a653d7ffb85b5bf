#pragma once

#include <QApplication>
#include <QPoint>
#include <QWheelEvent>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>

// A turn of the mouse wheel over a widget as the window system delivers it:
// spontaneous, so the application gives wheel focus and hands an ignored
// turn on to the parents as it does for a real mouse.
namespace wheel_steps {

// notches > 0 turns away from the user (up), < 0 towards (down).
inline void turn(QWidget *widget, int notches, QPoint at = {})
{
    const QPoint local = at.isNull() ? widget->rect().center() : at;
    QWheelEvent event(QPointF(local), QPointF(widget->mapToGlobal(local)), QPoint(), QPoint(0, 120 * notches),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(widget, &event);
}

} // namespace wheel_steps
