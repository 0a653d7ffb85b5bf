/*
 * Checks how the parameter settings turn two optional callbacks, one for the account and one for
 * the department, into plain values. The account getters are synchronous and replace a missing
 * account, or a missing field in it, with a fixed default. Building the print parameters is a
 * coroutine that needs both answers, so the tests run it to its end with QCoro::waitFor. It gives
 * nothing when either callback is unset or answers nothing, and otherwise combines the two sets of
 * receipt switches.
 */
#include "config/infrastructure_parameter_settings.h"

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

namespace {

InfrastructureParameterSettings withAccount(std::optional<AccInformationSetting> acc)
{
    InfrastructureParameterSettings settings;
    // The lambda holds its own copy of the account, so the settings stay valid after the caller's
    // variable is gone.
    settings.accInformation = [acc] { return acc; };
    return settings;
}

TEST(ParameterSettings, GettersReadTheAccountSettingsWithTheirDefaults)
{
    AccInformationSetting acc;
    acc.currency = 3;
    acc.currencyFormat = 1;
    acc.syncDaysOfDataToPos = 30;
    acc.attendanceEnabled = true;
    acc.sellPromotionActivePolicy = 3;
    const auto set = withAccount(acc);
    EXPECT_EQ(set.getCurrency(), 3);
    EXPECT_EQ(set.getCurrencyFormat(), 1);
    EXPECT_EQ(set.getSyncDaysOfDataToPos(), 30);
    EXPECT_TRUE(set.getAttendanceEnabled());
    EXPECT_EQ(set.getRewardPolicy(), SellPromotionActivePolicyEnum::onlyOnePriorityAvailable);

    AccInformationSetting empty;
    // Each field is reset by hand, so the expected defaults come from the getters and not from
    // initial values in the struct.
    empty.currency.reset();
    empty.currencyFormat.reset();
    empty.syncDaysOfDataToPos.reset();
    empty.attendanceEnabled.reset();
    empty.sellPromotionActivePolicy.reset();
    // An account with blank fields and no account at all must look the same to callers. Two
    // defaults are not zero: 60 days of data, and the policy allAvailable.
    for (const auto &settings : {withAccount(empty), withAccount(std::nullopt)}) {
        EXPECT_EQ(settings.getCurrency(), 0);
        EXPECT_EQ(settings.getCurrencyFormat(), 0);
        EXPECT_EQ(settings.getSyncDaysOfDataToPos(), 60);
        EXPECT_FALSE(settings.getAttendanceEnabled());
        EXPECT_EQ(settings.getRewardPolicy(), SellPromotionActivePolicyEnum::allAvailable);
    }
}

TEST(ParameterSettings, RewardPolicyReadsTheCodeAndFallsBackForUnknownOnes)
{
    struct Case {
        std::optional<qint64> code;
        SellPromotionActivePolicyEnum policy;
    };
    using P = SellPromotionActivePolicyEnum;
    // Codes 0 to 3 each have their own policy. The values just outside that range, 4 and -1, and a
    // missing code all give allAvailable, so an unknown code never ends up as none.
    for (const Case &c :
         {Case{0, P::none}, Case{1, P::allAvailable}, Case{2, P::multiPriorityAvailable},
          Case{3, P::onlyOnePriorityAvailable}, Case{4, P::allAvailable}, Case{-1, P::allAvailable},
          Case{std::nullopt, P::allAvailable}}) {
        // The -99 only labels the case without a code in the trace output and is never passed to
        // the settings.
        SCOPED_TRACE(c.code.value_or(-99));
        AccInformationSetting acc;
        acc.sellPromotionActivePolicy = c.code;
        EXPECT_EQ(withAccount(acc).getRewardPolicy(), c.policy);
    }
}

TEST(ParameterSettings, BuildPrintParametersIsAbsentUnlessBothCallbacksAnswer)
{
    const auto someDepartment = []() -> QCoro::Task<std::optional<DeptBriefDTO>> {
        co_return DeptBriefDTO();
    };
    const auto noDepartment = []() -> QCoro::Task<std::optional<DeptBriefDTO>> {
        co_return std::nullopt;
    };
    const auto someAccount = [] {
        return std::optional<AccInformationSetting>(AccInformationSetting());
    };
    const auto noAccount = [] { return std::optional<AccInformationSetting>(); };

    struct Case {
        const char *label;
        std::function<QCoro::Task<std::optional<DeptBriefDTO>>()> department;
        std::function<std::optional<AccInformationSetting>()> accInformation;
    };
    // Empty braces leave a std::function unset, which is a different case from a callback that
    // runs and answers nothing. Both kinds are tried for the department and for the account.
    const std::vector<Case> cases = {
        {"no callbacks", {}, {}},
        {"no department callback", {}, someAccount},
        {"no account callback", someDepartment, {}},
        {"department answers nothing", noDepartment, someAccount},
        {"account answers nothing", someDepartment, noAccount},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        InfrastructureParameterSettings settings;
        settings.department = c.department;
        settings.accInformation = c.accInformation;
        // The optional itself is tested here, so parameters that are present but all false would
        // fail the check.
        EXPECT_FALSE(QCoro::waitFor(settings.buildPrintParameters()));
    }
}

} // namespace

namespace {

TEST(ParameterSettings, BuildPrintParametersGivesTheDepartmentSwitchesUnderTheAccount)
{
    InfrastructureParameterSettings settings;
    // The department leaves the merchant receipt to the account and prints no
    // customer copy of its own accord.
    settings.department = []() -> QCoro::Task<std::optional<DeptBriefDTO>> {
        DeptBriefDTO dept;
        dept.eftposNotPrintCustomerCopy = 1;
        dept.eftposMerchantReceipt = 0;
        dept.eftposDeclinedPrint = 2;
        co_return dept;
    };
    settings.accInformation = [] {
        AccInformationSetting acc;
        acc.eFTPOSMerchantReceipt = 1;
        acc.eFTPOSDeclinedPrint = 1;
        return std::optional<AccInformationSetting>(acc);
    };
    const std::optional<PrintParameters> parameters =
        QCoro::waitFor(settings.buildPrintParameters());
    ASSERT_TRUE(parameters);
    // The account says 1 for both the merchant receipt and the declined print, yet only one result
    // is true. The department's 0 for the merchant receipt lets the account's 1 through, while its
    // 2 for the declined print stands against the account's 1.
    EXPECT_EQ(*parameters, (PrintParameters{false, true, false}));
}

} // namespace
