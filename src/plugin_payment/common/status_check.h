#pragma once

#include "common/clock.h"

#include <QString>

#include <functional>

namespace payment {

class StatusDialog;

// The look-up of an attempt whose outcome is unknown, shared by the terminal
// providers: the peer's status of the attempt's reference is asked at once
// and then every pollIntervalMs until an answer ends it or the peer's
// window runs out. The dialog shows the checking text with Retry (ask now)
// and Close; Close and the end of the window run the unconfirmed action.
class StatusCheck {
public:
    static constexpr qint64 pollIntervalMs = 5'000;

    // query sends one status query of the current attempt; unconfirmed
    // delivers its unconfirmed failure.
    StatusCheck(qint64 windowMs, std::function<void()> query, std::function<void()> unconfirmed);

    void begin(StatusDialog &dialog, const QString &checkingText);
    // As begin, leaving the dialog as it is: a payment the peer took without
    // its result, whose own dialog still runs.
    void watch();
    // The next query after delayMs.
    void schedule(qint64 delayMs);
    // The polling and the window both stop.
    void stop();

private:
    qint64 m_windowMs;
    std::function<void()> m_query;
    std::function<void()> m_unconfirmed;
    ClockTimer m_poll;
    ClockTimer m_window;
};

} // namespace payment
