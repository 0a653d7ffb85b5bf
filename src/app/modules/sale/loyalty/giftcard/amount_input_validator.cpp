#include "amount_input_validator.h"

#include "utils/decimal.h"
#include "utils/strict_number.h"

#include <exception>
#include <optional>

namespace {
namespace amount_input {

// The value of a text of digits with at most one "."; "12." reads as 12.
std::optional<Decimal> readAmount(const QString &text)
{
    QString digits = text;
    if (digits.endsWith(QLatin1Char('.')))
        digits.chop(1);
    return StrictNumber::readTyped(digits);
}

} // namespace amount_input
} // namespace

AmountInputValidator::AmountInputValidator(double maxAmount, QObject *parent)
    : QValidator(parent)
    , m_max(maxAmount)
{
}

QValidator::State AmountInputValidator::validate(QString &input, int &pos) const
{
    if (input.isEmpty())
        return Acceptable;
    for (const QChar c : std::as_const(input))
        if (!c.isDigit() && c != QLatin1Char('.'))
            return Invalid;
    if (input.count(QLatin1Char('.')) > 1)
        return Invalid;
    const std::optional<Decimal> amount = amount_input::readAmount(input);
    if (!amount)
        return Invalid;
    const QString before = input;
    fixup(input);
    if (input != before)
        pos = int(input.size());
    return Acceptable;
}

void AmountInputValidator::fixup(QString &input) const
{
    const std::optional<Decimal> amount = amount_input::readAmount(input);
    if (!amount)
        return;
    const Decimal max = Decimal::fromDouble(m_max);
    if (*amount > max) {
        input = plainText(m_max);
        return;
    }
    const qsizetype point = input.indexOf(QLatin1Char('.'));
    // More than two decimals are cut, not rounded.
    if (point >= 0 && input.size() - point - 1 > 2)
        input.truncate(point + 3);
}

QString AmountInputValidator::plainText(double value)
{
    QString text = Decimal::fromDouble(value).toString();
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}
