/*
 * Checks the C++ number rounding, formatting and comparison helpers against a Python script that
 * works out the same results with decimal and float arithmetic. A seeded list of doubles goes to
 * the script, one per line with an optional right-hand value, and each answer line holds
 * tab-separated fields that the test reads by index. The order of the fields in the script and the
 * indexes in the test form one contract, so a change on one side needs the same change on the
 * other. Mismatches are counted and the run goes on, so one run shows how wide a difference
 * reaches.
 */
#include "python_oracle.h"

#include "utils/number_extensions.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

// The rounding rules as Python's decimal module and Python floats see them.
const QByteArray kScript = R"PY(
import math, sys
from decimal import Decimal, ROUND_HALF_UP, getcontext
getcontext().prec = 2000

def plain(d):
    s = format(d, 'f')
    return s[1:] if d == 0 and s.startswith('-') else s

def quantum(n):
    return Decimal(1).scaleb(-n)

def text_round(x, n):
    return Decimal(repr(x)).quantize(quantum(n), rounding=ROUND_HALF_UP)

def exact_fixed(x, n):
    return plain(Decimal(x).quantize(quantum(n), rounding=ROUND_HALF_UP))

def half_away(y):
    r = math.floor(abs(y))
    if abs(y) - r >= 0.5:
        r += 1
    return -r if y < 0 else r

def grouped(x, n):
    negative = math.copysign(1.0, x) < 0
    v = abs(x)
    whole = math.floor(v)
    power = 10 ** n
    rest = half_away((v - whole) * power)
    if rest >= power:
        whole += 1
        rest -= power
    s = ('-' if negative else '') + f'{whole:,}'
    if n > 0:
        s += '.' + str(rest).zfill(n)
    return s

def unsigned_zero(s):
    if s.startswith('-') and all(c in '0.' for c in s[1:]):
        return s[1:]
    return s

def dynamic(s, n):
    if n > 0:
        for _ in range(n):
            if s.endswith('0'):
                s = s[:-1]
        if s.endswith('.'):
            s = s[:-1]
    return unsigned_zero(s)

out = []
for line in sys.stdin:
    xs, ys = line.split()
    x = float(xs)
    fields = []
    for n in range(5):
        q = text_round(x, n)
        g = grouped(x, n)
        fields += [plain(q), repr(float(q)), exact_fixed(x, n), g, unsigned_zero(g), dynamic(g, n)]
    a = text_round(x, 4)
    b = Decimal(0) if ys == 'None' else text_round(float(ys), 4)
    fields += [plain(Decimal(repr(x)).normalize())]
    fields += ['1' if c else '0' for c in (a > b, a >= b, a < b, a <= b)]
    y = x * 100
    fields += [plain(text_round(y, 2)) + '%', str(half_away(y))]
    whole = x == math.floor(x)
    fields += [str(int(x)) if whole else exact_fixed(x, 2)]
    out.append('\t'.join(fields))
print('\n'.join(out))
)PY";

double fromText(const std::string &text)
{
    // from_chars leaves the variable untouched when the text holds no number, so this start value
    // is then the answer.
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// A decimal text of `digits` with the point `places` digits from the end.
std::string decimalText(std::string digits, int places, bool negative)
{
    // Zeros in front guarantee at least one digit before the point: "5" with two places becomes
    // "005" and then "0.05".
    if (int(digits.size()) <= places)
        digits.insert(0, std::size_t(places + 1 - int(digits.size())), '0');
    if (places > 0)
        digits.insert(digits.size() - std::size_t(places), 1, '.');
    return (negative ? "-" : "") + digits;
}

// Seeded mix: decimal halves such as 2.675 whose binary value lies off the
// half, exact binary halves such as 0.125, short decimals, carries such as
// 9.99995, and plain random doubles from tiny (exponent texts) to 1e20.
std::vector<double> oracleValues()
{
    std::vector<double> values = {0.0,      -0.0,   2.675, 1.005,      -2.675,     0.125,   -0.125,
                                  1e-7,     1.5e-7, 0.995, 1234.5,     999999.995, 9.99995, 0.00005,
                                  -0.00005, 1e20,   1e-6,  0.49999999, 0.5,        -0.5};
    // The fixed seed gives the same list on each run of one build. The blocks below share this
    // generator, so an added or removed draw changes the values that follow it.
    std::mt19937_64 rng(20240611);
    auto below = [&](std::uint64_t n) { return rng() % n; };
    auto coin = [&] { return (rng() & 1) != 0; };
    for (int i = 0; i < 600; ++i) {
        const int places = int(below(5)) + 1;
        // The last digit is a 5 one place past `places`, which puts the decimal text exactly on a
        // rounding half: 2675 with two places gives 2.675.
        const std::string digits = std::to_string(below(100000000) * 10 + 5);
        values.push_back(fromText(decimalText(digits, places + 1, coin())));
    }
    for (int i = 0; i < 600; ++i) {
        const int places = int(below(7));
        values.push_back(fromText(decimalText(std::to_string(below(10000000000)), places, coin())));
    }
    for (int i = 0; i < 500; ++i) {
        // Dividing a whole number below 2^20 by a power of two up to 256 is exact, so ties such as
        // 1/8 = 0.125 are true halves in binary too.
        const double value = std::ldexp(double(below(1 << 20)), -int(below(8) + 1));
        values.push_back(coin() ? -value : value);
    }
    for (int i = 0; i < 300; ++i) {
        // 9.99995, 99.9995 and the like: rounding carries into the whole part.
        const int places = int(below(4)) + 1;
        std::string digits = std::to_string(below(9) + 1) + std::string(std::size_t(places), '9');
        values.push_back(fromText(decimalText(digits + "5", places + 1, coin())));
    }
    // The narrow range around zero rounds to zero at up to four places and so tests the sign of
    // zero; near 1e15 doubles are 0.125 apart, which leaves few fraction digits.
    const std::vector<std::pair<double, double>> ranges = {
        {-1e4, 1e4}, {-1, 1}, {-1e-5, 1e-5}, {-1e15, 1e15}};
    for (const auto &[low, high] : ranges) {
        std::uniform_real_distribution<double> uniform(low, high);
        for (int i = 0; i < 450; ++i)
            values.push_back(uniform(rng));
    }
    // Drawing the exponent evenly gives small and large magnitudes equal weight; drawing the value
    // itself up to 1e20 would give almost nothing but huge numbers.
    std::uniform_real_distribution<double> exponent(-8, 20);
    for (int i = 0; i < 300; ++i)
        values.push_back((coin() ? -1 : 1) * std::pow(10.0, exponent(rng)));
    return values;
}

// The right-hand side of a comparison: absent, the same value, a value a
// few hundred-thousandths away (on both sides of the fourth place), or another value.
std::optional<double> rightHandSide(std::mt19937_64 &rng, double x, double other)
{
    // Half a unit of the fourth place is 5e-5, so the offsets lie around it: from 1.0, adding 4e-5
    // still rounds to 1.0000, while 6e-5 rounds to 1.0001.
    static const double kOffsets[] = {0, 1e-5, -1e-5, 4e-5, -4e-5, 5e-5, -5e-5, 6e-5, 1e-4};
    switch (rng() % 4) {
    case 0:
        // The absent value is sent as "None", which the script compares as zero.
        return std::nullopt;
    case 1:
        return x + kOffsets[rng() % std::size(kOffsets)];
    case 2:
        return x;
    default:
        return other;
    }
}

QString doubleText(double value)
{
    return QString::fromStdString(roundTripText(value));
}

// Counts each comparison and each mismatch but prints just the first 25, since one systematic
// difference over more than 4,000 values would flood the output. The total is for the caller to
// assert on.
class Mismatches {
public:
    void check(const char *what, double x, int places, const QString &ours,
               const QByteArray &expected)
    {
        ++m_checks;
        if (ours.toUtf8() == expected)
            return;
        if (++m_count <= 25)
            ADD_FAILURE() << what << "(" << roundTripText(x) << ", " << places << "): ours \""
                          << ours.toStdString() << "\", oracle \"" << expected.toStdString()
                          << "\"";
    }
    // Numbers compare by value, so the oracle's "-0.0" equals our 0.
    void check(const char *what, double x, int places, double ours, const QByteArray &expected)
    {
        // Python writes 1.0 where our text is 1, so equal numbers are passed on as the same text.
        // When the values differ, Python's own text goes into the message.
        const double value = fromText(expected.toStdString());
        check(what, x, places, doubleText(ours),
              ours == value ? doubleText(ours).toUtf8() : expected);
    }
    int count() const { return m_count; }
    int checks() const { return m_checks; }

private:
    int m_count = 0;
    int m_checks = 0;
};

QString flag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// Works in two passes: the first writes the input and keeps each right-hand value, the second runs
// the C++ helpers on the same pairs and compares them with the answer line at the same index.
TEST(NumberOracleTest, AgreesWithPythonOverSeededDoubles)
{
    const std::vector<double> values = oracleValues();
    std::mt19937_64 rng(7);
    std::vector<std::optional<double>> rights;
    QByteArray input;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double x = values[i];
        // The stride picks a partner from elsewhere in the list: index 0 gets entry 13, and index
        // 1 gets 7932 % 4120 = 3812.
        rights.push_back(rightHandSide(rng, x, values[(i * 7919 + 13) % values.size()]));
        // The round-trip text lets Python read the very same double; fewer digits would test
        // another number.
        const std::string line = roundTripText(x) + '\t' +
                                 (rights.back() ? roundTripText(*rights.back()) : "None") + '\n';
        input += QByteArray::fromStdString(line);
    }
    const QList<QByteArray> lines = runPythonOracle(kScript, input);
    ASSERT_EQ(lines.size(), qsizetype(values.size()));

    Mismatches m;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double x = values[i];
        const std::optional<double> y = rights[i];
        const QList<QByteArray> f = lines[qsizetype(i)].split('\t');
        // Five precisions with six fields each, then eight fields for the value as a whole.
        // Stopping here keeps the indexes below in range.
        ASSERT_EQ(f.size(), 5 * 6 + 8);
        for (int n = 0; n < 5; ++n) {
            // The fields differ on purpose in what they round: for 2.675 at two places p[0] rounds
            // the decimal text to 2.68, while p[2] rounds the binary value, slightly below the
            // half, to 2.67.
            const QByteArray *p = f.constData() + n * 6;
            m.check("decimalTextRounding", x, n, NumberRules::decimalTextRounding(x, n), p[0]);
            m.check("toPrecision", x, n, NumberRounding::toPrecision(x, n), p[1]);
            m.check("standardFixed", x, n, NumberRules::standardFixed(x, n), p[2]);
            m.check("groupedFormatting", x, n, NumberRules::groupedFormatting(x, n), p[3]);
            m.check("toDecimal", x, n, NumberDisplay::toDecimal(x, n), p[4]);
            m.check("toDecimal dynamic", x, n, NumberDisplay::toDecimal(x, n, true), p[5]);
            if (n == 2) {
                m.check("toMoney", x, n, NumberRounding::toMoney(x), p[1]);
                m.check("toPrecisionStr", x, n, NumberRounding::toPrecisionStr(x), p[0]);
                m.check("DoubleDisplay.toPrecisionString", x, n,
                        DoubleDisplay::toPrecisionString(x), p[0]);
                // This percent text adds the sign without scaling, so 0.125 gives 0.13%;
                // DoubleDisplay::toPercentString further down multiplies by 100 first and gives
                // 12.50%.
                m.check("toPercentString", x, n, NumberDisplay::toPercentString(x), p[0] + '%');
                // The dollar sign stands before the minus: -1234.5 gives $-1,234.50.
                m.check("toMoneyString", x, n, NumberDisplay::toMoneyString(x), '$' + p[4]);
                m.check("toQuantityString", x, n, NumberDisplay::toQuantityString(x), p[5]);
            }
            if (n == 4) {
                m.check("toPrice", x, n, NumberRounding::toPrice(x), p[1]);
                m.check("NumberDisplay.toPrecisionString", x, n,
                        NumberDisplay::toPrecisionString(x), p[0]);
            }
        }
        const QByteArray *p = f.constData() + 30;
        const Decimal exact = BrannixNum::toDigitDecimal(x);
        // Compared by value: an equal number passes whatever way its text is written, and an
        // unequal one shows its own text in the message.
        m.check("toDigitDecimal", x, 0,
                exact == Decimal::parse(QString::fromUtf8(p[0])) ? QString::fromUtf8(p[0])
                                                                 : exact.toString(),
                p[0]);
        m.check("greaterThan", x, 4, flag(NumberCompare::greaterThan(x, y)), p[1]);
        m.check("greaterThanOrEqualTo", x, 4, flag(NumberCompare::greaterThanOrEqualTo(x, y)),
                p[2]);
        m.check("lessThan", x, 4, flag(NumberCompare::lessThan(x, y)), p[3]);
        m.check("lessThanOrEqualTo", x, 4, flag(NumberCompare::lessThanOrEqualTo(x, y)), p[4]);
        m.check("DoubleDisplay.toPercentString", x, 2, DoubleDisplay::toPercentString(x), p[5]);
        // Python integers have no upper bound, so values near the signed 64-bit limit of about
        // 9.22e18 are left out; 1e20 skips this check.
        if (std::fabs(x * 100) < 9e18)
            m.check("toPercentInt", x, 0, QString::number(DoubleDisplay::toPercentInt(x)), p[6]);
        m.check("toRealPrecisionString", x, 2, NumberDisplay::toRealPrecisionString(x), p[7]);
    }
    EXPECT_EQ(m.count(), 0) << "of " << m.checks() << " checks";
}

} // namespace
