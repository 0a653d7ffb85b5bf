#pragma once

#include "dataservices/model/loyalty/recharge_records.h"

// A top-up offer as the terminal holds it, in currency units.
inline RechargeStrategyDTO rechargeOffer(double amount, double gift, bool stopped = false)
{
    RechargeStrategyDTO strategy;
    strategy.rechargeAmount = amount;
    strategy.giftAmount = gift;
    strategy.stopFlag = stopped;
    return strategy;
}
