#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

// A 100 ms timer that counts its firings: a dialog that blocks the event
// loop while it is open stops it.
class TickingTimer {
public:
    TickingTimer()
    {
        m_timer.setInterval(100);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { ++m_ticks; });
        m_timer.start();
    }

    // Whether it fires twice more while wait runs the loop.
    bool keepsTicking(const std::function<bool(const std::function<bool()> &)> &wait) const
    {
        const int before = m_ticks;
        return wait([this, before] { return m_ticks >= before + 2; });
    }

private:
    QTimer m_timer;
    int m_ticks = 0;
};
