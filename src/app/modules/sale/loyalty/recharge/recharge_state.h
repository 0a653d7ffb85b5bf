#pragma once

#include "dataservices/model/loyalty/recharge_records.h"

#include <QList>
#include <QProperty>

#include <optional>

// What the top-up page shows: the merchant's offers by amount, the amount
// entered and the bonus the offers give for it.
struct RechargeState {
    QProperty<std::optional<QList<RechargeStrategyDTO>>> strategyList;
    QProperty<double> enteredAmount{0};
    QProperty<double> currentGiftAmount{0};
};
