/*
 * Holds the JSON mapping of the cloud's department record and works out two things from it: the
 * logo address and the receipt switches. The switches combine department values with account
 * values through valueOr before they become booleans.
 */
#include "dept_brief_dto.h"

template class RecordSchema<DeptBriefDTO>;

namespace {

// Only 0 falls back to the account; an empty department value does not.
std::optional<qint64> valueOr(const std::optional<qint64> &department,
                              const std::optional<qint64> &account)
{
    // An empty optional does not equal 0, so it is returned as it is. Department 0 with account 1
    // gives 1; a missing department value with account 1 stays missing.
    return department == qint64(0) ? account : department;
}

} // namespace

QString DeptBriefDTO::getLogoPath(const QString &baseUrl) const
{
    if (!logoPath || logoPath->isEmpty())
        return QString();
    return baseUrl + QLatin1Char('/') + *logoPath;
}

PrintParameters DeptBriefDTO::getEftposIsPrint(const AccInformationSetting &accInformation) const
{
    const auto one = qint64(1);
    PrintParameters parameters;
    // This switch is stored the other way round: 1 means no customer copy. A missing value
    // therefore prints the customer copy, while the two receipts below need exactly 1 and stay off
    // when it is missing. Department 0 with account 1 turns the customer copy off.
    parameters.printCustomerCopy =
        valueOr(eftposNotPrintCustomerCopy, accInformation.eFTPOSNotPrintCustomerCopy) != one;
    parameters.printMerchantReceipt =
        valueOr(eftposMerchantReceipt, accInformation.eFTPOSMerchantReceipt) == one;
    parameters.printDeclinedReceipt =
        valueOr(eftposDeclinedPrint, accInformation.eFTPOSDeclinedPrint) == one;
    return parameters;
}

const RecordSchema<DeptBriefDTO> &DeptBriefDTO::schema()
{
    using F = Fields<DeptBriefDTO>;
    using D = DeptBriefDTO;
    // The token is marked secret and omitted in storedForm, the form DeptBrief::fromDTO uses for
    // its row.
    static const RecordSchema<DeptBriefDTO> s{
        QStringLiteral("DeptBriefDTO"),
        {
            F::text("deptCode", &D::deptCode),
            F::text("deptName", &D::deptName),
            F::text("identityCode", &D::identityCode),
            F::text("branchID", &D::branchID),
            F::text("updateAt", &D::updateAt),
            F::text("logoPath", &D::logoPath),
            F::text("replyTo", &D::replyTo),
            F::integer("qivID", &D::qivID),
            F::text("qivBranchToken", &D::qivBranchToken).secretField().omitIn(storedForm),
            F::integer("eftposLink", &D::eftposLink),
            F::integer("eftposNotPrintCustomerCopy", &D::eftposNotPrintCustomerCopy),
            F::integer("eftposMerchantReceipt", &D::eftposMerchantReceipt),
            F::integer("eftposDeclinedPrint", &D::eftposDeclinedPrint),
            F::integer("scaleScanMethod", &D::scaleScanMethod),
            F::integer("customScaleScanMethod", &D::customScaleScanMethod),
            F::number("maxDiscountPerValue", &D::maxDiscountPerValue),
            F::number("maxDiscountCashValue", &D::maxDiscountCashValue),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_deptBriefDtoSchema = DeptBriefDTO::schema();
} // namespace
