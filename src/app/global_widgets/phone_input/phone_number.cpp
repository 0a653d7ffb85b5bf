/*
 * Loads the country table once from a bundled CSV file and answers questions about numbers against
 * it. Parsing splits a complete number into country, code and rest; the length functions hold a
 * national number to its country's bounds; storedMobile() reduces typed text to the form that is
 * stored. Apart from the cached table no state is kept, and the table's row order matters, because
 * lookups return the first match.
 */
#include "phone_number.h"

#include "assets/app_assets.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

namespace {

// Lengths of the national number where the screens offer the country; the
// others keep the plan's general bounds.
struct KnownLengths {
    const char *isoCode;
    int minLength;
    int maxLength;
};
constexpr KnownLengths kLengths[] = {
    {"AU", 9, 9}, {"BD", 10, 10}, {"CN", 11, 12}, {"JP", 10, 10}, {"NZ", 10, 10}, {"SG", 8, 8},
};

QList<PhoneCountry> loadCountries()
{
    AppAssets::init();
    QList<PhoneCountry> list;
    QFile file(QStringLiteral(":/assets/files/phone/countries.csv"));
    // A file that cannot be opened yields an empty table, which countries() then caches for the
    // rest of the run, so lookups find nothing.
    if (!file.open(QIODevice::ReadOnly))
        return list;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList parts = line.split(QLatin1Char(','));
        // Fields are split at each comma without quoting, so a name containing one makes four
        // parts and its row is skipped.
        if (parts.size() != 3)
            continue;
        PhoneCountry country{parts[0], parts[1], parts[2]};
        for (const KnownLengths &known : kLengths) {
            if (country.isoCode == QLatin1String(known.isoCode)) {
                country.minLength = known.minLength;
                country.maxLength = known.maxLength;
            }
        }
        list.append(country);
    }
    return list;
}

// isDigit() also accepts the digits of other scripts, hence the extra ASCII bound. Empty text
// counts as digits, so callers test for it first.
bool digitsOnly(QStringView text)
{
    for (const QChar c : text)
        if (!c.isDigit() || c.unicode() > 0x7f)
            return false;
    return true;
}

} // namespace

namespace PhoneNumbers {

const QList<PhoneCountry> &countries()
{
    static const QList<PhoneCountry> table = loadCountries();
    return table;
}

QList<PhoneCountry> countriesOf(const QStringList &isoCodes)
{
    QList<PhoneCountry> chosen;
    for (const PhoneCountry &country : countries())
        if (isoCodes.contains(country.isoCode))
            chosen.append(country);
    return chosen;
}

std::optional<PhoneCountry> countryOf(const QString &isoCode)
{
    for (const PhoneCountry &country : countries())
        if (country.isoCode == isoCode)
            return country;
    return std::nullopt;
}

std::optional<PhoneValue> parse(const QString &complete)
{
    QStringView digits(complete);
    if (digits.startsWith(QLatin1Char('+')))
        digits = digits.mid(1);
    if (digits.isEmpty() || !digitsOnly(digits))
        return std::nullopt;
    for (const PhoneCountry &country : countries()) {
        if (digits.startsWith(country.dialCode))
            return PhoneValue{country.isoCode, QLatin1Char('+') + country.dialCode,
                              digits.mid(country.dialCode.size()).toString()};
    }
    return std::nullopt;
}

std::optional<PhoneValue> parseStored(const QString &region, const QString &mobile)
{
    if (region.isEmpty() || mobile.isEmpty())
        return std::nullopt;
    return parse(region + mobile);
}

int maxLengthOf(const PhoneCountry &country, bool zeroRule)
{
    if (zeroRule && country.isoCode == QLatin1String("AU"))
        return 10;
    return country.maxLength;
}

bool lengthAccepted(const PhoneCountry &country, const QString &text, bool zeroRule)
{
    QString digits = text;
    digits.remove(QLatin1Char('+'));
    if (digits.isEmpty() || !digitsOnly(digits))
        return true;
    // In Australia "0412345678" passes with the zero rule (9 to 10 digits) and fails without it
    // (exactly 9).
    return digits.size() >= country.minLength && digits.size() <= maxLengthOf(country, zeroRule);
}

QString storedMobile(const PhoneValue &value)
{
    // Digits only, as the loyalty backend takes the number and as searches
    // compare it: what people type between the digits goes.
    QString number = value.number;
    static const QRegularExpression separators(QStringLiteral("[\\s().-]"));
    // Separators go first so that a code written as "(+61) 412" is recognised at the start of the
    // number below.
    number.remove(separators);
    QString code = value.dialCode;
    if (code.startsWith(QLatin1Char('+')))
        code = code.mid(1);
    if (code.isEmpty())
        return number;
    if (number.startsWith(QLatin1Char('+') + code))
        return number.mid(code.size() + 1);
    // Without its "+" the code is only told from the number's own digits by
    // a length no national number of the country has.
    const std::optional<PhoneCountry> country = countryOf(value.isoCode);
    // The limit is 10 for Australia, so "61412345678" with 11 digits becomes "412345678", while
    // "614123456" is kept. A country outside the table gets 15, the same as the default upper
    // bound.
    const int longest = country ? maxLengthOf(*country, true) : 15;
    if (number.startsWith(code) && number.size() > longest)
        return number.mid(code.size());
    return number;
}

} // namespace PhoneNumbers
