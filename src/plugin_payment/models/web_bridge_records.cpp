/*
 * Declares the JSON form of what a hosted payment page sends: the message envelope and the
 * settlement result. Both keep a free-form value as raw JSON through anyValueField(), so its shape
 * is left to the code that uses it.
 */
#include "models/web_bridge_records.h"

template class RecordSchema<SettlementResponse>;
template class RecordSchema<WebBridgeMessage>;

namespace {

// Copies the value unchanged in both directions. The third callback sets null when the key is
// absent, so an absent value and an explicit null look the same to the reader.
template<typename R> FieldDef<R> anyValueField(const char *key, Json R::*member)
{
    return Fields<R>::custom(
        QString::fromLatin1(key), [member](R &r, const Json &v) { r.*member = v; },
        [member](const R &r) { return r.*member; }, [member](R &r) { r.*member = Json(); });
}

} // namespace

const RecordSchema<SettlementResponse> &SettlementResponse::schema()
{
    using F = Fields<SettlementResponse>;
    using R = SettlementResponse;
    // Only the flag and the status must be present; receipt, response texts and payload may be
    // missing.
    static const RecordSchema<R> s{
        QStringLiteral("SettlementResponse"),
        {
            F::flag("success", &R::success, FlagRead::booleanOnly, FlagWrite::trueFalse)
                .requiredKey(),
            F::text("status", &R::status).requiredKey(),
            F::text("merchantReceipt", &R::merchantReceipt),
            F::text("responseCode", &R::responseCode),
            F::text("responseText", &R::responseText),
            anyValueField("payload", &R::payload),
        }};
    return s;
}

const RecordSchema<WebBridgeMessage> &WebBridgeMessage::schema()
{
    using F = Fields<WebBridgeMessage>;
    using R = WebBridgeMessage;
    // A message must carry its callbackId, while params may be absent and then reads as null.
    static const RecordSchema<R> s{QStringLiteral("WebBridgeMessage"),
                                   {
                                       F::text("callbackId", &R::callbackId).requiredKey(),
                                       anyValueField("params", &R::params),
                                   }};
    return s;
}
