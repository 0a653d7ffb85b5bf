#pragma once

#include "support/fake_clock.h"

#include <QTest>

#include <functional>

// Runs the loop until done holds, delivering what was posted before each
// look: the database answers on a thread of its own, so draining the queue
// once may come too early.
[[nodiscard]] inline bool waitDrained(const std::function<bool()> &done)
{
    return QTest::qWaitFor(
        [&done] {
            FakeClock::drainEvents();
            return done();
        },
        30000);
}
