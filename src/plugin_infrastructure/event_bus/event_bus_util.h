#pragma once

#include "event_bus/event_base.h"

#include <QObject>

#include <deque>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace event_bus_detail {
struct Listener;
}

// A listener's registration. The owner keeps it for as long as it wants
// events; cancelling it, or destroying it, stops delivery at once, even of
// events that are already queued.
class [[nodiscard]] EventSubscription {
public:
    EventSubscription() = default;
    explicit EventSubscription(std::shared_ptr<event_bus_detail::Listener> listener);
    ~EventSubscription();
    EventSubscription(EventSubscription &&other) noexcept;
    EventSubscription &operator=(EventSubscription &&other) noexcept;
    EventSubscription(const EventSubscription &) = delete;
    EventSubscription &operator=(const EventSubscription &) = delete;

    void cancel();
    // While paused, events are kept and delivered in order after resume().
    void pause();
    void resume();
    bool isPaused() const;
    bool isActive() const { return m_listener != nullptr; }

private:
    std::shared_ptr<event_bus_detail::Listener> m_listener;
};

// The process-wide broadcast channel. Delivery is always queued on the event
// loop, in fire order, to the listeners subscribed at the time of the fire.
// Used from the event loop's thread only.
class EventBus {
public:
    using Handler = std::function<void(const EventBase &)>;
    using Filter = std::function<bool(const EventBase &)>;

    EventBus();
    ~EventBus();
    EventBus(const EventBus &) = delete;
    EventBus &operator=(const EventBus &) = delete;

    EventSubscription subscribe(Filter accepts, Handler onEvent);
    void fire(std::shared_ptr<const EventBase> event);

private:
    QObject m_context;
    std::vector<std::weak_ptr<event_bus_detail::Listener>> m_listeners;
};

class EventBusUtil {
public:
    static EventBus &getInstance();

    // A listener of T also receives every subtype of T.
    template<typename T = EventBase>
    static EventSubscription listen(std::type_identity_t<std::function<void(const T &)>> onEvent)
    {
        static_assert(std::is_base_of_v<EventBase, T>, "events derive from EventBase");
        return getInstance().subscribe(
            [](const EventBase &event) {
                if constexpr (std::is_same_v<T, EventBase>)
                    return true;
                else
                    return dynamic_cast<const T *>(&event) != nullptr;
            },
            [onEvent = std::move(onEvent)](const EventBase &event) {
                onEvent(static_cast<const T &>(event));
            });
    }

    template<typename E>
    requires std::is_base_of_v<EventBase, std::decay_t<E>>
    static void fire(E &&event)
    {
        getInstance().fire(std::make_shared<const std::decay_t<E>>(std::forward<E>(event)));
    }

    static void fire(std::shared_ptr<const EventBase> event)
    {
        getInstance().fire(std::move(event));
    }
};
