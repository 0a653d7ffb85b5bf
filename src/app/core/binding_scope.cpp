/*
 * Ties controllers to the life of a route: onInit when one is made, onReady a loop turn after the
 * screen is shown, onClose in reverse order at the end. Lazy factories and the queued ready call
 * hold the shared state weakly, so they may outlive the scope.
 */
#include "binding_scope.h"

#include <QCoreApplication>

BindingScope::BindingScope() : m_state(std::make_shared<State>()) {}

BindingScope::~BindingScope()
{
    close();
}

void BindingScope::record(std::type_index type)
{
    m_registrations.push_back({type, ServiceLocator::entryToken(type)});
}

void BindingScope::controllerMade(const std::shared_ptr<State> &state,
                                  std::shared_ptr<ScreenControllerBase> controller,
                                  bool closesWithRoute)
{
    if (state->closed)
        return;
    // Listed before onInit, so controllers made inside onInit come later in the list and close
    // earlier.
    state->controllers.push_back({controller, closesWithRoute});
    controller->onInit();
    if (state->ready) {
        controller->onReady();
    }
}

void BindingScope::screenShown()
{
    if (m_state->ready || m_state->closed)
        return;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weak = std::weak_ptr<State>(m_state)] {
            const std::shared_ptr<State> state = weak.lock();
            if (!state || state->closed || state->ready)
                return;
            // Set before the loop: a controller made during an onReady gets its own from
            // controllerMade, and is not in the copy.
            state->ready = true;
            // A copy: onReady may make further controllers.
            const std::vector<Controller> controllers = state->controllers;
            for (const Controller &entry : controllers)
                entry.controller->onReady();
        },
        Qt::QueuedConnection);
}

void BindingScope::close()
{
    if (m_state->closed)
        return;
    // Set first, so a nested close returns at once and controllers made during onClose are not
    // taken in.
    m_state->closed = true;
    const std::vector<Controller> controllers = std::move(m_state->controllers);
    for (auto it = controllers.rbegin(); it != controllers.rend(); ++it) {
        if (it->closesWithRoute)
            it->controller->onClose();
    }
    for (auto it = m_registrations.rbegin(); it != m_registrations.rend(); ++it)
        (void)ServiceLocator::removeEntry(it->type, it->token, nullptr);
    m_registrations.clear();
}
