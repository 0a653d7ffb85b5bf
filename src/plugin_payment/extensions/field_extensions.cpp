/*
 * Builds fixed-width fields: a number too long for its field throws, while text too long is cut.
 */
#include "field_extensions.h"

#include "utils/number_extensions.h"

namespace payment {

namespace IntegerExtension {

QString padLeft(qint64 value, int width)
{
    const QString digits = QString::number(value < 0 ? -value : value);
    // The sign uses one place: -5 in width 4 leaves three places and gives "-005", while -1234
    // throws and its message names length 3.
    const int places = value < 0 ? width - 1 : width;
    if (digits.size() > places)
        throw ArgumentError(QStringLiteral("The number '") + (value < 0 ? "-" : "") + digits +
                            QStringLiteral("' cannot fit in a padded string of length:") +
                            QString::number(places));
    return (value < 0 ? QStringLiteral("-") : QString()) +
           digits.rightJustified(places, QLatin1Char('0'));
}

} // namespace IntegerExtension

namespace NumberExtension {

QString padLeftAsInt(double value, int width)
{
    // With 12.34 and width 6, the cents are 1234 and the field is "001234".
    return IntegerExtension::padLeft(PaymentCents::exact(value), width);
}

} // namespace NumberExtension

namespace StringExt {

QString padRightAndCut(const QString &text, int width)
{
    if (text.size() >= width)
        return text.left(width);
    return text.leftJustified(width, QLatin1Char(' '));
}

} // namespace StringExt

} // namespace payment
