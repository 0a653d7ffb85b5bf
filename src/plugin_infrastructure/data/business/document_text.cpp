#include "document_text.h"

#include "utils/number_extensions.h"

#include <charconv>
#include <cmath>

namespace DocumentText {

QString fixedTwo(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString lineDisplayName(const std::optional<QString> &customName,
                        const std::optional<QString> &materialName,
                        const std::optional<QString> &model,
                        const std::optional<QString> &colorName, bool weighedAndChanged)
{
    QString name = customName ? *customName : materialName.value_or(QString());
    if (model && !model->isEmpty())
        name += QStringLiteral(" (") + *model + QLatin1Char(')');
    if (colorName && !colorName->isEmpty())
        name += QStringLiteral(" (") + *colorName + QLatin1Char(')');
    return weighedAndChanged ? QStringLiteral("# ") + name : name;
}

QString lineQuantity(const std::optional<JsonNumber> &quantity, bool scalable)
{
    if (scalable)
        return NumberDisplay::toDecimal(JsonNumbers::toDouble(quantity), 3);
    return NumberDisplay::toQuantityString(JsonNumbers::toDouble(quantity));
}

std::optional<JsonNumber> lineRealPrice(const std::optional<JsonNumber> &billAmount,
                                        const std::optional<JsonNumber> &fAmount,
                                        const std::optional<JsonNumber> &billPrice,
                                        const std::optional<JsonNumber> &price)
{
    return billAmount == fAmount ? billPrice : price;
}

} // namespace DocumentText
