#include "json.h"

#include "io_timings.h"
#include "pos_error.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Deeper than any document or answer nests; text nesting deeper is refused.
constexpr std::size_t maxDepth = 64;

// Builds the tree from the parser's events. Text from outside may nest without
// end or carry objects of many members: nesting is refused past maxDepth before
// anything deeper is built, and each object being read keeps an index of its
// keys, because the ordered object finds a key by walking its members.
class TreeBuilder {
public:
    using Object = Json::object_t;

    explicit TreeBuilder(Json &root) : m_root(root) {}

    const std::string &error() const { return m_error; }

    bool null() { return add(nullptr); }
    bool boolean(bool v) { return add(v); }
    bool number_integer(Json::number_integer_t v) { return add(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return add(v); }
    bool number_float(Json::number_float_t v, const std::string &) { return add(v); }
    bool string(std::string &v) { return add(std::move(v)); }
    bool binary(Json::binary_t &v) { return add(Json::binary(std::move(v))); }

    bool start_object(std::size_t) { return open(Json::object()); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_object()
    {
        m_keys.pop_back();
        m_open.pop_back();
        return true;
    }
    bool end_array()
    {
        m_open.pop_back();
        return true;
    }

    bool key(std::string &name)
    {
        Object &object = m_open.back()->get_ref<Object &>();
        auto [at, fresh] = m_keys.back().try_emplace(name, object.size());
        if (fresh)
            object.emplace_back(std::move(name), nullptr);
        // A repeated key keeps its first place and takes the last value.
        m_slot = &(object.begin() + std::ptrdiff_t(at->second))->second;
        return true;
    }

    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &e)
    {
        m_error = e.what();
        return false;
    }

private:
    template<typename V> Json *place(V &&value)
    {
        if (m_open.empty()) {
            m_root = Json(std::forward<V>(value));
            return &m_root;
        }
        Json *parent = m_open.back();
        if (parent->is_array()) {
            auto &list = parent->get_ref<Json::array_t &>();
            list.emplace_back(std::forward<V>(value));
            return &list.back();
        }
        *m_slot = Json(std::forward<V>(value));
        return m_slot;
    }
    template<typename V> bool add(V &&value)
    {
        place(std::forward<V>(value));
        return true;
    }
    bool open(Json empty)
    {
        if (m_open.size() >= maxDepth) {
            m_error = "nesting deeper than " + std::to_string(maxDepth);
            return false;
        }
        const bool object = empty.is_object();
        m_open.push_back(place(std::move(empty)));
        if (object)
            m_keys.emplace_back();
        return true;
    }

    Json &m_root;
    std::vector<Json *> m_open;
    std::vector<std::unordered_map<std::string, std::size_t>> m_keys;
    Json *m_slot = nullptr;
    std::string m_error;
};

// The one reader of JSON text; answers the reason when the text is refused.
std::optional<Json> read(const QByteArray &text, std::string &error)
{
    Json root;
    TreeBuilder builder(root);
    if (!Json::sax_parse(text.constData(), text.constData() + text.size(), &builder)) {
        error = builder.error();
        return std::nullopt;
    }
    return root;
}

} // namespace

namespace PosJson {

Json parse(const QByteArray &text)
{
    const IoTimings::Measure measure(IoTimings::Step::parsing);
    std::string error;
    std::optional<Json> value = read(text, error);
    if (!value)
        throw PosError(QStringLiteral("invalid JSON: %1").arg(QString::fromStdString(error)));
    return std::move(*value);
}

Json parse(const QString &text)
{
    return parse(text.toUtf8());
}

std::optional<Json> tryParse(const QByteArray &text)
{
    std::string error;
    return read(text, error);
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
