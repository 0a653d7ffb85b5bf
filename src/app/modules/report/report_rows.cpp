#include "report_rows.h"

#include "core/theme/app_styles.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"

#include <cmath>

namespace {
namespace report_rows {

using D = DailySummaryDTO;
using F = ReportFormat;

// A rule with nothing set, which walk recognises through isDivider.
constexpr ReportRowRule divider{};

// The order here is the order of the rows. Entries are filled by position and three of the members
// are bools, so flags put in the wrong place still compile.
const ReportRowRule s_screen[] = {
    {"total_sales", false, &D::totalSales, F::amount, true, false},
    {"layby_sales", true, &D::layBySales, F::amount, false, false},
    {"gst_collected", true, &D::gstCollected, F::amount, false, false},
    {"exclude_gst_total_sales", true, &D::excludeGSTTotalSales, F::amount, false, false},
    {"sales_refund", false, &D::salesRefund, F::amount, false, false},
    {"item_discount", false, &D::itemDiscount, F::amount, false, false},
    {"dollar_discount", false, &D::dollorDiscount, F::amount, false, false},
    {"sales_subtotal", false, &D::salesSubtotal, F::amount, true, false},
    {"redeem_points", false, &D::redeemPoints, F::amount, false, false},
    {"voucher_discount", false, &D::voucherDiscount, F::amount, false, false},
    {"total_net_sales", false, &D::totalNetSales, F::amount, true, false},
    {"settled_sales", true, &D::settledSales, F::amount, true, false},
    {"laby_settled_amount", true, &D::labySettledAmount, F::amount, false, false},
    {"unsettle_sales", true, &D::salesBalance, F::amount, true, false},
    {"total_transactions", false, &D::totalTransactions, F::count, false, false},
    {"average_sales", false, &D::averageSales, F::amount, false, false},
    // A count of lines, so not as money.
    {"void_qty", false, &D::voidItemQty, F::quantity, false, false},
    {"void_amount", false, &D::voidItemFAmount, F::amount, false, false},
    divider,
    {"total_settled", false, &D::totalReceived, F::amount, true, false},
    {"rounding_payment", true, &D::roundingPayment, F::amount, false, true},
    {"remission_payment", true, &D::remissionPayment, F::amount, false, true},
    {"gift_card_payment", true, &D::giftCardPayment, F::amount, false, true},
    {"credit_notes_payment", true, &D::creditNotesPayment, F::amount, false, true},
    {"deposit_payment", true, &D::depositPayment, F::amount, false, true},
    {"acct_payment", true, &D::acctPayment, F::amount, false, true},
    {"topayable_payment", true, &D::toPayablePayment, F::amount, false, true},
    {"cash_payment", true, &D::cashPayment, F::amount, false, true},
    {"eft_pos_payment", true, &D::eftPOSPayment, F::amount, false, true},
    {"other_payment", true, &D::otherPayment, F::amount, false, true},
    divider,
    {"cash_received", false, &D::cashReceived, F::amount, false, false},
    {"cash_float_in_report", false, &D::cashFloatIn, F::amount, false, false},
    {"cash_float_out_report", false, &D::cashFloatOut, F::amount, false, false},
    {"cash_in_drawer", false, &D::cashInDrawer, F::amount, true, false},
    divider,
    {"member_deposit", false, &D::memberDeposit, F::amount, false, true},
    {"gift_card_sales_amount", false, &D::giftCardSales, F::amount, false, true},
};

// More than a reordered screen table: it has no dividers, no sales_subtotal and no
// gift_card_sales_amount, puts redeem_points ahead of item_discount, and sets different flags for
// settled_sales, unsettle_sales and member_deposit. The tables are independent, so a row added to
// one does not appear in the other.
const ReportRowRule s_ticket[] = {
    {"total_sales", false, &D::totalSales, F::amount, true, false},
    {"layby_sales", true, &D::layBySales, F::amount, false, false},
    {"gst_collected", true, &D::gstCollected, F::amount, false, false},
    {"exclude_gst_total_sales", true, &D::excludeGSTTotalSales, F::amount, false, false},
    {"sales_refund", false, &D::salesRefund, F::amount, false, false},
    {"redeem_points", false, &D::redeemPoints, F::amount, false, false},
    {"item_discount", false, &D::itemDiscount, F::amount, false, false},
    {"dollar_discount", false, &D::dollorDiscount, F::amount, false, false},
    {"voucher_discount", false, &D::voucherDiscount, F::amount, false, false},
    {"total_net_sales", false, &D::totalNetSales, F::amount, true, false},
    {"settled_sales", false, &D::settledSales, F::amount, true, false},
    {"laby_settled_amount", true, &D::labySettledAmount, F::amount, false, false},
    {"unsettle_sales", false, &D::salesBalance, F::amount, true, false},
    {"total_transactions", false, &D::totalTransactions, F::count, false, false},
    {"average_sales", false, &D::averageSales, F::amount, false, false},
    {"void_qty", false, &D::voidItemQty, F::amount, false, false},
    {"void_amount", false, &D::voidItemFAmount, F::amount, false, false},
    {"total_settled", false, &D::totalReceived, F::amount, true, false},
    {"rounding_payment", true, &D::roundingPayment, F::amount, false, true},
    {"remission_payment", true, &D::remissionPayment, F::amount, false, true},
    {"gift_card_payment", true, &D::giftCardPayment, F::amount, false, true},
    {"credit_notes_payment", true, &D::creditNotesPayment, F::amount, false, true},
    {"deposit_payment", true, &D::depositPayment, F::amount, false, true},
    {"acct_payment", true, &D::acctPayment, F::amount, false, true},
    {"topayable_payment", true, &D::toPayablePayment, F::amount, false, true},
    {"cash_payment", true, &D::cashPayment, F::amount, false, true},
    {"eft_pos_payment", true, &D::eftPOSPayment, F::amount, false, true},
    {"other_payment", true, &D::otherPayment, F::amount, false, true},
    {"cash_received", false, &D::cashReceived, F::amount, false, false},
    {"cash_float_in_report", false, &D::cashFloatIn, F::amount, false, false},
    {"cash_float_out_report", false, &D::cashFloatOut, F::amount, false, false},
    {"cash_in_drawer", false, &D::cashInDrawer, F::amount, true, false},
    {"member_deposit", false, &D::memberDeposit, F::amount, false, false},
};

} // namespace report_rows
} // namespace


namespace ReportRows {

std::span<const ReportRowRule> screenRules()
{
    // The span views a static array, so it stays valid after the call and nothing has to be freed.
    return report_rows::s_screen;
}

std::span<const ReportRowRule> ticketRules()
{
    return report_rows::s_ticket;
}

// Gives exactly one row per rule, hidden ones included, so a row's index equals that of its rule.
// The caller filters on shown.
QList<ReportRow> walk(std::span<const ReportRowRule> rules, const DailySummaryDTO &summary, Formatter format)
{
    QList<ReportRow> rows;
    for (const ReportRowRule &rule : rules) {
        // Has to be tested before the field is read, because a divider names no field.
        if (rule.isDivider()) {
            rows.append(ReportRow{QString(), QString(), false, true, true});
            continue;
        }
        const std::optional<JsonNumber> &value = summary.*rule.field;
        QString label = Texts::lookup(QString::fromLatin1(rule.labelKey));
        if (rule.dash)
            label.prepend(QStringLiteral("- "));
        // With whenNotZero set, a missing value counts as 0 and hides the row just as a real 0
        // does. Without it the row is shown whatever its value.
        const bool shown = !rule.whenNotZero || !consideredAsZero(JsonNumbers::orZero(value));
        // The formatter receives the original optional, not the zero used above, so it can treat a
        // missing value in its own way.
        rows.append(ReportRow{label, format(rule.format, value), rule.emphasis, false, shown});
    }
    return rows;
}

QString wholeCount(const std::optional<JsonNumber> &value)
{
    if (!value)
        return QStringLiteral("0");
    // Integers skip the double conversion, which would lose digits beyond 2^53.
    if (value->isInteger())
        return QString::number(value->integer());
    // Cuts toward zero and does not round: 7.9 gives 7 and -7.9 gives -7. For -0.4 the result is
    // -0.0, which equals 0 and so takes the plain "0" branch.
    const double whole = std::trunc(value->toDouble());
    return whole == 0 ? QStringLiteral("0") : QString::number(whole, 'f', 0);
}

QString plainNumber(const std::optional<JsonNumber> &value)
{
    if (!value)
        return QStringLiteral("0");
    if (value->isInteger())
        return QString::number(value->integer());
    const double number = value->toDouble();
    // A whole double loses its decimals, so 12.0 gives "12". The 'f' format also keeps large whole
    // numbers out of exponent form.
    if (std::trunc(number) == number)
        return number == 0 ? QStringLiteral("0") : QString::number(number, 'f', 0);
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 gives "0.3" and 2.5 stays "2.5".
    // Very small fractions switch to exponent form, as in 1.234e-05.
    return QString::number(number, 'g', 15);
}

QString screenValue(ReportFormat format, const std::optional<JsonNumber> &value)
{
    // There is no default case, so compilers that check enum switches can point out a format added
    // later. Amount leaves the switch for the money text below, which also guarantees a return
    // value.
    switch (format) {
    case ReportFormat::count:
        return wholeCount(value);
    case ReportFormat::quantity:
        return NumberDisplay::toQuantityString(JsonNumbers::toDouble(value));
    case ReportFormat::amount:
        break;
    }
    return NumberDisplay::toMoneyString(JsonNumbers::toDouble(value));
}

QString ticketValue(ReportFormat format, const std::optional<JsonNumber> &value)
{
    // Checked before the missing-value test, so a missing count prints "0" while a missing amount
    // prints nothing. Quantity is not singled out here and is written like an amount.
    if (format == ReportFormat::count)
        return wholeCount(value);
    if (!value)
        return QString();
    return DoubleDisplay::toPrecisionString(value->toDouble());
}

} // namespace ReportRows

QColor getPercentStyle(std::optional<double> percent)
{
    // No percentage has a colour of its own. Of the rest, 12.5 gets the success colour, and both 0
    // and -3 get the danger colour.
    if (!percent)
        return AppColorStyle::accentPrimary();
    if (NumberCompare::greaterThan(percent, 0.0))
        return AppColorStyle::accentSuccess();
    return AppColorStyle::accentDanger();
}

PercentIcon getPercentIcon(std::optional<double> percent)
{
    // A missing percentage is grouped with the positive ones here and points up, although
    // getPercentStyle gives it a separate colour. Then -3 points down, and 0 fails both
    // comparisons and ends up flat.
    if (!percent || NumberCompare::greaterThan(percent, 0.0))
        return {PercentTrend::up, AppColorStyle::accentSuccess()};
    if (NumberCompare::lessThan(percent, 0.0))
        return {PercentTrend::down, AppColorStyle::accentDanger()};
    return {PercentTrend::flat, AppColorStyle::primary()};
}
