#pragma once

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

// Texts a person sees are translation keys, looked up in the table of the
// current locale (English "en", Japanese "ja", Simplified Chinese "zh"). A key
// missing there comes from the English table, and a key no table holds is
// shown as itself.
namespace Texts {

using Table = QHash<QString, QString>;

class TextTables {
public:
    // Tables by language code; "en" is the fallback.
    explicit TextTables(QHash<QString, Table> tablesByLanguage);

    // `locale` is a language code with or without a country ("ja", "ja_JP", "zh-CN").
    QString lookup(const QString &key, const QString &locale) const;

    // The table of a language code ("ja"), or null when there is none.
    const Table *table(const QString &language) const;

    // A table file: one JSON object of key to text. Throws PosError otherwise.
    static Table readTable(const QByteArray &json);

    // The tables of the library's resource files, read once.
    static const TextTables &standard();

private:
    QHash<QString, Table> m_tables;
};

// The lower-cased language code of a locale name ("ja_JP" and "ja-JP" give "ja").
QString languageOf(const QString &locale);

// The user-interface locale, "en" until set.
void setCurrentLocale(const QString &locale);
QString currentLocale();

// The key's text in the current locale.
QString lookup(const QString &key);
QString lookup(const char *key);
// The same with its "@name" placeholders filled.
QString lookup(const QString &key, const QMap<QString, QString> &values);

// Replaces "@name" by values["name"]. At each "@" the longest matching name
// wins ("@minUse" before "@min"), and filled-in values are not searched again.
QString fillNamed(const QString &text, const QMap<QString, QString> &values);

// Replaces each "%s" by the next of values, in order. A "%s" left over when
// the values run out stays as it is; spare values are dropped.
QString fillPositional(const QString &text, const QStringList &values);
// The key's text with its "%s" placeholders filled in order.
QString lookupPositional(const QString &key, const QStringList &values);

} // namespace Texts
