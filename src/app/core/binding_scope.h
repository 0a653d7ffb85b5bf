#pragma once

#include "common/service_locator.h"
#include "core/screen_controller_base.h"

#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <vector>

// What one route's bindings registered. Scoped registrations are removed,
// after their controllers' onClose, when the route leaves the stack;
// permanent ones stay in the locator.
class BindingScope {
public:
    BindingScope();
    ~BindingScope();
    BindingScope(const BindingScope &) = delete;
    BindingScope &operator=(const BindingScope &) = delete;

    template<typename T> std::shared_ptr<T> put(std::type_identity_t<std::shared_ptr<T>> service)
    {
        ServiceLocator::put<T>(service);
        record(typeid(T));
        made<T>(m_state, service, true);
        return service;
    }

    // Made only when T has no instance yet: a permanent controller is found
    // again, the same one, by every later opening of its route.
    template<typename T> std::shared_ptr<T> putPermanent(std::function<std::shared_ptr<T>()> factory)
    {
        if (std::shared_ptr<T> kept = ServiceLocator::find<T>())
            return kept;
        std::shared_ptr<T> service = ServiceLocator::putIfAbsent<T>(factory());
        made<T>(m_state, service, false);
        return service;
    }

    // Made at the first lookup, which is normally when the screen builds.
    template<typename T> void putLazy(std::function<std::shared_ptr<T>()> factory)
    {
        ServiceLocator::putLazy<T>(
            [weak = std::weak_ptr<State>(m_state), factory = std::move(factory)] {
                std::shared_ptr<T> service = factory();
                if (const std::shared_ptr<State> state = weak.lock())
                    made<T>(state, service, true);
                return service;
            });
        record(typeid(T));
    }

    // The route's screen was shown: onReady one loop turn later.
    void screenShown();
    // onClose for the controllers made here (newest first), then removal of
    // the registrations that are still this scope's own.
    void close();

private:
    struct Registration {
        std::type_index type;
        quint64 token;
    };
    struct Controller {
        std::shared_ptr<ScreenControllerBase> controller;
        bool closesWithRoute;
    };
    struct State {
        std::vector<Controller> controllers;
        bool ready = false;
        bool closed = false;
    };

    template<typename T>
    static void made(const std::shared_ptr<State> &state, const std::shared_ptr<T> &service,
                     bool closesWithRoute)
    {
        if constexpr (std::is_base_of_v<ScreenControllerBase, T>) {
            if (service)
                controllerMade(state, service, closesWithRoute);
        }
    }
    static void controllerMade(const std::shared_ptr<State> &state,
                               std::shared_ptr<ScreenControllerBase> controller, bool closesWithRoute);
    void record(std::type_index type);

    std::shared_ptr<State> m_state;
    std::vector<Registration> m_registrations;
};
