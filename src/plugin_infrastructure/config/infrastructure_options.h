#pragma once

#include "common/provider_types.h"
#include "config/infrastructure_auth_settings.h"
#include "config/infrastructure_db_and_file_settings.h"
#include "config/infrastructure_device_settings.h"
#include "config/infrastructure_parameter_settings.h"
#include "config/infrastructure_print_settings.h"
#include "config/infrastructure_remote_access_settings.h"
#include "config/infrastructure_schedule_task_settings.h"

#include <QString>

#include <functional>
#include <optional>

// The one settings object of the data layer, reached through the service
// locator. The application copies its configuration into it; the data layer
// never reads the application's configuration itself. The seven groups are
// made with the options and changed in place, never replaced.
class InfrastructureOptions {
public:
    InfrastructureOptions() = default;
    InfrastructureOptions(const InfrastructureOptions &) = delete;
    InfrastructureOptions &operator=(const InfrastructureOptions &) = delete;

    // Sent as "MerchantId" while no token is held; checked by the server node.
    std::optional<QString> merchantID;
    std::optional<QString> branchID;
    // The department (shop); "BranchId" while no token is held, key of the
    // start-up pull and of the sync filters.
    std::optional<QString> deptCode;
    std::optional<QString> deptName;
    QString cloudServerAddress;
    QString serverNodeAddress;
    QString gantroServerAddress;
    // Where a data service asked for `config` reads and writes.
    ProviderTypes providerType = ProviderTypes::remote;

    InfrastructureDbAndFileSettings dbAndFileSettings;
    InfrastructureRemoteAccessSettings remoteAccessSettings;
    InfrastructureAuthSettings authSettings;
    InfrastructureDeviceSettings deviceSettings;
    InfrastructureParameterSettings parameterSettings;
    InfrastructurePrintSettings printSettings;
    InfrastructureScheduleTaskSettings scheduleTaskSettings;

    // Each hands its group to `configure` once and returns these options, so
    // that calls chain.
    InfrastructureOptions &configDbAndFileSettings(
        const std::function<void(InfrastructureDbAndFileSettings &)> &configure);
    InfrastructureOptions &configRemoteAccessSettings(
        const std::function<void(InfrastructureRemoteAccessSettings &)> &configure);
    InfrastructureOptions &
    configAuthSettings(const std::function<void(InfrastructureAuthSettings &)> &configure);
    InfrastructureOptions &
    configDeviceSettings(const std::function<void(InfrastructureDeviceSettings &)> &configure);
    InfrastructureOptions &configParameterSettings(
        const std::function<void(InfrastructureParameterSettings &)> &configure);
    InfrastructureOptions &configPrintSettingsSettings(
        const std::function<void(InfrastructurePrintSettings &)> &configure);
    InfrastructureOptions &configScheduleTaskSettings(
        const std::function<void(InfrastructureScheduleTaskSettings &)> &configure);

    // The terminal keeps its own SQLite copy of the data.
    bool dbCacheEnabled() const { return providerType == ProviderTypes::local; }
};
