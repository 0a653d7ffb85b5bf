#pragma once

#include "data/common/json_number.h"

#include <QString>

#include <optional>

// Texts shared by the document records.
namespace DocumentText {

// The exact binary value correctly rounded to two places, without grouping,
// as the change fingerprints compare it (1.005 gives "1.00"; unlike the money
// helpers, which round the decimal text).
QString fixedTwo(double value);

// Display name of an order or receivable line: the custom name (an empty one
// counts as set) else the product name, then " (model)" and " (colour)" when
// those are not empty, and "# " before it all for a weighed line whose weight
// was changed by hand.
QString lineDisplayName(const std::optional<QString> &customName,
                        const std::optional<QString> &materialName,
                        const std::optional<QString> &model,
                        const std::optional<QString> &colorName, bool weighedAndChanged);

// Three grouped decimals for a weighed line, the quantity text otherwise.
QString lineQuantity(const std::optional<JsonNumber> &quantity, bool scalable);

// The bill price when the bill amount equals the final amount (by value, two
// empty ones alike), else the net price.
std::optional<JsonNumber> lineRealPrice(const std::optional<JsonNumber> &billAmount,
                                        const std::optional<JsonNumber> &fAmount,
                                        const std::optional<JsonNumber> &billPrice,
                                        const std::optional<JsonNumber> &price);

} // namespace DocumentText
