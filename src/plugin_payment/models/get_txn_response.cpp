/*
 * Maps a look-up's answer to and from JSON and gives typed access to its payload. Reading stores
 * the payload as raw JSON, so result() finds a purchase or refund only where code has assigned
 * one.
 */
#include "models/get_txn_response.h"

template class RecordSchema<GetTxnResponse>;

const TransResultFields *GetTxnResponse::result() const
{
    // The pointer refers into this object's payload and is valid only until the payload is
    // reassigned or the object is gone.
    if (const auto *purchase = std::get_if<PurchaseResponse>(&payload))
        return purchase;
    if (const auto *refund = std::get_if<RefundResponse>(&payload))
        return refund;
    return nullptr;
}

const RecordSchema<GetTxnResponse> &GetTxnResponse::schema()
{
    using F = Fields<GetTxnResponse>;
    using R = GetTxnResponse;
    static const RecordSchema<R> s{
        QStringLiteral("GetTxnResponse"),
        {
            F::text("txnRef", &R::txnRef),
            F::text("type", &R::type),
            F::flag("success", &R::success, FlagRead::booleanOnly, FlagWrite::trueFalse),
            F::custom(
                "payload", [](R &r, const Json &v) { r.payload = v; },
                [](const R &r) {
                    return std::visit(
                        [](const auto &value) -> Json {
                            using V = std::decay_t<decltype(value)>;
                            // The branches are chosen at compile time because neither
                            // std::monostate nor raw Json can take the toJson() call made for the
                            // two result types.
                            if constexpr (std::is_same_v<V, std::monostate>)
                                return Json();
                            else if constexpr (std::is_same_v<V, Json>)
                                return value;
                            else
                                return value.toJson();
                        },
                        r.payload);
                },
                [](R &r) { r.payload = std::monostate{}; }),
        }};
    return s;
}
