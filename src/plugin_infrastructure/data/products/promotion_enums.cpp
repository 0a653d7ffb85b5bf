/*
 * Turns integer codes into enum members and answers nothing for empty or unknown codes.
 */
#include "promotion_enums.h"

namespace SellOperateType {

std::optional<SellOperateTypeEnum> fromInt(std::optional<qint64> code)
{
    if (code == 1)
        return SellOperateTypeEnum::retail;
    if (code == 3)
        return SellOperateTypeEnum::wholesale;
    return std::nullopt;
}

} // namespace SellOperateType

namespace RewardType {

std::optional<RewardTypeEnum> fromInt(std::optional<qint64> code)
{
    // The range check keeps the cast valid because the codes 1 to 3 have no gaps.
    if (code && *code >= 1 && *code <= 3)
        return RewardTypeEnum(*code);
    return std::nullopt;
}

} // namespace RewardType
