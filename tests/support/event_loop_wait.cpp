#include "event_loop_wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

bool spinUntil(const std::function<bool()> &done, int ceilingMs)
{
    const QDeadlineTimer ceiling(ceilingMs);
    // Wakes the wait now and then, so the ceiling is seen even when nothing
    // else happens.
    QTimer tick;
    tick.start(10);
    while (!done()) {
        if (ceiling.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}
