#pragma once

#include <QString>

#include <optional>

namespace payment {

struct PaymentHttpReply;

// A failed call of a vendor's cloud or machine, described for the log. The
// caller still receives the failure itself; this only names it.
struct ErrorEntity {
    int code = -1;
    std::optional<QString> message;

    // "Exception: code <code>, <message>", or "Exception" without a message.
    QString toString() const;
    // The message at error level, or "UNKNOWN" without one.
    void log() const;

    static ErrorEntity fromReply(const PaymentHttpReply &reply);
};

} // namespace payment
