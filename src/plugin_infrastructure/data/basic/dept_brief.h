#pragma once

#include "data/basic/dept_brief_dto.h"
#include "data/basic/sales_channel_brief.h"
#include "data/common/record_fields.h"

#include <QList>

#include <optional>

// A department as stored locally: its main values as columns and the rest of
// the cloud's record as JSON text in jsonContent. The branch token is never
// part of the row: it lives in the secret store.
class DeptBrief : public StoredRecord<DeptBrief> {
public:
    std::optional<QString> deptCode;
    std::optional<QString> deptName;
    std::optional<QString> identityCode;
    std::optional<QString> branchID;
    std::optional<QString> updateAt;
    std::optional<QString> logoPath;
    std::optional<QString> replyTo;
    std::optional<qint64> qivID;
    std::optional<qint64> eftposNotPrintCustomerCopy;
    std::optional<qint64> eftposMerchantReceipt;
    std::optional<qint64> eftposDeclinedPrint;
    std::optional<QString> jsonContent;
    // Read from the public department list only; never written or stored.
    std::optional<QList<SalesChannelBrief>> salesChannelList;
    std::optional<double> maxDiscountPerValue;
    std::optional<double> maxDiscountCashValue;

    // Fills this row from the cloud's record; salesChannelList stays as it was.
    void fromDTO(const DeptBriefDTO &dto);
    // The columns win over jsonContent, empty values included. Throws
    // PosError when a non-empty jsonContent is not a JSON object.
    DeptBriefDTO toDTO() const;

    static const RecordSchema<DeptBrief> &schema();
};

extern template class RecordSchema<DeptBrief>;
