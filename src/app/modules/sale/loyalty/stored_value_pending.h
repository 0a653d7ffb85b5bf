#pragma once

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// Stored value that was paid but has not reached the loyalty backend yet: a
// top-up whose fund activity did not go through, or a sold card whose
// activation failed. Written before the bill is stored, removed once the
// backend answered yes, so that a retry or a restart credits what was paid
// without a second payment.
struct PendingCredit {
    enum class Kind { topUp, giftCard };

    Kind kind = Kind::topUp;
    // The top-up's bill number, or the card's code.
    QString reference;
    QString customerId;
    QString memberCode;
    qint64 cents = 0;
    // Milliseconds since the epoch, on the terminal's clock.
    qint64 at = 0;
    // The bill's add-and-pay request as JSON text while the bill may not be
    // stored yet (a top-up's reference is then the payment's request id);
    // empty once it is.
    QString bill;

    bool operator==(const PendingCredit &) const = default;
};

// The entries, kept in the terminal's settings store over restarts.
namespace StoredValuePending {

QCoro::Task<QList<PendingCredit>> all();
// Replaces an entry of the same kind and reference.
QCoro::Task<> put(PendingCredit entry);
QCoro::Task<> remove(PendingCredit::Kind kind, QString reference);
// The oldest top-up of the customer that is still pending.
QCoro::Task<std::optional<PendingCredit>> topUpOf(QString customerId);
QCoro::Task<std::optional<PendingCredit>> cardOf(QString cardCode);

// The settings key; the application's keys carry the prefix.
inline constexpr const char *storageKey = "brannix_stored_value_pending";

} // namespace StoredValuePending
