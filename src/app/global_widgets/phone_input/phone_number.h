#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One country of the numbering plan: ISO code, English name and dialling
// code (digits, no "+"), with the lengths its national numbers may have.
struct PhoneCountry {
    QString isoCode;
    QString name;
    QString dialCode;
    int minLength = 4;
    int maxLength = 15;
};

// A phone input's value. dialCode always carries its "+", whether the value
// was typed or parsed from a stored region and number.
struct PhoneValue {
    QString isoCode;
    QString dialCode;
    QString number;

    bool operator==(const PhoneValue &) const = default;
};

namespace PhoneNumbers {

// Every country, alphabetical by English name.
const QList<PhoneCountry> &countries();
// The countries of these ISO codes, in the table's order.
QList<PhoneCountry> countriesOf(const QStringList &isoCodes);
std::optional<PhoneCountry> countryOf(const QString &isoCode);

// A complete number ("+61412..." or "61412..."): the first country whose
// dialling code begins its digits, and the rest. Nothing when the text holds
// anything but digits after an optional "+", or no country matches.
std::optional<PhoneValue> parse(const QString &complete);
// The parse of a stored region followed by its mobile; nothing unless both
// are there.
std::optional<PhoneValue> parseStored(const QString &region, const QString &mobile);

// The longest number the field takes for the country; an Australian number
// beginning with "0" keeps its trunk prefix and may have one digit more.
int maxLengthOf(const PhoneCountry &country, bool zeroRule);
// The field's check: only a text of digits (a "+" ignored) is held to the
// country's lengths; any other text, the empty one too, passes.
bool lengthAccepted(const PhoneCountry &country, const QString &text, bool zeroRule);

// The number as stored, without blanks, dashes, dots or brackets: a
// dialling code leading it is taken off once, with its "+", or without it
// when the rest is still too long for a national number.
QString storedMobile(const PhoneValue &value);

} // namespace PhoneNumbers
