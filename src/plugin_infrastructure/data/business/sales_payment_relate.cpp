/*
 * Maps the sales facts of a payment to and from JSON, with texts and the note type as optionals
 * and the yes/no facts as plain bools.
 */
#include "sales_payment_relate.h"

template class RecordSchema<SalesPaymentRelate>;

const RecordSchema<SalesPaymentRelate> &SalesPaymentRelate::schema()
{
    using R = SalesPaymentRelate;
    using F = Fields<R>;
    // A plain bool has no unset state, so every reading must end in true or false. Binding the
    // four flags through one helper keeps them on the same reading rule.
    const auto flag = [](const char *key, bool R::*member) {
        return F::flag(key, member, FlagRead::trueOrOneElseFalse);
    };
    // The entries stand in another order than the members are declared in; each is bound by its
    // member pointer, so the two orders need not match.
    static const RecordSchema<R> s{QStringLiteral("SalesPaymentRelate"),
                                   {
                                       F::text("expireDate", &R::expireDate),
                                       F::integer("paymentNoteType", &R::paymentNoteType),
                                       F::text("payConCode", &R::payConCode),
                                       flag("isDownPayment", &R::isDownPayment),
                                       flag("shippingLater", &R::shippingLater),
                                       flag("deductDownPayment", &R::deductDownPayment),
                                       F::text("clientOrderMainID", &R::clientOrderMainID),
                                       flag("isCreditNotes", &R::isCreditNotes),
                                   }};
    return s;
}

namespace {
[[maybe_unused]] const auto &s_salesPaymentRelateSchema = SalesPaymentRelate::schema();
} // namespace
