#pragma once

#include "data/basic/acc_information_setting.h"
#include "data/basic/dept_brief_dto.h"
#include "data/basic/print_parameters.h"
#include "data/products/sell_promotion_enums.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// The application's business parameters, read through its callbacks so the
// data layer never reads the application's state itself. Each getter falls
// back to its default when the callback is missing, answers nothing or the
// value is empty.
struct InfrastructureParameterSettings {
    std::function<std::optional<AccInformationSetting>()> accInformation;
    std::function<QCoro::Task<std::optional<DeptBriefDTO>>()> department;

    int getCurrency() const;
    int getCurrencyFormat() const;
    // Days of documents the terminal keeps.
    int getSyncDaysOfDataToPos() const;
    SellPromotionActivePolicyEnum getRewardPolicy() const;
    bool getAttendanceEnabled() const;

    // The department's payment-terminal receipt switches under the account
    // settings in force; nothing unless both callbacks answer.
    QCoro::Task<std::optional<PrintParameters>> buildPrintParameters() const;
};
