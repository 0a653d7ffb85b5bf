/*
 * Keeps time as a plain number and runs timers only from advanceTo. Two maps share the pending
 * timers and must change together: one orders the callbacks by due time, the other finds a due
 * time by id for cancelling.
 */
#include "fake_clock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimeZone>

FakeClock::FakeClock(QDateTime startUtc)
    : m_nowMsecs(startUtc.toMSecsSinceEpoch())
{
}

FakeClock::~FakeClock() = default;

Clock::TimerId FakeClock::startTimer(qint64 delayMs, std::function<void()> callback)
{
    const TimerId id = m_nextId++;
    const qint64 due = m_nowMsecs.load() + std::max<qint64>(delayMs, 0);
    m_timers.emplace(std::make_pair(due, id), std::move(callback));
    m_dueById.emplace(id, due);
    return id;
}

void FakeClock::cancelTimer(TimerId id)
{
    auto it = m_dueById.find(id);
    if (it == m_dueById.end())
        return;
    m_timers.erase(std::make_pair(it->second, id));
    m_dueById.erase(it);
}

void FakeClock::advance(qint64 ms)
{
    advanceTo(QDateTime::fromMSecsSinceEpoch(m_nowMsecs.load() + ms, Qt::UTC));
}

void FakeClock::advanceTo(const QDateTime &instant)
{
    const qint64 target = instant.toMSecsSinceEpoch();
    drainEvents();
    while (!m_timers.empty() && m_timers.begin()->first.first <= target) {
        // The entry leaves both maps before its callback runs, so the callback may start or cancel
        // timers freely. A 10 ms timer that restarts itself fires at 10, 20 and 30 during
        // advance(35), and the clock ends at 35.
        auto node = m_timers.extract(m_timers.begin());
        m_dueById.erase(node.key().second);
        if (node.key().first > m_nowMsecs.load())
            m_nowMsecs = node.key().first;
        node.mapped()();
        drainEvents();
    }
    if (target > m_nowMsecs.load())
        m_nowMsecs = target;
    drainEvents();
}

void FakeClock::drainEvents()
{
    // The bound ends the drain even if handlers keep posting new events.
    for (int i = 0; i < 64; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (!QCoreApplication::instance() || !QCoreApplication::instance()->thread())
            break;
    }
}
