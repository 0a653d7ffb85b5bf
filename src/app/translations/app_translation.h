#pragma once

#include "utils/text_tables.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

// The translation tables under the locale names the application root and the
// customer display know, over the data layer's tables.
class AppTranslation {
public:
    struct Entry {
        QString localeName;
        // The language code of the table ("zh", "en", "ja").
        QString language;
        const Texts::Table *table;
    };

    // "zh_CN", "en_US", "ja", "ja_JP", in this order; the two Japanese names
    // share one table.
    static const QList<Entry> &translations();

    // The table under a locale name, or null when the name is none of them.
    static const Texts::Table *table(const QString &localeName);

    // The locale whose table gives a text the current language lacks.
    static QString fallbackLocale();

    // The preferences key of the chosen language.
    static QString localeKey();

    // Switches the interface to a language ("en", "ja" or "zh"): texts looked
    // up from now on, the data layer's Accept-Language and the stored choice
    // change together. Completes once the choice is stored.
    static QCoro::Task<> changeLanguage(QString language);
};
