/*
 * Builds the JSON schemas of the purchase and refund results from one template, so a shared field
 * is declared once. The record type decides at compile time whether "cashback" exists, and the
 * refund flag decides which keys are required and what an absent payload becomes. Each schema is
 * built on first use and then shared, so the type and the flag passed in schema() must agree.
 */
#include "models/trans_response.h"

// These match the extern template declarations in the header, which keep other units from
// instantiating the schemas implicitly.
template class RecordSchema<PurchaseResponse>;
template class RecordSchema<RefundResponse>;

namespace {

// The shared field table; a refund requires "refNo" and "status", has no
// "cashback" and leaves an absent payload empty instead of an empty map.
template<typename R> std::vector<FieldDef<R>> transResultFields(bool refund)
{
    using F = Fields<R>;
    using B = TransResultFields;
    using T = TransResponse;
    // Applies only to keys that a refund must have and a purchase may lack.
    const auto required = [refund](FieldDef<R> f) {
        return refund ? std::move(f).requiredKey() : std::move(f);
    };
    std::vector<FieldDef<R>> fields;
    fields.push_back(F::text("txnRef", &B::txnRef).requiredKey());
    fields.push_back(required(F::text("refNo", &B::refNo)));
    fields.push_back(F::number("amount", &B::amount).requiredKey());
    fields.push_back(F::number("surcharge", &B::surcharge).requiredKey());
    fields.push_back(F::number("tip", &B::tip).requiredKey());
    // RefundResponse has no cashback member, so an ordinary if would not compile for it.
    if constexpr (std::is_same_v<R, PurchaseResponse>)
        fields.push_back(F::number("cashback", &PurchaseResponse::cashback).requiredKey());
    // The default applies to a record read without the key; one made in code starts with an empty
    // currency.
    fields.push_back(F::text("currencyCode", &B::currencyCode).absentAs(Json("AUD")));
    fields.push_back(
        F::flag("success", &T::success, FlagRead::booleanOnly, FlagWrite::trueFalse).requiredKey());
    // Absent reads as empty, not as "unknown": only a record made in code
    // starts unknown.
    fields.push_back(required(F::text("status", &T::status)));
    // The pairs must all have one type for the braced list to be deduced, so this loop takes only
    // QString members of the shared base.
    for (const auto &[key, member] :
         {std::pair{"customerReceipt", &B::customerReceipt},
          std::pair{"merchantReceipt", &B::merchantReceipt}, std::pair{"cardType", &B::cardType},
          std::pair{"cardName", &B::cardName}, std::pair{"cardNo", &B::cardNo},
          std::pair{"cardHolder", &B::cardHolder}, std::pair{"responseCode", &B::responseCode},
          std::pair{"responseText", &B::responseText}})
        fields.push_back(F::text(QString::fromLatin1(key), member));
    // For a purchase without "payload" this is {}, for a refund it is null.
    const Json absentPayload = refund ? Json() : Json::object();
    fields.push_back(F::custom(
        "payload", [](R &r, const Json &v) { r.payload = v; },
        [](const R &r) { return r.payload; },
        [absentPayload](R &r) { r.payload = absentPayload; }));
    return fields;
}

} // namespace

const RecordSchema<PurchaseResponse> &PurchaseResponse::schema()
{
    static const RecordSchema<PurchaseResponse> s{QStringLiteral("PurchaseResponse"),
                                                  transResultFields<PurchaseResponse>(false)};
    return s;
}

const RecordSchema<RefundResponse> &RefundResponse::schema()
{
    static const RecordSchema<RefundResponse> s{QStringLiteral("RefundResponse"),
                                                transResultFields<RefundResponse>(true)};
    return s;
}
