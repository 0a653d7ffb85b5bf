/*
 * Translates the terminal's messages between JSON and typed records. Each schema() holds one table
 * of keys and members that serves both reading and writing, and the helper templates add fields
 * for enums, time stamps and receipts. An answer passes through responseBody(), which unwraps it
 * or throws, and then through the schemas of its header and its one body. Keys that decide the
 * outcome are strict and fail the whole answer, while receipts, the payment result and the
 * additional response are logged and dropped when unreadable.
 */
#include "vendors/adyen/nexo_messages.h"

#include "common/clock.h"
#include "utils/logger.h"

// These pair with the extern template lines at the end of the header: other units rely on the code
// generated here. A new record type needs a line in both places, as an extern line without its
// partner leads to link errors. They stand outside payment::adyen because RecordSchema is declared
// outside it.
template class RecordSchema<payment::adyen::MessageHeader>;
template class RecordSchema<payment::adyen::SaleTransactionId>;
template class RecordSchema<payment::adyen::SaleData>;
template class RecordSchema<payment::adyen::AmountsReq>;
template class RecordSchema<payment::adyen::PaymentTransaction>;
template class RecordSchema<payment::adyen::PaymentRequest>;
template class RecordSchema<payment::adyen::POITransactionId>;
template class RecordSchema<payment::adyen::POIData>;
template class RecordSchema<payment::adyen::ReversalRequest>;
template class RecordSchema<payment::adyen::MessageReference>;
template class RecordSchema<payment::adyen::AbortRequest>;
template class RecordSchema<payment::adyen::ResponseData>;
template class RecordSchema<payment::adyen::OutputText>;
template class RecordSchema<payment::adyen::OutputContent>;
template class RecordSchema<payment::adyen::PaymentReceipt>;
template class RecordSchema<payment::adyen::AmountsResp>;
template class RecordSchema<payment::adyen::PaymentResult>;
template class RecordSchema<payment::adyen::PaymentResponse>;
template class RecordSchema<payment::adyen::ReversalResponse>;
template class RecordSchema<payment::adyen::RepeatedMessageResponseBody>;
template class RecordSchema<payment::adyen::RepeatedMessageResponse>;
template class RecordSchema<payment::adyen::TransactionStatusResponse>;

namespace payment::adyen {

// NexoEnum::fromText() checks against this list by exact text, so case and spaces count. The same
// holds for the lists below.
const QStringList &MessageClassTag::texts()
{
    static const QStringList texts{"Service", "Device", "Event"};
    return texts;
}

const QStringList &MessageTypeTag::texts()
{
    static const QStringList texts{"Request", "Response", "Notification"};
    return texts;
}

const QStringList &MessageCategoryTag::texts()
{
    // The header of each answer must carry one of these categories, or reading that header throws.
    static const QStringList texts{
        "Abort",          "Admin",         "BalanceInquiry",     "Batch",
        "CardAcquisition", "CardReaderAPDU", "CardReaderInit",   "CardReaderPowerOff",
        "Diagnosis",      "Display",       "EnableService",      "Event",
        "GetTotals",      "Input",         "InputUpdate",        "Login",
        "Logout",         "Loyalty",       "Payment",            "PIN",
        "Print",          "Reconciliation", "Reversal",          "Sound",
        "StoredValue",    "TransactionStatus", "Transmit"};
    return texts;
}

const QStringList &ResultTag::texts()
{
    // ResponseData::isSuccess() and PaymentResponse::isPartial() compare with "Success" and
    // "Partial" as literals, so a changed spelling here must be changed there too. A "Partial"
    // result is not a success for isSuccess().
    static const QStringList texts{"Success", "Failure", "Partial"};
    return texts;
}

const QStringList &ErrorConditionTag::texts()
{
    // ResponseData reads this condition strictly: a text outside the list throws and is not
    // treated as an absent condition. "Communication timeout" is matched with its space.
    static const QStringList texts{"Aborted",
                                   "Busy",
                                   "Cancel",
                                   "Communication timeout",
                                   "DeviceOut",
                                   "InsertedCard",
                                   "InProgress",
                                   "LoggedOut",
                                   "MessageFormat",
                                   "NotAllowed",
                                   "NotFound",
                                   "PaymentRestriction",
                                   "Refusal",
                                   "UnavailableDevice",
                                   "UnavailableService",
                                   "InvalidCard",
                                   "UnreachableHost",
                                   "WrongPIN"};
    return texts;
}

const QStringList &ReversalReasonTag::texts()
{
    // ReversalRequest sets its default reason through fromText("MerchantCancel"), so without this
    // entry merely constructing a ReversalRequest would throw.
    static const QStringList texts{"MerchantCancel"};
    return texts;
}

QString nexoTimeText(const QDateTime &time)
{
    // An invalid time gives a null string, which timeField avoids by writing JSON null itself.
    if (!time.isValid())
        return QString();
    // Qt parses a text without a zone as local time and prints it without a suffix, so such a
    // stamp goes back as it came.
    if (time.timeSpec() == Qt::LocalTime)
        return time.toString(Qt::ISODateWithMs);
    // A stamp with an offset is converted first: 12:00:00.000+02:00 is written as 10:00:00.000Z,
    // the same instant in another spelling.
    return time.toUTC().toString(Qt::ISODateWithMs);
}

namespace {
namespace nexo_messages {

// Builds a required field from three functions: read, write and clear. Only reading checks the
// list of texts. A member that was never set holds an empty text and is written without an error,
// so whoever builds a request must set its enums.
template<typename R, typename E> FieldDef<R> enumField(QString key, E R::*member)
{
    return Fields<R>::custom(
               std::move(key),
               [member](R &record, const Json &value) {
                   // The kind is checked before the conversion, so a number or object is reported
                   // as a mismatch against "a text" and not as an invalid enum text.
                   if (!value.is_string())
                       throw RecordFields::KindMismatch{QStringLiteral("a text"), {}};
                   record.*member = E::fromText(value.get<QString>());
               },
               [member](const R &record) { return (record.*member).toJson(); },
               [member](R &record) { record.*member = E{}; })
        .requiredKey();
}

// Differs from enumField in that the key may be missing, which leaves the member empty. A text
// that is present must still be in the list.
template<typename R, typename E>
FieldDef<R> optionalEnumField(QString key, std::optional<E> R::*member)
{
    return Fields<R>::custom(
        std::move(key),
        [member](R &record, const Json &value) {
            if (!value.is_string())
                throw RecordFields::KindMismatch{QStringLiteral("a text"), {}};
            record.*member = E::fromText(value.get<QString>());
        },
        [member](const R &record) {
            // An empty optional is written as null, never as an empty text.
            return record.*member ? (record.*member)->toJson() : Json(nullptr);
        },
        [member](R &record) { (record.*member).reset(); });
}

// A time stamp that must parse; absent reads through clear.
template<typename R> FieldDef<R> timeField(QString key, QDateTime R::*member)
{
    return Fields<R>::custom(
        std::move(key),
        [member](R &record, const Json &value) {
            if (!value.is_string())
                throw RecordFields::KindMismatch{QStringLiteral("a text"), {}};
            const QString text = value.get<QString>();
            // The parsed value remembers whether the text had a zone, and nexoTimeText() relies on
            // that to choose the form it writes.
            const QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
            // Without this check a malformed stamp would be stored as an invalid QDateTime and
            // later be written as null, hiding the bad input.
            if (!time.isValid())
                throw PosError(QStringLiteral("Invalid date format: ") + text);
            record.*member = time;
        },
        [member](const R &record) -> Json {
            const QDateTime &time = record.*member;
            return time.isValid() ? Json(nexoTimeText(time)) : Json(nullptr);
        },
        [member](R &record) { record.*member = QDateTime(); });
}

// A part the payment's outcome does not hang on: when it cannot be read it
// is logged and left empty, and the rest of the answer still reads.
template<typename R> FieldDef<R> readApart(FieldDef<R> field)
{
    // Wraps the field's reader and leaves its writer and clear function alone. The reader is moved
    // into the lambda because the wrapper replaces it, while clear is copied because the field
    // still needs its own.
    field.read = [read = std::move(field.read), clear = field.clear,
                  key = field.key](R &record, const Json &value, const ReadContext &context) {
        try {
            // The kind mismatch is caught on its own because it carries the expected kind, which
            // makes a more exact log entry than the general case below.
            read(record, value, context);
        } catch (const RecordFields::KindMismatch &mismatch) {
            LogHelper::instance().error(QStringLiteral("Terminal answer: \"%1\" left out, not %2")
                                            .arg(key, mismatch.expected));
            // The reader may have stopped halfway, so the member is reset and does not keep a
            // partly filled value.
            clear(record);
        } catch (const std::exception &error) {
            LogHelper::instance().error(QStringLiteral("Terminal answer: \"%1\" left out").arg(key),
                                        exceptionText(error));
            clear(record);
        }
    };
    return field;
}

// The receipts one by one: an unreadable one is logged and left out.
template<typename R> FieldDef<R> receiptsField(QString key, QList<PaymentReceipt> R::*member)
{
    return Fields<R>::custom(
        std::move(key),
        [member](R &record, const Json &value) {
            // Collected in a local list that replaces the member at the end, so reading into a
            // used record does not add to its old receipts.
            QList<PaymentReceipt> receipts;
            if (!value.is_array()) {
                LogHelper::instance().error(QStringLiteral("Terminal answer: receipts left out, "
                                                           "not a list"));
            } else {
                for (const Json &element : value) {
                    // The try sits inside the loop so that one bad element costs only itself: of
                    // three receipts with the second unreadable, the first and third are kept in
                    // their order.
                    try {
                        receipts.append(PaymentReceipt::fromJson(element));
                    } catch (const std::exception &error) {
                        LogHelper::instance().error(
                            QStringLiteral("Terminal answer: a receipt left out"),
                            exceptionText(error));
                    }
                }
            }
            record.*member = std::move(receipts);
        },
        [member](const R &record) {
            // With no receipts this writes an empty array, not null.
            Json list = Json::array();
            for (const PaymentReceipt &receipt : record.*member)
                list.push_back(receipt.toJson());
            return list;
        },
        [member](R &record) { (record.*member).clear(); });
}

} // namespace nexo_messages
} // namespace

using nexo_messages::enumField;
using nexo_messages::optionalEnumField;
using nexo_messages::readApart;
using nexo_messages::receiptsField;
using nexo_messages::timeField;

const RecordSchema<MessageHeader> &MessageHeader::schema()
{
    using F = Fields<MessageHeader>;
    using R = MessageHeader;
    // Built on the first call and shared by later ones. Being local to the function, it does not
    // depend on the order in which static objects of different files are initialised. The other
    // schemas follow the same pattern. Here a missing ProtocolVersion reads as "3.0", the member's
    // own default, while the three enums and the three ids must be present.
    static const RecordSchema<R> s{
        QStringLiteral("MessageHeader"),
        {F::text("ProtocolVersion", &R::protocolVersion).absentAs(Json("3.0")),
         enumField("MessageClass", &R::messageClass),
         enumField("MessageCategory", &R::messageCategory),
         enumField("MessageType", &R::messageType),
         F::text("ServiceID", &R::serviceId).requiredKey(),
         F::text("SaleID", &R::saleId).requiredKey(), F::text("POIID", &R::poiId).requiredKey()}};
    return s;
}

SaleTransactionId::SaleTransactionId()
    : timeStamp(Clock::instance().nowUtc())
{
}

// An invalid time is replaced by the current one, so a caller without a stamp can pass QDateTime()
// and still get a writable id.
SaleTransactionId::SaleTransactionId(QString transactionId_, QDateTime timeStamp_)
    : transactionId(std::move(transactionId_))
    , timeStamp(timeStamp_.isValid() ? std::move(timeStamp_) : Clock::instance().nowUtc())
{
}

const RecordSchema<SaleTransactionId> &SaleTransactionId::schema()
{
    using F = Fields<SaleTransactionId>;
    using R = SaleTransactionId;
    // clearWith() replaces the clearing that timeField sets up: a missing TimeStamp becomes the
    // current UTC time and not an invalid one. A stamp that is present but malformed still throws.
    static const RecordSchema<R> s{
        QStringLiteral("SaleTransactionId"),
        {F::text("TransactionID", &R::transactionId).requiredKey(),
         timeField("TimeStamp", &R::timeStamp).clearWith([](R &record) {
             record.timeStamp = Clock::instance().nowUtc();
         })}};
    return s;
}

const RecordSchema<SaleData> &SaleData::schema()
{
    using F = Fields<SaleData>;
    using R = SaleData;
    // The transaction id is the part a sale cannot do without. SaleToAcquirerData may be missing.
    static const RecordSchema<R> s{
        QStringLiteral("SaleData"),
        {F::record("SaleTransactionID", &R::saleTransactionId).requiredKey(),
         F::text("SaleToAcquirerData", &R::saleToAcquirerData)}};
    return s;
}

const RecordSchema<AmountsReq> &AmountsReq::schema()
{
    using F = Fields<AmountsReq>;
    using R = AmountsReq;
    // TipAmount is optional, so no tip and a tip of 0 stay distinct. CashBackAmount is a plain
    // number starting at 0 and has no such empty state.
    static const RecordSchema<R> s{QStringLiteral("AmountsReq"),
                                   {F::text("Currency", &R::currency).requiredKey(),
                                    F::number("RequestedAmount", &R::requestedAmount).requiredKey(),
                                    F::number("TipAmount", &R::tipAmount),
                                    F::number("CashBackAmount", &R::cashBackAmount)}};
    return s;
}

const RecordSchema<PaymentTransaction> &PaymentTransaction::schema()
{
    using F = Fields<PaymentTransaction>;
    using R = PaymentTransaction;
    // This level exists only to match the JSON nesting: a requested amount sits at PaymentRequest,
    // PaymentTransaction, AmountsReq, RequestedAmount.
    static const RecordSchema<R> s{QStringLiteral("PaymentTransaction"),
                                   {F::record("AmountsReq", &R::amountsReq).requiredKey()}};
    return s;
}

const RecordSchema<PaymentRequest> &PaymentRequest::schema()
{
    using F = Fields<PaymentRequest>;
    using R = PaymentRequest;
    static const RecordSchema<R> s{
        QStringLiteral("PaymentRequest"),
        {F::record("SaleData", &R::saleData).requiredKey(),
         F::record("PaymentTransaction", &R::paymentTransaction).requiredKey()}};
    return s;
}

const RecordSchema<POITransactionId> &POITransactionId::schema()
{
    using F = Fields<POITransactionId>;
    using R = POITransactionId;
    // Unlike in SaleTransactionId, the stamp is required here and the current time never stands in
    // for it. Together with the id it names an existing transaction, and a refund sends both back
    // to the terminal.
    static const RecordSchema<R> s{QStringLiteral("POITransactionId"),
                                   {F::text("TransactionID", &R::transactionId).requiredKey(),
                                    timeField("TimeStamp", &R::timeStamp).requiredKey()}};
    return s;
}

const RecordSchema<POIData> &POIData::schema()
{
    using F = Fields<POIData>;
    using R = POIData;
    // The POIID beside the transaction id may be missing; the transaction id may not.
    static const RecordSchema<R> s{
        QStringLiteral("POIData"),
        {F::record("POITransactionID", &R::poiTransactionId).requiredKey(),
         F::text("POIID", &R::poiId)}};
    return s;
}

const RecordSchema<ReversalRequest> &ReversalRequest::schema()
{
    using F = Fields<ReversalRequest>;
    using R = ReversalRequest;
    // ReversalReason keeps its preset unless changed, but ReversedAmount starts at 0 and must be
    // filled in, since the schema requires only the key and not a sensible amount.
    static const RecordSchema<R> s{
        QStringLiteral("ReversalRequest"),
        {F::record("OriginalPOITransaction", &R::originalPoiTransaction).requiredKey(),
         F::record("SaleData", &R::saleData).requiredKey(),
         enumField("ReversalReason", &R::reversalReason),
         F::number("ReversedAmount", &R::reversedAmount).requiredKey()}};
    return s;
}

const RecordSchema<MessageReference> &MessageReference::schema()
{
    using F = Fields<MessageReference>;
    using R = MessageReference;
    // The category has no member behind it: "Payment" is always written, and an incoming value is
    // ignored on reading. A reference built here can therefore point only at a payment. DeviceID
    // likewise has no member.
    static const RecordSchema<R> s{
        QStringLiteral("MessageReference"),
        {F::text("ServiceID", &R::serviceId).requiredKey(), F::placeholder("DeviceID"),
         F::text("SaleID", &R::saleId), F::text("POIID", &R::poiId),
         F::custom(
             "MessageCategory", [](R &, const Json &) {},
             [](const R &) { return Json("Payment"); }, [](R &) {})}};
    return s;
}

const RecordSchema<AbortRequest> &AbortRequest::schema()
{
    using F = Fields<AbortRequest>;
    using R = AbortRequest;
    // The reference names the payment to be stopped, while the service id in the message header
    // belongs to the abort message itself.
    static const RecordSchema<R> s{
        QStringLiteral("AbortRequest"),
        {F::text("AbortReason", &R::abortReason).requiredKey(),
         F::record("MessageReference", &R::messageReference).requiredKey()}};
    return s;
}

const RecordSchema<ResponseData> &ResponseData::schema()
{
    using F = Fields<ResponseData>;
    using R = ResponseData;
    // Result decides the outcome, so it is required and strict. AdditionalResponse is read apart:
    // if it came as an object instead of a text, it would be logged and left empty while Result
    // still counts.
    static const RecordSchema<R> s{
        QStringLiteral("ResponseData"),
        {enumField("Result", &R::result),
         readApart(F::text("AdditionalResponse", &R::additionalResponse)),
         optionalEnumField("ErrorCondition", &R::errorCondition)}};
    return s;
}

const RecordSchema<OutputText> &OutputText::schema()
{
    using F = Fields<OutputText>;
    using R = OutputText;
    static const RecordSchema<R> s{
        QStringLiteral("OutputText"),
        {F::text("CharacterStyle", &R::characterStyle),
         F::flag("EndOfLineFlag", &R::endOfLineFlag, FlagRead::booleanOnly, FlagWrite::trueFalse),
         F::text("Text", &R::text).requiredKey()}};
    return s;
}

const RecordSchema<OutputContent> &OutputContent::schema()
{
    using F = Fields<OutputContent>;
    using R = OutputContent;
    // The list of lines is not required, so content that gives only its format can still be read.
    static const RecordSchema<R> s{QStringLiteral("OutputContent"),
                                   {F::text("OutputFormat", &R::outputFormat).requiredKey(),
                                    F::recordList("OutputText", &R::outputText)}};
    return s;
}

const RecordSchema<PaymentReceipt> &PaymentReceipt::schema()
{
    using F = Fields<PaymentReceipt>;
    using R = PaymentReceipt;
    // A receipt without its qualifier or content fails as a whole. Within an answer that costs
    // only this receipt, because receiptsField catches the failure.
    static const RecordSchema<R> s{
        QStringLiteral("PaymentReceipt"),
        {F::text("DocumentQualifier", &R::documentQualifier).requiredKey(),
         F::record("OutputContent", &R::outputContent).requiredKey(),
         F::flag("RequiredSignatureFlag", &R::requiredSignatureFlag, FlagRead::booleanOnly,
                 FlagWrite::trueFalse)}};
    return s;
}

const RecordSchema<PaymentResponse> &PaymentResponse::schema()
{
    using F = Fields<PaymentResponse>;
    using R = PaymentResponse;
    // The first three keys fail the answer when missing or unreadable. The last two do not: if
    // PaymentResult has an AmountsResp without AuthorizedAmount, the whole result is dropped and
    // amounts() returns nullptr, yet the success or failure in Response still reaches the caller.
    static const RecordSchema<R> s{QStringLiteral("PaymentResponse"),
                                   {F::record("POIData", &R::poiData).requiredKey(),
                                    F::record("Response", &R::response).requiredKey(),
                                    F::record("SaleData", &R::saleData).requiredKey(),
                                    readApart(F::record("PaymentResult", &R::paymentResult)),
                                    receiptsField("PaymentReceipt", &R::paymentReceipt)}};
    return s;
}

const RecordSchema<AmountsResp> &AmountsResp::schema()
{
    using F = Fields<AmountsResp>;
    using R = AmountsResp;
    // The amount is required so that the member's initial 0 cannot pass for an authorised amount
    // of zero when the key is missing. The currency may be absent.
    static const RecordSchema<R> s{
        QStringLiteral("AmountsResp"),
        {F::text("Currency", &R::currency),
         F::number("AuthorizedAmount", &R::authorizedAmount).requiredKey()}};
    return s;
}

const RecordSchema<PaymentResult> &PaymentResult::schema()
{
    using F = Fields<PaymentResult>;
    using R = PaymentResult;
    // AmountsResp is optional within a result that is itself optional, so callers go through
    // PaymentResponse::amounts(), which checks both levels.
    static const RecordSchema<R> s{QStringLiteral("PaymentResult"),
                                   {F::record("AmountsResp", &R::amountsResp)}};
    return s;
}

const RecordSchema<ReversalResponse> &ReversalResponse::schema()
{
    using F = Fields<ReversalResponse>;
    using R = ReversalResponse;
    // POIData may be missing here, although a payment answer requires it. It is not read apart, so
    // one that is present but malformed still fails the refund's answer.
    static const RecordSchema<R> s{QStringLiteral("ReversalResponse"),
                                   {F::record("POIData", &R::poiData),
                                    F::record("Response", &R::response).requiredKey(),
                                    receiptsField("PaymentReceipt", &R::paymentReceipt)}};
    return s;
}

const RecordSchema<RepeatedMessageResponseBody> &RepeatedMessageResponseBody::schema()
{
    using F = Fields<RepeatedMessageResponseBody>;
    using R = RepeatedMessageResponseBody;
    // A payment is the only repeated answer that can be read. If the status concerns another kind
    // of message, the required key is missing and reading fails.
    static const RecordSchema<R> s{
        QStringLiteral("RepeatedMessageResponseBody"),
        {F::record("PaymentResponse", &R::paymentResponse).requiredKey()}};
    return s;
}

const RecordSchema<RepeatedMessageResponse> &RepeatedMessageResponse::schema()
{
    using F = Fields<RepeatedMessageResponse>;
    using R = RepeatedMessageResponse;
    // This is a second header, inside the one around the status answer. It belongs to the repeated
    // message, so its ServiceID can be compared with that of the payment asked about.
    static const RecordSchema<R> s{
        QStringLiteral("RepeatedMessageResponse"),
        {F::record("MessageHeader", &R::messageHeader).requiredKey(),
         F::record("RepeatedResponseMessageBody", &R::repeatedResponseMessageBody).requiredKey()}};
    return s;
}

const RecordSchema<TransactionStatusResponse> &TransactionStatusResponse::schema()
{
    using F = Fields<TransactionStatusResponse>;
    using R = TransactionStatusResponse;
    // The repeated message is optional because a status answer may bring only a Response, for
    // example with an error condition such as "InProgress". Callers must test for it before
    // reading the payment.
    static const RecordSchema<R> s{
        QStringLiteral("TransactionStatusResponse"),
        {F::record("Response", &R::response).requiredKey(),
         F::record("RepeatedMessageResponse", &R::repeatedMessageResponse)}};
    return s;
}

// Written by hand and not through a schema, since this body is only ever sent. The ids come from
// the struct's own saleId and serviceId, which name the payment, and not from the message header,
// which identifies the query.
Json TransactionStatusSaleToPoiRequest::bodyJson() const
{
    Json reference = Json::object();
    reference["SaleID"] = saleId;
    reference["ServiceID"] = serviceId;
    reference["MessageCategory"] = "Payment";
    Json body = Json::object();
    body["ReceiptReprintFlag"] = true;
    // These texts are receipt qualifiers, the kind of value that comes back in
    // PaymentReceipt::documentQualifier.
    body["DocumentQualifier"] = Json::array({"CashierReceipt", "CustomerReceipt"});
    body["MessageReference"] = std::move(reference);
    return body;
}

// Tries the normal answer first, then a refusal event, and otherwise throws, so a caller that gets
// a value back has a JSON object to search.
Json responseBody(const Json &reply)
{
    if (!reply.is_object())
        throw PosError(QStringLiteral("The terminal's answer is not a JSON object"));
    const auto body = reply.find("SaleToPOIResponse");
    // A null or text under the key counts as missing and falls through to the checks below.
    if (body != reply.end() && body->is_object())
        return *body;
    // A request the cloud could not read comes back as an event.
    const auto request = reply.find("SaleToPOIRequest");
    if (request != reply.end() && request->is_object()) {
        const auto event = request->find("EventNotification");
        if (event != request->end() && event->is_object()) {
            // The empty default keeps a refusal without one of these keys from failing on the
            // lookup: it is still reported as a refusal, with that part blank.
            const QString kind = QString::fromStdString(event->value("EventToNotify", ""));
            const QString details = QString::fromStdString(event->value("EventDetails", ""));
            // Both texts go into one arg() call, so a "%2" inside the first is kept as it is and
            // not replaced by the second.
            throw PosError(QStringLiteral("The terminal API refused the request (%1): %2")
                               .arg(kind, details));
        }
    }
    // Also reached when a SaleToPOIRequest came back without an event object in it.
    throw PosError(QStringLiteral("The terminal's answer has no SaleToPOIResponse"));
}

// The derived type adds no fields, so the braces just wrap the envelope that was read. Its purpose
// is to fix the body key, so that post() can call fromJson() with the reply alone for each kind of
// answer.
MakePaymentResponse MakePaymentResponse::fromJson(const Json &reply)
{
    return {ResponseEnvelope::fromJson(reply, "PaymentResponse")};
}

// The outer Response speaks for the query. The payment's own result lies deeper, in the
// PaymentResponse of the repeated message, and must be read there.
FetchTransactionStatusResponse FetchTransactionStatusResponse::fromJson(const Json &reply)
{
    return {ResponseEnvelope::fromJson(reply, "TransactionStatusResponse")};
}

// A refund is sent as a ReversalRequest, so its answer is looked up under "ReversalResponse".
ReferencedRefundResponse ReferencedRefundResponse::fromJson(const Json &reply)
{
    return {ResponseEnvelope::fromJson(reply, "ReversalResponse")};
}

} // namespace payment::adyen
