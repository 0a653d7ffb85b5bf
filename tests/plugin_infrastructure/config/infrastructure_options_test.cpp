/*
 * Checks the options object that gathers the separate settings groups: the values it starts with,
 * and the config calls that hand each group to a callback. Every config call returns the same
 * options, so calls can be chained and their changes are visible in the original object. One
 * further setting, the provider type, decides whether the database cache is enabled.
 */
#include "config/infrastructure_options.h"

#include <gtest/gtest.h>

namespace {

TEST(InfrastructureOptions, FreshOptionsHoldTheDefaults)
{
    // Nothing is configured here, so each expectation below describes what code meets before any
    // set-up has run. Changing a default changes that starting state.
    const InfrastructureOptions options;
    EXPECT_FALSE(options.merchantID);
    EXPECT_FALSE(options.branchID);
    EXPECT_FALSE(options.deptCode);
    EXPECT_FALSE(options.deptName);
    EXPECT_EQ(options.cloudServerAddress, QString());
    EXPECT_EQ(options.serverNodeAddress, QString());
    EXPECT_EQ(options.gantroServerAddress, QString());
    EXPECT_EQ(options.providerType, ProviderTypes::remote);
    EXPECT_FALSE(options.dbCacheEnabled());

    EXPECT_FALSE(options.dbAndFileSettings.dbName);
    EXPECT_FALSE(options.dbAndFileSettings.fileFolder);
    EXPECT_FALSE(options.remoteAccessSettings.buildHeaders);
    EXPECT_FALSE(options.remoteAccessSettings.getBaseUrl);

    const InfrastructureDeviceSettings &device = options.deviceSettings;
    EXPECT_FALSE(device.machineID);
    EXPECT_FALSE(device.machineSimpleFlag);
    EXPECT_FALSE(device.asServerNode);
    EXPECT_FALSE(device.connectToServerNode);
    EXPECT_FALSE(device.bindChannels);
    EXPECT_FALSE(device.salesChannels);
    // Unlike the optional device values above, the description index and the language start with
    // usable values.
    EXPECT_EQ(device.descriptionIndex, 1);
    EXPECT_EQ(device.acceptLanguage, "en");

    const InfrastructureAuthSettings &auth = options.authSettings;
    // With no login function set, isLogined answers false instead of failing on the empty
    // function.
    EXPECT_FALSE(auth.loginCheck);
    EXPECT_FALSE(auth.logined);
    EXPECT_FALSE(auth.isLogined());
    EXPECT_FALSE(auth.loginTime);
    // Fresh options hold an empty text here, which is not the same as no value: an empty optional
    // would not equal QString(). After clearLoginInfo the user code holds no value at all, so code
    // that reads it has to handle both.
    EXPECT_EQ(auth.userCode, QString());
    EXPECT_EQ(auth.userName, QString());
    EXPECT_TRUE(auth.password.isEmpty());
    EXPECT_FALSE(auth.personCode);
    EXPECT_FALSE(auth.personName);
    EXPECT_EQ(auth.token, QString());
    EXPECT_EQ(auth.refreshToken, QString());
    EXPECT_EQ(auth.refreshHash, QString());
    EXPECT_FALSE(auth.expiresAt);
    EXPECT_FALSE(auth.claim);
    EXPECT_FALSE(auth.userFunctions);
    // A token text that is present but empty does not count as ready.
    EXPECT_FALSE(auth.tokenReady());
    EXPECT_FALSE(auth.tokenExpire());

    const InfrastructureParameterSettings &parameters = options.parameterSettings;
    // Both sources of parameters are unset, so the getters below must answer with their own
    // defaults, such as 60 sync days, rather than rely on a loaded record.
    EXPECT_FALSE(parameters.accInformation);
    EXPECT_FALSE(parameters.department);
    EXPECT_EQ(parameters.getCurrency(), 0);
    EXPECT_EQ(parameters.getCurrencyFormat(), 0);
    EXPECT_EQ(parameters.getSyncDaysOfDataToPos(), 60);
    EXPECT_EQ(parameters.getRewardPolicy(), SellPromotionActivePolicyEnum::allAvailable);
    EXPECT_FALSE(parameters.getAttendanceEnabled());

    EXPECT_FALSE(options.printSettings.machinePrinter);
    EXPECT_FALSE(options.printSettings.printers);
    EXPECT_FALSE(options.printSettings.getMatchinePrinter());
    // Without a printer list a lookup finds nothing, whether the id is filled or empty.
    EXPECT_FALSE(options.printSettings.getPrinterById("P1"));
    EXPECT_FALSE(options.printSettings.getPrinterById(""));

    EXPECT_FALSE(options.scheduleTaskSettings.extraTasks);
}

TEST(InfrastructureOptions, ConfigOperationsChainOnTheSameOptions)
{
    InfrastructureOptions options;
    int calls = 0;
    // Bound as a reference so that the address can be compared below. If a config call returned a
    // copy, the later changes in the chain would miss the original options.
    InfrastructureOptions &chained =
        options
            .configDeviceSettings([&](InfrastructureDeviceSettings &device) {
                ++calls;
                device.machineID = QStringLiteral("M-1");
                device.connectToServerNode = true;
            })
            .configAuthSettings([&](InfrastructureAuthSettings &auth) {
                ++calls;
                auth.userCode = QStringLiteral("u01");
            });
    EXPECT_EQ(&chained, &options);
    // Each callback has run exactly once by the time the chain returns, which is also why
    // capturing locals by reference works here.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(options.deviceSettings.machineID, "M-1");
    EXPECT_TRUE(options.deviceSettings.connectToServerNode);
    EXPECT_EQ(options.authSettings.userCode, "u01");
}

TEST(InfrastructureOptions, EveryConfigOperationHandsOutItsOwnGroup)
{
    InfrastructureOptions options;
    // The groups have different types, so their addresses are kept as untyped pointers. They start
    // as null, and a callback that is not run would fail its comparison below.
    const void *seen[7] = {};
    options.configDbAndFileSettings([&](auto &group) { seen[0] = &group; })
        .configRemoteAccessSettings([&](auto &group) { seen[1] = &group; })
        .configAuthSettings([&](auto &group) { seen[2] = &group; })
        .configDeviceSettings([&](auto &group) { seen[3] = &group; })
        .configParameterSettings([&](auto &group) { seen[4] = &group; })
        .configPrintSettingsSettings([&](auto &group) { seen[5] = &group; })
        .configScheduleTaskSettings([&](auto &group) { seen[6] = &group; });
    // Comparing addresses shows that each callback receives the member itself and not a copy, and
    // that no two config calls are mixed up.
    EXPECT_EQ(seen[0], &options.dbAndFileSettings);
    EXPECT_EQ(seen[1], &options.remoteAccessSettings);
    EXPECT_EQ(seen[2], &options.authSettings);
    EXPECT_EQ(seen[3], &options.deviceSettings);
    EXPECT_EQ(seen[4], &options.parameterSettings);
    EXPECT_EQ(seen[5], &options.printSettings);
    EXPECT_EQ(seen[6], &options.scheduleTaskSettings);
}

TEST(InfrastructureOptions, DbCacheIsEnabledOnlyForTheLocalProvider)
{
    // One object serves for all the provider types, so the answer has to follow the current
    // providerType and not one remembered from an earlier pass.
    InfrastructureOptions options;
    for (const ProviderTypes type :
         {ProviderTypes::config, ProviderTypes::local, ProviderTypes::remote, ProviderTypes::cloud,
          ProviderTypes::gantro}) {
        options.providerType = type;
        // The expected value is true for the local type alone; for the remote default, for
        // example, it is false. The type's name is added to the message because the loop has no
        // other label.
        EXPECT_EQ(options.dbCacheEnabled(), type == ProviderTypes::local)
            << providerTypeName(type).toStdString();
    }
}

} // namespace
