/*
 * Converts a department between the cloud's record and a local row, and describes that row. On the
 * way in, fromDTO copies the main values to columns and puts the record's stored form into
 * jsonContent; on the way out, toDTO starts from that JSON and lays the columns over it. The
 * branch token is kept out at each of these steps, and again by the schema's reader and writer of
 * jsonContent.
 */
#include "dept_brief.h"

template class RecordSchema<DeptBrief>;

static_assert(TableRecord<DeptBrief>);

namespace {

// Rows written before the token moved to the secret store may still hold it
// in their JSON text; it is dropped on every read and write of the row.
QString withoutBranchToken(const QString &text)
{
    std::optional<Json> json = PosJson::tryParse(text.toUtf8());
    // Text that does not parse, is not an object or has no token comes back unchanged, so just the
    // rows that hold a token are serialised anew.
    if (!json || !json->is_object() || !json->contains("qivBranchToken"))
        return text;
    json->erase("qivBranchToken");
    return PosJson::dump(*json);
}

// Serves both directions, so the two classes must name these members alike. Missing values are
// copied as well and overwrite what the target held. Values absent from this list, such as
// eftposLink and scaleScanMethod, survive in a row through jsonContent alone.
template<typename From, typename To> void copyValues(const From &from, To &to)
{
    to.deptCode = from.deptCode;
    to.deptName = from.deptName;
    to.identityCode = from.identityCode;
    to.branchID = from.branchID;
    to.updateAt = from.updateAt;
    to.logoPath = from.logoPath;
    to.replyTo = from.replyTo;
    to.qivID = from.qivID;
    to.eftposNotPrintCustomerCopy = from.eftposNotPrintCustomerCopy;
    to.eftposMerchantReceipt = from.eftposMerchantReceipt;
    to.eftposDeclinedPrint = from.eftposDeclinedPrint;
    to.maxDiscountPerValue = from.maxDiscountPerValue;
    to.maxDiscountCashValue = from.maxDiscountCashValue;
}

} // namespace

void DeptBrief::fromDTO(const DeptBriefDTO &dto)
{
    copyValues(dto, *this);
    // The stored form leaves out qivBranchToken, which the DTO's schema marks with omitIn.
    jsonContent = PosJson::dump(dto.toJsonForm(DeptBriefDTO::storedForm));
}

DeptBriefDTO DeptBrief::toDTO() const
{
    DeptBriefDTO dto;
    // Without JSON text the result starts out empty and carries just the column values.
    if (jsonContent && !jsonContent->isEmpty()) {
        const std::optional<Json> json = PosJson::tryParse(jsonContent->toUtf8());
        if (!json || !json->is_object())
            throw PosError(
                QStringLiteral("DeptBrief: jsonContent of department %1 is not a JSON object")
                    .arg(deptCode.value_or(QString())));
        dto = DeptBriefDTO::fromJson(*json);
        // jsonContent is a public member and may have been set without passing the schema's
        // reader, so the token is cleared here too.
        dto.qivBranchToken.reset();
    }
    // Has to follow fromJson, whose result replaces the whole object. With "a.png" in the JSON and
    // no logoPath in the column, the result has no logoPath.
    copyValues(*this, dto);
    return dto;
}

const RecordSchema<DeptBrief> &DeptBrief::schema()
{
    using F = Fields<DeptBrief>;
    using D = DeptBrief;
    static const RecordSchema<DeptBrief> s{
        QStringLiteral("DeptBrief"),
        StoredTable(QStringLiteral("gy_department"), 1.0)
            .columnsInOrder({"deptCode", "identityCode", "deptName", "branchID", "updateAt",
                             "logoPath", "replyTo", "qivID", "eftposNotPrintCustomerCopy",
                             "eftposMerchantReceipt", "eftposDeclinedPrint", "jsonContent",
                             "maxDiscountPerValue", "maxDiscountCashValue"}),
        {
            F::text("deptCode", &D::deptCode).column("nvarchar(50)").primaryKey(),
            F::text("deptName", &D::deptName).column("nvarchar(50)"),
            F::text("identityCode", &D::identityCode).column("nvarchar(50)"),
            F::text("branchID", &D::branchID).column("nvarchar(50)"),
            F::text("updateAt", &D::updateAt).column("nvarchar(50)"),
            F::text("logoPath", &D::logoPath).column("nvarchar(50)", 1.1),
            F::text("replyTo", &D::replyTo).column("nvarchar(50)", 1.1),
            F::integer("qivID", &D::qivID).column("INT", 1.2),
            F::integer("eftposNotPrintCustomerCopy", &D::eftposNotPrintCustomerCopy)
                .column("INT", 1.1),
            F::integer("eftposMerchantReceipt", &D::eftposMerchantReceipt).column("INT", 1.1),
            F::integer("eftposDeclinedPrint", &D::eftposDeclinedPrint).column("INT", 1.1),
            F::number("maxDiscountPerValue", &D::maxDiscountPerValue).column("DOUBLE", 1.3),
            F::number("maxDiscountCashValue", &D::maxDiscountCashValue).column("DOUBLE", 1.3),
            F::text("jsonContent", &D::jsonContent)
                .column("TEXT", 1.1)
                .readWith([](D &d, const Json &value) {
                    d.jsonContent = withoutBranchToken(RecordFields::readText(value));
                })
                .writeWith([](const D &d) {
                    // A missing jsonContent is written as null and not as an empty string.
                    return d.jsonContent ? Json(withoutBranchToken(*d.jsonContent)) : Json(nullptr);
                }),
            F::recordList("salesChannelList", &D::salesChannelList)
                .notColumn()
                .writeWith([](const D &) { return Json(nullptr); })
                .whenPresent(),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_deptBriefSchema = DeptBrief::schema();
} // namespace
