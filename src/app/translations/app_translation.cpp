/*
 * Maps locale names to the shared text tables and switches the interface language. The entries are
 * built once from the standard tables and hold pointers into them, while changeLanguage() updates
 * the request header setting, the current locale and the stored choice with one code.
 */
#include "app_translation.h"

#include "common/service_locator.h"
#include "config/infrastructure_options.h"
#include "data/services/local_storage_service.h"

const QList<AppTranslation::Entry> &AppTranslation::translations()
{
    static const QList<Entry> entries = [] {
        const Texts::TextTables &tables = Texts::TextTables::standard();
        QList<Entry> list;
        for (const auto &[name, language] :
             {std::pair{"zh_CN", "zh"}, {"en_US", "en"}, {"ja", "ja"}, {"ja_JP", "ja"}}) {
            const QString code = QString::fromLatin1(language);
            list.append({QString::fromLatin1(name), code, tables.table(code)});
        }
        return list;
    }();
    return entries;
}

const Texts::Table *AppTranslation::table(const QString &localeName)
{
    // The name must match exactly, case included: "ja" is found, but "en" gives null because only
    // "en_US" is listed.
    for (const Entry &entry : translations())
        if (entry.localeName == localeName)
            return entry.table;
    return nullptr;
}

QString AppTranslation::fallbackLocale()
{
    return QStringLiteral("en_US");
}

QString AppTranslation::localeKey()
{
    return LocalStorageService::localeKey;
}

// Nothing is awaited inside, and a QCoro task starts at once, so all three changes are made before
// the call returns.
QCoro::Task<> AppTranslation::changeLanguage(QString language)
{
    // The interface locale is the language code alone.
    const QString code = Texts::languageOf(language);
    ServiceLocator::get<InfrastructureOptions>()->deviceSettings.acceptLanguage = code;
    Texts::setCurrentLocale(code);
    // The preferences store writes at once; nothing is left to wait for.
    LocalStorageService::setLocaleSetting(code);
    co_return;
}
