#include "strict_number.h"

#include <algorithm>

namespace StrictNumber {

namespace {

bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

struct Digits {
    qint64 value = 0;
    int decimals = 0;
};

std::optional<Digits> digitsOf(QStringView text, const Rule &rule)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    if (rule.padded) {
        while (from < to && text.at(from) == u' ')
            ++from;
        while (to > from && text.at(to - 1) == u' ')
            --to;
    }
    bool negative = false;
    if (rule.sign && from < to && (text.at(from) == u'-' || text.at(from) == u'+')) {
        negative = text.at(from) == u'-';
        ++from;
    }
    Digits digits;
    int count = 0;
    bool point = false;
    for (qsizetype i = from; i < to; ++i) {
        const QChar c = text.at(i);
        if (c == u'.' && rule.point && !point) {
            point = true;
            continue;
        }
        if (!isDigit(c) || ++count > kMaxDigits)
            return std::nullopt;
        digits.value = digits.value * 10 + (c.unicode() - u'0');
        digits.decimals += point ? 1 : 0;
    }
    if (count == 0)
        return std::nullopt;
    if (negative)
        digits.value = -digits.value;
    return digits;
}

} // namespace

std::optional<Decimal> read(QStringView text, Rule rule)
{
    const std::optional<Digits> digits = digitsOf(text, rule);
    if (!digits)
        return std::nullopt;
    return Decimal::fromMantissa(digits->value, digits->decimals + rule.scale);
}

std::optional<qint64> readInteger(QStringView text, Rule rule)
{
    rule.point = false;
    const std::optional<Digits> digits = digitsOf(text, rule);
    return digits ? std::optional<qint64>(digits->value) : std::nullopt;
}

std::optional<Decimal> readTyped(QStringView text, bool sign)
{
    return read(text.trimmed(), Rule{.sign = sign, .point = true});
}

double typedOrZero(QStringView text, bool sign)
{
    const std::optional<Decimal> value = readTyped(text, sign);
    return value ? value->toDouble() : 0.0;
}

bool digitsOnly(QStringView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), isDigit);
}

} // namespace StrictNumber
