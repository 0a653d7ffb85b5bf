#include "fiserv_requests.h"

#include "common/pos_error.h"
#include "utils/card_data_mask.h"
#include "utils/number_extensions.h"

#include <QStringList>

namespace payment::fiserv {

namespace {

QString requiredText(const Json &answer, const char *key)
{
    if (!answer.contains(key) || !answer[key].is_string())
        throw PosError(QStringLiteral("Fiserv answer without \"%1\"").arg(QLatin1String(key)));
    return answer[key].get<QString>();
}

QString optionalText(const Json &answer, const char *key)
{
    return answer.contains(key) && answer[key].is_string() ? answer[key].get<QString>()
                                                           : QString();
}

} // namespace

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
    return Json{{"cardRequestType", cardRequestType},
                {"cardRequest", PosJson::dump(cardRequest.toJson())},
                {"workflow", "CardTransaction"}};
}

QString CardTxnRequest::toLine() const
{
    return PosJson::dump(toJson()) + QLatin1Char('\n');
}

CardTxnRequest saleRequest(const PurchaseRequest &request)
{
    CardTxnRequest line;
    line.cardRequestType = QStringLiteral("sale");
    line.cardRequest.uid = request.txnRef;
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

double amountOf(const Json &answer, const char *key)
{
    const QString text = requiredText(answer, key);
    const QStringList words = text.split(QLatin1Char(' '));
    bool ok = false;
    const qint64 cents = words.size() == 2 ? words.at(1).toLongLong(&ok) : 0;
    if (!ok)
        throw PosError(QStringLiteral("Fiserv amount unreadable: ") + text);
    return double(cents) / 100;
}

QHash<QString, QString> signDataOf(const QString &signData)
{
    QHash<QString, QString> pairs;
    for (const QString &line : signData.split(QStringLiteral("<br/>"), Qt::SkipEmptyParts)) {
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

void fillFromAnswer(TransResultFields &result, const Json &answer)
{
    if (!answer.contains("rspCode"))
        throw PosError(QStringLiteral("Fiserv answer without \"rspCode\""));
    const Json &code = answer["rspCode"];
    const QString message = requiredText(answer, "rspMsg");
    result.success = code.is_number() && code.get<double>() == 0;
    result.status = result.success ? PayStatus::success : PayStatus::failed;
    result.responseCode = code.is_string() ? code.get<QString>() : PosJson::dump(code);
    result.responseText = message;
    if (!result.success)
        return;
    result.tip = amountOf(answer, "tipAmount");
    result.amount = amountOf(answer, "amount") - result.tip;
    result.refNo = requiredText(answer, "refNo");
    result.cardType = optionalText(answer, "issuerName");
    result.cardName = optionalText(answer, "app");
    result.cardNo = CardDataMask::maskPan(optionalText(answer, "cardNo"));
    result.cardHolder = optionalText(answer, "cardholderName");
}

GetTxnResponse queryResult(const Json &answer)
{
    GetTxnResponse response;
    const QHash<QString, QString> signData = signDataOf(requiredText(answer, "signData"));
    const QString type = signData.value(QStringLiteral("Transaction Type"));
    const auto fill = [&answer](TransResultFields &result) {
        fillFromAnswer(result, answer);
        if (result.success) {
            result.txnRef = requiredText(answer, "uid");
            result.payload = maskedPayload(answer);
        }
    };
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
