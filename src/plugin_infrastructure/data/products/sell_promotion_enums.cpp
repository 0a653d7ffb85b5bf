/*
 * Turns integer codes into members of the sales and promotion enumerations, and members into text.
 * Each enumeration has one table of members and names, searched by two shared templates, so the
 * public functions only choose the table. A member added to an enumeration needs an entry here
 * too; without it, its code reads as empty and its text shows the number.
 */
#include "sell_promotion_enums.h"

#include <array>
#include <utility>

namespace {

// The name is a bare pointer, so it must outlive the table, as a string literal does.
template<typename E> using Member = std::pair<E, const char *>;

// Members in declaration order, so that the first with a code answers.
constexpr std::array s_sellOperateTypes{
    Member<SellOperateTypeEnum>{SellOperateTypeEnum::retail, "retail"},
    Member<SellOperateTypeEnum>{SellOperateTypeEnum::wholesale, "wholesale"},
};
// No member has code 0, so 0 reads as empty here, unlike in the two tables below.
constexpr std::array s_rewardTypes{
    Member<RewardTypeEnum>{RewardTypeEnum::discount, "discount"},
    Member<RewardTypeEnum>{RewardTypeEnum::freeItem, "freeItem"},
    Member<RewardTypeEnum>{RewardTypeEnum::discountedPurchase, "discountedPurchase"},
};
// Code 0 is a real member here: it gives none, while an empty code gives an empty optional.
// Callers must tell the two apart.
constexpr std::array s_productAmongTypes{
    Member<ProductAmongTypeEnum>{ProductAmongTypeEnum::none, "none"},
    Member<ProductAmongTypeEnum>{ProductAmongTypeEnum::materialInfo, "materialInfo"},
    Member<ProductAmongTypeEnum>{ProductAmongTypeEnum::variables, "variables"},
    Member<ProductAmongTypeEnum>{ProductAmongTypeEnum::materialSort, "materialSort"},
    Member<ProductAmongTypeEnum>{ProductAmongTypeEnum::auxSort, "auxSort"},
};
constexpr std::array s_activePolicies{
    Member<SellPromotionActivePolicyEnum>{SellPromotionActivePolicyEnum::none, "none"},
    Member<SellPromotionActivePolicyEnum>{SellPromotionActivePolicyEnum::allAvailable,
                                          "allAvailable"},
    Member<SellPromotionActivePolicyEnum>{SellPromotionActivePolicyEnum::multiPriorityAvailable,
                                          "multiPriorityAvailable"},
    Member<SellPromotionActivePolicyEnum>{SellPromotionActivePolicyEnum::onlyOnePriorityAvailable,
                                          "onlyOnePriorityAvailable"},
};

// Members are widened to qint64 instead of narrowing the code. Cut to 32 bits, 4294967297 would
// become 1 and pass for retail; compared in full, it matches nothing and reads as empty.
template<typename E, std::size_t N>
std::optional<E> fromCode(const std::array<Member<E>, N> &members, std::optional<qint64> code)
{
    if (!code)
        return std::nullopt;
    for (const auto &[member, name] : members) {
        if (static_cast<qint64>(member) == *code)
            return member;
    }
    return std::nullopt;
}

// A value outside the table, which a cast can produce, still gives a text: SellOperateTypeEnum
// with value 2 becomes "SellOperateTypeEnum.2".
template<typename E, std::size_t N>
QString textOf(const char *enumName, const std::array<Member<E>, N> &members, E member)
{
    for (const auto &[m, name] : members) {
        if (m == member)
            return QLatin1String(enumName) + QLatin1Char('.') + QLatin1String(name);
    }
    return QLatin1String(enumName) + QLatin1Char('.') +
           QString::number(static_cast<qint64>(member));
}

} // namespace

std::optional<SellOperateTypeEnum> sellOperateTypeFromInt(std::optional<qint64> code)
{
    return fromCode(s_sellOperateTypes, code);
}

std::optional<RewardTypeEnum> rewardTypeFromInt(std::optional<qint64> code)
{
    return fromCode(s_rewardTypes, code);
}

std::optional<ProductAmongTypeEnum> productAmongTypeFromInt(std::optional<qint64> code)
{
    return fromCode(s_productAmongTypes, code);
}

std::optional<SellPromotionActivePolicyEnum>
sellPromotionActivePolicyFromInt(std::optional<qint64> code)
{
    return fromCode(s_activePolicies, code);
}

// The enumeration's name is passed as text, so renaming the type means changing this string as
// well.
QString toString(SellOperateTypeEnum member)
{
    return textOf("SellOperateTypeEnum", s_sellOperateTypes, member);
}

QString toString(RewardTypeEnum member)
{
    return textOf("RewardTypeEnum", s_rewardTypes, member);
}

QString toString(ProductAmongTypeEnum member)
{
    return textOf("ProductAmongTypeEnum", s_productAmongTypes, member);
}

QString toString(SellPromotionActivePolicyEnum member)
{
    return textOf("SellPromotionActivePolicyEnum", s_activePolicies, member);
}
