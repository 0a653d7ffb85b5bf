#pragma once

#include "data/infrastructure/infra_config_bridge.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// What the first load of the stored settings found.
struct SettingsLoadOutcome {
    // Set when the stored settings could not be read: the built-in record is
    // in use, and the cashier is shown this text and sent to the
    // configuration.
    std::optional<QString> rejectedSettings;
};

// The terminal configuration service as start-up drives it.
class StartupConfig : public InfraConfigBridge {
public:
    // Set when applied settings moved the terminal to another department.
    virtual bool needReinitDatabase() const = 0;
    virtual void setNeedReinitDatabase(bool value) = 0;
    virtual void setInitialDataLoaded(bool value) = 0;
    // False on a client of a server node, which keeps no tables of its own.
    virtual bool needSyncInitialData() const = 0;
    // Run after every application of settings that notifies.
    virtual void setOnSettingChanged(std::function<QCoro::Task<>()> callback) = 0;
    // Reads and applies the stored settings, notifying once.
    [[nodiscard]] virtual QCoro::Task<SettingsLoadOutcome> initLoad() = 0;
};
