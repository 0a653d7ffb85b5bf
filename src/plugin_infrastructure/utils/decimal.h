#pragma once

#include <QString>
#include <QStringView>

#include <compare>

using Int128 = __int128;

// The shortest text that reads back as the same number: an integer value with
// ".0", exponent form below 0.000001 and from 1e21 on ("1e-7", "1.5e+21"),
// "NaN", "Infinity" and "-Infinity" for the values that are no numbers.
QString numberText(double value);

// An exact decimal: a signed mantissa of at most 38 digits and a scale (the
// count of decimals, 0 to 1000). Sums, differences and products are exact and
// keep the scale of their operands (the larger one for sums, their total for
// products); a result beyond 38 digits throws a PosError instead of wrapping.
// Money is rounded and turned into cents only through this type.
class Decimal {
public:
    static constexpr int kMaxDigits = 38;
    static constexpr int kMaxScale = 1000;
    static constexpr Int128 kMaxMantissa = [] {
        Int128 power = 1;
        for (int i = 0; i < kMaxDigits; ++i)
            power *= 10;
        return power - 1;
    }();

    Decimal() = default;
    explicit Decimal(qint64 mantissa, int scale = 0);
    // A double has no exact decimal of its own: read it with fromDouble.
    Decimal(double) = delete;

    // Inline: every sum and product makes one.
    static Decimal fromMantissa(Int128 mantissa, int scale)
    {
        if (mantissa < -kMaxMantissa || mantissa > kMaxMantissa || scale < 0 || scale > kMaxScale)
            [[unlikely]] throwOutOfRange(mantissa, scale);
        Decimal d;
        d.m_mantissa = mantissa;
        d.m_scale = scale;
        return d;
    }
    // Decimal text with an optional sign, point and exponent ("-1.25", "1e-7").
    // Any other text fails with "<text> is not a valid format".
    static Decimal parse(QStringView text);
    // The exact value of the number's shortest text, so 2.675 is 2.675 here.
    static Decimal fromDouble(double value);

    Int128 mantissa() const { return m_mantissa; }
    int scale() const { return m_scale; }
    bool isZero() const { return m_mantissa == 0; }
    int sign() const { return m_mantissa < 0 ? -1 : (m_mantissa > 0 ? 1 : 0); }

    Decimal operator-() const;
    Decimal &operator+=(const Decimal &other) { return *this = *this + other; }
    Decimal &operator-=(const Decimal &other) { return *this = *this - other; }
    Decimal &operator*=(const Decimal &other) { return *this = *this * other; }

    friend Decimal operator+(const Decimal &a, const Decimal &b);
    friend Decimal operator-(const Decimal &a, const Decimal &b);
    friend Decimal operator*(const Decimal &a, const Decimal &b);
    // The exact quotient as the nearest double; a zero divisor throws.
    friend double operator/(const Decimal &a, const Decimal &b);
    // The exact quotient cut towards zero to a whole number (0.6 by 0.2 is
    // 3, which the doubles make 2.999…); a zero divisor throws.
    Decimal truncatedQuotient(const Decimal &divisor) const;
    // The exact quotient rounded to the given count of decimals, halves away
    // from zero; a zero divisor throws.
    Decimal roundedQuotient(const Decimal &divisor, int places) const;
    // What is left after that quotient: this − quotient × divisor, exactly,
    // with the sign of this (-7 by 3 leaves -1).
    Decimal remainder(const Decimal &divisor) const;

    friend std::strong_ordering operator<=>(const Decimal &a, const Decimal &b);
    friend bool operator==(const Decimal &a, const Decimal &b) { return (a <=> b) == 0; }

    // Rounded to the given count of decimals, halves away from zero; the
    // result has exactly that scale.
    Decimal rounded(int places) const;
    // All decimals of the scale, "-" only in front of a value that is not zero.
    QString toString() const;
    // Rounded as above and written with exactly that many decimals.
    QString toFixedString(int places) const { return rounded(places).toString(); }
    // Whole minor units (cents for 2 places) after rounding to that many places.
    qint64 toMinorUnits(int places = 2) const;
    // Whole minor units of an amount with the fraction beyond them cut off,
    // as the loyalty backend expects: sign × floor(|value| × 10^places + 1e-6).
    // The small allowance keeps 0.29 at 29 cents, which 0.29 × 100 as a
    // double (28.999…) would cut to 28.
    static qint64 toMinorUnitsCutOff(double value, int places = 2);
    // The same for whole units (49.90 gives 49).
    static qint64 toWholeUnitsCutOff(double value) { return toMinorUnitsCutOff(value, 0); }
    // The nearest double.
    double toDouble() const;

private:
    [[noreturn]] static void throwOutOfRange(Int128 mantissa, int scale);

    Int128 m_mantissa = 0;
    int m_scale = 0;
};
