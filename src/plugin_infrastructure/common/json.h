#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

// The project's JSON type: keeps key order as written and keeps 12.0 apart
// from 12. Integers are held as 64-bit values, never through a double.
using Json = nlohmann::ordered_json;

// Conversions between Qt types and Json: QString as UTF-8 text.
namespace nlohmann {
template<> struct adl_serializer<QString> {
    static void to_json(ordered_json &j, const QString &s) { j = s.toStdString(); }
    static void from_json(const ordered_json &j, QString &s)
    {
        s = QString::fromStdString(j.get_ref<const std::string &>());
    }
};

template<> struct adl_serializer<QByteArray> {
    static void to_json(ordered_json &j, const QByteArray &b) { j = b.toStdString(); }
    static void from_json(const ordered_json &j, QByteArray &b)
    {
        const auto &s = j.get_ref<const std::string &>();
        b = QByteArray(s.data(), qsizetype(s.size()));
    }
};

template<> struct adl_serializer<QStringList> {
    static void to_json(ordered_json &j, const QStringList &list)
    {
        j = ordered_json::array();
        for (const QString &s : list)
            j.push_back(s.toStdString());
    }
    static void from_json(const ordered_json &j, QStringList &list)
    {
        list.clear();
        for (const auto &e : j)
            list.append(QString::fromStdString(e.get_ref<const std::string &>()));
    }
};
} // namespace nlohmann

namespace PosJson {

// Parses text; throws PosError with the parser's message on malformed input.
Json parse(const QByteArray &text);
Json parse(const QString &text);
// Like parse, but answers nullopt instead of throwing.
std::optional<Json> tryParse(const QByteArray &text);

QString dump(const Json &value, int indent = -1);
QByteArray dumpUtf8(const Json &value, int indent = -1);

// Name of a value's kind for error messages ("text", "integer", ...).
QString kindName(const Json &value);

// A whole JSON number read exactly; nullopt for reals, texts and the rest.
std::optional<qint64> toInt64(const Json &value);

inline QString toQString(const Json &value)
{
    return value.get<QString>();
}

} // namespace PosJson
