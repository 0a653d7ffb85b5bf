/*
 * Reads fault rules from JSON, decides which one strikes a given request, and damages a response
 * body to suit. A rule parsed by fromJson gets its id in add and joins an ordered list, and strike
 * walks that list and hands back a copy of the first rule that fires. The matched and struck
 * counters live in the stored rules and move on with each strike call, so a result depends on the
 * requests before it. malformBody keeps no state and works from the rule it is given.
 */
#include "fault_rules.h"

#include "common/pos_error.h"

namespace {

struct EffectName {
    const char *name;
    FaultEffect effect;
};

// Read in both directions: fromJson refuses an effect name not listed here, and toJson would leave
// out "effect" for a value without an entry.
const EffectName s_effects[] = {
    {"status", FaultEffect::status},
    {"refusal", FaultEffect::refusal},
    {"delay", FaultEffect::delay},
    {"hold", FaultEffect::hold},
    {"nullKey", FaultEffect::nullKey},
    {"wrongKind", FaultEffect::wrongKind},
    {"notJson", FaultEffect::notJson},
    {"cutShort", FaultEffect::cutShort},
    {"withoutData", FaultEffect::withoutData},
    {"cutConnection", FaultEffect::cutConnection},
    {"falseResult", FaultEffect::falseResult},
};

// A value of another type counts as absent, so a numeric "path" ends in the error for a missing
// one.
QString textOf(const Json &json, const char *key)
{
    const auto it = json.find(key);
    return it != json.end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                               : QString();
}

// Missing and null both give the fallback, but a value that is present and not a whole number
// throws instead of being ignored.
qint64 numberOf(const Json &json, const char *key, qint64 fallback)
{
    const auto it = json.find(key);
    if (it == json.end() || it->is_null())
        return fallback;
    const std::optional<qint64> value = PosJson::toInt64(*it);
    if (!value)
        throw PosError(QStringLiteral("fault rule: \"%1\" is not a whole number")
                           .arg(QString::fromLatin1(key)));
    return *value;
}

} // namespace

FaultRule FaultRule::fromJson(const Json &json)
{
    if (!json.is_object())
        throw PosError(QStringLiteral("a fault rule is a JSON object"));
    FaultRule rule;
    // Upper case because strike compares methods exactly; an empty method matches all of them.
    rule.method = textOf(json, "method").toUpper().toLatin1();
    rule.path = textOf(json, "path");
    if (rule.path.isEmpty())
        throw PosError(QStringLiteral("a fault rule needs a \"path\""));
    rule.bodyField = textOf(json, "bodyField");
    // Left out, this is null, which also equals a field the request body lacks.
    rule.bodyValue = json.value("bodyValue", Json());
    rule.skip = numberOf(json, "skip", 0);
    rule.count = numberOf(json, "count", 1);
    rule.every = numberOf(json, "every", 0);
    const QString effect = textOf(json, "effect");
    bool known = false;
    for (const EffectName &entry : s_effects) {
        if (effect == QLatin1String(entry.name)) {
            rule.effect = entry.effect;
            known = true;
        }
    }
    if (!known)
        throw PosError(QStringLiteral("unknown fault effect \"%1\"").arg(effect));
    rule.status = int(numberOf(json, "status", 500));
    rule.message = textOf(json, "message");
    rule.delayMs = numberOf(json, "delayMs", 0);
    rule.row = numberOf(json, "row", 0);
    rule.field = textOf(json, "field");
    rule.commit = json.value("commit", false);
    return rule;
}

Json FaultRule::toJson() const
{
    Json json = Json::object();
    json["id"] = id;
    json["method"] = method;
    json["path"] = path;
    json["bodyField"] = bodyField;
    json["bodyValue"] = bodyValue;
    json["skip"] = skip;
    json["count"] = count;
    json["every"] = every;
    for (const EffectName &entry : s_effects)
        if (entry.effect == effect)
            json["effect"] = entry.name;
    json["status"] = status;
    json["message"] = message;
    json["delayMs"] = delayMs;
    json["row"] = row;
    json["field"] = field;
    json["commit"] = commit;
    json["matched"] = matched;
    json["struck"] = struck;
    return json;
}

qint64 FaultRules::add(FaultRule rule)
{
    // Replaces whatever id the rule came with.
    rule.id = m_nextId++;
    m_rules.push_back(std::move(rule));
    return m_rules.back().id;
}

Json FaultRules::toJson() const
{
    Json list = Json::array();
    for (const FaultRule &rule : m_rules)
        list.push_back(rule.toJson());
    return list;
}

// Rules are tried in the order added. One that matches but does not strike still counts the match,
// while those after the striking rule are not looked at and keep their counts.
std::optional<FaultRule> FaultRules::strike(const QByteArray &method, const QString &path,
                                            const QByteArray &body)
{
    std::optional<Json> json;
    for (FaultRule &rule : m_rules) {
        if (!rule.method.isEmpty() && rule.method != method)
            continue;
        const bool prefix = rule.path.endsWith(QLatin1Char('*'));
        if (prefix ? !path.startsWith(rule.path.chopped(1)) : path != rule.path)
            continue;
        if (!rule.bodyField.isEmpty()) {
            // Parsed at most once per request, and only if a rule asks for a body field. A failed
            // parse is kept as null, which the object test below turns away.
            if (!json)
                json = PosJson::tryParse(body).value_or(Json());
            if (!json->is_object() ||
                json->value(rule.bodyField.toStdString(), Json()) != rule.bodyValue)
                continue;
        }
        // With skip 2, the first two matches give -1 and 0 and pass; the third gives 1 and may
        // strike.
        const qint64 n = ++rule.matched - rule.skip;
        if (n <= 0)
            continue;
        // A positive every overrides count: with every 3 and skip 1, matches 4, 7 and 10 strike.
        // Otherwise count limits the strikes, and zero or less means no limit.
        const bool strikes =
            rule.every > 0 ? n % rule.every == 0 : (rule.count <= 0 || rule.struck < rule.count);
        if (!strikes)
            continue;
        ++rule.struck;
        return rule;
    }
    return std::nullopt;
}

QByteArray malformBody(const FaultRule &rule, const QByteArray &body)
{
    switch (rule.effect) {
    case FaultEffect::notJson:
        return "<html>the cloud is not answering JSON</html>";
    case FaultEffect::cutShort:
        return body.left(body.size() / 2);
    default:
        break;
    }
    // A body that is not a JSON object goes back unchanged.
    std::optional<Json> json = PosJson::tryParse(body);
    if (!json || !json->is_object())
        return body;
    if (rule.effect == FaultEffect::withoutData) {
        json->erase("data");
        return PosJson::dumpUtf8(*json);
    }
    // Adds a null "data" to the parsed copy if there was none; the array test then returns the
    // original bytes.
    Json &data = (*json)["data"];
    if (!data.is_array() || rule.row < 0 || rule.row >= qint64(data.size()) ||
        !data[size_t(rule.row)].is_object())
        return body;
    Json &row = data[size_t(rule.row)];
    const std::string field = rule.field.toStdString();
    if (rule.effect == FaultEffect::nullKey) {
        // Adds the key when the row does not have it.
        row[field] = nullptr;
    } else if (rule.effect == FaultEffect::wrongKind) {
        // A text where a number or flag is read, a number where a text is.
        if (row.contains(field) && row[field].is_string())
            row[field] = 12345;
        else
            row[field] = "not a number";
    }
    return PosJson::dumpUtf8(*json);
}
