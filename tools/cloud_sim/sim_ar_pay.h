#pragma once

#include "common/json.h"
#include "sim_store.h"

#include <QString>

#include <optional>

// Receivable bills made and paid in the cloud: "arneed/insert-and-pay" and
// "arneed/payment". The bills share the collection the terminals' uploads
// go to; the payments feed the payment activities of their bills.
namespace SimArPay {

inline const QString needs = QStringLiteral("ar-needs");
inline const QString payments = QStringLiteral("local-payments");

// The bill an add-and-pay request makes, under its number and numeric id:
// the need request's fields, its lines numbered from 0, and its totals and
// paid amounts from the lines and the payment's items.
Json billOf(const Json &needReq, const Json &paymentReq, const QString &needBillCode,
            qint64 needBillID);
// The bill after a payment: paid amount, surcharge and balance.
Json paidBill(Json bill, const Json &payment);
// The department's bill of that code, as stored.
std::optional<Json> findNeed(const SimStore &store, const QString &dept,
                             const QString &needBillCode);
// The department's bill after an uploaded payment document of a bill
// (business type 6, naming its bill's code); nothing for other payments.
std::optional<Json> billPaidByUpload(const SimStore &store, const Json &document,
                                     const QString &dept);

} // namespace SimArPay
