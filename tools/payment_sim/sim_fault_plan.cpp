/*
 * Decides which simulated exchanges go wrong and how, and writes a reply with the timing faults
 * applied. Rules are parsed from JSON and given an id by the plan; strike then counts each
 * exchange against them and returns copies of those that hit. The counters live in the plan's own
 * rules, so the outcome depends on the order of the strike calls. A peer asks the returned set
 * which effects to act out.
 */
#include "sim_fault_plan.h"

#include "common/clock.h"
#include "common/pos_error.h"

#include <array>
#include <utility>

namespace {

// One table serves both directions, name to value and back. The array size is written out, so a
// new entry needs it raised too.
const std::array<std::pair<ExchangeKind, const char *>, 3> s_kinds{{
    {ExchangeKind::purchase, "purchase"},
    {ExchangeKind::refund, "refund"},
    {ExchangeKind::statusQuery, "status"},
}};

const std::array<std::pair<SimFault, const char *>, 10> s_faults{{
    {SimFault::lostReply, "lost_reply"},
    {SimFault::lostRequest, "lost_request"},
    {SimFault::delayedReply, "delayed_reply"},
    {SimFault::disconnect, "disconnect"},
    {SimFault::garbage, "garbage"},
    {SimFault::duplicateReply, "duplicate_reply"},
    {SimFault::splitReply, "split_reply"},
    {SimFault::joinedReply, "joined_reply"},
    {SimFault::staleLast, "stale_last"},
    {SimFault::bareReceipt, "bare_receipt"},
}};

} // namespace

// A value missing from the table gives a null string instead of failing.
QString exchangeKindName(ExchangeKind kind)
{
    for (const auto &[k, name] : s_kinds) {
        if (k == kind)
            return QString::fromUtf8(name);
    }
    return QString();
}

std::optional<ExchangeKind> exchangeKindFromName(const QString &name)
{
    for (const auto &[k, text] : s_kinds) {
        if (name == QLatin1String(text))
            return k;
    }
    return std::nullopt;
}

QString simFaultName(SimFault fault)
{
    for (const auto &[f, name] : s_faults) {
        if (f == fault)
            return QString::fromUtf8(name);
    }
    return QString();
}

std::optional<SimFault> simFaultFromName(const QString &name)
{
    for (const auto &[f, text] : s_faults) {
        if (name == QLatin1String(text))
            return f;
    }
    return std::nullopt;
}

// Matching is exact and case-sensitive: "Approve" gives no outcome.
std::optional<SimOutcome> simOutcomeFromName(const QString &name)
{
    if (name == QLatin1String("approve"))
        return SimOutcome::approve;
    if (name == QLatin1String("decline"))
        return SimOutcome::decline;
    if (name == QLatin1String("offline"))
        return SimOutcome::offline;
    if (name == QLatin1String("signature"))
        return SimOutcome::signature;
    return std::nullopt;
}

// The effect is required, while a missing or empty kind makes the rule apply to every kind of
// exchange. Id and counters are not read from the JSON, so a client cannot preset them.
SimFaultRule SimFaultRule::fromJson(const Json &json)
{
    SimFaultRule rule;
    const QString kind = QString::fromStdString(json.value("kind", std::string()));
    if (!kind.isEmpty()) {
        rule.kind = exchangeKindFromName(kind);
        if (!rule.kind)
            throw PosError(QStringLiteral("unknown exchange kind ") + kind);
    }
    const std::optional<SimFault> effect =
        simFaultFromName(QString::fromStdString(json.value("effect", std::string())));
    if (!effect)
        throw PosError(QStringLiteral("unknown fault effect"));
    rule.effect = *effect;
    rule.skip = json.value("skip", qint64(0));
    rule.count = json.value("count", qint64(1));
    rule.every = json.value("every", qint64(0));
    // In milliseconds, so the default delay is 130 seconds; it matters only for a delayed reply.
    rule.delayMs = json.value("delayMs", qint64(130'000));
    return rule;
}

Json SimFaultRule::toJson() const
{
    return Json{{"id", id},
                {"kind", kind ? exchangeKindName(*kind) : QString()},
                {"effect", simFaultName(effect)},
                {"skip", skip},
                {"count", count},
                {"every", every},
                {"delayMs", delayMs},
                {"matched", matched},
                {"struck", struck}};
}

bool StruckFaults::has(SimFault effect) const
{
    for (const SimFaultRule &rule : rules) {
        if (rule.effect == effect)
            return true;
    }
    return false;
}

// If several delaying rules struck together, the first in plan order sets the delay; they are not
// added up.
qint64 StruckFaults::delayMs() const
{
    for (const SimFaultRule &rule : rules) {
        if (rule.effect == SimFault::delayedReply)
            return rule.delayMs;
    }
    return 0;
}

qint64 SimFaultPlan::add(SimFaultRule rule)
{
    rule.id = m_nextId++;
    m_rules.push_back(rule);
    return rule.id;
}

Json SimFaultPlan::toJson() const
{
    Json rules = Json::array();
    for (const SimFaultRule &rule : m_rules)
        rules.push_back(rule.toJson());
    return rules;
}

StruckFaults SimFaultPlan::strike(ExchangeKind kind)
{
    StruckFaults struck;
    // Iterates by reference because the counters must persist between calls. Several rules can
    // strike the same exchange, and each keeps its own count.
    for (SimFaultRule &rule : m_rules) {
        if (rule.kind && *rule.kind != kind)
            continue;
        // Counts every exchange of a fitting kind, struck or not. With skip 2 and count 1, the
        // first two give -1 and 0 and pass, the third gives 1 and strikes, and the fourth passes
        // because struck is already 1.
        ++rule.matched;
        const qint64 past = rule.matched - rule.skip;
        if (past <= 0)
            continue;
        // A positive "every" makes "count" irrelevant: with skip 1 and every 3, matches 4, 7, 10
        // and so on strike. Otherwise count 0 means no limit.
        const bool strikes =
            rule.every > 0 ? past % rule.every == 0 : (rule.count == 0 || rule.struck < rule.count);
        if (!strikes)
            continue;
        ++rule.struck;
        // Copied after the increment, so the returned rule includes this strike in its counter.
        struck.rules.push_back(rule);
    }
    return struck;
}

Json SimCharge::toJson() const
{
    return Json{{"vendor", vendor},
                {"kind", kind},
                {"peerRef", peerRef},
                {"posRef", posRef},
                {"cents", cents}};
}

// Acts on splitting and delay only, which can combine; the caller has to handle other effects. The
// owner holds the shared pointer behind "alive", and dropping it cancels any write still pending.
void writeWithFaults(const StruckFaults &faults, const QByteArray &bytes,
                     std::weak_ptr<bool> alive, std::function<void(const QByteArray &)> write)
{
    // Captures by value, as a timer may run this after the caller's arguments are gone.
    const auto deliver = [alive, write, bytes, split = faults.has(SimFault::splitReply)] {
        if (alive.expired())
            return;
        if (!split) {
            write(bytes);
            return;
        }
        // Rounds down: 5 bytes go out as 2, then 3 after 10 ms.
        const qsizetype half = bytes.size() / 2;
        write(bytes.left(half));
        const QByteArray rest = bytes.mid(half);
        // The owner may vanish between the two halves, hence the second check.
        Clock::instance().startTimer(10, [alive, write, rest] {
            if (!alive.expired())
                write(rest);
        });
    };
    if (faults.has(SimFault::delayedReply))
        Clock::instance().startTimer(faults.delayMs(), deliver);
    else
        deliver();
}
