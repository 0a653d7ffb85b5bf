#pragma once

#include "data/common/record_fields.h"
#include "extensions/field_extensions.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The cloud terminal's sale-to-POI messages in their JSON form: what the
// plug-in writes and what it reads back. Reading is strict about the keys
// it uses and ignores every other key, in any order.
namespace payment::adyen {

// One of a fixed list of texts. Its JSON form is the text; a text outside
// the list fails with "Invalid <Name>: <text>".
template<typename Tag> class NexoEnum {
public:
    NexoEnum() = default;

    static NexoEnum fromText(const QString &text)
    {
        if (!Tag::texts().contains(text))
            throw ArgumentError(QStringLiteral("Invalid %1: %2").arg(Tag::name(), text));
        NexoEnum value;
        value.m_text = text;
        return value;
    }

    const QString &text() const { return m_text; }
    bool is(QLatin1StringView text) const { return m_text == text; }
    QString toString() const { return Tag::name() + QLatin1Char('.') + m_text; }
    Json toJson() const { return Json(m_text); }
    friend bool operator==(const NexoEnum &, const NexoEnum &) = default;

private:
    QString m_text;
};

#define POS_NEXO_ENUM_TAG(TagName, Name)                                                           \
    struct TagName {                                                                               \
        static QString name() { return QStringLiteral(Name); }                                     \
        static const QStringList &texts();                                                         \
    };

POS_NEXO_ENUM_TAG(MessageClassTag, "MessageClass")
POS_NEXO_ENUM_TAG(MessageTypeTag, "MessageType")
POS_NEXO_ENUM_TAG(MessageCategoryTag, "MessageCategory")
POS_NEXO_ENUM_TAG(ResultTag, "Result")
POS_NEXO_ENUM_TAG(ErrorConditionTag, "ErrorCondition")
POS_NEXO_ENUM_TAG(ReversalReasonTag, "ReversalReason")
#undef POS_NEXO_ENUM_TAG

using MessageClass = NexoEnum<MessageClassTag>;
using MessageType = NexoEnum<MessageTypeTag>;
using MessageCategory = NexoEnum<MessageCategoryTag>;
using Result = NexoEnum<ResultTag>;
using ErrorCondition = NexoEnum<ErrorConditionTag>;
using ReversalReason = NexoEnum<ReversalReasonTag>;

class MessageHeader : public JsonRecord<MessageHeader> {
public:
    QString protocolVersion = QStringLiteral("3.0");
    MessageClass messageClass;
    MessageCategory messageCategory;
    MessageType messageType;
    QString serviceId;
    QString saleId;
    QString poiId;

    static const RecordSchema<MessageHeader> &schema();
};

// A sale's own id; the time stamp is now in UTC unless one is given.
class SaleTransactionId : public JsonRecord<SaleTransactionId> {
public:
    SaleTransactionId();
    SaleTransactionId(QString transactionId, QDateTime timeStamp);

    QString transactionId;
    QDateTime timeStamp;

    static const RecordSchema<SaleTransactionId> &schema();
};

class SaleData : public JsonRecord<SaleData> {
public:
    SaleTransactionId saleTransactionId;
    QString saleToAcquirerData;

    static const RecordSchema<SaleData> &schema();
};

// Amounts in major units, written as reals (12.0); a tip of none is null.
class AmountsReq : public JsonRecord<AmountsReq> {
public:
    QString currency;
    double requestedAmount = 0;
    std::optional<double> tipAmount;
    double cashBackAmount = 0;

    static const RecordSchema<AmountsReq> &schema();
};

class PaymentTransaction : public JsonRecord<PaymentTransaction> {
public:
    AmountsReq amountsReq;

    static const RecordSchema<PaymentTransaction> &schema();
};

class PaymentRequest : public JsonRecord<PaymentRequest> {
public:
    SaleData saleData;
    PaymentTransaction paymentTransaction;

    static const RecordSchema<PaymentRequest> &schema();
};

// The terminal's id of a transaction. A time stamp that came with a zone is
// written back in UTC with "Z".
class POITransactionId : public JsonRecord<POITransactionId> {
public:
    QString transactionId;
    QDateTime timeStamp;

    static const RecordSchema<POITransactionId> &schema();
};

class POIData : public JsonRecord<POIData> {
public:
    POITransactionId poiTransactionId;
    QString poiId;

    static const RecordSchema<POIData> &schema();
};

class ReversalRequest : public JsonRecord<ReversalRequest> {
public:
    POIData originalPoiTransaction;
    SaleData saleData;
    ReversalReason reversalReason = ReversalReason::fromText(QStringLiteral("MerchantCancel"));
    double reversedAmount = 0;

    static const RecordSchema<ReversalRequest> &schema();
};

class MessageReference : public JsonRecord<MessageReference> {
public:
    QString serviceId;
    QString saleId;
    QString poiId;

    static const RecordSchema<MessageReference> &schema();
};

class AbortRequest : public JsonRecord<AbortRequest> {
public:
    QString abortReason = QStringLiteral("MerchantAbort");
    MessageReference messageReference;

    static const RecordSchema<AbortRequest> &schema();
};

class ResponseData : public JsonRecord<ResponseData> {
public:
    Result result;
    std::optional<QString> additionalResponse;
    std::optional<ErrorCondition> errorCondition;

    bool isSuccess() const { return result.is(QLatin1StringView("Success")); }
    bool hasError(QLatin1StringView condition) const
    {
        return errorCondition && errorCondition->is(condition);
    }

    static const RecordSchema<ResponseData> &schema();
};

// A receipt line. Without EndOfLineFlag the next line continues the row.
class OutputText : public JsonRecord<OutputText> {
public:
    std::optional<QString> characterStyle;
    bool endOfLineFlag = false;
    QString text;

    static const RecordSchema<OutputText> &schema();
};

class OutputContent : public JsonRecord<OutputContent> {
public:
    QString outputFormat;
    QList<OutputText> outputText;

    static const RecordSchema<OutputContent> &schema();
};

class PaymentReceipt : public JsonRecord<PaymentReceipt> {
public:
    QString documentQualifier;
    OutputContent outputContent;
    bool requiredSignatureFlag = false;

    // The receipt as 40-column text; throws PosError for a line that is not
    // a readable query text.
    QString generateFormattedReceipt() const;

    static const RecordSchema<PaymentReceipt> &schema();
};

// The amount the terminal authorised, in major units, and its currency.
class AmountsResp : public JsonRecord<AmountsResp> {
public:
    std::optional<QString> currency;
    double authorizedAmount = 0;

    static const RecordSchema<AmountsResp> &schema();
};

class PaymentResult : public JsonRecord<PaymentResult> {
public:
    std::optional<AmountsResp> amountsResp;

    static const RecordSchema<PaymentResult> &schema();
};

// Receipts and the payment result are read apart: one that cannot be read
// is logged and left out, and never costs the payment its answer.
class PaymentResponse : public JsonRecord<PaymentResponse> {
public:
    POIData poiData;
    ResponseData response;
    SaleData saleData;
    std::optional<PaymentResult> paymentResult;
    QList<PaymentReceipt> paymentReceipt;

    bool isPartial() const { return response.result.is(QLatin1StringView("Partial")); }
    const AmountsResp *amounts() const
    {
        return paymentResult && paymentResult->amountsResp ? &*paymentResult->amountsResp : nullptr;
    }

    static const RecordSchema<PaymentResponse> &schema();
};

class ReversalResponse : public JsonRecord<ReversalResponse> {
public:
    std::optional<POIData> poiData;
    ResponseData response;
    QList<PaymentReceipt> paymentReceipt;

    static const RecordSchema<ReversalResponse> &schema();
};

class RepeatedMessageResponseBody : public JsonRecord<RepeatedMessageResponseBody> {
public:
    PaymentResponse paymentResponse;

    static const RecordSchema<RepeatedMessageResponseBody> &schema();
};

class RepeatedMessageResponse : public JsonRecord<RepeatedMessageResponse> {
public:
    MessageHeader messageHeader;
    RepeatedMessageResponseBody repeatedResponseMessageBody;

    static const RecordSchema<RepeatedMessageResponse> &schema();
};

class TransactionStatusResponse : public JsonRecord<TransactionStatusResponse> {
public:
    ResponseData response;
    std::optional<RepeatedMessageResponse> repeatedMessageResponse;

    static const RecordSchema<TransactionStatusResponse> &schema();
};

// Request bodies: the header, then one body under its own key.
struct SaleToPoiRequest {
    MessageHeader messageHeader;
};

struct PaymentSaleToPoiRequest : SaleToPoiRequest {
    static constexpr const char *bodyKey = "PaymentRequest";
    PaymentRequest paymentRequest;
    Json bodyJson() const { return paymentRequest.toJson(); }
};

struct TransactionStatusSaleToPoiRequest : SaleToPoiRequest {
    static constexpr const char *bodyKey = "TransactionStatusRequest";
    // The status of this payment, asked with both receipts reprinted.
    QString saleId;
    QString serviceId;
    Json bodyJson() const;
};

struct ReferencedRefundSaleToPoiRequest : SaleToPoiRequest {
    static constexpr const char *bodyKey = "ReversalRequest";
    ReversalRequest reversalRequest;
    Json bodyJson() const { return reversalRequest.toJson(); }
};

struct AbortSaleToPoiRequest : SaleToPoiRequest {
    static constexpr const char *bodyKey = "AbortRequest";
    AbortRequest abortRequest;
    Json bodyJson() const { return abortRequest.toJson(); }
};

// {"SaleToPOIRequest": {"MessageHeader": ..., <bodyKey>: ...}}
template<typename Body> struct RequestEnvelope {
    Body saleToPoiRequest;

    Json toJson() const
    {
        Json body = Json::object();
        body["MessageHeader"] = saleToPoiRequest.messageHeader.toJson();
        body[Body::bodyKey] = saleToPoiRequest.bodyJson();
        return Json{{"SaleToPOIRequest", std::move(body)}};
    }
};

using MakePayment = RequestEnvelope<PaymentSaleToPoiRequest>;
using TransactionStatus = RequestEnvelope<TransactionStatusSaleToPoiRequest>;
using ReferencedRefund = RequestEnvelope<ReferencedRefundSaleToPoiRequest>;
using AbortPayment = RequestEnvelope<AbortSaleToPoiRequest>;

// The body of {"SaleToPOIResponse": {...}}. A reply without it fails; the
// terminal's rejection of a malformed request fails with its reason.
// Throws PosError.
Json responseBody(const Json &reply);

// An answer: the header and one body, read from either order.
template<typename Answer> struct ResponseEnvelope {
    MessageHeader messageHeader;
    Answer answer;
    // The plain "ok" of the asynchronous path: taken, the answer comes later.
    bool accepted = false;

    static ResponseEnvelope acceptedOnly()
    {
        ResponseEnvelope envelope;
        envelope.accepted = true;
        return envelope;
    }

    static ResponseEnvelope fromJson(const Json &reply, const char *bodyKey)
    {
        const Json body = responseBody(reply);
        ResponseEnvelope envelope;
        const auto header = body.find("MessageHeader");
        if (header == body.end() || !header->is_object())
            throw PosError(QStringLiteral("SaleToPOIResponse: key \"MessageHeader\" is required"));
        envelope.messageHeader = MessageHeader::fromJson(*header);
        const auto answer = body.find(bodyKey);
        if (answer == body.end() || !answer->is_object())
            throw PosError(QStringLiteral("SaleToPOIResponse: key \"%1\" is required")
                               .arg(QLatin1String(bodyKey)));
        envelope.answer = Answer::fromJson(*answer);
        return envelope;
    }
};

struct MakePaymentResponse : ResponseEnvelope<PaymentResponse> {
    static MakePaymentResponse fromJson(const Json &reply);
};
struct FetchTransactionStatusResponse : ResponseEnvelope<TransactionStatusResponse> {
    static FetchTransactionStatusResponse fromJson(const Json &reply);
};
struct ReferencedRefundResponse : ResponseEnvelope<ReversalResponse> {
    static ReferencedRefundResponse fromJson(const Json &reply);
};

// ISO 8601 with milliseconds: UTC with "Z", or as given when it had no zone.
QString nexoTimeText(const QDateTime &time);

} // namespace payment::adyen

extern template class RecordSchema<payment::adyen::MessageHeader>;
extern template class RecordSchema<payment::adyen::SaleTransactionId>;
extern template class RecordSchema<payment::adyen::SaleData>;
extern template class RecordSchema<payment::adyen::AmountsReq>;
extern template class RecordSchema<payment::adyen::PaymentTransaction>;
extern template class RecordSchema<payment::adyen::PaymentRequest>;
extern template class RecordSchema<payment::adyen::POITransactionId>;
extern template class RecordSchema<payment::adyen::POIData>;
extern template class RecordSchema<payment::adyen::ReversalRequest>;
extern template class RecordSchema<payment::adyen::MessageReference>;
extern template class RecordSchema<payment::adyen::AbortRequest>;
extern template class RecordSchema<payment::adyen::ResponseData>;
extern template class RecordSchema<payment::adyen::OutputText>;
extern template class RecordSchema<payment::adyen::OutputContent>;
extern template class RecordSchema<payment::adyen::PaymentReceipt>;
extern template class RecordSchema<payment::adyen::AmountsResp>;
extern template class RecordSchema<payment::adyen::PaymentResult>;
extern template class RecordSchema<payment::adyen::PaymentResponse>;
extern template class RecordSchema<payment::adyen::ReversalResponse>;
extern template class RecordSchema<payment::adyen::RepeatedMessageResponseBody>;
extern template class RecordSchema<payment::adyen::RepeatedMessageResponse>;
extern template class RecordSchema<payment::adyen::TransactionStatusResponse>;
