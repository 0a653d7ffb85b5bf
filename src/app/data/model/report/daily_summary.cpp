#include "daily_summary.h"

template class RecordSchema<DailySummaryQc>;
template class RecordSchema<MaterialSorts>;
template class RecordSchema<Payments>;
template class RecordSchema<DailySummaryDTO>;
template class RecordSchema<DailyReportPrintModel>;

namespace {

using DS = DailySummaryDTO;
using SummaryNumberMember = std::optional<JsonNumber> DS::*;
using SummaryNumberRow = std::pair<const char *, SummaryNumberMember>;

template<typename R> std::vector<FieldDef<R>> summaryNumbers(std::initializer_list<SummaryNumberRow> rows)
{
    std::vector<FieldDef<R>> fields;
    for (const auto &[key, member] : rows)
        fields.push_back(Fields<R>::number(QString::fromLatin1(key), member));
    return fields;
}

template<typename R>
std::vector<FieldDef<R>>
summaryTexts(std::initializer_list<std::pair<const char *, std::optional<QString> R::*>> rows)
{
    std::vector<FieldDef<R>> fields;
    for (const auto &[key, member] : rows)
        fields.push_back(Fields<R>::text(QString::fromLatin1(key), member));
    return fields;
}

// Keys 1 to 10 of the summary, the same in both forms.
const std::initializer_list<SummaryNumberRow> &summarySalesHead()
{
    static const std::initializer_list<SummaryNumberRow> rows{
        {"totalSales", &DS::totalSales},
        {"layBySales", &DS::layBySales},
        {"salesRefund", &DS::salesRefund},
        {"gstCollected", &DS::gstCollected},
        {"excludeGSTTotalSales", &DS::excludeGSTTotalSales},
        {"redeemPoints", &DS::redeemPoints},
        {"itemDiscount", &DS::itemDiscount},
        {"dollorDiscount", &DS::dollorDiscount},
        {"voucherDiscount", &DS::voucherDiscount},
        {"totalNetSales", &DS::totalNetSales}};
    return rows;
}

const std::initializer_list<SummaryNumberRow> &summaryReceived()
{
    static const std::initializer_list<SummaryNumberRow> rows{
        {"totalReceived", &DS::totalReceived},
        {"salesBalance", &DS::salesBalance},
        {"settledSales", &DS::settledSales},
        {"labySettledAmount", &DS::labySettledAmount},
        {"roundingPayment", &DS::roundingPayment},
        {"giftCardPayment", &DS::giftCardPayment},
        {"remissionPayment", &DS::remissionPayment},
        {"eftPOSPayment", &DS::eftPOSPayment},
        {"cashPayment", &DS::cashPayment}};
    return rows;
}

const std::initializer_list<SummaryNumberRow> &summaryVoids()
{
    static const std::initializer_list<SummaryNumberRow> rows{{"voidItemQty", &DS::voidItemQty},
                                                       {"voidItemFAmount", &DS::voidItemFAmount}};
    return rows;
}

const std::initializer_list<SummaryNumberRow> &summaryOtherPayments()
{
    static const std::initializer_list<SummaryNumberRow> rows{
        {"creditNotesPayment", &DS::creditNotesPayment},
        {"depositPayment", &DS::depositPayment},
        {"acctPayment", &DS::acctPayment},
        {"toPayablePayment", &DS::toPayablePayment},
        {"otherPayment", &DS::otherPayment},
        {"cashFloatIn", &DS::cashFloatIn},
        {"cashFloatOut", &DS::cashFloatOut},
        {"cashReceived", &DS::cashReceived},
        {"cashInDrawer", &DS::cashInDrawer}};
    return rows;
}

const std::initializer_list<SummaryNumberRow> &summaryPeriods()
{
    static const std::initializer_list<SummaryNumberRow> rows{
        {"periodOrderCnt", &DS::periodOrderCnt},
        {"periodTotalSales", &DS::periodTotalSales},
        {"periodAverageSales", &DS::periodAverageSales},
        {"periodOrderCntPercent", &DS::periodOrderCntPercent},
        {"periodTotalSalesPercent", &DS::periodTotalSalesPercent},
        {"periodAverageSalesPercent", &DS::periodAverageSalesPercent},
        {"memberDeposit", &DS::memberDeposit},
        {"giftCardSales", &DS::giftCardSales}};
    return rows;
}

} // namespace

const RecordSchema<DailySummaryQc> &DailySummaryQc::schema()
{
    using R = DailySummaryQc;
    static const RecordSchema<R> s{QStringLiteral("DailySummaryQc"),
                                   summaryTexts<R>({{"deptCode", &R::deptCode},
                                             {"machineID", &R::machineID},
                                             {"operator", &R::operatorCode},
                                             {"startReportDate", &R::startReportDate},
                                             {"endReportDate", &R::endReportDate}})};
    return s;
}

const RecordSchema<MaterialSorts> &MaterialSorts::schema()
{
    using F = Fields<MaterialSorts>;
    using R = MaterialSorts;
    static const RecordSchema<R> s{QStringLiteral("MaterialSorts"),
                                   {F::text("materialSortCode", &R::materialSortCode),
                                    F::text("materialSortName", &R::materialSortName),
                                    F::text("fullMaterialSortName", &R::fullMaterialSortName),
                                    F::number("quantity", &R::quantity),
                                    F::number("amount", &R::amount)}};
    return s;
}

QString Payments::displayName() const
{
    if (ssName)
        return *ssName;
    return ssCode.value_or(QString());
}

const RecordSchema<Payments> &Payments::schema()
{
    using F = Fields<Payments>;
    using R = Payments;
    static const RecordSchema<R> s{
        QStringLiteral("Payments"),
        {F::text("ssCode", &R::ssCode), F::text("ssName", &R::ssName),
         F::number("payAmount", &R::payAmount), F::integer("orderCount", &R::orderCount),
         // Written for the template; read only to check its kind.
         F::custom(
             "displayName",
             [](R &, const Json &v) {
                 if (!v.is_string())
                     throw RecordFields::KindMismatch{QStringLiteral("a text"), {}};
             },
             [](const R &r) { return Json(r.displayName()); }, [](R &) {})}};
    return s;
}

const RecordSchema<DailySummaryDTO> &DailySummaryDTO::schema()
{
    using F = Fields<DS>;
    static const RecordSchema<DS> s{
        QStringLiteral("DailySummaryDTO"),
        F::spliced({
            summaryNumbers<DS>(summarySalesHead()),
            summaryNumbers<DS>({{"salesSubtotal", &DS::salesSubtotal},
                        {"totalTransactions", &DS::totalTransactions},
                        {"averageSales", &DS::averageSales}}),
            summaryNumbers<DS>(summaryReceived()),
            summaryNumbers<DS>(summaryVoids()),
            summaryNumbers<DS>(summaryOtherPayments()),
            {F::recordList("materialSorts", &DS::materialSorts).whenPresent(),
             F::recordList("rootMaterialSorts", &DS::rootMaterialSorts).whenPresent(),
             F::recordList("payments", &DS::payments).whenPresent()},
            summaryNumbers<DS>(summaryPeriods()),
        })};
    return s;
}

const RecordSchema<DailyReportPrintModel> &DailyReportPrintModel::schema()
{
    using R = DailyReportPrintModel;
    using F = Fields<R>;
    static const RecordSchema<R> s{
        QStringLiteral("DailyReportPrintModel"),
        F::spliced({
            summaryNumbers<R>(summarySalesHead()),
            summaryNumbers<R>({{"totalTransactions", &DS::totalTransactions},
                        {"averageSales", &DS::averageSales}}),
            // The report shows the voided items beside the sales figures.
            summaryNumbers<R>(summaryVoids()),
            summaryNumbers<R>(summaryReceived()),
            summaryNumbers<R>(summaryOtherPayments()),
            {F::recordList("materialSorts", &DS::materialSorts).whenPresent(),
             F::recordList("payments", &DS::payments).whenPresent()},
            summaryNumbers<R>(summaryPeriods()),
            summaryTexts<R>({{"pageTitle", &R::pageTitle},
                      {"supplierAbn", &R::supplierAbn},
                      {"supplierName", &R::supplierName},
                      {"supplierAddress", &R::supplierAddress},
                      {"supplierTelephone", &R::supplierTelephone},
                      {"supplierCellTel", &R::supplierCellTel},
                      {"supplierContactName", &R::supplierContactName},
                      {"supplierFax", &R::supplierFax},
                      {"supplierEmail", &R::supplierEmail},
                      {"supplierAccountName", &R::supplierAccountName},
                      {"supplierBSB", &R::supplierBSB},
                      {"supplierAccount", &R::supplierAccount}}),
            {F::number("totalPaidAmount", &R::totalPaidAmount)},
            summaryTexts<R>({{"displayStartReportDate", &R::displayStartReportDate},
                      {"displayEndReportDate", &R::displayEndReportDate},
                      {"displayMachineID", &R::displayMachineID},
                      {"displayPrintTime", &R::displayPrintTime}}),
        })};
    return s;
}
