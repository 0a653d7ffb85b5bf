#include "event_bus_util.h"

#include <QMetaObject>

#include <algorithm>

namespace event_bus_detail {

struct Listener {
    QObject *context = nullptr;
    EventBus::Filter accepts;
    EventBus::Handler onEvent;
    bool cancelled = false;
    bool paused = false;
    bool flushQueued = false;
    // Events that arrived while paused, or behind ones that did.
    std::deque<std::shared_ptr<const EventBase>> held;

    void offer(const std::shared_ptr<const EventBase> &event)
    {
        if (cancelled || !accepts(*event))
            return;
        if (paused || !held.empty()) {
            held.push_back(event);
            return;
        }
        onEvent(*event);
    }

    void flush()
    {
        flushQueued = false;
        while (!cancelled && !paused && !held.empty()) {
            const auto event = std::move(held.front());
            held.pop_front();
            onEvent(*event);
        }
    }
};

} // namespace event_bus_detail

using event_bus_detail::Listener;

EventSubscription::EventSubscription(std::shared_ptr<Listener> listener)
    : m_listener(std::move(listener))
{
}

EventSubscription::~EventSubscription()
{
    cancel();
}

EventSubscription::EventSubscription(EventSubscription &&other) noexcept
    : m_listener(std::move(other.m_listener))
{
}

EventSubscription &EventSubscription::operator=(EventSubscription &&other) noexcept
{
    if (this != &other) {
        cancel();
        m_listener = std::move(other.m_listener);
    }
    return *this;
}

void EventSubscription::cancel()
{
    if (!m_listener)
        return;
    m_listener->cancelled = true;
    m_listener->held.clear();
    m_listener.reset();
}

void EventSubscription::pause()
{
    if (m_listener)
        m_listener->paused = true;
}

void EventSubscription::resume()
{
    if (!m_listener || !m_listener->paused)
        return;
    m_listener->paused = false;
    if (m_listener->held.empty() || m_listener->flushQueued)
        return;
    // Held events go out on a later turn of the loop, like any delivery.
    m_listener->flushQueued = true;
    std::weak_ptr<Listener> weak = m_listener;
    QMetaObject::invokeMethod(
        m_listener->context,
        [weak] {
            if (const auto listener = weak.lock())
                listener->flush();
        },
        Qt::QueuedConnection);
}

bool EventSubscription::isPaused() const
{
    return m_listener && m_listener->paused;
}

EventBus::EventBus() = default;
EventBus::~EventBus() = default;

EventSubscription EventBus::subscribe(Filter accepts, Handler onEvent)
{
    auto listener = std::make_shared<Listener>();
    listener->context = &m_context;
    listener->accepts = std::move(accepts);
    listener->onEvent = std::move(onEvent);
    std::erase_if(m_listeners, [](const auto &weak) { return weak.expired(); });
    m_listeners.push_back(listener);
    return EventSubscription(std::move(listener));
}

void EventBus::fire(std::shared_ptr<const EventBase> event)
{
    if (!event)
        return;
    std::erase_if(m_listeners, [](const auto &weak) { return weak.expired(); });
    // Those subscribed now are the receivers; later subscribers miss it.
    QMetaObject::invokeMethod(
        &m_context,
        [receivers = m_listeners, event = std::move(event)] {
            for (const auto &weak : receivers) {
                if (const auto listener = weak.lock())
                    listener->offer(event);
            }
        },
        Qt::QueuedConnection);
}

EventBus &EventBusUtil::getInstance()
{
    static EventBus bus;
    return bus;
}
