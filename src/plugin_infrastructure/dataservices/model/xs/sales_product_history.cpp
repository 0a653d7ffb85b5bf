/*
 * Holds the JSON mappings for asking about a product's past sales and for the rows that come back.
 * The query and the row each have their own schema, built when its schema() is first called and
 * kept for the life of the program.
 */
#include "sales_product_history.h"

template class RecordSchema<SalesProductQuery>;
template class RecordSchema<SalesProductHistoryItemDTO>;

const RecordSchema<SalesProductQuery> &SalesProductQuery::schema()
{
    using F = Fields<SalesProductQuery>;
    using Q = SalesProductQuery;
    // materialCode and pageItems have no member behind them, so a caller can steer only the other
    // four keys.
    static const RecordSchema<SalesProductQuery> s{
        QStringLiteral("SalesProductQuery"),
        {
            F::text("deptCode", &Q::deptCode),
            F::text("matInCode", &Q::matInCode),
            F::placeholder("materialCode"),
            F::custom(
                "sortBy",
                [](Q &q, const Json &value) {
                    // A JSON null is stored as no value, and the writer below turns no value back
                    // into null. So null survives a round trip, and code testing sortBy sees one
                    // unset state instead of two.
                    q.sortBy = value.is_null() ? std::nullopt : std::optional<Json>(value);
                },
                [](const Q &q) { return q.sortBy.value_or(Json(nullptr)); },
                [](Q &q) { q.sortBy.reset(); }),
            F::integer("pageIndex", &Q::pageIndex),
            F::placeholder("pageItems"),
        }};
    return s;
}

const RecordSchema<SalesProductHistoryItemDTO> &SalesProductHistoryItemDTO::schema()
{
    using F = Fields<SalesProductHistoryItemDTO>;
    using H = SalesProductHistoryItemDTO;
    // Amounts and rates are held as JsonNumber, not double, and the date and time fields stay
    // plain text, so a caller must convert them before calculating or comparing.
    static const RecordSchema<SalesProductHistoryItemDTO> s{
        QStringLiteral("SalesProductHistoryItemDTO"),
        {
            F::text("orderCode", &H::orderCode),
            F::text("billDate", &H::billDate),
            F::number("quantity", &H::quantity),
            F::number("normalPrice", &H::normalPrice),
            F::number("billPrice", &H::billPrice),
            F::number("fAmount", &H::fAmount),
            F::number("billAmount", &H::billAmount),
            F::number("deductAmount", &H::deductAmount),
            F::number("gstAmount", &H::gstAmount),
            F::number("gstRate", &H::gstRate),
            F::text("cusCode", &H::cusCode),
            F::text("cusName", &H::cusName),
            F::text("personCode", &H::personCode),
            F::text("personName", &H::personName),
            F::text("makeTime", &H::makeTime),
            F::text("checkTime", &H::checkTime),
            F::text("remarkSub", &H::remarkSub),
            F::text("matInCode", &H::matInCode),
            F::text("materialCode", &H::materialCode),
            F::text("materialIdentityCode", &H::materialIdentityCode),
            F::text("materialName", &H::materialName),
            F::text("model", &H::model),
            F::text("unitCode", &H::unitCode),
            F::text("unitName", &H::unitName),
            F::text("colorName", &H::colorName),
            F::text("subModel", &H::subModel),
        }};
    return s;
}
