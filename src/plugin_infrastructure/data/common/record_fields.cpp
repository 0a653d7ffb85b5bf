#include "record_fields.h"

#include "common/logging/log_redaction.h"

#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <map>

namespace RecordFields {

namespace {

struct SecretRegistry {
    QMutex mutex;
    std::map<QString, QStringList> byRecord;
};

SecretRegistry &secretRegistry()
{
    static SecretRegistry registry;
    return registry;
}

QString elementFound(const Json &element, std::size_t index)
{
    return QStringLiteral("a list holding %1 at index %2")
        .arg(PosJson::kindName(element))
        .arg(index);
}

} // namespace

QString describeFound(const Json &value, bool secret)
{
    const QString kind = PosJson::kindName(value);
    // A secret's value must not reach a log line through an error message.
    if (secret || value.is_array() || value.is_object())
        return kind;
    QString text = PosJson::dump(value);
    if (text.size() > 40)
        text = text.left(40) + QStringLiteral("…");
    return kind + QLatin1Char(' ') + text;
}

void failRead(const QString &recordName, const QString &key, const QString &expected,
              const QString &found)
{
    throw PosError(QStringLiteral("%1: key \"%2\" expects %3, found %4")
                       .arg(recordName, key, expected, found));
}

void failNested(const QString &recordName, const QString &key, const QString &inner)
{
    throw PosError(QStringLiteral("%1: key \"%2\": %3").arg(recordName, key, inner));
}

void failNotObject(const QString &recordName, const Json &value)
{
    throw PosError(QStringLiteral("%1: expects an object, found %2")
                       .arg(recordName, PosJson::kindName(value)));
}

void failMissing(const QString &recordName, const QString &key, bool present)
{
    throw PosError(
        QStringLiteral("%1: key \"%2\" is required, found %3")
            .arg(recordName, key, present ? QStringLiteral("null") : QStringLiteral("nothing")));
}

void failDeclaration(const QString &recordName, const QString &problem)
{
    throw PosError(QStringLiteral("field table of %1: %2").arg(recordName, problem));
}

void checkColumnKind(const QString &recordName, const QString &key, FieldKind kind,
                     const QString &sqlType)
{
    // SQLite's rules for a column's type affinity.
    const QString type = sqlType.toUpper();
    const bool integerAffinity = type.contains(QLatin1String("INT"));
    const bool textAffinity = !integerAffinity && (type.contains(QLatin1String("CHAR")) ||
                                                   type.contains(QLatin1String("CLOB")) ||
                                                   type.contains(QLatin1String("TEXT")));
    const bool realAffinity =
        !integerAffinity && !textAffinity &&
        (type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("FLOA")) ||
         type.contains(QLatin1String("DOUB")));
    switch (kind) {
    case FieldKind::integer:
    case FieldKind::flag:
    case FieldKind::triState:
    case FieldKind::enumeration:
        if (realAffinity || textAffinity)
            failDeclaration(
                recordName,
                QStringLiteral("key %1 holds whole numbers but its column type %2 "
                               "would give them back as %3")
                    .arg(key, sqlType,
                         realAffinity ? QStringLiteral("reals") : QStringLiteral("texts")));
        break;
    case FieldKind::number:
        if (textAffinity)
            failDeclaration(recordName,
                            QStringLiteral("key %1 holds numbers but its column type %2 "
                                           "would give them back as texts")
                                .arg(key, sqlType));
        break;
    default:
        break;
    }
}

void registerSecretFields(const QString &recordName, const QStringList &keys)
{
    auto &registry = secretRegistry();
    const QMutexLocker lock(&registry.mutex);
    registry.byRecord[recordName] = keys;
    // A secret field of any record is masked wherever a body is logged.
    LogRedaction::addSecretKeys(keys);
}

void registerPersonalFields(const QStringList &keys)
{
    LogRedaction::addSecretKeys(keys);
}

QStringList secretFieldNames()
{
    auto &registry = secretRegistry();
    const QMutexLocker lock(&registry.mutex);
    QStringList names;
    for (const auto &[record, keys] : registry.byRecord) {
        for (const QString &key : keys) {
            if (!names.contains(key))
                names.append(key);
        }
    }
    names.sort();
    return names;
}

QStringList secretFieldsOf(const QString &recordName)
{
    auto &registry = secretRegistry();
    const QMutexLocker lock(&registry.mutex);
    const auto it = registry.byRecord.find(recordName);
    return it == registry.byRecord.end() ? QStringList() : it->second;
}

QString readText(const Json &value)
{
    if (!value.is_string())
        throw KindMismatch{QStringLiteral("a text"), {}};
    return value.get<QString>();
}

qint64 readInteger(const Json &value)
{
    const std::optional<qint64> i = PosJson::toInt64(value);
    if (!i)
        throw KindMismatch{QStringLiteral("an integer"), {}};
    return *i;
}

double readNumber(const Json &value)
{
    if (!value.is_number())
        throw KindMismatch{QStringLiteral("a number"), {}};
    return value.get<double>();
}

bool readFlag(const Json &value, FlagRead form)
{
    switch (form) {
    case FlagRead::trueOrOne:
        if (value.is_boolean())
            return value.get<bool>();
        if (const auto i = PosJson::toInt64(value))
            return *i == 1;
        throw KindMismatch{QStringLiteral("a flag (true, false, 1 or 0)"), {}};
    case FlagRead::booleanOnly:
        if (value.is_boolean())
            return value.get<bool>();
        throw KindMismatch{QStringLiteral("a truth value"), {}};
    case FlagRead::trueOrOneElseFalse:
        if (value.is_boolean())
            return value.get<bool>();
        return PosJson::toInt64(value) == qint64(1);
    case FlagRead::oneOnly:
        return PosJson::toInt64(value) == qint64(1);
    }
    return false;
}

Json writeFlag(bool value, FlagWrite form)
{
    if (form == FlagWrite::trueFalse)
        return Json(value);
    return Json(value ? 1 : 0);
}

QStringList readTextList(const Json &value)
{
    if (!value.is_array())
        throw KindMismatch{QStringLiteral("a list of texts"), {}};
    QStringList list;
    list.reserve(qsizetype(value.size()));
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (!value[i].is_string())
            throw KindMismatch{QStringLiteral("a list of texts"), elementFound(value[i], i)};
        list.append(value[i].get<QString>());
    }
    return list;
}

QList<Json> readValueList(const Json &value)
{
    if (!value.is_array())
        throw KindMismatch{QStringLiteral("a list"), {}};
    QList<Json> list;
    list.reserve(qsizetype(value.size()));
    for (const Json &element : value)
        list.append(element);
    return list;
}

Json writeValueList(const QList<Json> &values)
{
    Json array = Json::array();
    for (const Json &v : values)
        array.push_back(v);
    return array;
}

Json readObject(const Json &value)
{
    if (!value.is_object())
        throw KindMismatch{QStringLiteral("an object"), {}};
    return value;
}

Json readJsonText(const Json &value)
{
    if (value.is_object() || value.is_array())
        return value;
    if (!value.is_string())
        throw KindMismatch{QStringLiteral("JSON as text"), {}};
    std::optional<Json> parsed = PosJson::tryParse(value.get<QString>().toUtf8());
    if (!parsed)
        throw KindMismatch{QStringLiteral("JSON as text"),
                           QStringLiteral("a text that is no JSON")};
    return *parsed;
}

QString readLenientId(const Json &value)
{
    if (value.is_string())
        return value.get<QString>();
    if (const auto i = PosJson::toInt64(value))
        return QString::number(*i);
    throw KindMismatch{QStringLiteral("a text or an integer"), {}};
}

qint64 readLenientInteger(const Json &value)
{
    static const QString expected = QStringLiteral("an integer or a text of its digits");
    if (const auto i = PosJson::toInt64(value))
        return *i;
    if (!value.is_string())
        throw KindMismatch{expected, {}};
    const std::string &text = value.get_ref<const std::string &>();
    const std::size_t first = !text.empty() && text.front() == '-' ? 1 : 0;
    const bool digits =
        text.size() > first && std::all_of(text.begin() + std::ptrdiff_t(first), text.end(),
                                           [](char c) { return c >= '0' && c <= '9'; });
    bool ok = false;
    // toLongLong refuses a value beyond 64 bits.
    const qint64 parsed = digits ? QByteArray::fromStdString(text).toLongLong(&ok) : 0;
    if (!ok)
        throw KindMismatch{expected, {}};
    return parsed;
}

Json pick(const Json &object, const QStringList &keys)
{
    Json picked = Json::object();
    for (const QString &key : keys) {
        const auto it = object.find(key.toStdString());
        if (it != object.end())
            picked[it.key()] = it.value();
    }
    return picked;
}

const Json &requireObjectList(const Json &value)
{
    if (!value.is_array())
        throw KindMismatch{QStringLiteral("a list of objects"), {}};
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (!value[i].is_object())
            throw KindMismatch{QStringLiteral("a list of objects"), elementFound(value[i], i)};
    }
    return value;
}

} // namespace RecordFields

namespace RecordRows {

Json filterColumns(const Json &json, const TableDefine &define)
{
    Json row = Json::object();
    if (!json.is_object())
        return row;
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (define.findColumn(QString::fromStdString(it.key())))
            row[it.key()] = it.value();
    }
    return row;
}

} // namespace RecordRows
