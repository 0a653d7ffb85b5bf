/*
 * Polls for an attempt's outcome with two timers, one for the next query and one for the whole
 * window; their callbacks capture this, so the object must stay where it is until stop.
 */
#include "common/status_check.h"

#include "common/status_dialog.h"

namespace payment {

StatusCheck::StatusCheck(qint64 windowMs, std::function<void()> query,
                         std::function<void()> unconfirmed)
    : m_windowMs(windowMs)
    , m_query(std::move(query))
    , m_unconfirmed(std::move(unconfirmed))
{
}

void StatusCheck::begin(StatusDialog &dialog, const QString &checkingText)
{
    // Set before the buttons appear, so a press on Retry queries again without closing the dialog.
    dialog.setRetryKeepsOpen(true);
    dialog.updateDisplayUI(
        checkingText, true, true, [this] { schedule(0); }, [this] { m_unconfirmed(); });
    watch();
}

void StatusCheck::watch()
{
    m_window.start(m_windowMs, [this] { m_unconfirmed(); });
    schedule(0);
}

void StatusCheck::schedule(qint64 delayMs)
{
    m_poll.start(delayMs, [this] { m_query(); });
}

void StatusCheck::stop()
{
    m_poll.stop();
    m_window.stop();
}

} // namespace payment
