/*
 * Answers business parameters by asking the application's callbacks anew on each call, so a
 * changed setting takes effect at the next read. The getters go through accInformationOf, and the
 * integer ones add integerOr for the default. buildPrintParameters also awaits the department.
 */
#include "infrastructure_parameter_settings.h"

namespace {

std::optional<AccInformationSetting>
accInformationOf(const InfrastructureParameterSettings &settings)
{
    // Calling an empty std::function would throw, so a missing callback is turned into an empty
    // answer.
    if (!settings.accInformation)
        return std::nullopt;
    return settings.accInformation();
}

int integerOr(const std::optional<AccInformationSetting> &acc,
              std::optional<qint64> AccInformationSetting::*field, int fallback)
{
    // Only an empty field gets the fallback; a stored 0 is returned as 0. For the days to keep,
    // empty gives 60 but 0 stays 0.
    if (!acc || !((*acc).*field))
        return fallback;
    return int(*((*acc).*field));
}

} // namespace

int InfrastructureParameterSettings::getCurrency() const
{
    return integerOr(accInformationOf(*this), &AccInformationSetting::currency, 0);
}

int InfrastructureParameterSettings::getCurrencyFormat() const
{
    return integerOr(accInformationOf(*this), &AccInformationSetting::currencyFormat, 0);
}

int InfrastructureParameterSettings::getSyncDaysOfDataToPos() const
{
    return integerOr(accInformationOf(*this), &AccInformationSetting::syncDaysOfDataToPos, 60);
}

SellPromotionActivePolicyEnum InfrastructureParameterSettings::getRewardPolicy() const
{
    const std::optional<AccInformationSetting> acc = accInformationOf(*this);
    const std::optional<qint64> code =
        acc ? acc->sellPromotionActivePolicy : std::optional<qint64>();
    // The default covers both an unset code and one that the conversion answers with nothing.
    return sellPromotionActivePolicyFromInt(code).value_or(
        SellPromotionActivePolicyEnum::allAvailable);
}

bool InfrastructureParameterSettings::getAttendanceEnabled() const
{
    const std::optional<AccInformationSetting> acc = accInformationOf(*this);
    return acc && acc->attendanceEnabled.value_or(false);
}

QCoro::Task<std::optional<PrintParameters>>
InfrastructureParameterSettings::buildPrintParameters() const
{
    if (!department || !accInformation)
        co_return std::nullopt;
    // Copies, so that a change of the callbacks while the department is
    // awaited cannot pull them from under this call.
    const auto departmentOf = department;
    const auto accInformationNow = accInformation;
    const std::optional<DeptBriefDTO> dept = co_await departmentOf();
    // Read after the wait, so the account settings are those in force when the department arrives.
    const std::optional<AccInformationSetting> acc = accInformationNow();
    if (!dept || !acc)
        co_return std::nullopt;
    co_return dept->getEftposIsPrint(*acc);
}
