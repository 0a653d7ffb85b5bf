/*
 * Hands each settings group by reference to a caller's function and returns the same options
 * object for chaining. The function runs before the call returns, so its changes are visible to
 * the next call in the chain.
 */
#include "infrastructure_options.h"

InfrastructureOptions &InfrastructureOptions::configDbAndFileSettings(
    const std::function<void(InfrastructureDbAndFileSettings &)> &configure)
{
    // An empty std::function throws std::bad_function_call here, as it does in the other config
    // methods.
    configure(dbAndFileSettings);
    return *this;
}

InfrastructureOptions &InfrastructureOptions::configRemoteAccessSettings(
    const std::function<void(InfrastructureRemoteAccessSettings &)> &configure)
{
    configure(remoteAccessSettings);
    return *this;
}

InfrastructureOptions &InfrastructureOptions::configAuthSettings(
    const std::function<void(InfrastructureAuthSettings &)> &configure)
{
    configure(authSettings);
    return *this;
}

InfrastructureOptions &InfrastructureOptions::configDeviceSettings(
    const std::function<void(InfrastructureDeviceSettings &)> &configure)
{
    configure(deviceSettings);
    return *this;
}

InfrastructureOptions &InfrastructureOptions::configParameterSettings(
    const std::function<void(InfrastructureParameterSettings &)> &configure)
{
    configure(parameterSettings);
    return *this;
}

InfrastructureOptions &InfrastructureOptions::configPrintSettingsSettings(
    const std::function<void(InfrastructurePrintSettings &)> &configure)
{
    configure(printSettings);
    return *this;
}

InfrastructureOptions &InfrastructureOptions::configScheduleTaskSettings(
    const std::function<void(InfrastructureScheduleTaskSettings &)> &configure)
{
    // A second call sees what the first one set; assigning extraTasks again replaces the earlier
    // list instead of extending it.
    configure(scheduleTaskSettings);
    return *this;
}
