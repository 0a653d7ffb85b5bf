/*
 * Keeps one row per payment item in step with the stored payments through a single SQL statement.
 * `derivation` supplies that INSERT and the source columns to watch, while `schema` lays out the
 * table it fills, so the column names in both must agree. Items that fit the columns are copied
 * straight out of the JSON; the others get needsDocument 1, which sends a reader to the payment's
 * own document.
 */
#include "sales_payment_item_local.h"

#include "data/business/sales_payment_bill_local.h"

template class RecordSchema<SalesPaymentItemLocal>;

namespace {

// The document of the source row "s", or null when its text is no JSON:
// json_each and json_type fail on such text.
const char *const s_document = "CASE WHEN json_valid(s.jsonContent) THEN s.jsonContent END";

// json_type gives SQL NULL for a missing key and 'null' for a JSON null. IFNULL folds both into
// 'null', because a NULL would leave the comparisons built on this neither true nor false.
QString kindOf(const char *key)
{
    return QStringLiteral("IFNULL(json_type(i.value, '$.%1'), 'null')").arg(QLatin1String(key));
}

// json_each hands out a text item as bare SQL text, which need not be JSON and could make
// json_extract fail. The CASE gives NULL for such an item, and `fromDocument` marks it.
QString valueOf(const char *key)
{
    return QStringLiteral("CASE WHEN i.type = 'object' THEN json_extract(i.value, '$.%1') END")
        .arg(QLatin1String(key));
}

} // namespace

const DerivedRows &SalesPaymentItemLocal::derivation()
{
    // An item {"ssCode":"A1","payAmount":12.5} needs no document and gets needsDocument 0. With
    // payAmount "12.5" the kind is 'text', and with payAmount true it is 'true', so either gives
    // 1.
    static const DerivedRows rows = [] {
        // An item read from its document is merged there by its id, or
        // fails there with the reason it cannot be read.
        const QString fromDocument =
            QStringLiteral("i.type <> 'object' OR ") + kindOf("payActivityID") +
            QStringLiteral(" <> 'null' OR ") + kindOf("ssCode") +
            QStringLiteral(" NOT IN ('null', 'text') OR ") + kindOf("ssName") +
            QStringLiteral(" NOT IN ('null', 'text') OR ") + kindOf("payAmount") +
            QStringLiteral(" NOT IN ('null', 'integer', 'real') OR ") + kindOf("paymentFlag") +
            QStringLiteral(" NOT IN ('null', 'integer')");
        // A missing list and a null one both read as 'null' and give no row. The 'array' test is
        // needed because json_each would also walk the members of an object. The row for an
        // unreadable document takes lineNo -1, which no array index can have, so it cannot clash
        // with an item under the key of requestID and lineNo.
        const QString list = QStringLiteral("IFNULL(json_type({document}, "
                                            "'$.paymentReq.paymentItems'), 'null')");
        // A document that cannot be read, or whose list is no list, gives
        // one row to be read from it, in place of its items.
        QString insert = QStringLiteral(
            "INSERT INTO {table} (requestID, lineNo, deptCode, needBillCode, ssCode, ssName, "
            "payAmount, paymentFlag, needsDocument) "
            "SELECT s.requestID, i.key, s.deptCode, s.needBillCode, {ssCode}, {ssName}, "
            "{payAmount}, {paymentFlag}, CASE WHEN {fromDocument} THEN 1 ELSE 0 END "
            "FROM {source} s, json_each({document}, '$.paymentReq.paymentItems') i "
            "WHERE (%1) AND {list} = 'array' "
            "UNION ALL SELECT s.requestID, -1, s.deptCode, s.needBillCode, NULL, NULL, NULL, "
            "NULL, 1 FROM {source} s WHERE (%1) AND s.jsonContent IS NOT NULL AND "
            "(json_valid(s.jsonContent) = 0 OR {list} NOT IN ('null', 'array'))");
        // {list} must be replaced before {document}, since its text brings in further {document}
        // tokens. Plain replacement, unlike arg(), leaves "%1" in place for the condition that is
        // filled in later.
        const std::pair<const char *, QString> parts[] = {
            {"{list}", list},
            {"{table}", tableName()},
            {"{source}", SalesPaymentLocal::tableName()},
            {"{document}", QString::fromLatin1(s_document)},
            {"{ssCode}", valueOf("ssCode")},
            {"{ssName}", valueOf("ssName")},
            {"{payAmount}", valueOf("payAmount")},
            {"{paymentFlag}", valueOf("paymentFlag")},
            {"{fromDocument}", fromDocument},
        };
        for (const auto &[token, text] : parts)
            insert.replace(QLatin1String(token), text);
        // The first three watched columns are copied into the item rows and jsonContent holds the
        // items, so a change to one of them makes the rows stale. A change of syncStatus alone
        // does not.
        return DerivedRows{tableName(), SalesPaymentLocal::tableName(), QStringLiteral("requestID"),
                           {QStringLiteral("requestID"), QStringLiteral("deptCode"),
                            QStringLiteral("needBillCode"), QStringLiteral("jsonContent")},
                           insert};
    }();
    return rows;
}

const RecordSchema<SalesPaymentItemLocal> &SalesPaymentItemLocal::schema()
{
    using R = SalesPaymentItemLocal;
    using F = Fields<R>;
    static const RecordSchema<R> s{
        QStringLiteral("SalesPaymentItemLocal"),
        StoredTable(QStringLiteral("xs_payment_activity_item"), 1.0)
            .indexes(QStringLiteral(
                "CREATE INDEX IF NOT EXISTS ix_SalesPaymentItemLocal_requestID ON %1 (requestID);\n"
                "CREATE INDEX IF NOT EXISTS ix_SalesPaymentItemLocal_needBillCode ON "
                "%1 (deptCode, needBillCode);")),
        {
            F::text("requestID", &R::requestID).column("nvarchar(50)").parentKey(),
            F::integer("lineNo", &R::lineNo).column("INT").primaryKey(),
            F::text("deptCode", &R::deptCode).column("nvarchar(50)"),
            F::text("needBillCode", &R::needBillCode).column("nvarchar(50)"),
            F::text("ssCode", &R::ssCode).column("nvarchar(50)"),
            F::text("ssName", &R::ssName).column("nvarchar(100)"),
            F::number("payAmount", &R::payAmount).column("DOUBLE"),
            F::integer("paymentFlag", &R::paymentFlag).column("INT"),
            F::integer("needsDocument", &R::needsDocument).column("INT"),
        }};
    return s;
}

namespace {
[[maybe_unused]] const auto &s_salesPaymentItemLocalSchema = SalesPaymentItemLocal::schema();
} // namespace
