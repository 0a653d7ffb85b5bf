/*
 * Describes how each Supay record maps to and from JSON, and turns the service's status words into
 * the PayStatus values. Each schema() lists its record's keys with the members they fill, using
 * small helpers for required texts and for flags that travel as words. Transaction nests the Order
 * and Refund schemas, so a change to either also changes how a transaction is read. The two
 * getTransStatus methods work on the status text alone and do not look at the success flag.
 */
#include "vendors/supay/models/supay_records.h"

#include "models/trans_response.h"

// These explicit instantiations emit the schema classes' members in this translation unit. They
// stand outside payment::supay because an explicit instantiation must be placed in a namespace
// that encloses its template.
template class RecordSchema<payment::supay::Settings>;
template class RecordSchema<payment::supay::QrPurchaseResponse>;
template class RecordSchema<payment::supay::Order>;
template class RecordSchema<payment::supay::Refund>;
template class RecordSchema<payment::supay::Transaction>;
template class RecordSchema<payment::supay::TxnRefundResponse>;
template class RecordSchema<payment::supay::QrRefundResponse>;

namespace payment::supay {

namespace {
namespace supay_records {

// R is deduced from the member pointer, so the schemas below can call this without naming the
// record type.
template<typename R> FieldDef<R> requiredText(const char *key, QString R::*member)
{
    return Fields<R>::text(QString::fromLatin1(key), member).requiredKey();
}

// True only for the given text; written as that text or its opposite.
template<typename R>
FieldDef<R> textFlag(const char *key, bool R::*member, const char *yes, const char *no)
{
    // Converted once and captured by value, since the functions below live on in the field
    // definition after this call has returned.
    const QString yesText = QString::fromLatin1(yes);
    const QString noText = QString::fromLatin1(no);
    return Fields<R>::custom(
        QString::fromLatin1(key),
        [member, yesText](R &record, const Json &value) {
            // The comparison is exact and wants a string. With "Y" as the yes text, "Y" gives
            // true, while "y", "N" and a JSON true all give false.
            record.*member = value.is_string() && value.get<QString>() == yesText;
        },
        [member, yesText, noText](const R &record) {
            // A value that was neither text is not preserved: read as false, it is written back as
            // the no text.
            return Json(record.*member ? yesText : noText);
        },
        [member](R &record) { record.*member = false; });
}

// The flag travels as a word, not as a JSON boolean: "true" in quotes sets it, a bare true does
// not.
template<typename R> FieldDef<R> successFlag(bool R::*member)
{
    return textFlag<R>("success", member, "true", "false");
}

} // namespace supay_records
} // namespace

using namespace supay_records;

const RecordSchema<Settings> &Settings::schema()
{
    using R = Settings;
    // A function-local static is built on the first call and lives until the program ends, so the
    // returned reference stays valid. The same holds for the other schemas.
    static const RecordSchema<R> s{QStringLiteral("SupaySettings"),
                                   {requiredText("mchId", &R::mchId)}};
    return s;
}

const RecordSchema<QrPurchaseResponse> &QrPurchaseResponse::schema()
{
    using R = QrPurchaseResponse;
    // The key "partner_trans_id" is spelt with underscores, unlike its neighbours and its member,
    // so it must not be adjusted to match them.
    static const RecordSchema<R> s{
        QStringLiteral("QrPurchaseResponse"),
        {successFlag(&R::success), requiredText("errorCode", &R::errorCode),
         requiredText("message", &R::message), requiredText("token", &R::token),
         requiredText("partner_trans_id", &R::partnerTransId),
         requiredText("remark", &R::remark)}};
    return s;
}

const RecordSchema<Order> &Order::schema()
{
    using R = Order;
    // Amounts, rates and times are kept as the texts received; nothing is turned into a number
    // here, so code that calculates with them has to convert them first.
    static const RecordSchema<R> s{
        QStringLiteral("SupayOrder"),
        {requiredText("refundAmount", &R::refundAmount), requiredText("trxDesc", &R::trxDesc),
         requiredText("refundDes", &R::refundDes),
         requiredText("detailHintDesc", &R::detailHintDesc),
         requiredText("refundDesIsEmph", &R::refundDesIsEmph),
         requiredText("realAmount", &R::realAmount),
         requiredText("tradeFeeRate", &R::tradeFeeRate), requiredText("tradeFee", &R::tradeFee),
         requiredText("totalTradeAmount", &R::totalTradeAmount),
         requiredText("tradeCurrency", &R::tradeCurrency), requiredText("rate", &R::rate),
         requiredText("businessId", &R::businessId), requiredText("customer", &R::customer),
         requiredText("remark", &R::remark), requiredText("trxid", &R::trxid),
         requiredText("thirdPartyTrxId", &R::thirdPartyTrxId),
         requiredText("channelId", &R::channelId), requiredText("channelName", &R::channelName),
         requiredText("description", &R::description),
         requiredText("createtime", &R::createtime), requiredText("modifytime", &R::modifytime),
         requiredText("statusEn", &R::statusEn), requiredText("statusChn", &R::statusChn),
         requiredText("trxCodeType", &R::trxCodeType)}};
    return s;
}

const RecordSchema<Refund> &Refund::schema()
{
    using R = Refund;
    using F = Fields<R>;
    // The id and time are integers here, and neither is marked with requiredKey as the texts are.
    // The amount stays a text, as in the order.
    static const RecordSchema<R> s{
        QStringLiteral("SupayRefund"),
        {F::integer("refundId", &R::refundId), F::integer("refundTime", &R::refundTime),
         requiredText("currency", &R::currency), requiredText("refundAmount", &R::refundAmount),
         requiredText("refundStatus", &R::refundStatus),
         requiredText("refundStatusEn", &R::refundStatusEn),
         requiredText("refundStatusChn", &R::refundStatusChn),
         requiredText("isEmphasize", &R::isEmphasize)}};
    return s;
}

const RecordSchema<Transaction> &Transaction::schema()
{
    using R = Transaction;
    using F = Fields<R>;
    // Both nested parts are marked as required, the refund list too, whatever hasRefunds says.
    // That flag uses "Y" and "N", whereas success uses "true" and "false".
    static const RecordSchema<R> s{
        QStringLiteral("SupayTransaction"),
        {requiredText("txStatusChn", &R::txStatusChn), requiredText("txStatusEn", &R::txStatusEn),
         successFlag(&R::success), requiredText("errorCode", &R::errorCode),
         requiredText("message", &R::message), requiredText("token", &R::token),
         F::record("order", &R::order).requiredKey(),
         textFlag<R>("hasRefunds", &R::hasRefunds, "Y", "N"),
         F::recordList("refundList", &R::refundList).requiredKey()}};
    return s;
}

// A refunded transaction still counts as a success. Matching is case-sensitive and the fallback is
// failed, so an empty or unfamiliar word, or "Paying" with a capital, ends as failed and not as
// pending.
QString Transaction::getTransStatus() const
{
    if (txStatusEn == QLatin1String("paying"))
        return PayStatus::paying;
    if (txStatusEn == QLatin1String("success") || txStatusEn == QLatin1String("refunded"))
        return PayStatus::success;
    return PayStatus::failed;
}

const RecordSchema<TxnRefundResponse> &TxnRefundResponse::schema()
{
    using R = TxnRefundResponse;
    static const RecordSchema<R> s{
        QStringLiteral("TxnRefundResponse"),
        {successFlag(&R::success), requiredText("errorCode", &R::errorCode),
         requiredText("message", &R::message), requiredText("token", &R::token)}};
    return s;
}

const RecordSchema<QrRefundResponse> &QrRefundResponse::schema()
{
    using R = QrRefundResponse;
    // status is kept as the raw word, and getTransStatus interprets it when asked.
    static const RecordSchema<R> s{
        QStringLiteral("QrRefundResponse"),
        {successFlag(&R::success), requiredText("errorCode", &R::errorCode),
         requiredText("message", &R::message),
         requiredText("thirdPartyRefundId", &R::thirdPartyRefundId),
         requiredText("status", &R::status)}};
    return s;
}

// A refund still under way is reported with the same paying value as an unfinished purchase. The
// words are upper case here, unlike those of a transaction: "REFUNDING" gives paying and "REFUND"
// gives success, while "refund" or an empty text gives failed.
QString QrRefundResponse::getTransStatus() const
{
    if (status == QLatin1String("REFUNDING"))
        return PayStatus::paying;
    if (status == QLatin1String("REFUND"))
        return PayStatus::success;
    return PayStatus::failed;
}

} // namespace payment::supay
