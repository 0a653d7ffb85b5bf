/*
 * Builds the JSON lines for sales, refunds and lookups, and reads the terminal's answers back into
 * result fields. Outgoing, a builder fills a CardTxnRequest and toLine serializes it. Incoming,
 * fillFromAnswer, called directly or through queryResult, throws PosError when a field it needs is
 * missing or unreadable, while readStatus reports a malformed answer through its return value.
 * Amounts travel as whole cents, and the functions keep no state between calls.
 */
#include "fiserv_requests.h"

#include "common/pos_error.h"
#include "utils/card_data_mask.h"
#include "utils/number_extensions.h"
#include "utils/strict_number.h"

#include <QStringList>

namespace payment::fiserv {

namespace {

QString requiredText(const Json &answer, const char *key)
{
    // The answer is const, so operator[] can't add a missing key and contains has to come first. A
    // present but empty string passes.
    if (!answer.contains(key) || !answer[key].is_string())
        throw PosError(QStringLiteral("Fiserv answer without \"%1\"").arg(QLatin1String(key)));
    return answer[key].get<QString>();
}

} // namespace

// Lenient counterpart of requiredText: an absent key and a value of another kind both give a null
// QString, so use it only where the two needn't be told apart.
QString textOf(const Json &answer, const char *key)
{
    return answer.contains(key) && answer[key].is_string() ? answer[key].get<QString>()
                                                           : QString();
}

bool approvedCode(const Json &answer)
{
    if (!answer.contains("rspCode"))
        return false;
    const Json &code = answer["rspCode"];
    // The kind is tested before the value, so a text "0" is no approval. Reading 64 bits matters
    // too: 4294967296 cut to 32 bits would become 0 and pass as approved.
    return code.is_number_unsigned() && code.get<std::uint64_t>() == 0;
}

Json CardRequest::toJson() const
{
    return Json{{"acqName", ""},
                {"amount", amount},
                {"tipAmount", tipAmount},
                {"isQfPay", false},
                {"isPrint", true},
                {"showDetails", false},
                {"reservedData",
                 Json{{"billerId", ""},
                      {"cgst", ""},
                      {"convFee", ""},
                      {"crn", ""},
                      {"mobilNum", ""},
                      {"mrn", "FDMS23062221"},
                      {"panAndUdf", ""},
                      {"sgst", ""},
                      {"udf2", ""}}},
                {"uid", uid},
                {"invoiceNo", invoiceNo},
                {"appId", "com.pax.fdms.base24"},
                {"packageName", "com.pax.fdms.base24"}};
}

Json CardTxnRequest::toJson() const
{
    // The inner request is embedded as a JSON string, not as an object, so its quotes are escaped
    // and the receiver has to parse twice.
    return Json{{"cardRequestType", cardRequestType},
                {"cardRequest", PosJson::dump(cardRequest.toJson())},
                {"workflow", "CardTransaction"}};
}

QString CardTxnRequest::toLine() const
{
    // The newline ends the message. The dump must stay on one line, since an indented one would be
    // cut into several messages.
    return PosJson::dump(toJson()) + QLatin1Char('\n');
}

CardTxnRequest saleRequest(const PurchaseRequest &request)
{
    CardTxnRequest line;
    line.cardRequestType = QStringLiteral("sale");
    line.cardRequest.uid = request.txnRef;
    // The surcharge is part of the amount, but the tip travels apart: 20.00 with a 0.50 surcharge
    // and a 3.00 tip sends amount 2050 and tipAmount 300.
    line.cardRequest.amount =
        PaymentCents::exact(request.amount) + PaymentCents::exact(request.surcharge);
    line.cardRequest.tipAmount = PaymentCents::exact(request.tip);
    return line;
}

CardTxnRequest refundRequest(const RefundRequest &request)
{
    CardTxnRequest line;
    line.cardRequestType = QStringLiteral("refund");
    line.cardRequest.uid = request.txnRef;
    line.cardRequest.amount = PaymentCents::exact(request.amount);
    return line;
}

CardTxnRequest statusQuery(const QString &txnRef)
{
    CardTxnRequest line;
    line.cardRequestType = QStringLiteral("get_transaction");
    // Searches by the reference that the sale or refund was sent with as uid, whereas
    // transactionQuery searches by invoice number and leaves uid at its default.
    line.cardRequest.uid = txnRef;
    return line;
}

CardTxnRequest transactionQuery(const GetTxnRequest &request)
{
    CardTxnRequest line;
    line.cardRequestType = QStringLiteral("get_transaction");
    line.cardRequest.invoiceNo = request.orderNo;
    return line;
}

qint64 centsOf(const Json &answer, const char *key)
{
    const QString text = requiredText(answer, key);
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    // The number is whatever follows the first blank, and something must stand before that blank:
    // "USD 1250" gives 1250 cents, while "1250" and " 1250" both throw.
    const std::optional<qint64> cents =
        blank > 0 ? StrictNumber::readInteger(QStringView(text).mid(blank + 1)) : std::nullopt;
    if (!cents)
        throw PosError(QStringLiteral("Fiserv amount unreadable: ") + text);
    return *cents;
}

QHash<QString, QString> signDataOf(const QString &signData)
{
    QHash<QString, QString> pairs;
    for (const QString &line : signData.split(QStringLiteral("<br/>"), Qt::SkipEmptyParts)) {
        // Only the first separator splits, so "A = B = C" gives key "A" and value "B = C". Nothing
        // is trimmed, a piece without a separator is skipped, and a repeated key keeps its last
        // value.
        const qsizetype at = line.indexOf(QStringLiteral(" = "));
        if (at < 0)
            continue;
        pairs.insert(line.left(at), line.mid(at + 3));
    }
    return pairs;
}

Json maskedPayload(const Json &answer)
{
    if (!answer.is_object())
        return answer;
    // Masks a copy, leaving the caller's answer with its full values. The blanked keys stay
    // present, so the payload keeps its shape.
    Json masked = answer;
    for (const char *key : {"pan", "cardNo"}) {
        if (masked.contains(key) && masked[key].is_string())
            masked[key] = CardDataMask::maskPan(masked[key].get<QString>());
    }
    for (const char *key : {"track2", "dateExpiry"}) {
        if (masked.contains(key))
            masked[key] = "";
    }
    return masked;
}

// Success is set before the amounts are checked, so a throw can leave the result half filled and
// marked as approved. The caller must drop it then, as queryResult does by letting the exception
// pass.
void fillFromAnswer(TransResultFields &result, const Json &answer, std::optional<qint64> askedCents)
{
    if (!answer.contains("rspCode"))
        throw PosError(QStringLiteral("Fiserv answer without \"rspCode\""));
    const Json &code = answer["rspCode"];
    const QString message = requiredText(answer, "rspMsg");
    result.success = approvedCode(answer);
    result.status = result.success ? PayStatus::success : PayStatus::failed;
    // Dumping a string would put quotes around it, so a text code is taken as it is.
    result.responseCode = code.is_string() ? code.get<QString>() : PosJson::dump(code);
    result.responseText = message;
    // A decline ends here, so it needs neither amounts nor a refNo.
    if (!result.success)
        return;
    const qint64 tipCents = centsOf(answer, "tipAmount");
    const qint64 totalCents = centsOf(answer, "amount");
    // The amount text holds the tip: a tip above it would approve a negative sale.
    if (tipCents > totalCents)
        throw PosError(QStringLiteral("Fiserv tip above the amount"));
    // The tip is taken off first, so a tip in the answer doesn't upset the comparison: with 2050
    // asked, an amount of 2350 with tip 300 matches. Without an asked amount the check is skipped.
    if (askedCents && totalCents - tipCents != *askedCents)
        throw PosError(QStringLiteral("Fiserv approved %1 cents, not the %2 asked")
                           .arg(totalCents - tipCents)
                           .arg(*askedCents));
    result.tip = Decimal(tipCents, 2).toDouble();
    result.amount = Decimal(totalCents - tipCents, 2).toDouble();
    result.refNo = requiredText(answer, "refNo");
    result.cardType = textOf(answer, "issuerName");
    result.cardName = textOf(answer, "app");
    result.cardNo = CardDataMask::maskPan(textOf(answer, "cardNo"));
    result.cardHolder = textOf(answer, "cardholderName");
}

// The order of the tests matters: first the shape, then whether the terminal is busy, and only
// then whose transaction it is. An answer of the wrong shape returns the default StatusAnswer.
StatusAnswer readStatus(const Json &answer, const QString &txnRef, const QString &typeName)
{
    StatusAnswer status;
    // A member of the wrong kind makes the whole answer unreadable: read as
    // absent, it could pass for "another sale's" and send the charge again.
    const auto ofKind = [&answer](const char *key, bool (Json::*is)() const noexcept,
                                  bool required) {
        // An absent member is fine unless required, but a present one must be of the right kind,
        // so a null uid is refused too.
        return answer.contains(key) ? (answer[key].*is)() : !required;
    };
    if (!answer.is_object() || !ofKind("signData", &Json::is_string, true) ||
        !ofKind("rspMsg", &Json::is_string, true) || !ofKind("uid", &Json::is_string, false) ||
        !ofKind("rspCode", &Json::is_number, false))
        return status;
    const QString upper = textOf(answer, "rspMsg").toUpper();
    // A busy answer counts as running whatever its uid or code says, so it can't be taken for
    // another transaction or a decline.
    if (upper.contains(QStringLiteral("PROGRESS")) || upper.contains(QStringLiteral("BUSY"))) {
        status.kind = StatusAnswer::Kind::running;
        return status;
    }
    status.uid = textOf(answer, "uid");
    const QHash<QString, QString> signData = signDataOf(answer["signData"].get<QString>());
    // The reference alone isn't enough: a refund carrying the uid of a sale must not settle that
    // sale.
    const bool ours =
        status.uid == txnRef && signData.value(QStringLiteral("Transaction Type")) == typeName;
    status.kind = ours ? StatusAnswer::Kind::ours : StatusAnswer::Kind::other;
    // An approval belonging to another transaction leaves this false.
    status.approved = ours && approvedCode(answer);
    return status;
}

GetTxnResponse queryResult(const Json &answer)
{
    GetTxnResponse response;
    const QHash<QString, QString> signData = signDataOf(requiredText(answer, "signData"));
    const QString type = signData.value(QStringLiteral("Transaction Type"));
    // A lookup has no asked amount to compare with. The reference and masked payload are set only
    // on approval, so a declined transaction needs no uid.
    const auto fill = [&answer](TransResultFields &result) {
        fillFromAnswer(result, answer);
        if (result.success) {
            result.txnRef = requiredText(answer, "uid");
            result.payload = maskedPayload(answer);
        }
    };
    // The type must match exactly, including case. Any other type returns the response with its
    // type and payload untouched, without throwing.
    if (type == QLatin1String("SALE")) {
        response.type = QStringLiteral("purchase");
        PurchaseResponse purchase;
        fill(purchase);
        response.payload = purchase;
    } else if (type == QLatin1String("REFUND")) {
        response.type = QStringLiteral("refund");
        RefundResponse refund;
        fill(refund);
        response.payload = refund;
    }
    return response;
}

} // namespace payment::fiserv
