/*
 * Turns doubles into display text, rounded values, comparison results and whole cents. Three
 * rounding routes meet here: through Decimal, which rounds the number's shortest text; through
 * groupedFormatting, which rounds the fraction in floating point and adds commas; and through
 * standardFixed, which rounds the exact binary value. They can disagree on the same input (2.675
 * at two places gives 2.68, 2.67 and 2.67), so swapping one for another changes what users see.
 * The display functions pick a route, then trim zeros, drop the sign of a zero or add the
 * currency. The only shared mutable state is the currency hook, which is asked again for each
 * money text.
 */
#include "number_extensions.h"

#include "common/pos_error.h"

#include <QStringList>

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

// A function-local static is built on first use, so the hook exists even when it is set or read
// during the start-up of other static objects.
CurrencyHook &currencyHook()
{
    static CurrencyHook s_hook;
    return s_hook;
}

// Without a callback the answer is 0, which currencySymbol shows as "$" and withCurrency places in
// front.
int currentCurrency()
{
    const CurrencyHook &hook = currencyHook();
    return hook.getCurrency ? hook.getCurrency() : 0;
}

int currentCurrencyFormat()
{
    const CurrencyHook &hook = currencyHook();
    return hook.getCurrencyFormat ? hook.getCurrencyFormat() : 0;
}

// The amount arrives finished, with its own sign, so a negative one in position 0 reads "$-5.00".
QString withCurrency(const QString &amount)
{
    const QString symbol = NumberDisplay::currencySymbol(currentCurrency());
    switch (currentCurrencyFormat()) {
    case 0:
        return symbol + amount;
    case 1:
        return amount + symbol;
    case 2:
        return symbol + QLatin1Char(' ') + amount;
    case 3:
        return amount + QLatin1Char(' ') + symbol;
    default:
        // An unknown position falls back to the dollar sign in front.
        return QLatin1Char('$') + amount;
    }
}

// Exact decimal digits of a whole double, without grouping.
std::string wholeDigits(double whole)
{
    // The largest double has 309 digits before the point, so 400 characters always hold the
    // result.
    char buf[400];
    const auto result = std::to_chars(buf, buf + sizeof buf, whole, std::chars_format::fixed, 0);
    return std::string(buf, result.ptr);
}

void checkPlaces(int places, int most)
{
    if (places < 0 || places > most)
        throw PosError(QStringLiteral("cannot format with %1 decimal places").arg(places));
}

// "-0", "-0.00" and the like lose their sign.
QString withoutNegativeZero(QString text)
{
    // Acts on finished text because the sign only becomes wrong after rounding: -0.001 at two
    // places is "-0.00" and leaves as "0.00", while "-0.01" and "-Infinity" stop at their first
    // other character and stay as they are.
    if (!text.startsWith(QLatin1Char('-')))
        return text;
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('0') && text[i] != QLatin1Char('.'))
            return text;
    }
    return text.mid(1);
}

// The text must contain a decimal point: "100" would lose its zeros and become "1".
QString trimZeroDecimals(QString text)
{
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

// A missing value counts as zero, and tenThousandths follows the same rule, so both ways of
// comparing agree.
Decimal atFourPlaces(std::optional<double> value)
{
    return value ? Decimal::fromDouble(*value).rounded(4) : Decimal();
}

// The value in ten-thousandths when it has at most four decimals: then its
// shortest text is that whole number of ten-thousandths, so the comparison
// of two such values is that of the integers, with no decimal made. Below
// 10^9 two texts of four decimals never read as one double.
std::optional<qint64> tenThousandths(std::optional<double> value)
{
    if (!value)
        return 0;
    // Written as a negated "less than" so that NaN, for which the comparison is false, also leaves
    // here and never reaches the integer cast.
    if (!(std::fabs(*value) < 1e9))
        return std::nullopt;
    // rint: nearbyint's value, without saving the floating-point environment.
    const double whole = std::rint(*value * 10000.0);
    // Dividing back proves that nothing was lost: 1.23456 becomes 12346, which divides to 1.2346,
    // so that value has to take the Decimal way.
    if (whole / 10000.0 != *value)
        return std::nullopt;
    return static_cast<qint64>(whole);
}

// Answers -1, 0 or 1 as atFourPlaces(left) <=> atFourPlaces(right), given
// their ten-thousandths where tenThousandths() has them.
int compareRead(std::optional<double> left, std::optional<qint64> a, std::optional<double> right,
                std::optional<qint64> b)
{
    // The integers are used only when both sides have them. For 1.23456 against 1.2346 the left
    // has none, so both are rounded as decimals and compare equal.
    if (a && b)
        return NumberCompare::AtFourPlaces::order(*a, *b);
    const auto order = atFourPlaces(left) <=> atFourPlaces(right);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int compareAtFourPlaces(std::optional<double> left, std::optional<double> right)
{
    const std::optional<qint64> a = tenThousandths(left);
    // The right side is not worked out when the left has no integer, as compareRead needs both.
    const std::optional<qint64> b = a ? tenThousandths(right) : std::nullopt;
    return compareRead(left, a, right, b);
}

// Indexed by the number itself; entry 0 is empty because zero is spelled only as a whole number,
// in wholeNumberWords.
constexpr std::array<const char *, 20> kUnits = {
    "",         "one",     "two",     "three",     "four",     "five",    "six",
    "seven",    "eight",   "nine",    "ten",       "eleven",   "twelve",  "thirteen",
    "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
// Indexed by the tens digit; entries 0 and 1 are not reached, since values below 20 come from
// kUnits.
constexpr std::array<const char *, 10> kTens = {"",      "",      "twenty",  "thirty", "forty",
                                                "fifty", "sixty", "seventy", "eighty", "ninety"};
// Indexed by the group of three digits, lowest first. Its length also sets the largest number that
// can be spelled: nine groups, or 27 digits.
constexpr std::array<const char *, 9> kScales = {
    "",           "thousand",  "million", "billion", "trillion", "quadrillion", "quintillion",
    "sextillion", "septillion"};

// Takes 1 to 99. Zero would add an empty word and so a double blank in the joined text, which is
// why the callers test for it first.
void appendBelowHundred(QStringList &words, int value)
{
    if (value < 20) {
        words << QLatin1String(kUnits[std::size_t(value)]);
        return;
    }
    words << QLatin1String(kTens[std::size_t(value / 10)]);
    if (value % 10 != 0)
        words << QLatin1String(kUnits[std::size_t(value % 10)]);
}

// Splits the number into groups of three digits, then spells them from the highest down: 1000005
// gives the groups 5, 0, 1 and reads "one million and five".
QString wholeNumberWords(unsigned __int128 value)
{
    if (value == 0)
        return QStringLiteral("zero");
    std::array<int, kScales.size()> groups{};
    std::size_t count = 0;
    for (; value != 0; value /= 1000) {
        // Tested before the write, so a tenth group throws instead of running past the array.
        if (count == groups.size())
            throw PosError(QStringLiteral("amount is too large to write in words"));
        groups[count++] = int(value % 1000);
    }
    QStringList words;
    bool higherSpelled = false;
    for (std::size_t g = count; g-- > 0;) {
        const int group = groups[g];
        if (group == 0)
            continue;
        const int hundreds = group / 100;
        const int rest = group % 100;
        if (hundreds != 0)
            words << QLatin1String(kUnits[std::size_t(hundreds)]) << QStringLiteral("hundred");
        // "and" follows a hundred within the same group, or joins a last group without hundreds to
        // what was spelled before it: 1005 is "one thousand and five", but 5000 is just "five
        // thousand".
        if (rest != 0 && (hundreds != 0 || (g == 0 && higherSpelled)))
            words << QStringLiteral("and");
        if (rest != 0)
            appendBelowHundred(words, rest);
        if (g > 0)
            words << QLatin1String(kScales[g]);
        higherSpelled = true;
    }
    return words.join(QLatin1Char(' '));
}

} // namespace

void setCurrencyHook(CurrencyHook hook)
{
    currencyHook() = std::move(hook);
}

namespace NumberRules {

QString decimalTextRounding(double value, int places)
{
    return Decimal::fromDouble(value).toFixedString(places);
}

// Rounds the fraction apart from the whole part, halves away from zero, and may return "-0.00";
// toDecimal removes that sign. More than 17 places are refused, which keeps the fraction within a
// long long.
QString groupedFormatting(double value, int places)
{
    checkPlaces(places, 17);
    if (!std::isfinite(value))
        return numberText(value);
    const double power = std::pow(10.0, places);
    const double magnitude = std::fabs(value);
    double whole = std::floor(magnitude);
    double fraction = std::round((magnitude - whole) * power);
    // Rounding can fill the fraction up: 1.999 at two places gives 1 and 100, which must become 2
    // and 0. With no places the power is 1, so this step alone rounds 2.5 to 3.
    if (fraction >= power) {
        whole += 1;
        fraction -= power;
    }
    const std::string digits = wholeDigits(whole);
    std::string text = std::signbit(value) ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes wherever a multiple of three digits remains: 1234567 gets one with six and
        // one with three left.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += ',';
        text += digits[i];
    }
    if (places > 0) {
        // The integer has lost its leading zeros, so 5.07 yields "7" and needs the padding to read
        // ".07".
        const std::string decimals = std::to_string(static_cast<long long>(fraction));
        text += '.';
        text.append(std::size_t(places) - decimals.size(), '0');
        text += decimals;
    }
    return QString::fromLatin1(text);
}

QString standardFixed(double value, int places)
{
    checkPlaces(places, 100);
    // Must come before the loop below: NaN never equals its own floor, so the doubling would not
    // end.
    if (!std::isfinite(value))
        return numberText(value);
    // The count of binary fraction digits is also the count of decimals of
    // the exact value, so this prints it without any rounding.
    const double magnitude = std::fabs(value);
    // Counts the doublings until the value is whole: 0.375 goes to 0.75, 1.5 and 3, so three
    // decimals print it exactly.
    int fractionDigits = 0;
    for (double y = magnitude; y != std::floor(y); y *= 2)
        ++fractionDigits;
    // Room for the longest cases: 309 whole digits, or the 1074 decimals of the smallest double.
    char buf[1400];
    const auto printed =
        std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::fixed, fractionDigits);
    std::string exact(buf, printed.ptr);
    const std::size_t point = exact.find('.');
    std::string whole = exact.substr(0, point);
    std::string decimals = point == std::string::npos ? std::string() : exact.substr(point + 1);
    bool roundUp = false;
    if (int(decimals.size()) > places) {
        // One digit decides because the digits are exact: 0.125 at two places goes up to 0.13,
        // while 2.675 is stored slightly lower, has a 4 there and gives 2.67.
        roundUp = decimals[std::size_t(places)] >= '5';
        decimals.resize(std::size_t(places));
    } else {
        decimals.append(std::size_t(places) - decimals.size(), '0');
    }
    std::string digits = whole + decimals;
    if (roundUp) {
        // The digits are joined without the point so that a carry can cross it: 9.996 at two
        // places leaves "999", which turns to "000" and gains a leading 1, giving 10.00.
        std::size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9')
            digits[--i] = '0';
        if (i == 0)
            digits.insert(0, 1, '1');
        else
            ++digits[i - 1];
    }
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    std::string text = value < 0 && !zero ? "-" : "";
    // Cut from the end, so a digit gained by the carry falls into the whole part.
    text += digits.substr(0, digits.size() - std::size_t(places));
    if (places > 0)
        text += '.' + digits.substr(digits.size() - std::size_t(places));
    return QString::fromLatin1(text);
}

} // namespace NumberRules

// Both bounds are exclusive, so 0.00001 itself is not zero, and neither is NaN.
bool consideredAsZero(double value)
{
    return value > -0.00001 && value < 0.00001;
}

namespace NumberRounding {

// Rounds by the decimal text rather than the binary value, so 1.005 at two places gives 1.01. A
// missing value gives 0.
double toPrecision(std::optional<double> value, int places)
{
    if (!value)
        return 0.0;
    return Decimal::fromDouble(*value).rounded(places).toDouble();
}

double toMoney(std::optional<double> value)
{
    return toPrecision(value, 2);
}

double toPrice(std::optional<double> value)
{
    return toPrecision(value, 4);
}

QString toPrecisionStr(double value)
{
    return NumberRules::decimalTextRounding(value, 2);
}

} // namespace NumberRounding

namespace NumberCompare {

// Both sides are first rounded to four places and a missing one counts as zero, so 1.00004 is not
// greater than 1.
bool greaterThan(std::optional<double> left, std::optional<double> right)
{
    return compareAtFourPlaces(left, right) > 0;
}

bool greaterThanOrEqualTo(std::optional<double> left, std::optional<double> right)
{
    return compareAtFourPlaces(left, right) >= 0;
}

// Defined as the opposite of greaterThanOrEqualTo, so the two can never both hold for one pair.
bool lessThan(std::optional<double> left, std::optional<double> right)
{
    return !greaterThanOrEqualTo(left, right);
}

bool lessThanOrEqualTo(std::optional<double> left, std::optional<double> right)
{
    return !greaterThan(left, right);
}

// Works out the integer form once, so a value compared many times does not repeat it. It reads the
// parameter, not m_value, and so does not depend on the order of the members.
AtFourPlaces::AtFourPlaces(std::optional<double> value)
    : m_value(value)
    , m_tenThousandths(tenThousandths(value))
{
}

int AtFourPlaces::compareDecimals(const AtFourPlaces &other) const
{
    return compareRead(m_value, m_tenThousandths, other.m_value, other.m_tenThousandths);
}

} // namespace NumberCompare

namespace BrannixNum {

Decimal toDigitDecimal(double value)
{
    return Decimal::fromDouble(value);
}

// The tax contained in an amount that already includes it, with the rate in percent: 110 at 10
// gives 110 × (1 − 1/1.1) = 10.
double toGST(double amount, double rate)
{
    return NumberRounding::toMoney(amount * (1 - 1 / (rate / 100 + 1)));
}

} // namespace BrannixNum

namespace NumberDisplay {

QString currencySymbol(int currency)
{
    switch (currency) {
    case 1:
        return QStringLiteral("\uFFE5");
    case 5:
        return QStringLiteral("\u09F3");
    default:
        return QStringLiteral("$");
    }
}

// Four places here; the function of the same name in DoubleDisplay writes two.
QString toPrecisionString(double value)
{
    return NumberRules::decimalTextRounding(value, 4);
}

QString toDecimal(std::optional<double> value, int count, bool dynamic)
{
    QString text = NumberRules::groupedFormatting(value.value_or(0.0), count);
    // Trimming needs the point: without this test a text such as "100" would lose zeros of its
    // whole part. 1200.50 becomes "1,200.5" and 2.00 becomes "2".
    if (dynamic && count > 0 && text.contains(QLatin1Char('.'))) {
        for (int i = 0; i < count && text.endsWith(QLatin1Char('0')); ++i)
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return withoutNegativeZero(text);
}

QString toMoneyString(std::optional<double> value)
{
    return withCurrency(toDecimal(value, 2));
}

QString toQuantityString(std::optional<double> value)
{
    return toDecimal(value, 2, true);
}

// The value is already a percentage and is not scaled: 12.5 gives "12.50%".
// DoubleDisplay::toPercentString takes a ratio instead.
QString toPercentString(std::optional<double> value)
{
    if (!value)
        return QStringLiteral("0.00%");
    return NumberRules::decimalTextRounding(*value, 2) + QLatin1Char('%');
}

QString toPercentStringAlt(std::optional<double> value)
{
    if (!value)
        return QStringLiteral("--%");
    return toPercentString(value);
}

QString toRealPrecisionString(std::optional<double> value)
{
    if (!value)
        return QStringLiteral("0");
    const double v = *value;
    if (!std::isfinite(v))
        return numberText(v);
    // Whole values are written without decimals or commas, so 1234 stays "1234" while 2.5 becomes
    // "2.50". Zero is separate because negative zero would print as "-0".
    if (v == std::floor(v))
        return v == 0 ? QStringLiteral("0") : QString::fromLatin1(wholeDigits(v));
    return NumberRules::standardFixed(v, 2);
}

// Counts the characters after the point in the shortest text. Whole numbers carry ".0" there, so 5
// counts as one place, not none; 12.345 counts as three.
int getDecimalPlaces(double value)
{
    const QString text = numberText(value);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    return point < 0 ? 0 : int(text.size() - point - 1);
}

int getDecimalPlaces(std::optional<double> value)
{
    return value ? getDecimalPlaces(*value) : 0;
}

QString toRealPricePrecisionString(std::optional<double> value)
{
    const double v = value.value_or(0.0);
    if (getDecimalPlaces(v) < 3)
        return NumberRules::standardFixed(v, 2);
    // Three places written in full, then the third cut, so the text always
    // keeps two decimals (12.3996 gives 12.40, never "12.").
    QString text = NumberRules::decimalTextRounding(v, 3);
    // Cuts rather than rounds: 12.345 gives 12.34. A value such as -0.001 is left as "-0.00" here,
    // hence the sign check that follows.
    text.chop(1);
    return withoutNegativeZero(text);
}

QString toRealPriceMoneyString(std::optional<double> value)
{
    return withCurrency(toRealPricePrecisionString(value));
}

QString toRealPrecisionDecimal(std::optional<double> value, int maxPlaces,
                               std::optional<int> minPrecision)
{
    const double v = value.value_or(0.0);
    const QString text = numberText(v);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    // No point means NaN, an infinity or an exponent form such as "1e-7"; these are returned
    // unchanged.
    if (point < 0)
        return text;
    const int places = int(text.size() - point - 1);
    if (places > maxPlaces)
        return toDecimal(v, maxPlaces);
    // The text has at least one decimal here, so trimming meets a point: 2 is written as "2.0" and
    // becomes "2".
    if (!minPrecision || *minPrecision == places)
        return trimZeroDecimals(toDecimal(v, places));
    return toDecimal(v, *minPrecision);
}

QString toRealPrecisionPriceString(std::optional<double> value)
{
    return toRealPrecisionDecimal(value, 4, 2);
}

QString toRealPrecisionQuantityString(std::optional<double> value)
{
    return toRealPrecisionDecimal(value, 3);
}

QString toEnglishString(double value)
{
    // Split the money amount, not the raw value, so the cents stay 0 to 99
    // (0.995 reads "one").
    const Decimal amount = Decimal::fromDouble(value).rounded(2);
    // The scale is exactly 2 after rounding, so the mantissa is the number of cents: 12.05 gives
    // 1205, read as "twelve point zero five".
    const Int128 mantissa = amount.mantissa();
    const auto cents = static_cast<unsigned __int128>(mantissa < 0 ? -mantissa : mantissa);
    QString words = wholeNumberWords(cents / 100);
    const int c = int(cents % 100);
    if (c > 0) {
        // Always two cent digits: 12.05 must not sound like 12.5.
        words += QStringLiteral(" point ");
        words += c < 10 ? QStringLiteral("zero ") + QLatin1String(kUnits[std::size_t(c)])
                        : wholeNumberWords(unsigned(c));
    }
    // The sign comes from the rounded amount, so -0.001 reads "zero" without "negative".
    if (mantissa < 0)
        words.prepend(QStringLiteral("negative "));
    return words;
}

} // namespace NumberDisplay

namespace DoubleDisplay {

QString toPrecisionString(double value)
{
    return NumberRules::decimalTextRounding(value, 2);
}

QString toQuantityString(double value)
{
    return toPrecisionString(value);
}

QString toMoneyString(double value)
{
    return NumberDisplay::toMoneyString(value);
}

// Takes a ratio: 0.125 gives "12.50%".
QString toPercentString(double value)
{
    return NumberRules::decimalTextRounding(value * 100, 2) + QLatin1Char('%');
}

// Rounding absorbs the error of the product: 0.29 × 100 is slightly below 29 as a double and still
// gives 29.
qint64 toPercentInt(double value)
{
    const double percent = std::round(value * 100);
    // 2^63 is exact as a double; everything below it converts safely.
    if (!std::isfinite(percent) || percent >= 9223372036854775808.0 ||
        percent < -9223372036854775808.0)
        throw PosError(
            QStringLiteral("%1 is outside the range of whole percents").arg(numberText(value)));
    return static_cast<qint64>(percent);
}

} // namespace DoubleDisplay

namespace PaymentCents {

// Refuses an amount with a fraction of a cent instead of rounding it: 12.34 gives 1234, while
// 0.125 is 12.5 cents and throws.
qint64 exact(double amount)
{
    const Decimal cents = Decimal::fromDouble(amount) * Decimal(qint64(100));
    // Has to precede the rounding below, which would hide the fraction.
    if (!cents.remainder(Decimal(qint64(1))).isZero())
        throw PosError(QStringLiteral("The amount %1 is not a whole number of cents")
                           .arg(numberText(amount)));
    const Decimal whole = cents.rounded(0);
    // Compared as 128-bit integers, before the narrowing cast could change the value.
    if (whole.mantissa() > std::numeric_limits<qint64>::max() ||
        whole.mantissa() < std::numeric_limits<qint64>::min())
        throw PosError(QStringLiteral("The amount %1 is too large").arg(numberText(amount)));
    return qint64(whole.mantissa());
}

// Rounds the product of doubles, not the decimal text: 1.005 × 100 falls just below 100.5 and
// gives 100, whereas toMoney makes 1.01 of the same amount.
qint64 rounded(double amount)
{
    const double cents = std::round(amount * 100);
    // NaN, infinity and the amounts past the cents' range are no amount to pay.
    if (!std::isfinite(cents) || cents >= 9223372036854775808.0 ||
        cents < -9223372036854775808.0)
        throw PosError(
            QStringLiteral("The amount %1 cannot be paid in cents").arg(numberText(amount)));
    return qint64(cents);
}

} // namespace PaymentCents
