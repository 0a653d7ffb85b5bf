#pragma once

#include "common/json.h"
#include "models/get_txn_response.h"
#include "models/payment_requests.h"
#include "models/trans_response.h"

#include <QHash>
#include <QString>

namespace payment::fiserv {

// One request line to the terminal: a `CardTxnRequest` whose "cardRequest"
// member is the `CardRequest` object's own JSON text.
struct CardRequest {
    qint64 amount = 0;
    qint64 tipAmount = 0;
    QString uid;
    QString invoiceNo;

    Json toJson() const;
};

struct CardTxnRequest {
    QString cardRequestType; // "sale", "refund" or "get_transaction"
    CardRequest cardRequest;

    Json toJson() const;
    // Compact JSON and one line feed.
    QString toLine() const;
};

// Requests built from the plug-in's records. Amounts that are not whole
// cents fail with a PosError naming them.
CardTxnRequest saleRequest(const PurchaseRequest &request);
CardTxnRequest refundRequest(const RefundRequest &request);
// The recovery query asks by the attempt's own reference.
CardTxnRequest statusQuery(const QString &txnRef);
CardTxnRequest transactionQuery(const GetTxnRequest &request);

// The amount in cents is the second word of "<word> <cents>", in units.
double amountOf(const Json &answer, const char *key);
// "Key = value" lines joined by "<br/>"; lines without " = " are skipped.
QHash<QString, QString> signDataOf(const QString &signData);
// The answer with its card data masked or blanked, for the result's payload.
Json maskedPayload(const Json &answer);

// The fields of an answer: success, status, codes and, when approved, the
// amounts, the terminal's reference and the card texts. Throws PosError when
// a required member is missing.
void fillFromAnswer(TransResultFields &result, const Json &answer);
// Step 7: a query answer as the plug-in's look-up result.
GetTxnResponse queryResult(const Json &answer);

} // namespace payment::fiserv
