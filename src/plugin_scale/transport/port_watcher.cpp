/*
 * Polls the identity callback on a self-renewing timer and turns a changed answer into signals.
 */
#include "port_watcher.h"

void PortWatcher::start(std::function<QString()> identify)
{
    m_identify = std::move(identify);
    m_current = m_identify();
    m_timer.start(kIntervalMs, [this] { check(); });
}

void PortWatcher::stop()
{
    m_timer.stop();
    m_identify = {};
    m_current.clear();
}

void PortWatcher::check()
{
    // Re-armed before the signals, so a slot calling stop() cancels the next check too.
    m_timer.start(kIntervalMs, [this] { check(); });
    const QString now = m_identify();
    if (now == m_current)
        return;
    const bool wasPresent = !m_current.isEmpty();
    m_current = now;
    if (wasPresent)
        emit detached();
    if (!now.isEmpty() && isWatching())
        emit attached();
}
