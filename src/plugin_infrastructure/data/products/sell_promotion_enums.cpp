#include "sell_promotion_enums.h"

#include <array>

std::optional<SellPromotionActivePolicyEnum>
sellPromotionActivePolicyFromInt(std::optional<qint64> code)
{
    if (!code)
        return std::nullopt;
    static constexpr std::array members{
        SellPromotionActivePolicyEnum::none,
        SellPromotionActivePolicyEnum::allAvailable,
        SellPromotionActivePolicyEnum::multiPriorityAvailable,
        SellPromotionActivePolicyEnum::onlyOnePriorityAvailable,
    };
    for (const SellPromotionActivePolicyEnum member : members) {
        if (static_cast<qint64>(member) == *code)
            return member;
    }
    return std::nullopt;
}
