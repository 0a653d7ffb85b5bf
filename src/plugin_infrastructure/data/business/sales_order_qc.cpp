/*
 * Maps the sales order query to and from JSON through one schema that lists each key with its
 * member and kind. The schema is built on the first call of schema() and shared from then on; a
 * reference at the end of the file makes that first call happen during static initialization. Most
 * entries are plain text, integer or number fields, while the yes/no filters go through a local
 * helper that fixes how an empty or absent value is treated.
 */
#include "sales_order_qc.h"

template class RecordSchema<SalesOrderQC>;

const RecordSchema<SalesOrderQC> &SalesOrderQC::schema()
{
    using R = SalesOrderQC;
    using F = Fields<R>;
    // Written 1/0 (an empty one as 0); read true for true or 1, false otherwise.
    const auto flag = [](const char *key, std::optional<bool> R::*member) {
        // No write mode is passed, unlike onlyUnpaidOrders below. An unset viewAllOrder is
        // therefore sent as 0 and arrives holding false, so the difference between empty and false
        // is lost on the way, while an unset onlyUnpaidOrders stays null.
        return F::triState(key, member, FlagRead::trueOrOneElseFalse).absentAs(false).emptyAs(0);
    };
    // Members are bound by pointer, so a field added to the class is neither written nor read
    // until it has an entry here.
    static const RecordSchema<R> s{
        QStringLiteral("SalesOrderQC"),
        {
            F::text("orderCode", &R::orderCode),
            F::text("orderDateStart", &R::orderDateStart),
            F::text("orderDateEnd", &R::orderDateEnd),
            F::text("maker", &R::maker),
            F::text("deptCode", &R::deptCode),
            F::text("personCode", &R::personCode),
            F::text("referMainCode", &R::referMainCode),
            F::text("searchText", &R::searchText),
            F::text("cusCode", &R::cusCode),
            F::integer("searchState", &R::searchState),
            F::integer("closeState", &R::closeState),
            flag("onlyAccountingEnabled", &R::onlyAccountingEnabled),
            flag("notIncludeUnChecked", &R::notIncludeUnChecked),
            flag("viewAllOrder", &R::viewAllOrder),
            flag("cancelFlag", &R::cancelFlag),
            F::integer("holdOrderFlag", &R::holdOrderFlag),
            F::integer("limitCount", &R::limitCount),
            F::text("userCode", &R::userCode),
            flag("invoiceFlag", &R::invoiceFlag),
            F::text("orderDateStartFullTime", &R::orderDateStartFullTime),
            F::text("orderDateEndFullTime", &R::orderDateEndFullTime),
            F::text("ssCode", &R::ssCode),
            flag("posTransQuery", &R::posTransQuery),
            F::text("materialSortCode", &R::materialSortCode),
            F::textList("materialCodeArray", &R::materialCodeArray),
            F::integer("syncStatus", &R::syncStatus),
            F::text("clientOrderMainID", &R::clientOrderMainID),
            F::textList("clientOrderMainIDArray", &R::clientOrderMainIDArray),
            F::number("priceMin", &R::priceMin),
            F::number("priceMax", &R::priceMax),
            F::text("settlementCode", &R::settlementCode),
            // Written as held (true, false or null); read from true/1 or false/0.
            F::triState("onlyUnpaidOrders", &R::onlyUnpaidOrders, FlagRead::trueOrOneElseFalse,
                        FlagWrite::trueFalse),
            F::text("searchKey", &R::searchKey),
            F::integer("queryKind", &R::queryKind),
            F::text("machineID", &R::machineID).absentAs(""),
        }};
    return s;
}

namespace {
// Nothing reads this reference; its initializer is there for the call, and maybe_unused keeps the
// compiler quiet about it.
[[maybe_unused]] const auto &s_salesOrderQcSchema = SalesOrderQC::schema();
} // namespace
