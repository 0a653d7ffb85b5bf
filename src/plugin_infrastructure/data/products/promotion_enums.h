#pragma once

#include <QtGlobal>

#include <optional>

// Kinds of sale and of promotion reward, carried in JSON and tables as their
// integer codes.
enum class SellOperateTypeEnum { retail = 1, wholesale = 3 };
enum class RewardTypeEnum { discount = 1, freeItem = 2, discountedPurchase = 3 };

namespace SellOperateType {
// The member with that code; nothing for an empty code or one no member has.
std::optional<SellOperateTypeEnum> fromInt(std::optional<qint64> code);
} // namespace SellOperateType

namespace RewardType {
std::optional<RewardTypeEnum> fromInt(std::optional<qint64> code);
} // namespace RewardType
