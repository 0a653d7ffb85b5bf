#include "sales_order_local.h"

#include "data/business/document_row.h"

template class RecordSchema<SalesOrderLocal>;

SalesOrderLocal SalesOrderLocal::fromDTO(const SalesOrderMainDTO &order)
{
    return DocumentRow::fromDocument<SalesOrderLocal>(order);
}

RecordResult<SalesOrderMainDTO> SalesOrderLocal::toDTO() const
{
    return DocumentRow::toDocument<SalesOrderMainDTO>(
        *this, clientOrderMainID, [this](Json &order) {
            // The row writes the id as decimal text; the order holds an integer.
            order["referMainID"] = referMainID ? Json(*referMainID) : Json(nullptr);
        });
}

const RecordSchema<SalesOrderLocal> &SalesOrderLocal::schema()
{
    using R = SalesOrderLocal;
    using F = Fields<R>;
    const QString json = DocumentRow::jsonColumn;
    static const RecordSchema<R> s{
        QStringLiteral("SalesOrderLocal"),
        StoredTable(QStringLiteral("xs_order"), 1.2)
            .indexes(QStringLiteral(
                "CREATE INDEX IF NOT EXISTS ix_orderlocal_orderCode ON %1 (orderCode);"
                "CREATE INDEX IF NOT EXISTS ix_orderlocal_billdate ON %1 (billDate);"
                "CREATE INDEX IF NOT EXISTS ix_orderlocal_syncStatus ON %1 (syncStatus);"))
            .columnsInOrder(
                {"clientOrderMainID",  "billCode",       "billDate",        "orderCode",
                 "deptCode",           "expireDate",     "payConCode",      "referBillCode",
                 "referMainCode",      "referMainID",    "cusCode",         "checker",
                 "memberCode",         "clientCusID",    "cancelFlag",      "sourceType",
                 "orderType",          "closedownFlag",  "eAccountedCount", "eAccountedAmount",
                 "eDownPaymentAmount", "initPaidAmount", "totalFAmount",    "orderDiscount",
                 "orderDiscountRate",  "holdOrderFlag",  "syncStatus",      "crmSyncStatus",
                 "jsonContent",        "ePayAmount",     "isRefund",        "localBillTime"}),
        {
            F::text("clientOrderMainID", &R::clientOrderMainID)
                .column("nvarchar(50)")
                .primaryKey()
                .headerCopyIn(json),
            F::text("billCode", &R::billCode).column("nvarchar(50)").headerCopyIn(json),
            F::text("billDate", &R::billDate).column("nvarchar(50)").headerCopyIn(json),
            F::text("localBillTime", &R::localBillTime)
                .column("nvarchar(50)", 1.3)
                .headerCopyIn(json),
            F::text("orderCode", &R::orderCode).column("nvarchar(50)").headerCopyIn(json),
            F::text("deptCode", &R::deptCode).column("nvarchar(50)").headerCopyIn(json),
            F::text("referBillCode", &R::referBillCode).column("nvarchar(50)").headerCopyIn(json),
            F::text("referMainCode", &R::referMainCode).column("nvarchar(50)").headerCopyIn(json),
            // Written as decimal text; read from an integer or such a text.
            F::integerOrText("referMainID", &R::referMainID, IntegerWrite::decimalText)
                .column("BIGINT")
                .headerCopyIn(json),
            F::text("cusCode", &R::cusCode).column("nvarchar(50)").headerCopyIn(json),
            F::text("checker", &R::checker).column("nvarchar(50)", 1.4).headerCopyIn(json),
            F::text("clientCusID", &R::clientCusID).column("nvarchar(50)").headerCopyIn(json),
            // The TINYINT columns always hold 1 or 0.
            F::flag("cancelFlag", &R::cancelFlag, FlagRead::trueOrOneElseFalse)
                .column("TINYINT")
                .headerCopyIn(json),
            F::integer("sourceType", &R::sourceType).column("INT").headerCopyIn(json),
            F::integer("orderType", &R::orderType).column("INT").headerCopyIn(json),
            F::integer("holdOrderFlag", &R::holdOrderFlag).column("TINYINT").headerCopyIn(json),
            F::text("expireDate", &R::expireDate).column("nvarchar(50)").headerCopyIn(json),
            F::text("payConCode", &R::payConCode).column("nvarchar(50)", 1.3).headerCopyIn(json),
            F::integer("syncStatus", &R::syncStatus).column("INT"),
            F::number("initPaidAmount", &R::initPaidAmount).column("DOUBLE").headerCopyIn(json),
            F::number("totalFAmount", &R::totalFAmount).column("DOUBLE").headerCopyIn(json),
            F::integer("eAccountedCount", &R::eAccountedCount).column("INT").headerCopyIn(json),
            F::number("eAccountedAmount", &R::eAccountedAmount).column("DOUBLE").headerCopyIn(json),
            F::number("eDownPaymentAmount", &R::eDownPaymentAmount)
                .column("DOUBLE")
                .headerCopyIn(json),
            F::number("ePayAmount", &R::ePayAmount).column("DOUBLE", 1.3).headerCopyIn(json),
            F::integer("closedownFlag", &R::closedownFlag).column("TINYINT").headerCopyIn(json),
            F::text("jsonContent", &R::jsonContent).column("TEXT"),
            F::number("orderDiscount", &R::orderDiscount).column("DOUBLE").headerCopyIn(json),
            F::number("orderDiscountRate", &R::orderDiscountRate)
                .column("DOUBLE")
                .headerCopyIn(json),
            F::flag("isRefund", &R::isRefund, FlagRead::trueOrOneElseFalse)
                .column("TINYINT", 1.3)
                .headerCopyIn(json),
            // Columns no field holds: rows written through the record leave them NULL.
            F::columnOnly("memberCode").column("nvarchar(50)"),
            F::columnOnly("crmSyncStatus").column("INT"),
        }};
    return s;
}

namespace {
[[maybe_unused]] const auto &s_salesOrderLocalSchema = SalesOrderLocal::schema();
} // namespace
