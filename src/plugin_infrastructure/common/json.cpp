#include "json.h"

#include "io_timings.h"
#include "pos_error.h"

namespace PosJson {

Json parse(const QByteArray &text)
{
    const IoTimings::Measure measure(IoTimings::Step::parsing);
    try {
        return Json::parse(text.constData(), text.constData() + text.size());
    } catch (const Json::parse_error &e) {
        throw PosError(QStringLiteral("invalid JSON: %1").arg(QString::fromUtf8(e.what())));
    }
}

Json parse(const QString &text)
{
    return parse(text.toUtf8());
}

std::optional<Json> tryParse(const QByteArray &text)
{
    Json value = Json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

QString dump(const Json &value, int indent)
{
    return QString::fromUtf8(dumpUtf8(value, indent));
}

QByteArray dumpUtf8(const Json &value, int indent)
{
    // Invalid UTF-8 inside a text must not throw at a log or wire boundary.
    const std::string s = value.dump(indent, ' ', false, Json::error_handler_t::replace);
    return QByteArray(s.data(), qsizetype(s.size()));
}

QString kindName(const Json &value)
{
    switch (value.type()) {
    case Json::value_t::null:
        return QStringLiteral("null");
    case Json::value_t::boolean:
        return QStringLiteral("boolean");
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return QStringLiteral("integer");
    case Json::value_t::number_float:
        return QStringLiteral("real");
    case Json::value_t::string:
        return QStringLiteral("text");
    case Json::value_t::array:
        return QStringLiteral("list");
    case Json::value_t::object:
        return QStringLiteral("object");
    default:
        return QStringLiteral("other");
    }
}

std::optional<qint64> toInt64(const Json &value)
{
    if (value.is_number_integer() && !value.is_number_unsigned())
        return value.get<qint64>();
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > std::uint64_t(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(u);
    }
    return std::nullopt;
}

} // namespace PosJson
