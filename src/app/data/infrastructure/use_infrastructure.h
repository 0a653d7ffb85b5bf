#pragma once

#include "data/common/table_define.h"
#include "data/infrastructure/coalesced_runs.h"
#include "data/infrastructure/infra_config_bridge.h"
#include "event_bus/event_bus_util.h"
#include "schedule_task/schedule_task_define.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <vector>

// The application's bridge into the data layer: its tables, data services,
// hooks, synchronisation lists and event handlers. One per process, made
// once the configuration exists; it lives as long as its subscriptions.
class UseInfrastructure {
public:
    // The identity code of the walk-in customer.
    static inline const QString s_defaultCustomerIdentity = QStringLiteral("POS-DEFAULT-USER");

    explicit UseInfrastructure(std::shared_ptr<InfraConfigBridge> config);
    virtual ~UseInfrastructure();
    UseInfrastructure(const UseInfrastructure &) = delete;
    UseInfrastructure &operator=(const UseInfrastructure &) = delete;

    // The options, with the database and file folder named "tesvar".
    static void init();
    // The application's tables first, then the data layer's own.
    [[nodiscard]] static QCoro::Task<> initDatabase(bool force);
    static std::vector<TableDefine> tableDefines();

    void registerServices();
    static void registerCustomDataServices();
    // Sets the engine's extra definitions and default lists; the
    // application's own scheduled tasks, none.
    static ScheduleTaskList listScheduleTasks();

    // The serialised option resets: what every InfraOptionRelateChangedEvent asks for.
    CoalescedRuns &resets() { return m_resets; }

protected:
    void _subscribeEvents();
    // Copies the configuration into the options and restarts the data layer.
    [[nodiscard]] virtual QCoro::Task<> _resetOptions();

private:
    [[nodiscard]] QCoro::Task<> resetThenServeNode();
    [[nodiscard]] QCoro::Task<> onAccInformationSync();

    std::shared_ptr<InfraConfigBridge> m_config;
    CoalescedRuns m_resets;
    std::vector<EventSubscription> m_subscriptions;
};
