#include "text_tables.h"

#include "common/json.h"
#include "common/logging/log_util.h"
#include "common/pos_error.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>

// The tables are compiled into this static library; its resources are only
// linked and registered when something asks for them by name. Must stand
// outside any namespace.
static void initTextTableResources()
{
    Q_INIT_RESOURCE(text_tables);
}

namespace {

const QString s_fallbackLanguage = QStringLiteral("en");

QMutex s_localeMutex;
QString s_locale = QStringLiteral("en");

Texts::Table loadResourceTable(const QString &language)
{
    const QString path = QStringLiteral(":/text_tables/%1.json").arg(language);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        logE(QStringLiteral("text table missing: ") + path);
        return {};
    }
    try {
        return Texts::TextTables::readTable(file.readAll());
    } catch (const PosError &e) {
        logE(QStringLiteral("text table unreadable: ") + path, e.message());
        return {};
    }
}

} // namespace

namespace Texts {

QString languageOf(const QString &locale)
{
    qsizetype cut = 0;
    while (cut < locale.size() && locale.at(cut) != QLatin1Char('_') &&
           locale.at(cut) != QLatin1Char('-'))
        ++cut;
    return locale.left(cut).toLower();
}

TextTables::TextTables(QHash<QString, Table> tablesByLanguage)
    : m_tables(std::move(tablesByLanguage))
{
}

QString TextTables::lookup(const QString &key, const QString &locale) const
{
    for (const QString &language : {languageOf(locale), s_fallbackLanguage}) {
        const auto table = m_tables.constFind(language);
        if (table == m_tables.cend())
            continue;
        const auto text = table->constFind(key);
        if (text != table->cend())
            return *text;
    }
    return key;
}

const Table *TextTables::table(const QString &language) const
{
    const auto found = m_tables.constFind(language);
    return found == m_tables.cend() ? nullptr : &*found;
}

Table TextTables::readTable(const QByteArray &json)
{
    const Json object = PosJson::parse(json);
    if (!object.is_object())
        throw PosError(QStringLiteral("a text table must be a JSON object, found ") +
                       PosJson::kindName(object));
    Table table;
    for (const auto &[key, text] : object.items()) {
        if (!text.is_string())
            throw PosError(QStringLiteral("text of key %1 must be text, found %2")
                               .arg(QString::fromStdString(key), PosJson::kindName(text)));
        table.insert(QString::fromStdString(key), text.get<QString>());
    }
    return table;
}

const TextTables &TextTables::standard()
{
    static const TextTables tables = [] {
        initTextTableResources();
        QHash<QString, Table> byLanguage;
        for (const QString &language :
             {QStringLiteral("en"), QStringLiteral("ja"), QStringLiteral("zh")})
            byLanguage.insert(language, loadResourceTable(language));
        return TextTables(std::move(byLanguage));
    }();
    return tables;
}

void setCurrentLocale(const QString &locale)
{
    const QMutexLocker lock(&s_localeMutex);
    s_locale = locale;
}

QString currentLocale()
{
    const QMutexLocker lock(&s_localeMutex);
    return s_locale;
}

QString lookup(const char *key)
{
    return lookup(QString::fromUtf8(key));
}

QString lookup(const QString &key)
{
    return TextTables::standard().lookup(key, currentLocale());
}

QString lookup(const QString &key, const QMap<QString, QString> &values)
{
    return fillNamed(lookup(key), values);
}

QString fillNamed(const QString &text, const QMap<QString, QString> &values)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        if (text.at(i) != QLatin1Char('@')) {
            out += text.at(i++);
            continue;
        }
        const QString *best = nullptr;
        qsizetype bestLength = 0;
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            const qsizetype length = it.key().size();
            if (length > bestLength && QStringView(text).mid(i + 1).startsWith(it.key())) {
                best = &it.value();
                bestLength = length;
            }
        }
        if (!best) {
            out += text.at(i++);
            continue;
        }
        out += *best;
        i += 1 + bestLength;
    }
    return out;
}

QString fillPositional(const QString &text, const QStringList &values)
{
    static const QString placeholder = QStringLiteral("%s");
    QString out;
    out.reserve(text.size());
    qsizetype next = 0;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = text.indexOf(placeholder, from);
        if (at < 0 || next >= values.size())
            break;
        out += QStringView(text).mid(from, at - from);
        out += values.at(next++);
        from = at + placeholder.size();
    }
    out += QStringView(text).mid(from);
    return out;
}

QString lookupPositional(const QString &key, const QStringList &values)
{
    return fillPositional(lookup(key), values);
}

} // namespace Texts
