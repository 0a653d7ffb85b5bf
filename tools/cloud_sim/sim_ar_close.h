#pragma once

#include "common/json.h"
#include "sim_store.h"

#include <QString>

#include <optional>
#include <vector>

// Close bills and payment notes: kept only in the cloud, made from what the
// terminal posts and the receivable bills the cloud holds.
namespace SimArClose {

// Collection of the close bills, one per "requestID".
inline const QString closeBills = QStringLiteral("ar-closes");
// Collection of the payment notes (payment bills), one per "requestID".
inline const QString paymentNotes = QStringLiteral("ar-payment-notes");

// The customer's open receivable bills of the query's department (the
// caller's when it names none) as close items: kind 1 for invoices, 3 for
// credit notes with their amounts negated; "needType" 1 or 3 keeps one kind.
Json activeNeeds(const SimStore &store, const Json &query, const QString &dept);

// The close bill a close request makes. Its items are the request's, each
// closing its payAmount and filled from the bill it names; id and number
// are those of the bill the request made before, when there is one.
Json closeBillOf(const SimStore &store, const Json &request, const QString &dept,
                 const std::optional<Json> &earlier, qint64 newId);

// A stored close bill with the payments of its payment note.
Json withPayments(const SimStore &store, Json bill);

// The close bills of the query, in the order they were first posted.
// The bills a close request settles, each with its items' pay amounts
// applied to its paid amount and balance.
std::vector<Json> settledBills(const SimStore &store, const Json &request);
Json closeBillsOf(const SimStore &store, const Json &query, const QString &dept);

} // namespace SimArClose
