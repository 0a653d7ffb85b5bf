/*
 * Fills the receipt of a customer's payment from a closed receivables bill and describes its JSON
 * form. Amounts and dates become finished display texts here, so a template has nothing left to
 * format. fromArCloseBillDTO copies the totals first, then builds one row for each settled
 * document that is not a payment note, and last one row for each payment line. The page title,
 * supplier details, print time and special charge name do not come from the bill and have to be
 * set separately.
 */
#include "payment_activity_print_model.h"

#include "utils/number_extensions.h"
#include "utils/time/date_time.h"

template class RecordSchema<MatchNeedBrief>;
template class RecordSchema<PayActivityBrief>;
template class RecordSchema<PaymentActivityPrintModel>;

namespace {

// Unset and empty texts both give an empty text without reaching dateString.
QString slipDate(const std::optional<QString> &text)
{
    return text && !text->isEmpty() ? dateString(*text) : QString();
}

// Formats whatever the value holds, zero and negative amounts included, where positiveMoney would
// drop them.
QString slipMoney(const std::optional<JsonNumber> &value)
{
    return NumberDisplay::toMoneyString(JsonNumbers::toDouble(value));
}

// The money text of a value above zero, else nothing.
std::optional<QString> positiveMoney(std::optional<double> value)
{
    // An unset value counts as 0, so it is dropped together with zero and negative amounts. The
    // result is then an unset text rather than a zero amount, which lets the receipt tell that
    // there is nothing to show.
    if (!NumberCompare::greaterThan(value.value_or(0), 0))
        return std::nullopt;
    return NumberDisplay::toMoneyString(value);
}

} // namespace

const RecordSchema<MatchNeedBrief> &MatchNeedBrief::schema()
{
    using F = Fields<MatchNeedBrief>;
    using R = MatchNeedBrief;
    static const RecordSchema<MatchNeedBrief> s{QStringLiteral("MatchNeedBrief"),
                                                {
                                                    F::text("needTypeDesc", &R::needTypeDesc),
                                                    F::text("payAmount", &R::payAmount),
                                                    F::text("needBillDate", &R::needBillDate),
                                                    F::text("needBillCode", &R::needBillCode),
                                                    F::text("needAmount", &R::needAmount),
                                                    F::text("needBalance", &R::needBalance),
                                                }};
    return s;
}

const RecordSchema<PayActivityBrief> &PayActivityBrief::schema()
{
    using F = Fields<PayActivityBrief>;
    using R = PayActivityBrief;
    static const RecordSchema<PayActivityBrief> s{QStringLiteral("PayActivityBrief"),
                                                  {
                                                      F::text("payActivityCode", &R::payActivityCode),
                                                      F::text("billDate", &R::billDate),
                                                      F::text("ssCode", &R::ssCode),
                                                      F::text("payAmount", &R::payAmount),
                                                      F::text("ssName", &R::ssName),
                                                  }};
    return s;
}

const RecordSchema<PaymentActivityPrintModel> &PaymentActivityPrintModel::schema()
{
    using F = Fields<PaymentActivityPrintModel>;
    using R = PaymentActivityPrintModel;
    // The keys follow the order of this list. Those declared as placeholders, such as billNumber
    // and tips, have no member in the record, so fromArCloseBillDTO cannot give them a value.
    static const RecordSchema<PaymentActivityPrintModel> s{
        QStringLiteral("PaymentActivityPrintModel"),
        {
            F::text("pageTitle", &R::pageTitle),
            F::text("supplierFax", &R::supplierFax),
            F::text("supplierAbn", &R::supplierAbn),
            F::text("supplierName", &R::supplierName),
            F::text("supplierAddress", &R::supplierAddress),
            F::text("supplierTelephone", &R::supplierTelephone),
            F::placeholder("billNumber"),
            F::text("printTime", &R::printTime),
            F::text("paymentDate", &R::paymentDate),
            F::text("cusCode", &R::cusCode),
            F::text("cusName", &R::cusName),
            F::text("paymentAmount", &R::paymentAmount),
            F::text("closeBalance", &R::closeBalance),
            F::text("totalCreditAmount", &R::totalCreditAmount),
            F::text("roundingAmount", &R::roundingAmount),
            F::text("totalPaymentNoteAmt", &R::totalPaymentNoteAmt),
            F::text("totalOverpayAmt", &R::totalOverpayAmt),
            F::placeholder("surcharge"),
            F::placeholder("specialCharge"),
            F::text("specialChargeName", &R::specialChargeName),
            F::placeholder("cashOut"),
            F::placeholder("tips"),
            F::recordList("matchNeedList", &R::matchNeedList).whenPresent(),
            F::recordList("payActivityList", &R::payActivityList).whenPresent(),
        }};
    return s;
}

// Overwrites the fields taken from the bill and leaves the others as they were, so the title and
// supplier details may be set before or after this call.
void PaymentActivityPrintModel::fromArCloseBillDTO(const ArCloseBillDTO &bill)
{
    paymentDate = slipDate(bill.billDate);
    cusCode = bill.cusCode;
    cusName = bill.cusName;
    paymentAmount = NumberDisplay::toMoneyString(bill.totalNeedDueAmt());
    const std::optional<double> balance = JsonNumbers::toDouble(bill.totalBalance);
    // The closing balance never prints below zero: a balance of 25.5 is formatted as it is, while
    // -12.5 or an unset one is formatted as 0.0. Unlike the totals below, this text is set in
    // either case.
    closeBalance = NumberDisplay::toMoneyString(NumberCompare::greaterThan(balance.value_or(0), 0) ? balance : 0.0);
    totalCreditAmount = positiveMoney(bill.deductedCreditAmount());
    totalPaymentNoteAmt = positiveMoney(bill.totalPaymentNoteAmt());
    totalOverpayAmt = positiveMoney(bill.totalOverpayAmt());
    roundingAmount = positiveMoney(JsonNumbers::toDouble(bill.totalRoundingAmount));

    QList<MatchNeedBrief> matched;
    // value_or returns a list of its own, which the loop keeps alive until it ends; unset items
    // give an empty list and no rows.
    for (const ArCloseItemDTO &item : bill.items.value_or(QList<ArCloseItemDTO>{})) {
        // Payment notes get no row of their own; the receipt has totalPaymentNoteAmt for them.
        if (item.itemType == ArCloseItemTypes::paymentNote)
            continue;
        MatchNeedBrief row;
        // Credit is the one type singled out here, so whatever else passes the check above is
        // labelled as an invoice.
        row.needTypeDesc = item.itemType == ArCloseItemTypes::credit ? QStringLiteral("Credit Note")
                                                                     : QStringLiteral("Invoice");
        row.payAmount = slipMoney(item.payAmount);
        row.needBillDate = slipDate(item.needBillDate);
        row.needBillCode = item.needBillCode;
        row.needAmount = slipMoney(item.needAmount);
        row.needBalance = slipMoney(item.needBalance);
        matched.append(std::move(row));
    }
    // Set even when no row was made, so the list is then empty rather than unset.
    matchNeedList = std::move(matched);

    // Here a missing source list stays missing. The reset also clears rows left from an earlier
    // bill when the same model is filled twice.
    if (!bill.payActivityList) {
        payActivityList.reset();
        return;
    }
    QList<PayActivityBrief> lines;
    for (const PayActivityList &payment : *bill.payActivityList) {
        // The codes and names are copied as they are, unset ones included; the date and the amount
        // are turned into display text.
        PayActivityBrief line;
        line.payActivityCode = payment.payActivityCode;
        line.billDate = slipDate(payment.billDate);
        line.ssCode = payment.ssCode;
        line.payAmount = slipMoney(payment.payAmount);
        line.ssName = payment.ssName;
        lines.append(std::move(line));
    }
    payActivityList = std::move(lines);
}
