#pragma once

#include <QtGlobal>

#include <optional>

// How the promotions of one group combine. Carried in JSON and tables as its
// integer code.
enum class SellPromotionActivePolicyEnum {
    none = 0,
    allAvailable = 1,
    multiPriorityAvailable = 2,
    onlyOnePriorityAvailable = 3,
};

// The member with that code; empty for an empty or unknown code.
std::optional<SellPromotionActivePolicyEnum>
sellPromotionActivePolicyFromInt(std::optional<qint64> code);
