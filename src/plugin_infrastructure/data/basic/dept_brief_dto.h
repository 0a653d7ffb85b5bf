#pragma once

#include "data/basic/acc_information_setting.h"
#include "data/basic/print_parameters.h"
#include "data/common/record_fields.h"

#include <optional>

// The cloud's form of a department.
class DeptBriefDTO : public JsonRecord<DeptBriefDTO> {
public:
    // The JSON form kept in a stored row: without the branch token, which
    // lives in the secret store only.
    static constexpr QLatin1String storedForm{"stored"};

    std::optional<QString> deptCode;
    std::optional<QString> deptName;
    std::optional<QString> identityCode;
    std::optional<QString> branchID;
    std::optional<QString> updateAt;
    std::optional<QString> logoPath;
    std::optional<QString> replyTo;
    std::optional<qint64> qivID;
    std::optional<QString> qivBranchToken;
    std::optional<qint64> eftposLink;
    std::optional<qint64> eftposNotPrintCustomerCopy;
    std::optional<qint64> eftposMerchantReceipt;
    std::optional<qint64> eftposDeclinedPrint;
    std::optional<qint64> scaleScanMethod;
    std::optional<qint64> customScaleScanMethod;
    std::optional<double> maxDiscountPerValue;
    std::optional<double> maxDiscountCashValue;

    // base + "/" + logoPath, or empty without a logo path.
    QString getLogoPath(const QString &baseUrl) const;
    // The payment-terminal receipt switches of this department: a department
    // value of 0 takes the account's value instead.
    PrintParameters getEftposIsPrint(const AccInformationSetting &accInformation) const;

    static const RecordSchema<DeptBriefDTO> &schema();
};

extern template class RecordSchema<DeptBriefDTO>;
