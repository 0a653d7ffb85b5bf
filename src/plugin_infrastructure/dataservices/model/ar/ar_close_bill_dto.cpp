/*
 * Binds the two records of a close bill to their JSON keys and works out the bill's totals from
 * its items. Each total but the deducted credit is one pass over the item list through a shared
 * helper, which picks items by kind and either keeps or drops their sign. The deducted credit is
 * then built from two of those totals. Nothing is cached, so a total follows the items as they
 * stand at the call. After a bill is written, a hook reorders its keys.
 */
#include "ar_close_bill_dto.h"

#include "utils/decimal.h"
#include "utils/number_extensions.h"

#include <QStringList>

#include <cmath>

// Pairs with the extern template declarations in the header: files that include it build no copy
// of their own and link against these two.
template class RecordSchema<PayActivityList>;
template class RecordSchema<ArCloseBillDTO>;

namespace {

// closeBalance summed exactly over the items of one kind, optionally by size.
std::optional<double> sumOfKind(const std::optional<QList<ArCloseItemDTO>> &items, qint64 kind,
                                bool absolute)
{
    // A missing list gives an empty total, while a list that is present but holds no item of this
    // kind gives 0.
    if (!items)
        return std::nullopt;
    // Summing in Decimal keeps cents exact; in doubles, 0.1 + 0.2 would already miss 0.3. Only the
    // finished sum is turned back into a double.
    Decimal total;
    for (const ArCloseItemDTO &item : *items) {
        // An item without an itemType differs from every kind, so it enters none of the totals.
        if (item.itemType != kind)
            continue;
        const Decimal balance = Decimal::fromDouble(JsonNumbers::orZero(item.closeBalance));
        // The sign is dropped per item, before adding: balances of -20 and 5 give 25 with absolute
        // set, and -15 without it.
        total += absolute && balance.sign() < 0 ? -balance : balance;
    }
    return total.toDouble();
}

// The cloud writes the rounding total after the bill code, not where the
// record reads it.
void moveRoundingAfterCode(const ArCloseBillDTO &, Json &json)
{
    // These are the schema's first ten keys, with totalRoundingAmount moved from eighth place to
    // tenth. A field added to the schema need not be listed here; it follows in the second loop.
    static const QStringList s_order = {
        QStringLiteral("requestID"),     QStringLiteral("closeBillID"),
        QStringLiteral("kJYear"),        QStringLiteral("period"),
        QStringLiteral("billAmount"),    QStringLiteral("totalDeductAmount"),
        QStringLiteral("balanceAmount"), QStringLiteral("totalBalance"),
        QStringLiteral("closeBillCode"), QStringLiteral("totalRoundingAmount"),
    };
    Json ordered = Json::object();
    for (const QString &key : s_order)
        ordered[key.toStdString()] = json[key.toStdString()];
    // Carries over the keys not placed yet, in the order they already have. Their values are moved
    // out, so json is only fit to be replaced afterwards.
    for (auto &[key, value] : json.items())
        if (!ordered.contains(key))
            ordered[key] = std::move(value);
    json = std::move(ordered);
}

} // namespace

std::optional<double> ArCloseBillDTO::totalNeedDueAmt() const
{
    return sumOfKind(items, ArCloseItemTypes::invoice, false);
}

std::optional<double> ArCloseBillDTO::totalCreditAmount() const
{
    return sumOfKind(items, ArCloseItemTypes::credit, false);
}

// Summed by size, so the result is never negative, whichever sign the items carry.
std::optional<double> ArCloseBillDTO::totalOverpayAmt() const
{
    return sumOfKind(items, ArCloseItemTypes::overpay, true);
}

std::optional<double> ArCloseBillDTO::totalPaymentNoteAmt() const
{
    return sumOfKind(items, ArCloseItemTypes::paymentNote, true);
}

// Credit comes as a negative sum, so its size is compared with the invoices. Invoices of 100 and
// credit of -30 give 30; invoices of 20 and the same credit give 20, as no more can be used than
// there is to settle.
std::optional<double> ArCloseBillDTO::deductedCreditAmount() const
{
    const std::optional<double> needDue = totalNeedDueAmt();
    const std::optional<double> credit = totalCreditAmount();
    if (!needDue || !credit)
        return std::nullopt;
    const double creditSize = std::abs(*credit);
    return NumberCompare::greaterThan(*needDue, creditSize) ? creditSize : *needDue;
}

const RecordSchema<PayActivityList> &PayActivityList::schema()
{
    using F = Fields<PayActivityList>;
    using R = PayActivityList;
    static const RecordSchema<R> s{QStringLiteral("PayActivityList"),
                                   {
                                       F::integer("payActivityID", &R::payActivityID),
                                       F::text("payActivityCode", &R::payActivityCode),
                                       F::text("billDate", &R::billDate),
                                       F::text("ssCode", &R::ssCode),
                                       F::number("payAmount", &R::payAmount),
                                       F::number("tips", &R::tips),
                                       F::number("surcharge", &R::surcharge),
                                       F::number("specialCharge", &R::specialCharge),
                                       F::number("cashOut", &R::cashOut),
                                       F::integer("paymentFlag", &R::paymentFlag),
                                       F::text("ssName", &R::ssName),
                                   }};
    return s;
}

const RecordSchema<ArCloseBillDTO> &ArCloseBillDTO::schema()
{
    using F = Fields<ArCloseBillDTO>;
    using R = ArCloseBillDTO;
    // Built inside a lambda because the hook has to be set on a schema that can still be changed;
    // the static itself is const and initialised once, on the first call.
    static const RecordSchema<R> s = [] {
        RecordSchema<R> schema{QStringLiteral("ArCloseBillDTO"),
                               {
                                   F::text("requestID", &R::requestID),
                                   F::number("closeBillID", &R::closeBillID),
                                   F::number("kJYear", &R::kJYear),
                                   F::number("period", &R::period),
                                   F::number("billAmount", &R::billAmount),
                                   F::number("totalDeductAmount", &R::totalDeductAmount),
                                   F::number("balanceAmount", &R::balanceAmount),
                                   F::number("totalRoundingAmount", &R::totalRoundingAmount),
                                   F::number("totalBalance", &R::totalBalance),
                                   F::text("closeBillCode", &R::closeBillCode),
                                   F::text("billDate", &R::billDate),
                                   F::text("cusCode", &R::cusCode),
                                   F::text("cusName", &R::cusName),
                                   F::text("deptCode", &R::deptCode),
                                   F::text("deptName", &R::deptName),
                                   F::text("personCode", &R::personCode),
                                   F::text("personName", &R::personName),
                                   F::text("remark", &R::remark),
                                   F::number("closeType", &R::closeType),
                                   F::number("needType", &R::needType),
                                   F::text("machineID", &R::machineID),
                                   F::text("localBillTime", &R::localBillTime),
                                   F::text("cctvID", &R::cctvID),
                                   F::recordList("items", &R::items),
                                   F::recordList("payActivityList", &R::payActivityList),
                               }};
        // Without this hook the keys would go out in the order of the list above.
        schema.afterWrite = &moveRoundingAfterCode;
        return schema;
    }();
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_payActivityListSchema = PayActivityList::schema();
[[maybe_unused]] const auto &s_closeBillSchema = ArCloseBillDTO::schema();
} // namespace
