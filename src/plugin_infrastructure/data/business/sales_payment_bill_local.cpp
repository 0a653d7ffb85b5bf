/*
 * Turns a payment request into a row of xs_payment_activity and back. The row keeps the full
 * request as JSON text in jsonContent, next to a few copied columns. The way back starts from that
 * text, not from the columns, except for clientOrderMainID, where the row's column wins.
 */
#include "sales_payment_bill_local.h"

#include "data/common/document_amounts.h"
#include "utils/time/time_text.h"

template class RecordSchema<SalesPaymentLocal>;

SalesPaymentLocal SalesPaymentLocal::fromRequest(std::optional<QString> deptCode,
                                                 std::optional<QString> clientOrderMainID,
                                                 std::optional<qint64> syncStatus,
                                                 const SalesPaymentBillReq &request)
{
    SalesPaymentLocal row;
    row.deptCode = std::move(deptCode);
    row.clientOrderMainID = std::move(clientOrderMainID);
    row.syncStatus = syncStatus;
    // Without a payment part the row carries just the three arguments; with jsonContent unset,
    // toRequest answers such a row with a failure.
    if (!request.paymentReq)
        return row;
    const PaymentBillReq &payment = *request.paymentReq;
    row.requestID = payment.requestID;
    row.needBillCode = payment.needBillCode;
    row.machineID = payment.machineID;
    // The sums are doubles, so both pass through Decimal and the shared money helper before they
    // are stored.
    row.cashAmount = DocumentAmounts::money(Decimal::fromDouble(payment.getTotalPayment(3, 2, 1)));
    row.cashOutAmount = DocumentAmounts::money(Decimal::fromDouble(payment.getTotalPayment(4)));
    row.buzType = payment.buzType;
    row.operateAt = TimeText::nowLocalText();
    row.jsonContent = PosJson::dump(request.toJson());
    return row;
}

RecordResult<SalesPaymentBillReq> SalesPaymentLocal::toRequest() const
{
    // Names the row by its key in each failure message; a row without a key shows empty quotes.
    const QString context =
        QStringLiteral("SalesPaymentLocal \"%1\"").arg(requestID.value_or(QString()));
    if (!jsonContent)
        return RecordResult<SalesPaymentBillReq>::failure(
            context + QStringLiteral(": jsonContent is missing"));
    const std::optional<Json> stored = PosJson::tryParse(jsonContent->toUtf8());
    // Text that parses but isn't an object, such as a list, is rejected here, before any field is
    // read.
    if (!stored || !stored->is_object())
        return RecordResult<SalesPaymentBillReq>::failure(
            context + QStringLiteral(": jsonContent is not a JSON object"));
    return RecordResult<SalesPaymentBillReq>::attempt(context, [&] {
        SalesPaymentBillReq request = SalesPaymentBillReq::fromJson(*stored);
        if (request.salesRelateInfo) {
            // Overwrites the stored id even when the column is empty, so a column changed after
            // saving takes effect; deductDownPayment becomes true whatever was stored.
            request.salesRelateInfo->clientOrderMainID = clientOrderMainID;
            request.salesRelateInfo->deductDownPayment = true;
        }
        return request;
    });
}

const RecordSchema<SalesPaymentLocal> &SalesPaymentLocal::schema()
{
    using R = SalesPaymentLocal;
    using F = Fields<R>;
    // A new column belongs in both columnsInOrder and the field list, whose orders differ. IF NOT
    // EXISTS lets the index script run again, but an index changed under its old name isn't
    // rebuilt. pendingSyncTime isn't filled by fromRequest.
    static const RecordSchema<R> s{
        QStringLiteral("SalesPaymentLocal"),
        StoredTable(QStringLiteral("xs_payment_activity"), 1.1)
            .indexes(QStringLiteral(
                "CREATE INDEX IF NOT EXISTS ix_SalesPaymentLocal_clientOrderMainID ON "
                "%1 (clientOrderMainID);\n"
                "CREATE INDEX IF NOT EXISTS ix_SalesPaymentLocal_needBillCode ON "
                "%1 (needBillCode);\n"
                "CREATE INDEX IF NOT EXISTS ix_SalesPaymentLocal_syncStatus ON "
                "%1 (syncStatus);"))
            .columnsInOrder({"requestID", "clientOrderMainID", "deptCode", "machineID",
                             "needBillCode", "operateAt", "cashAmount", "cashOutAmount",
                             "syncStatus", "jsonContent", "buzType", "pendingSyncTime"}),
        {
            F::text("requestID", &R::requestID).column("nvarchar(50)").primaryKey(),
            F::text("needBillCode", &R::needBillCode).column("nvarchar(50)"),
            F::text("deptCode", &R::deptCode).column("nvarchar(50)"),
            F::text("machineID", &R::machineID).column("nvarchar(50)"),
            F::number("cashAmount", &R::cashAmount).column("DOUBLE"),
            F::number("cashOutAmount", &R::cashOutAmount).column("DOUBLE"),
            F::text("operateAt", &R::operateAt).column("nvarchar(50)"),
            F::text("clientOrderMainID", &R::clientOrderMainID).column("nvarchar(50)"),
            F::integer("syncStatus", &R::syncStatus).column("INT"),
            F::text("jsonContent", &R::jsonContent).column("TEXT"),
            F::integer("buzType", &R::buzType).column("INT"),
            F::text("pendingSyncTime", &R::pendingSyncTime).column("nvarchar(50)", 1.2),
        }};
    return s;
}

namespace {
[[maybe_unused]] const auto &s_salesPaymentLocalSchema = SalesPaymentLocal::schema();
} // namespace
