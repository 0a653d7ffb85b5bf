#pragma once

#include "utils/decimal.h"

#include <QString>

#include <concepts>
#include <functional>
#include <optional>

// Where the number texts read the account's currency and the position of its
// symbol, at every call. Until the options connect it, both answer 0.
struct CurrencyHook {
    std::function<int()> getCurrency;
    std::function<int()> getCurrencyFormat;
};

// Replaces the hook; a missing function answers 0. Set on the main thread.
void setCurrencyHook(CurrencyHook hook);

// The three ways an amount is rounded into a text. They differ on purpose:
// 2.675 is 2.68 by its decimal text but 2.67 by its binary value.
namespace NumberRules {
// The number's text read as an exact decimal and rounded to `places`, halves
// away from zero; exactly `places` decimals and never "-" on a zero. NaN and
// the infinities fail with "<text> is not a valid format".
QString decimalTextRounding(double value, int places);
// "#,##0" with `places` decimals: the binary fraction times 10^places rounded
// halves away from zero; "-" in front of any negative value, -0.0 included.
QString groupedFormatting(double value, int places);
// The exact binary value rounded to `places`, halves away from zero, without
// grouping and without "-" on a result of zero (0.125 gives "0.13").
QString standardFixed(double value, int places);
} // namespace NumberRules

// True strictly between -0.00001 and 0.00001.
bool consideredAsZero(double value);

namespace NumberRounding {
// Decimal-text rounding read back as a number; absent gives 0. A whole result
// stays a real (12.0 in JSON).
double toPrecision(std::optional<double> value, int places);
double toMoney(std::optional<double> value);
double toPrice(std::optional<double> value);
// Decimal-text rounding to 2 places ("12.50").
QString toPrecisionStr(double value);
} // namespace NumberRounding

// Both sides as decimals rounded to 4 places; an absent side counts as 0.
namespace NumberCompare {
bool greaterThan(std::optional<double> left, std::optional<double> right);
bool greaterThanOrEqualTo(std::optional<double> left, std::optional<double> right);
bool lessThan(std::optional<double> left, std::optional<double> right);
bool lessThanOrEqualTo(std::optional<double> left, std::optional<double> right);

// A value read once for many compares, each as the functions above compare.
class AtFourPlaces {
public:
    AtFourPlaces() = default;
    explicit AtFourPlaces(std::optional<double> value);
    // -1, 0 or 1 as this value against the other.
    int compareTo(const AtFourPlaces &other) const
    {
        if (m_tenThousandths && other.m_tenThousandths)
            return order(*m_tenThousandths, *other.m_tenThousandths);
        return compareDecimals(other);
    }
    std::optional<double> value() const { return m_value; }

    static int order(qint64 a, qint64 b) { return a < b ? -1 : (a > b ? 1 : 0); }

private:
    int compareDecimals(const AtFourPlaces &other) const;

    std::optional<double> m_value;
    // Its ten-thousandths when it has at most four decimals; absent is 0.
    std::optional<qint64> m_tenThousandths = 0;
};
} // namespace NumberCompare

namespace BrannixNum {
// The number's text as an exact decimal.
Decimal toDigitDecimal(double value);
// Tax part of a tax-inclusive amount at `rate` percent, as money.
double toGST(double amount, double rate);
} // namespace BrannixNum

namespace NumberDisplay {
// Decimal-text rounding to 4 places ("1.2346").
QString toPrecisionString(double value);
// Grouped formatting of the value (0 when absent); `dynamic` drops trailing
// zero decimals and a bare point. A negative zero loses its "-".
QString toDecimal(std::optional<double> value, int count, bool dynamic = false);
QString toMoneyString(std::optional<double> value);
// The account currency's sign: 1 "\uFFE5", 5 "\u09F3", any other "$".
QString currencySymbol(int currency);
QString toQuantityString(std::optional<double> value);
QString toPercentString(std::optional<double> value);
// As toPercentString, but "--%" when absent.
QString toPercentStringAlt(std::optional<double> value);
QString toRealPrecisionString(std::optional<double> value);

// Characters after the "." of the number's text: 3.0 gives 1, 12 gives 0.
int getDecimalPlaces(double value);
int getDecimalPlaces(std::optional<double> value);
template<std::integral T> int getDecimalPlaces(T)
{
    return 0;
}

// Always two decimals ("12.34" for 12.3456, "12.40" for 12.3996).
QString toRealPricePrecisionString(std::optional<double> value);
QString toRealPriceMoneyString(std::optional<double> value);
// As many decimals as the number's text has, at most `maxPlaces`; `minPrecision`
// pads a shorter one. An absent value counts as 0.
QString toRealPrecisionDecimal(std::optional<double> value, int maxPlaces,
                               std::optional<int> minPrecision = std::nullopt);
QString toRealPrecisionPriceString(std::optional<double> value);
QString toRealPrecisionQuantityString(std::optional<double> value);
// The money amount in English words, cents always as two digits
// ("twelve point zero five").
QString toEnglishString(double value);
} // namespace NumberDisplay

namespace DoubleDisplay {
// Decimal-text rounding to 2 places, without grouping ("1234.50").
QString toPrecisionString(double value);
QString toQuantityString(double value);
QString toMoneyString(double value);
// value × 100 in binary, decimal-text rounding to 2 places, "%" ("12.50%").
QString toPercentString(double value);
// value × 100 in binary, rounded halves away from zero (13 for 0.125).
qint64 toPercentInt(double value);
} // namespace DoubleDisplay

// Amounts in whole cents for the payment terminals' fields.
namespace PaymentCents {
// The amount's decimal text times 100, exactly; an amount with more than two
// decimals fails with a PosError naming it.
qint64 exact(double amount);
// The double product rounded half away from zero (1.005 gives 100 or 101 as
// the double has it).
qint64 rounded(double amount);
} // namespace PaymentCents
