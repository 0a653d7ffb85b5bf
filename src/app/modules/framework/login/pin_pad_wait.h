#pragma once

#include "common/clock.h"
#include "global_widgets/pin/screen_lock.h"

#include <algorithm>
#include <chrono>
#include <memory>

// The pad asks its wait synchronously, the limiter answers asynchronously:
// the answer is kept as a deadline on the clock, so the pad counts it down.
class PinPadWait {
public:
    void set(qint64 seconds)
    {
        *m_untilMs = Clock::instance().nowMsecsSinceEpoch() + std::max<qint64>(0, seconds) * 1000;
    }

    PinWaitFunction function() const
    {
        return [until = m_untilMs] {
            const qint64 left = *until - Clock::instance().nowMsecsSinceEpoch();
            return std::chrono::milliseconds(std::max<qint64>(0, left));
        };
    }

private:
    std::shared_ptr<qint64> m_untilMs = std::make_shared<qint64>(0);
};
