/*
 * Converts ProviderTypes values to names and back through one table indexed by the enum's value.
 */
#include "provider_types.h"

#include <array>

namespace {
constexpr std::array<const char *, 5> s_names{"config", "local", "remote", "cloud", "gantro"};
}

QString providerTypeName(ProviderTypes type)
{
    // at() throws std::out_of_range for a value past the table's end.
    return QString::fromLatin1(s_names.at(size_t(type)));
}

QString providerTypeEnumToString(ProviderTypes type)
{
    return QStringLiteral("ProviderTypes.") + providerTypeName(type);
}

std::optional<ProviderTypes> providerTypeFromName(const QString &name)
{
    for (size_t i = 0; i < s_names.size(); ++i) {
        // The match is exact: "local" is found, "Local" is not.
        if (name == QLatin1String(s_names[i]))
            return ProviderTypes(i);
    }
    return std::nullopt;
}
