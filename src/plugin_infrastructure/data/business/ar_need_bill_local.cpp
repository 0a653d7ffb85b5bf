/*
 * Turns a receivable bill into a row of ar_needbill and back. The full bill is kept as text in
 * jsonContent, while chosen header fields are copied into columns that can be queried and indexed.
 * On the way back the columns are laid over the text, so both have to be written together whenever
 * a bill is replaced.
 */
#include "ar_need_bill_local.h"

#include "data/business/document_row.h"

template class RecordSchema<ArNeedBillLocal>;

// The copied columns are those marked headerCopyIn in the schema, so a new copy is added there and
// not here.
ArNeedBillLocal ArNeedBillLocal::fromDTO(const ArNeedBillDTO &bill)
{
    return DocumentRow::fromDocument<ArNeedBillLocal>(bill);
}

// Setting the text without the figures would bring old totals back: with 120 in the text and 100
// left in the billAmount column, toDTO would return 100. Other header columns, such as cusCode,
// are not part of the result.
Json ArNeedBillLocal::documentColumns(const ArNeedBillDTO &bill)
{
    const ArNeedBillLocal row = fromDTO(bill);
    const Json written = row.toJson();
    Json columns = Json::object();
    // Every key is set, with null for a missing figure, so that an update clears the old value
    // instead of leaving it.
    for (const char *key : {"jsonContent", "billAmount", "totalDeductAmount", "totalGSTAmount"})
        columns[key] = written.contains(key) ? written[key] : Json(nullptr);
    return columns;
}

// The key is passed along so that a failure can name the row.
RecordResult<ArNeedBillDTO> ArNeedBillLocal::toDTO() const
{
    return DocumentRow::toDocument<ArNeedBillDTO>(*this, clientNeedBillID);
}

const RecordSchema<ArNeedBillLocal> &ArNeedBillLocal::schema()
{
    using R = ArNeedBillLocal;
    using F = Fields<R>;
    // Names the column that holds the document, for every headerCopyIn below.
    const QString json = DocumentRow::jsonColumn;
    // syncStatus and pendingSyncTime carry no headerCopyIn, as they belong to the row and not to
    // the bill. The column list holds the same names as the fields in another order, so a new
    // column concerns both. In the index statements %1 stands for the table name.
    static const RecordSchema<R> s{
        QStringLiteral("ArNeedBillLocal"),
        StoredTable(QStringLiteral("ar_needbill"), 1.1)
            .indexes(QStringLiteral(
                "CREATE INDEX IF NOT EXISTS ix_needbilllocal_needCode ON %1 "
                "(needBillCode);"
                "CREATE INDEX IF NOT EXISTS ix_needbilllocal_billdate ON %1 (billDate);"
                "CREATE INDEX IF NOT EXISTS ix_needbilllocal_syncStatus ON %1 "
                "(syncStatus);"
                "CREATE INDEX IF NOT EXISTS ix_needbilllocal_referMainCode ON %1 "
                "(referMainCode);"
                // A terminal's bills of a period, as its takings read them.
                "CREATE INDEX IF NOT EXISTS ix_needbilllocal_machineTime ON %1 "
                "(deptCode, machineID, localBillTime);"))
            .columnsInOrder({"clientNeedBillID", "needBillID", "needBillCode", "deptCode",
                             "machineID", "cusCode", "payConCode", "dueDate", "billCode",
                             "billDate", "needType", "referBillCode", "referMainCode",
                             "paymentMethods", "jsonContent", "syncStatus", "pendingSyncTime",
                             "localBillTime", "billAmount", "totalDeductAmount", "totalGSTAmount"}),
        {
            F::text("clientNeedBillID", &R::clientNeedBillID)
                .column("nvarchar(50)")
                .primaryKey()
                .headerCopyIn(json),
            F::integer("needBillID", &R::needBillID).column("BIGINT").headerCopyIn(json),
            F::text("needBillCode", &R::needBillCode).column("nvarchar(50)").headerCopyIn(json),
            F::text("billCode", &R::billCode).column("nvarchar(50)").headerCopyIn(json),
            F::text("billDate", &R::billDate).column("nvarchar(50)").headerCopyIn(json),
            F::text("deptCode", &R::deptCode).column("nvarchar(50)").headerCopyIn(json),
            F::text("payConCode", &R::payConCode).column("nvarchar(50)", 1.2).headerCopyIn(json),
            F::text("dueDate", &R::dueDate).column("nvarchar(50)", 1.2).headerCopyIn(json),
            F::text("machineID", &R::machineID).column("nvarchar(50)").headerCopyIn(json),
            F::text("cusCode", &R::cusCode).column("nvarchar(50)").headerCopyIn(json),
            F::integer("needType", &R::needType).column("INT").headerCopyIn(json),
            F::text("jsonContent", &R::jsonContent).column("TEXT"),
            F::text("referBillCode", &R::referBillCode).column("nvarchar(50)").headerCopyIn(json),
            F::text("referMainCode", &R::referMainCode).column("nvarchar(50)").headerCopyIn(json),
            F::text("paymentMethods", &R::paymentMethods)
                .column("nvarchar(255)", 1.2)
                .headerCopyIn(json),
            F::integer("syncStatus", &R::syncStatus).column("INT", 1.2),
            F::text("pendingSyncTime", &R::pendingSyncTime).column("nvarchar(50)", 1.2),
            F::text("localBillTime", &R::localBillTime)
                .column("nvarchar(50)", 1.2)
                .headerCopyIn(json),
            F::number("billAmount", &R::billAmount).column("DOUBLE", 1.3).headerCopyIn(json),
            F::number("totalDeductAmount", &R::totalDeductAmount)
                .column("DOUBLE", 1.3)
                .headerCopyIn(json),
            F::number("totalGSTAmount", &R::totalGSTAmount).column("DOUBLE", 1.3).headerCopyIn(json),
        }};
    return s;
}

namespace {
// Builds the schema at start-up, so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_arNeedBillLocalSchema = ArNeedBillLocal::schema();
} // namespace
