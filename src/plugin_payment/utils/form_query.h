#pragma once

#include <QList>
#include <QString>

#include <utility>

namespace payment {

// The form-style query text that vendors sign: one encoding for all of them,
// so a signature never depends on which vendor built the text.
class FormQuery {
public:
    using Entry = std::pair<QString, QString>;

    // Letters, digits and "-._~" stay; a blank becomes "+"; every other byte
    // of the UTF-8 form becomes "%XX" in upper case.
    static QString encode(const QString &text);
    // "+" as a blank and percent escapes as UTF-8; an invalid escape or byte
    // reads as U+FFFD rather than failing.
    static QString decode(const QString &text);

    // The entries sorted by name (UTF-16 code units), each written as
    // name=value, an empty value as the bare name, joined by "&".
    static QString sorted(QList<Entry> entries);
    // The same in the order given.
    static QString join(const QList<Entry> &entries);
};

} // namespace payment
