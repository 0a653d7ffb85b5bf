#include "supplier_brief.h"

template class RecordSchema<SupplierBrief>;

static_assert(TableRecord<SupplierBrief>);

QString SupplierBrief::getDetailAddress() const
{
    QString text = address.value_or(QString());
    for (const std::optional<QString> *part : {&suburb, &postCode, &state, &country}) {
        if (*part && !(*part)->isEmpty())
            text += QLatin1Char(' ') + **part;
    }
    return text;
}

const RecordSchema<SupplierBrief> &SupplierBrief::schema()
{
    using F = Fields<SupplierBrief>;
    using S = SupplierBrief;
    const auto text = [](const char *key, std::optional<QString> S::*member,
                         double columnVersion = 1) {
        return F::text(key, member).column("nvarchar(50)", columnVersion);
    };
    // Empty stays empty (written as null); true or 1 is set, any other value not set.
    const auto flag = [](const char *key, std::optional<bool> S::*member) {
        return F::triState(key, member, FlagRead::trueOrOneElseFalse).column("BOOLEAN");
    };
    static const RecordSchema<SupplierBrief> s{
        QStringLiteral("SupplierBrief"),
        // The bank columns of version 1.1 stand in a table of version 1 on purpose.
        StoredTable(QStringLiteral("gy_supplier"), 1),
        {
            text("supplierCode", &S::supplierCode).primaryKey(),
            text("identityCode", &S::identityCode),
            text("supplierName", &S::supplierName),
            flag("innerOrg", &S::innerOrg),
            text("supplierSortCode", &S::supplierSortCode),
            text("supplierType", &S::supplierType),
            text("linkAsDeptCode", &S::linkAsDeptCode),
            text("supplierGrade", &S::supplierGrade),
            flag("stopFlag", &S::stopFlag),
            text("contactName", &S::contactName),
            text("cellTel", &S::cellTel),
            text("email", &S::email),
            text("postCode", &S::postCode),
            text("telephone", &S::telephone),
            text("fax", &S::fax),
            text("country", &S::country),
            text("state", &S::state),
            text("suburb", &S::suburb),
            text("address", &S::address),
            text("abn", &S::abn),
            text("fictPerson", &S::fictPerson),
            text("workNet", &S::workNet),
            text("desContactName", &S::desContactName),
            text("desMobile", &S::desMobile),
            text("desPostCode", &S::desPostCode),
            text("desCountry", &S::desCountry),
            text("desState", &S::desState),
            text("desSuburb", &S::desSuburb),
            text("desAddress", &S::desAddress),
            text("updateAt", &S::updateAt),
            text("bankStateBranchNo", &S::bankStateBranchNo, 1.1),
            text("accountCardNo", &S::accountCardNo, 1.1),
            text("accountName", &S::accountName, 1.1),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_supplierBriefSchema = SupplierBrief::schema();
} // namespace
