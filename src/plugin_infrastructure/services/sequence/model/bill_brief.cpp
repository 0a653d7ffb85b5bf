#include "bill_brief.h"

template class RecordSchema<BillBrief>;

static_assert(TableRecord<BillBrief>, "the provider reads and writes BillBrief rows");

const RecordSchema<BillBrief> &BillBrief::schema()
{
    using F = Fields<BillBrief>;
    // Cloud rules carry true/false, stored rows 1/0; anything else reads as false.
    const auto flag = [](QString key, bool BillBrief::*member, double columnVersion) {
        return F::flag(std::move(key), member, FlagRead::trueOrOneElseFalse, FlagWrite::trueFalse)
            .column("BOOLEAN", columnVersion);
    };
    static const RecordSchema<BillBrief> s{
        QStringLiteral("BillBrief"),
        StoredTable(QStringLiteral("gy_bill"), 1.0)
            .columnsInOrder({"billCode", "billName", "billName2", "billTypeCode", "billTypeName",
                             "profix", "glideMode", "notIncludeYMN", "numberLength", "fillCipher",
                             "includeItemCode", "mGetMode", "getYearMode", "updateAt"}),
        {
            F::text("billCode", &BillBrief::billCode).column("nvarchar(50)").primaryKey(),
            F::text("billName", &BillBrief::billName).column("nvarchar(50)"),
            // A column of the table that no rule fills.
            F::columnOnly("billName2").column("nvarchar(50)", 1.2),
            F::text("billTypeCode", &BillBrief::billTypeCode).column("nvarchar(50)"),
            F::text("billTypeName", &BillBrief::billTypeName).column("nvarchar(50)"),
            F::text("profix", &BillBrief::profix).column("nvarchar(50)"),
            F::text("glideMode", &BillBrief::glideMode).column("nvarchar(50)"),
            flag("mGetMode", &BillBrief::mGetMode, 1.2),
            flag("getYearMode", &BillBrief::getYearMode, 1.2),
            flag("notIncludeYMN", &BillBrief::notIncludeYMN, 1),
            // A rule without a width cannot number anything.
            F::integer("numberLength", &BillBrief::numberLength).column("INT").requiredKey(),
            flag("fillCipher", &BillBrief::fillCipher, 1),
            flag("includeItemCode", &BillBrief::includeItemCode, 1),
            F::text("updateAt", &BillBrief::updateAt).column("nvarchar(50)"),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_billBriefSchema = BillBrief::schema();
} // namespace
