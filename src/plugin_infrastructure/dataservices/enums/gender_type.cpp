/*
 * Converts the gender members to two text forms and back; reading compares against the very texts
 * that the two writing functions produce, so the forms cannot drift apart.
 */
#include "gender_type.h"

#include <array>

namespace {
constexpr std::array<GenderType, 3> s_members{GenderType::U, GenderType::M, GenderType::F};
} // namespace

QString genderTypeName(GenderType member)
{
    switch (member) {
    case GenderType::M:
        return QStringLiteral("M");
    case GenderType::F:
        return QStringLiteral("F");
    case GenderType::U:
        break;
    }
    return QStringLiteral("U");
}

QString toString(GenderType member)
{
    return QStringLiteral("GenderType.") + genderTypeName(member);
}

GenderType genderTypeFromText(const QString &text)
{
    // "F" and "GenderType.F" both give F, while "f" matches nothing and falls to U.
    for (GenderType member : s_members) {
        if (text == toString(member) || text == genderTypeName(member))
            return member;
    }
    return GenderType::U;
}
