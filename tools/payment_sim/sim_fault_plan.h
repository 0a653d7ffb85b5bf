#pragma once

#include "common/json.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// What the terminal simulators can do wrong, rule by rule, as cloud_sim's
// fault rules: a rule matches an exchange kind, passes over `skip` matches,
// then strikes `count` times (0: no end), or every `every`-th match.
enum class ExchangeKind { purchase, refund, statusQuery };

enum class SimFault {
    lostReply,      // charged, never answered
    lostRequest,    // not processed at all
    delayedReply,   // the answer delayMs late
    disconnect,     // the connection drops while the transaction runs
    garbage,        // unreadable bytes ahead of the answer
    duplicateReply, // the answer twice
    splitReply,     // the answer in two writes
    joinedReply,    // the answer in one write with the frame before it
    staleLast,      // the request is lost and the last transaction is another sale's
    bareReceipt,    // receipt lines without their end-of-line flags (cloud terminal)
};

QString exchangeKindName(ExchangeKind kind);
std::optional<ExchangeKind> exchangeKindFromName(const QString &name);
QString simFaultName(SimFault fault);
std::optional<SimFault> simFaultFromName(const QString &name);

struct SimFaultRule {
    qint64 id = 0;
    std::optional<ExchangeKind> kind; // none: every kind
    SimFault effect = SimFault::lostReply;
    qint64 skip = 0;
    qint64 count = 1;
    qint64 every = 0;
    qint64 delayMs = 130'000;

    qint64 matched = 0;
    qint64 struck = 0;

    // Throws PosError for an unknown kind or effect.
    static SimFaultRule fromJson(const Json &json);
    Json toJson() const;
};

// The effects that strike one exchange.
struct StruckFaults {
    std::vector<SimFaultRule> rules;
    bool has(SimFault effect) const;
    qint64 delayMs() const;
};

// Hands the bytes to write now, or after the delay fault, and in two
// writes 10 ms apart under the split fault; nothing once alive expired.
void writeWithFaults(const StruckFaults &faults, const QByteArray &bytes,
                     std::weak_ptr<bool> alive, std::function<void(const QByteArray &)> write);

class SimFaultPlan {
public:
    qint64 add(SimFaultRule rule);
    void clear() { m_rules.clear(); }
    Json toJson() const;
    // Every rule that strikes for this exchange, each counted.
    StruckFaults strike(ExchangeKind kind);

private:
    std::vector<SimFaultRule> m_rules;
    qint64 m_nextId = 1;
};

// Every approved charge and refund any simulated terminal made.
struct SimCharge {
    QString vendor;
    QString kind; // "purchase" or "refund"
    QString peerRef;
    QString posRef;
    qint64 cents = 0;
    Json toJson() const;
};

// The outcome the next transaction gets.
enum class SimOutcome { approve, decline, offline, signature };
std::optional<SimOutcome> simOutcomeFromName(const QString &name);
