#pragma once

#include "common/clock.h"

#include <QDateTime>
#include <QTimer>

#include <functional>
#include <utility>

// A clock standing at the bench's chosen instant (s_now); its timers run on
// the event loop as real ones do.
class FixedClock final : public Clock {
public:
    QDateTime nowUtc() const override { return s_now.toUTC(); }
    TimerId startTimer(qint64 delayMs, std::function<void()> callback) override
    {
        QTimer::singleShot(int(delayMs), std::move(callback));
        return ++m_ids;
    }
    void cancelTimer(TimerId) override {}

    static inline QDateTime s_now;

private:
    TimerId m_ids = 0;
};
