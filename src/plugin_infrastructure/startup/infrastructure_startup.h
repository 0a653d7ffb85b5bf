#pragma once

#include "data/common/table_define.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <functional>
#include <vector>

class InfrastructureOptions;

// Brings up the data layer, in this order: init, initDatabase,
// registerServices, then start at every application of the configuration.
class InfrastructureStartup {
public:
    using Configure = std::function<void(InfrastructureOptions &)>;

    // Makes the options with their defaults and the data-service registry,
    // registers both, hands the options to `configure`, and connects the
    // number texts and the log folder to them.
    static InfrastructureOptions &init(const Configure &configure);

    // Sets up the local database named by the options (DataBaseInitService)
    // with the data layer's tables, then `tableDefines` (the application's),
    // then the data layer's own extra tables. `force` rebuilds every table.
    static QCoro::Task<> initDatabase(bool force, std::vector<TableDefine> tableDefines);

    // Hands the options to `configure`, then registers the long-lived
    // services and the table data services and subscribes to the pushed-rows
    // event.
    static InfrastructureOptions &registerServices(const Configure &configure);

    // Schedules the recurring tasks and, on a terminal that keeps its own
    // copy, pulls the start-up data. Overlapping calls are serialised by the
    // scheduler, so each task name stays scheduled once.
    static QCoro::Task<> start();

    // Starts the server node once per process, on the first call on a
    // terminal set up as the node; a failed start is not retried. The node's
    // TLS identity and credential come from the SecretStore, made there on
    // the first start.
    static void registerServerNodeApi(quint16 port = 19527);
    // A socket that whoever started the process bound and keeps listening
    // on `port`: a node started on that port takes it over instead of
    // binding, so the port is never free in between.
    static void handOverNodeListener(quint16 port, qintptr descriptor);
    // Stops the node at once and clears the once-flag, so that the next
    // registerServerNodeApi starts it again.
    static void stopServerNodeApi();
    // Stops a node whose role was switched off or whose port changed.
    static void stopServerNodeWhenOutOfDate();
    // Serves as the options say: the check above, then the start where the
    // role is on, on the configured port.
    static void serveNodeAsConfigured();
    static bool serverNodeApiRegistered();
    // The port the node listens on; 0 while it does not.
    static quint16 serverNodePort();
    static void resetServerNodeForTests();

private:
    static void _registerInfrastructure();
    static void _registerDataServices();
    static void _subscribeEvents();
};
