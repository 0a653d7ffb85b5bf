/*
 * Binds a close item to its JSON keys and turns an item's kind code into a display text. The kind
 * codes are the same ones by which the close bill's totals pick their items.
 */
#include "ar_close_item_dto.h"

#include "dataservices/infra_error_codes.h"

template class RecordSchema<ArCloseItemDTO>;

namespace ArCloseItemTypes {

// The texts are fetched at each call rather than stored, so nothing here holds on to an earlier
// one. A kind added to the header needs its own case, or it falls through to the fixed,
// untranslated "Unknown".
QString msg(qint64 kind)
{
    switch (kind) {
    case invoice:
        return InfraErrorCodes::settleForm();
    case credit:
        return InfraErrorCodes::refundForm();
    case overpay:
        return InfraErrorCodes::overpay();
    case paymentNote:
        return InfraErrorCodes::paymentNote();
    default:
        return QStringLiteral("Unknown");
    }
}

} // namespace ArCloseItemTypes

// The one schema instance is built on the first call and shared after that. Dates are bound as
// plain text and not parsed here. The cancelFlag names separate rules for reading and writing:
// trueOrOne on the way in, trueFalse on the way out.
const RecordSchema<ArCloseItemDTO> &ArCloseItemDTO::schema()
{
    using F = Fields<ArCloseItemDTO>;
    using R = ArCloseItemDTO;
    static const RecordSchema<R> s{
        QStringLiteral("ArCloseItemDTO"),
        {
            F::integer("closeBillID", &R::closeBillID),
            F::integer("closeBillSubID", &R::closeBillSubID),
            F::integer("needBillID", &R::needBillID),
            F::number("needAmount", &R::needAmount),
            F::number("needBalance", &R::needBalance),
            F::number("payAmount", &R::payAmount),
            F::number("closeBalance", &R::closeBalance),
            F::text("remarkSub", &R::remarkSub),
            F::triState("cancelFlag", &R::cancelFlag, FlagRead::trueOrOne, FlagWrite::trueFalse),
            F::text("needBillDate", &R::needBillDate),
            F::text("needBillDateStr", &R::needBillDateStr),
            F::text("needDueDate", &R::needDueDate),
            F::text("needDueDateStr", &R::needDueDateStr),
            F::text("needBillCode", &R::needBillCode),
            F::text("needDeptCode", &R::needDeptCode),
            F::text("needCusCode", &R::needCusCode),
            F::text("needCusName", &R::needCusName),
            F::text("needPersonName", &R::needPersonName),
            F::integer("itemType", &R::itemType),
            F::integer("coreMainID", &R::coreMainID),
            F::text("coreBillCode", &R::coreBillCode),
            F::text("coreMainCode", &R::coreMainCode),
            F::number("creditPaidAmount", &R::creditPaidAmount),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_closeItemSchema = ArCloseItemDTO::schema();
} // namespace
