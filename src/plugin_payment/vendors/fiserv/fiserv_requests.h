#pragma once

#include "common/json.h"
#include "models/get_txn_response.h"
#include "models/payment_requests.h"
#include "models/trans_response.h"

#include <QHash>
#include <QString>

#include <optional>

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

// Approved is "rspCode" written as the number 0: an unsigned whole number.
// A text "0", a real such as 0.0 or 1e-400 (which reads as 0.0) and "-0" are not.
bool approvedCode(const Json &answer);
// The member when it is a text, else the empty text.
QString textOf(const Json &answer, const char *key);
// The cents of an amount text "<word> <cents>": a word, one blank, digits
// only. Throws PosError for any other shape.
qint64 centsOf(const Json &answer, const char *key);
// "Key = value" lines joined by "<br/>"; lines without " = " are skipped.
QHash<QString, QString> signDataOf(const QString &signData);
// The answer with its card data masked or blanked, for the result's payload.
Json maskedPayload(const Json &answer);

// The fields of an answer: success, status, codes and, when approved, the
// amounts, the terminal's reference and the card texts. Throws PosError when
// a required member is missing or of another kind, when the tip exceeds the
// amount, and when an approval's amount less its tip is not the asked cents.
void fillFromAnswer(TransResultFields &result, const Json &answer,
                    std::optional<qint64> askedCents = std::nullopt);

// What a status look-up's answer says of the attempt, read without throwing.
struct StatusAnswer {
    enum class Kind {
        notUnderstood, // not an object, or a member of the wrong kind
        running,       // the terminal is still busy with a transaction
        other,         // the last transaction is another reference's or kind's
        ours,          // the last transaction is the attempt's
    };
    Kind kind = Kind::notUnderstood;
    bool approved = false;
    QString uid;
};
StatusAnswer readStatus(const Json &answer, const QString &txnRef, const QString &typeName);
// Step 7: a query answer as the plug-in's look-up result.
GetTxnResponse queryResult(const Json &answer);

} // namespace payment::fiserv
