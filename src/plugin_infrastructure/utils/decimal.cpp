#include "decimal.h"

#include "common/pos_error.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using UInt128 = unsigned __int128;

// 10^0 up to 10^(N - 1).
template<typename T, std::size_t N> constexpr std::array<T, N> makePowers()
{
    std::array<T, N> powers{};
    powers[0] = 1;
    for (std::size_t i = 1; i < N; ++i)
        powers[i] = powers[i - 1] * 10;
    return powers;
}

constexpr std::array<Int128, 39> kPow10 = makePowers<Int128, 39>();
constexpr std::array<std::uint64_t, 20> kPow10u64 = makePowers<std::uint64_t, 20>();
constexpr Int128 kMaxMantissa = Decimal::kMaxMantissa;
static_assert(kMaxMantissa == kPow10[Decimal::kMaxDigits] - 1);

// At i, the largest value that times 10^i stays at most `limit`.
template<typename T> constexpr std::array<T, 39> limitsBeforePowers(T limit)
{
    std::array<T, 39> limits{};
    for (std::size_t i = 0; i < limits.size(); ++i)
        limits[i] = limit / T(kPow10[i]);
    return limits;
}

// The largest magnitude that stays in range times 10^i.
constexpr std::array<Int128, 39> kScaleUpLimit = limitsBeforePowers(kMaxMantissa);

// The powers of ten a double holds exactly.
constexpr std::array<double, 23> kExactPow10 = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

std::string int128Digits(UInt128 value)
{
    char buf[40];
    char *end = buf + sizeof buf;
    char *p = end;
    do {
        *--p = char('0' + int(value % 10));
        value /= 10;
    } while (value != 0);
    return std::string(p, end);
}

UInt128 magnitude(Int128 value)
{
    return value < 0 ? UInt128(0) - UInt128(value) : UInt128(value);
}

// A quotient of two integers that doubles hold exactly is correctly rounded
// by one division, so the exact path is needed only beyond that.
constexpr UInt128 s_exactDoubleLimit = UInt128(1) << 53;

std::optional<double> exactQuotient(UInt128 numerator, int numeratorScale, UInt128 denominator,
                                    int denominatorScale, bool negative)
{
    static constexpr int s_maxPow10 = 15;
    if (numeratorScale > s_maxPow10 || denominatorScale > s_maxPow10 ||
        numerator > s_exactDoubleLimit || denominator > s_exactDoubleLimit || denominator == 0)
        return std::nullopt;
    if (numerator == 0)
        return 0.0;
    // Below 2^53 each, times at most 10^15: one 64-bit product each.
    numerator = UInt128(std::uint64_t(numerator)) * kPow10u64[std::size_t(numeratorScale)];
    denominator = UInt128(std::uint64_t(denominator)) * kPow10u64[std::size_t(denominatorScale)];
    if (numerator > s_exactDoubleLimit || denominator > s_exactDoubleLimit)
        return std::nullopt;
    const double quotient = double(quint64(numerator)) / double(quint64(denominator));
    return negative ? -quotient : quotient;
}

std::string plainText(Int128 mantissa, int scale)
{
    std::string digits = int128Digits(magnitude(mantissa));
    if (scale > 0) {
        if (int(digits.size()) <= scale)
            digits.insert(0, std::size_t(scale + 1 - int(digits.size())), '0');
        digits.insert(digits.size() - std::size_t(scale), 1, '.');
    }
    if (mantissa < 0)
        digits.insert(0, 1, '-');
    return digits;
}

[[noreturn]] void throwRange(const std::string &what)
{
    throw PosError(QStringLiteral("%1 is outside the decimal range of %2 digits")
                       .arg(QString::fromStdString(what))
                       .arg(Decimal::kMaxDigits));
}

[[noreturn]] void throwFormat(std::string_view text)
{
    throw PosError(QStringLiteral("%1 is not a valid format")
                       .arg(QString::fromUtf8(text.data(), qsizetype(text.size()))));
}

bool inRange(Int128 value)
{
    return value >= -kMaxMantissa && value <= kMaxMantissa;
}

// value × 10^exponent, or false when that leaves the range.
[[gnu::always_inline]] inline bool scaleUp(Int128 value, int exponent, Int128 &result)
{
    if (value == 0) {
        result = 0;
        return true;
    }
    if (exponent > Decimal::kMaxDigits)
        return false;
    // In range exactly when the magnitude is at most the largest mantissa's
    // share of that power: one comparison instead of a checked product.
    const Int128 limit = kScaleUpLimit[std::size_t(exponent)];
    if (value > limit || value < -limit)
        return false;
    result = value * kPow10[std::size_t(exponent)];
    return true;
}

// An unsigned integer of any size, just enough for an exact quotient.
class BigUInt {
public:
    explicit BigUInt(UInt128 value)
    {
        while (value != 0) {
            m_limbs.push_back(std::uint32_t(value));
            value >>= 32;
        }
    }

    bool isZero() const { return m_limbs.empty(); }

    int bitLength() const
    {
        if (m_limbs.empty())
            return 0;
        return int(m_limbs.size() - 1) * 32 + (32 - __builtin_clz(m_limbs.back()));
    }

    void multiply(std::uint32_t factor)
    {
        std::uint64_t carry = 0;
        for (auto &limb : m_limbs) {
            const std::uint64_t product = std::uint64_t(limb) * factor + carry;
            limb = std::uint32_t(product);
            carry = product >> 32;
        }
        if (carry != 0)
            m_limbs.push_back(std::uint32_t(carry));
    }

    void multiplyPow10(int exponent)
    {
        for (; exponent >= 9; exponent -= 9)
            multiply(1000000000u);
        for (; exponent > 0; --exponent)
            multiply(10u);
    }

    void shiftLeft(int bits)
    {
        if (m_limbs.empty() || bits == 0)
            return;
        const std::size_t words = std::size_t(bits / 32);
        const int rest = bits % 32;
        m_limbs.insert(m_limbs.begin(), words, 0u);
        if (rest != 0) {
            std::uint32_t carry = 0;
            for (std::size_t i = words; i < m_limbs.size(); ++i) {
                const std::uint32_t limb = m_limbs[i];
                m_limbs[i] = (limb << rest) | carry;
                carry = limb >> (32 - rest);
            }
            if (carry != 0)
                m_limbs.push_back(carry);
        }
    }

    int compare(const BigUInt &other) const
    {
        if (m_limbs.size() != other.m_limbs.size())
            return m_limbs.size() < other.m_limbs.size() ? -1 : 1;
        for (std::size_t i = m_limbs.size(); i-- > 0;) {
            if (m_limbs[i] != other.m_limbs[i])
                return m_limbs[i] < other.m_limbs[i] ? -1 : 1;
        }
        return 0;
    }

    // Requires *this >= other.
    void subtract(const BigUInt &other)
    {
        std::int64_t borrow = 0;
        for (std::size_t i = 0; i < m_limbs.size(); ++i) {
            std::int64_t d = std::int64_t(m_limbs[i]) - borrow -
                             (i < other.m_limbs.size() ? std::int64_t(other.m_limbs[i]) : 0);
            borrow = d < 0 ? 1 : 0;
            if (d < 0)
                d += std::int64_t(1) << 32;
            m_limbs[i] = std::uint32_t(d);
        }
        while (!m_limbs.empty() && m_limbs.back() == 0)
            m_limbs.pop_back();
    }

private:
    std::vector<std::uint32_t> m_limbs; // least significant first
};

// numerator ÷ denominator as the nearest double (ties to even, subnormals
// rounded once); a quotient beyond the double range throws.
// The 58-bit integer quotient of numerator × 2^shift by the denominator,
// with whether anything was left, rounded once to a double.
double roundedQuotient(std::uint64_t quotient, bool sticky, int shift, bool negative)
{
    const int length = 64 - __builtin_clzll(quotient);
    const int exponent = length - 1 - shift; // value lies in [2^exponent, 2^(exponent + 1))
    int precision = 53;
    if (exponent < -1022)
        precision = 53 - (-1022 - exponent);
    double result = 0.0; // below half of the smallest subnormal
    if (precision >= 0) {
        const int drop = length - precision;
        std::uint64_t top = quotient >> drop;
        const std::uint64_t rest = quotient & ((std::uint64_t(1) << drop) - 1);
        const std::uint64_t half = std::uint64_t(1) << (drop - 1);
        if (rest > half || (rest == half && (sticky || (top & 1) != 0)))
            ++top;
        result = std::ldexp(double(top), drop - shift);
    }
    if (std::isinf(result))
        throw PosError(QStringLiteral("decimal quotient is outside the range of a double"));
    return negative ? -result : result;
}

int bitLength128(UInt128 value)
{
    const auto high = std::uint64_t(value >> 64);
    if (high != 0)
        return 128 - __builtin_clzll(high);
    const auto low = std::uint64_t(value);
    return low == 0 ? 0 : 64 - __builtin_clzll(low);
}

// As nearestDouble, when both sides, scaled for the quotient, still fit in
// 128 bits (the usual amounts, also those with 17 digits): no allocation.
std::optional<double> nearestDouble128(UInt128 numerator, UInt128 denominator, bool negative)
{
    if (numerator == 0)
        return 0.0;
    const int shift = 56 - (bitLength128(numerator) - bitLength128(denominator));
    if (shift > 0) {
        if (bitLength128(numerator) + shift > 127)
            return std::nullopt;
        numerator <<= shift;
    } else if (shift < 0) {
        if (bitLength128(denominator) - shift > 127)
            return std::nullopt;
        denominator <<= -shift;
    }
    const UInt128 quotient = numerator / denominator;
    return roundedQuotient(std::uint64_t(quotient), numerator % denominator != 0, shift, negative);
}

// The largest value that times 10^i stays within 2^123.
constexpr std::array<UInt128, 39> kScaledLimits = limitsBeforePowers(UInt128(1) << 123);

// |mantissa| × 10^places, or nothing when a step of ten would start beyond
// 2^123 (so nothing beyond 2^127).
std::optional<UInt128> scaledMagnitude(UInt128 value, int places)
{
    if (value == 0 || places == 0)
        return value;
    // Each step multiplies what is at most 2^123; the last step's start is
    // the largest.
    if (places > Decimal::kMaxDigits || value > kScaledLimits[std::size_t(places - 1)])
        return std::nullopt;
    return value * UInt128(kPow10[std::size_t(places)]);
}

double nearestDouble(BigUInt numerator, BigUInt denominator, bool negative)
{
    if (numerator.isZero())
        return 0.0;
    // Scale so that the integer quotient has 56 or 57 bits.
    const int shift = 56 - (numerator.bitLength() - denominator.bitLength());
    if (shift > 0)
        numerator.shiftLeft(shift);
    else
        denominator.shiftLeft(-shift);
    std::uint64_t quotient = 0;
    for (int bit = 57; bit >= 0; --bit) {
        BigUInt part = denominator;
        part.shiftLeft(bit);
        if (numerator.compare(part) >= 0) {
            numerator.subtract(part);
            quotient |= std::uint64_t(1) << bit;
        }
    }
    return roundedQuotient(quotient, !numerator.isZero(), shift, negative);
}

// The shortest round-trip digits of a finite double and the position of its
// point: value = 0.digits × 10^point.
struct ShortestDigits {
    bool negative = false;
    std::string digits;
    int point = 0;
};

ShortestDigits shortestDigits(double value)
{
    char buf[64];
    const auto [end, ec] =
        std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    const std::string_view text(buf, std::size_t(end - buf));
    ShortestDigits result;
    std::size_t i = 0;
    if (text[0] == '-') {
        result.negative = true;
        ++i;
    }
    const std::size_t e = text.find('e');
    for (; i < e; ++i) {
        if (text[i] != '.')
            result.digits.push_back(text[i]);
    }
    int exponent = 0;
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(),
                    exponent);
    result.point = exponent + 1;
    return result;
}

std::string shortestText(double value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-Infinity" : "Infinity";
    const ShortestDigits s = shortestDigits(value);
    const int k = int(s.digits.size());
    const int n = s.point;
    std::string text = s.negative ? "-" : "";
    if (value == 0.0) {
        text += "0.0";
    } else if (k <= n && n <= 21) {
        text += s.digits + std::string(std::size_t(n - k), '0') + ".0";
    } else if (0 < n && n <= 21) {
        text += s.digits.substr(0, std::size_t(n)) + '.' + s.digits.substr(std::size_t(n));
    } else if (-6 < n && n <= 0) {
        text += "0." + std::string(std::size_t(-n), '0') + s.digits;
    } else {
        text += s.digits.substr(0, 1);
        if (k > 1)
            text += '.' + s.digits.substr(1);
        text += n - 1 < 0 ? "e-" : "e+";
        text += std::to_string(std::abs(n - 1));
    }
    return text;
}

Decimal parseText(std::string_view text)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    Int128 mantissa = 0;
    int digits = 0;   // significant digits taken into the mantissa
    int decimals = 0; // digits after the point
    int seen = 0;     // digits of any kind
    bool overflow = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9')
            break;
        ++seen;
        if (point)
            ++decimals;
        if (mantissa == 0 && c == '0')
            continue;
        if (++digits > Decimal::kMaxDigits)
            overflow = true;
        else
            mantissa = mantissa * 10 + (c - '0');
    }
    if (seen == 0)
        throwFormat(text);
    long long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            ++i;
        }
        const std::size_t start = i;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            if (exponent < 100000)
                exponent = exponent * 10 + (text[i] - '0');
        }
        if (i == start)
            throwFormat(text);
        if (negativeExponent)
            exponent = -exponent;
    }
    if (i != text.size())
        throwFormat(text);
    if (overflow)
        throwRange(std::string(text));
    if (negative)
        mantissa = -mantissa;
    const long long scale = decimals - exponent;
    if (scale > Decimal::kMaxScale) {
        if (mantissa == 0)
            return Decimal::fromMantissa(0, Decimal::kMaxScale);
        throwRange(std::string(text));
    }
    if (scale < 0) {
        Int128 scaled = 0;
        if (!scaleUp(mantissa, int(std::min<long long>(-scale, 1000)), scaled))
            throwRange(std::string(text));
        return Decimal::fromMantissa(scaled, 0);
    }
    return Decimal::fromMantissa(mantissa, int(scale));
}

// Both mantissas at the larger scale; fails when one of them leaves the range.
// Inlined: sums and comparisons of amounts call it at every step.
[[gnu::always_inline]] inline int alignScales(const Decimal &a, const Decimal &b, Int128 &ma,
                                              Int128 &mb)
{
    // Sums of amounts mostly share their scale: nothing to multiply then.
    if (a.scale() == b.scale()) {
        ma = a.mantissa();
        mb = b.mantissa();
        return a.scale();
    }
    const int scale = std::max(a.scale(), b.scale());
    if (!scaleUp(a.mantissa(), scale - a.scale(), ma) ||
        !scaleUp(b.mantissa(), scale - b.scale(), mb))
        return -1;
    return scale;
}

[[noreturn]] void throwOperation(const Decimal &a, const char *op, const Decimal &b)
{
    throwRange(plainText(a.mantissa(), a.scale()) + ' ' + op + ' ' +
               plainText(b.mantissa(), b.scale()));
}

// The shortest round-trip digits of a double, without their text: digits
// (no trailing zero), how many there are, and the power of ten of the first.
struct ShortDigits {
    std::uint64_t digits = 0;
    int count = 0;
    int exponent = 0;
};

// The same digits as to_chars writes, by exact integer arithmetic, for the
// magnitudes amounts and their shares take: 2^-13 up to 2^53. Writing the
// text and reading it back cost more than three times as much, and shares
// of promotions are read this way thousands of times per scan.
std::optional<ShortDigits> exactShortestDigits(double size)
{
    const auto bits = std::bit_cast<std::uint64_t>(size);
    const int biased = int((bits >> 52) & 0x7ff);
    const std::uint64_t fraction = bits & ((std::uint64_t(1) << 52) - 1);
    // size = m × 2^e, with 2^52 <= m < 2^53.
    const int e = biased - 1075;
    const int binaryPoint = e + 52;
    if (biased == 0 || binaryPoint < -13 || e > 0)
        return std::nullopt;
    // floor(binaryPoint × log10 2): size × 10^p then lies in [10^17, 10^19),
    // where the interval that reads back as size holds at least eight
    // integers and the largest fits 64 bits.
    const int p = 17 - ((binaryPoint * 78913) >> 18);
    const UInt128 scale = UInt128(kPow10[std::size_t(p)]);
    const std::uint64_t m = fraction | (std::uint64_t(1) << 52);
    // In quarters of 2^e: the neighbours of size lie 4 below and 4 above,
    // or 2 below at a power of two. Halfway to a neighbour still reads back
    // as size when m is even (ties go to even).
    const int shift = 2 - e;
    const UInt128 mask = (UInt128(1) << shift) - 1;
    const bool even = (m & 1) == 0;
    const std::uint64_t below = fraction == 0 && biased > 1 ? 1 : 2;
    const UInt128 exactScaled = UInt128(4 * m) * scale;
    const UInt128 lowScaled = exactScaled - (below == 1 ? scale : scale << 1);
    const UInt128 highScaled = exactScaled + (scale << 1);
    UInt128 low = lowScaled >> shift;
    if ((lowScaled & mask) != 0 || !even)
        ++low;
    UInt128 high = highScaled >> shift;
    if ((highScaled & mask) == 0 && !even)
        --high;
    if (high > std::numeric_limits<std::uint64_t>::max() || low > high)
        return std::nullopt;
    // Fewest digits: drop the last one while a multiple of ten stays inside.
    // A quotient's share keeps 16 or 17 digits, so this stops after a step
    // or two.
    std::uint64_t first = std::uint64_t(low);
    std::uint64_t last = std::uint64_t(high);
    int dropped = 0;
    while (true) {
        const std::uint64_t up = (first + 9) / 10;
        const std::uint64_t down = last / 10;
        if (up > down)
            break;
        first = up;
        last = down;
        ++dropped;
    }
    // Of those, the one nearest to size; an exact half goes to even.
    const auto whole = std::uint64_t(exactScaled >> shift);
    const UInt128 rest = exactScaled & mask;
    const std::uint64_t step = kPow10u64[std::size_t(dropped)];
    std::uint64_t digits = whole / step;
    const std::uint64_t left = whole - digits * step;
    bool roundUp = false;
    if (dropped == 0) {
        const UInt128 half = UInt128(1) << (shift - 1);
        roundUp = rest > half || (rest == half && (digits & 1));
    } else {
        const std::uint64_t half = step / 2;
        roundUp = left > half || (left == half && (rest != 0 || (digits & 1)));
    }
    digits += roundUp ? 1 : 0;
    digits = std::clamp(digits, first, last);
    ShortDigits result;
    result.digits = digits;
    // The digits' count from their bit length: a guess that is exact or one too many.
    const int guess = (std::bit_width(digits) * 1233) >> 12;
    result.count = guess + (digits >= kPow10u64[std::size_t(guess)] ? 1 : 0);
    result.exponent = result.count - 1 + dropped - p;
    return result;
}

// The shortest text's value for the plain forms of shortestText (no
// exponent), read from the digits without building the text; the same
// mantissa and scale as parsing that text.
std::optional<Decimal> fromShortestDigits(double value)
{
    if (!std::isfinite(value) || value == 0.0)
        return std::nullopt;
    const bool negative = value < 0;
    std::optional<ShortDigits> shortest = exactShortestDigits(std::fabs(value));
    if (!shortest) {
        char buf[64];
        const auto [end, ec] =
            std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
        if (ec != std::errc())
            return std::nullopt;
        const char *p = buf + (negative ? 1 : 0);
        // At most 17 digits: they fit 64 bits.
        ShortDigits read;
        for (; p < end && *p != 'e'; ++p) {
            if (*p != '.') {
                read.digits = read.digits * 10 + std::uint64_t(*p - '0');
                ++read.count;
            }
        }
        if (p == end)
            return std::nullopt;
        ++p;
        if (p < end && *p == '+')
            ++p;
        std::from_chars(p, end, read.exponent);
        shortest = read;
    }
    const int count = shortest->count;
    const int point = shortest->exponent + 1;
    Int128 digits = Int128(shortest->digits);
    if (negative)
        digits = -digits;
    if (count <= point && point <= 21) // whole: digits, zeros, ".0"
        return Decimal::fromMantissa(digits * kPow10[std::size_t(point - count + 1)], 1);
    if (-6 < point && point <= 21)
        return Decimal::fromMantissa(digits, count - point);
    return std::nullopt;
}

} // namespace

QString numberText(double value)
{
    return QString::fromLatin1(shortestText(value));
}

Decimal::Decimal(qint64 mantissa, int scale)
{
    *this = fromMantissa(mantissa, scale);
}

// Out of line, so that making a decimal stays a few instructions.
void Decimal::throwOutOfRange(Int128 mantissa, int scale)
{
    if (!inRange(mantissa))
        throwRange(mantissa < 0 ? "-" + int128Digits(magnitude(mantissa))
                                : int128Digits(magnitude(mantissa)));
    throw PosError(QStringLiteral("decimal scale %1 is outside 0 to %2").arg(scale).arg(kMaxScale));
}

Decimal Decimal::parse(QStringView text)
{
    return parseText(text.toString().toStdString());
}

Decimal Decimal::fromDouble(double value)
{
    // Money and most prices have at most two decimals: found by scaling,
    // more cheaply than by digits. A decimal of at most 15 significant digits
    // is the only one of its length that reads as its double, so the first
    // scale whose whole number reads back is the shortest text's; that text
    // writes a whole number with ".0". Anything else, a quotient's 17 digits
    // above all, is read by its shortest digits.
    if (value == 0.0)
        return fromMantissa(0, 1);
    const double size = std::fabs(value);
    // Below 10^12 a whole number or one decimal reads back at two decimals
    // as well, so one test at two turns away a quotient's digits.
    const bool fewDecimals =
        size >= 1e-2 && size < 1e15 &&
        (size >= 1e12 || std::rint(value * kExactPow10[2]) / kExactPow10[2] == value);
    if (fewDecimals) {
        for (int scale = 0; scale <= 2; ++scale) {
            const double scaled = value * kExactPow10[std::size_t(scale)];
            if (std::fabs(scaled) >= 1e15)
                break;
            // rint rounds as nearbyint does, without saving the
            // floating-point environment at every call.
            const double whole = std::rint(scaled);
            if (whole / kExactPow10[std::size_t(scale)] == value) {
                const auto mantissa = Int128(static_cast<long long>(whole));
                return scale == 0 ? fromMantissa(mantissa * 10, 1) : fromMantissa(mantissa, scale);
            }
        }
    }
    if (const std::optional<Decimal> plain = fromShortestDigits(value))
        return *plain;
    return parseText(shortestText(value));
}

Decimal Decimal::operator-() const
{
    return fromMantissa(-m_mantissa, m_scale);
}

Decimal operator+(const Decimal &a, const Decimal &b)
{
    Int128 ma = 0;
    Int128 mb = 0;
    Int128 sum = 0;
    const int scale = alignScales(a, b, ma, mb);
    if (scale < 0 || __builtin_add_overflow(ma, mb, &sum) || !inRange(sum))
        throwOperation(a, "+", b);
    return Decimal::fromMantissa(sum, scale);
}

Decimal operator-(const Decimal &a, const Decimal &b)
{
    Int128 ma = 0;
    Int128 mb = 0;
    Int128 difference = 0;
    const int scale = alignScales(a, b, ma, mb);
    if (scale < 0 || __builtin_sub_overflow(ma, mb, &difference) || !inRange(difference))
        throwOperation(a, "-", b);
    return Decimal::fromMantissa(difference, scale);
}

Decimal operator*(const Decimal &a, const Decimal &b)
{
    Int128 product = 0;
    const int scale = a.scale() + b.scale();
    if (__builtin_mul_overflow(a.mantissa(), b.mantissa(), &product) || !inRange(product) ||
        scale > Decimal::kMaxScale)
        throwOperation(a, "×", b);
    return Decimal::fromMantissa(product, scale);
}

double operator/(const Decimal &a, const Decimal &b)
{
    if (b.isZero())
        throw PosError(QStringLiteral("decimal division by zero"));
    const bool negative = (a.sign() < 0) != (b.sign() < 0);
    if (const auto fast = exactQuotient(magnitude(a.mantissa()), b.scale(), magnitude(b.mantissa()),
                                        a.scale(), negative))
        return *fast;
    // Beyond what a double holds exactly, 128 bits still spare the big numbers.
    const std::optional<UInt128> top = scaledMagnitude(magnitude(a.mantissa()), b.scale());
    const std::optional<UInt128> bottom = scaledMagnitude(magnitude(b.mantissa()), a.scale());
    if (top && bottom) {
        if (const std::optional<double> quick = nearestDouble128(*top, *bottom, negative))
            return *quick;
    }
    BigUInt numerator(magnitude(a.mantissa()));
    BigUInt denominator(magnitude(b.mantissa()));
    numerator.multiplyPow10(b.scale());
    denominator.multiplyPow10(a.scale());
    return nearestDouble(std::move(numerator), std::move(denominator),
                         negative);
}

Decimal Decimal::truncatedQuotient(const Decimal &divisor) const
{
    if (divisor.isZero())
        throw PosError(QStringLiteral("decimal division by zero"));
    Int128 ma = 0;
    Int128 mb = 0;
    if (alignScales(*this, divisor, ma, mb) < 0)
        throwOperation(*this, "÷", divisor);
    // Both at one scale, so the quotient of the mantissas is the whole one;
    // C++ cuts integer quotients towards zero.
    return Decimal::fromMantissa(ma / mb, 0);
}

Decimal Decimal::roundedQuotient(const Decimal &divisor, int places) const
{
    if (divisor.isZero())
        throw PosError(QStringLiteral("decimal division by zero"));
    if (places < 0 || places > kMaxScale)
        throw PosError(QStringLiteral("cannot round to %1 decimal places").arg(places));
    // quotient × 10^places = a × 10^(divisor's scale + places − this scale) / b;
    // only the net power of ten is applied, which keeps usual amounts in 128 bits.
    const int exponent = divisor.scale() + places - m_scale;
    const int shift = exponent < 0 ? -exponent : exponent;
    UInt128 numerator = magnitude(m_mantissa);
    UInt128 denominator = magnitude(divisor.mantissa());
    constexpr UInt128 limit = UInt128(1) << 125;
    bool fits = shift <= kMaxDigits;
    for (int i = 0; fits && i < shift; ++i) {
        UInt128 &side = exponent > 0 ? numerator : denominator;
        fits = side <= limit / 10;
        side *= 10;
    }
    if (!fits || denominator > limit)
        return Decimal::fromDouble(*this / divisor).rounded(places);
    UInt128 quotient = numerator / denominator;
    if ((numerator % denominator) * 2 >= denominator)
        ++quotient;
    const bool negative = (sign() < 0) != (divisor.sign() < 0);
    const Int128 signedQuotient = negative ? -Int128(quotient) : Int128(quotient);
    return fromMantissa(signedQuotient, places);
}

Decimal Decimal::remainder(const Decimal &divisor) const
{
    return *this - truncatedQuotient(divisor) * divisor;
}

std::strong_ordering operator<=>(const Decimal &a, const Decimal &b)
{
    if (a.sign() != b.sign())
        return a.sign() <=> b.sign();
    Int128 ma = 0;
    Int128 mb = 0;
    if (alignScales(a, b, ma, mb) >= 0)
        return ma <=> mb;
    // The side that cannot be raised to the other's scale is the larger
    // in magnitude: its mantissa alone would exceed 38 digits there.
    Int128 unused = 0;
    const bool aLarger = a.scale() < b.scale()
                             ? !scaleUp(a.mantissa(), b.scale() - a.scale(), unused)
                             : scaleUp(b.mantissa(), a.scale() - b.scale(), unused);
    const bool larger = a.sign() > 0 ? aLarger : !aLarger;
    return larger ? std::strong_ordering::greater : std::strong_ordering::less;
}

Decimal Decimal::rounded(int places) const
{
    if (places < 0 || places > kMaxScale)
        throw PosError(QStringLiteral("cannot round to %1 decimal places").arg(places));
    if (places >= m_scale) {
        Int128 scaled = 0;
        if (!scaleUp(m_mantissa, places - m_scale, scaled))
            throwRange(plainText(m_mantissa, m_scale) + " at " + std::to_string(places) +
                       " places");
        return fromMantissa(scaled, places);
    }
    const int drop = m_scale - places;
    // A mantissa of at most 38 digits is below half of 10^39.
    if (drop > kMaxDigits)
        return fromMantissa(0, places);
    const Int128 divisor = kPow10[drop];
    // Prices and quantities fit 64 bits, whose division is many times
    // quicker than the 128-bit one; the rounding is the same.
    if (drop <= 18 && m_mantissa >= -Int128(std::numeric_limits<qint64>::max()) &&
        m_mantissa <= Int128(std::numeric_limits<qint64>::max())) {
        const auto mantissa = qint64(m_mantissa);
        const auto small = qint64(divisor);
        qint64 quotient = mantissa / small;
        const qint64 rest = mantissa % small;
        if ((rest < 0 ? -rest : rest) >= small - (rest < 0 ? -rest : rest))
            quotient += mantissa < 0 ? -1 : 1;
        return fromMantissa(quotient, places);
    }
    Int128 quotient = m_mantissa / divisor;
    const UInt128 rest = magnitude(m_mantissa % divisor);
    if (rest * 2 >= UInt128(divisor))
        quotient += m_mantissa < 0 ? -1 : 1;
    return fromMantissa(quotient, places);
}

QString Decimal::toString() const
{
    return QString::fromLatin1(plainText(m_mantissa, m_scale));
}

qint64 Decimal::toMinorUnits(int places) const
{
    const Int128 units = rounded(places).mantissa();
    if (units < Int128(std::numeric_limits<qint64>::min()) ||
        units > Int128(std::numeric_limits<qint64>::max()))
        throw PosError(
            QStringLiteral("%1 is outside the range of whole minor units").arg(toString()));
    return qint64(units);
}

qint64 Decimal::toMinorUnitsCutOff(double value, int places)
{
    const double scaled = std::floor(std::abs(value) * std::pow(10.0, places) + 1e-6);
    if (!std::isfinite(scaled) || scaled >= 9.2e18)
        throw PosError(QStringLiteral("%1 is outside the range of whole minor units").arg(value));
    const qint64 units = qint64(scaled);
    return value < 0 ? -units : units;
}

double Decimal::toDouble() const
{
    if (const auto fast = exactQuotient(magnitude(m_mantissa), 0, 1, m_scale, m_mantissa < 0))
        return *fast;
    // Beyond what a double holds exactly, 128 bits still spare the big numbers.
    if (const std::optional<UInt128> power = scaledMagnitude(1, m_scale)) {
        if (const std::optional<double> quick =
                nearestDouble128(magnitude(m_mantissa), *power, m_mantissa < 0))
            return *quick;
    }
    BigUInt numerator(magnitude(m_mantissa));
    BigUInt denominator(1);
    denominator.multiplyPow10(m_scale);
    return nearestDouble(std::move(numerator), std::move(denominator), m_mantissa < 0);
}
