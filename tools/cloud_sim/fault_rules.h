#pragma once

#include "common/json.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

enum class FaultEffect {
    status,      // an HTTP status with an envelope
    refusal,     // code "1001" with a message
    delay,       // the answer after delayMs
    hold,        // the answer when released
    nullKey,     // row `row` with its key null
    wrongKind,   // row `row` with field `field` of the wrong kind
    notJson,     // a body that is not JSON
    cutShort,    // the body cut in half
    withoutData, // an envelope without "data"
    // The headers promise the whole body; half of it is sent, then the
    // connection closes.
    cutConnection,
    // Code "1000" with data {"result": false}: a check the backend refused.
    falseResult,
};

// One fault rule of the admin route. It matches by method, path (below
// "/api" without a leading "/", outside it with one, as "/files/logo.png";
// exact or, with a trailing "*", prefix) and optionally one body field's value; it
// passes over the first `skip` matches, then strikes `count` times (0: no
// end), or every `every`-th match.
struct FaultRule {
    qint64 id = 0;
    QByteArray method;
    QString path;
    QString bodyField;
    Json bodyValue;
    qint64 skip = 0;
    qint64 count = 1;
    qint64 every = 0;
    FaultEffect effect = FaultEffect::status;
    int status = 500;
    QString message;
    qint64 delayMs = 0;
    qint64 row = 0;
    QString field;
    // The request's effect is stored before the fault strikes.
    bool commit = false;

    qint64 matched = 0;
    qint64 struck = 0;

    static FaultRule fromJson(const Json &json);
    Json toJson() const;
};

class FaultRules {
public:
    qint64 add(FaultRule rule);
    void clear() { m_rules.clear(); }
    Json toJson() const;
    // The first rule that strikes for this request, counted as struck.
    std::optional<FaultRule> strike(const QByteArray &method, const QString &path,
                                    const QByteArray &body);

private:
    std::vector<FaultRule> m_rules;
    qint64 m_nextId = 1;
};

// The reply body changed as a malformed-reply effect says.
QByteArray malformBody(const FaultRule &rule, const QByteArray &body);
