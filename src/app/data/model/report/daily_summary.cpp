#include "daily_summary.h"

template class RecordSchema<DailySummaryQc>;
template class RecordSchema<MaterialSorts>;
template class RecordSchema<Payments>;
template class RecordSchema<DailySummaryDTO>;
template class RecordSchema<DailyReportPrintModel>;

namespace {

using D = DailySummaryDTO;
using SummaryNumber = std::optional<JsonNumber> D::*;
using NumberRow = std::pair<const char *, SummaryNumber>;

template<typename R> std::vector<FieldDef<R>> numbers(std::initializer_list<NumberRow> rows)
{
    std::vector<FieldDef<R>> fields;
    for (const auto &[key, member] : rows)
        fields.push_back(Fields<R>::number(QString::fromLatin1(key), member));
    return fields;
}

template<typename R>
std::vector<FieldDef<R>>
texts(std::initializer_list<std::pair<const char *, std::optional<QString> R::*>> rows)
{
    std::vector<FieldDef<R>> fields;
    for (const auto &[key, member] : rows)
        fields.push_back(Fields<R>::text(QString::fromLatin1(key), member));
    return fields;
}

// Keys 1 to 10 of the summary, the same in both forms.
const std::initializer_list<NumberRow> &salesHead()
{
    static const std::initializer_list<NumberRow> rows{
        {"totalSales", &D::totalSales},
        {"layBySales", &D::layBySales},
        {"salesRefund", &D::salesRefund},
        {"gstCollected", &D::gstCollected},
        {"excludeGSTTotalSales", &D::excludeGSTTotalSales},
        {"redeemPoints", &D::redeemPoints},
        {"itemDiscount", &D::itemDiscount},
        {"dollorDiscount", &D::dollorDiscount},
        {"voucherDiscount", &D::voucherDiscount},
        {"totalNetSales", &D::totalNetSales}};
    return rows;
}

const std::initializer_list<NumberRow> &receivedToCash()
{
    static const std::initializer_list<NumberRow> rows{
        {"totalReceived", &D::totalReceived},
        {"salesBalance", &D::salesBalance},
        {"settledSales", &D::settledSales},
        {"labySettledAmount", &D::labySettledAmount},
        {"roundingPayment", &D::roundingPayment},
        {"giftCardPayment", &D::giftCardPayment},
        {"remissionPayment", &D::remissionPayment},
        {"eftPOSPayment", &D::eftPOSPayment},
        {"cashPayment", &D::cashPayment}};
    return rows;
}

const std::initializer_list<NumberRow> &voids()
{
    static const std::initializer_list<NumberRow> rows{{"voidItemQty", &D::voidItemQty},
                                                       {"voidItemFAmount", &D::voidItemFAmount}};
    return rows;
}

const std::initializer_list<NumberRow> &otherPayments()
{
    static const std::initializer_list<NumberRow> rows{
        {"creditNotesPayment", &D::creditNotesPayment},
        {"depositPayment", &D::depositPayment},
        {"acctPayment", &D::acctPayment},
        {"toPayablePayment", &D::toPayablePayment},
        {"otherPayment", &D::otherPayment},
        {"cashFloatIn", &D::cashFloatIn},
        {"cashFloatOut", &D::cashFloatOut},
        {"cashReceived", &D::cashReceived},
        {"cashInDrawer", &D::cashInDrawer}};
    return rows;
}

const std::initializer_list<NumberRow> &periods()
{
    static const std::initializer_list<NumberRow> rows{
        {"periodOrderCnt", &D::periodOrderCnt},
        {"periodTotalSales", &D::periodTotalSales},
        {"periodAverageSales", &D::periodAverageSales},
        {"periodOrderCntPercent", &D::periodOrderCntPercent},
        {"periodTotalSalesPercent", &D::periodTotalSalesPercent},
        {"periodAverageSalesPercent", &D::periodAverageSalesPercent},
        {"memberDeposit", &D::memberDeposit},
        {"giftCardSales", &D::giftCardSales}};
    return rows;
}

} // namespace

const RecordSchema<DailySummaryQc> &DailySummaryQc::schema()
{
    using R = DailySummaryQc;
    static const RecordSchema<R> s{QStringLiteral("DailySummaryQc"),
                                   texts<R>({{"deptCode", &R::deptCode},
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
    using F = Fields<D>;
    static const RecordSchema<D> s{
        QStringLiteral("DailySummaryDTO"),
        F::spliced({
            numbers<D>(salesHead()),
            numbers<D>({{"salesSubtotal", &D::salesSubtotal},
                        {"totalTransactions", &D::totalTransactions},
                        {"averageSales", &D::averageSales}}),
            numbers<D>(receivedToCash()),
            numbers<D>(voids()),
            numbers<D>(otherPayments()),
            {F::recordList("materialSorts", &D::materialSorts).whenPresent(),
             F::recordList("rootMaterialSorts", &D::rootMaterialSorts).whenPresent(),
             F::recordList("payments", &D::payments).whenPresent()},
            numbers<D>(periods()),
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
            numbers<R>(salesHead()),
            numbers<R>({{"totalTransactions", &D::totalTransactions},
                        {"averageSales", &D::averageSales}}),
            // The report shows the voided items beside the sales figures.
            numbers<R>(voids()),
            numbers<R>(receivedToCash()),
            numbers<R>(otherPayments()),
            {F::recordList("materialSorts", &D::materialSorts).whenPresent(),
             F::recordList("payments", &D::payments).whenPresent()},
            numbers<R>(periods()),
            texts<R>({{"pageTitle", &R::pageTitle},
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
            texts<R>({{"displayStartReportDate", &R::displayStartReportDate},
                      {"displayEndReportDate", &R::displayEndReportDate},
                      {"displayMachineID", &R::displayMachineID},
                      {"displayPrintTime", &R::displayPrintTime}}),
        })};
    return s;
}
