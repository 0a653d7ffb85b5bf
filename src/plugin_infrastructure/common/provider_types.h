#pragma once

#include <QString>

#include <optional>

// Where a data service reads and writes. The names in provider_types.cpp are
// looked up by the member's value, so the two orders must stay the same.
enum class ProviderTypes { config, local, remote, cloud, gantro };

// The member's name, as sent on the wire ("local").
QString providerTypeName(ProviderTypes type);
// "ProviderTypes." followed by the name.
QString providerTypeEnumToString(ProviderTypes type);
std::optional<ProviderTypes> providerTypeFromName(const QString &name);
