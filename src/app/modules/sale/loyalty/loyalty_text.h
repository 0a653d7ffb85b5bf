#pragma once

#include <QString>

#include <optional>

namespace LoyaltyText {

// A record's optional text as shown and compared: empty when absent.
inline QString orEmpty(const std::optional<QString> &value)
{
    return value.value_or(QString());
}

} // namespace LoyaltyText
