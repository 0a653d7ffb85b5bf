#pragma once

#include "data/common/record_fields.h"

#include <optional>

// A supplier. One whose linkAsDeptCode names a department describes the
// company that runs it: printed documents take their company block from it.
class SupplierBrief : public StoredRecord<SupplierBrief> {
public:
    std::optional<QString> supplierCode;
    std::optional<QString> supplierName;
    std::optional<QString> identityCode;
    std::optional<bool> innerOrg;
    std::optional<QString> supplierSortCode;
    std::optional<QString> supplierType;
    std::optional<QString> linkAsDeptCode;
    std::optional<QString> supplierGrade;
    std::optional<bool> stopFlag;
    std::optional<QString> contactName;
    std::optional<QString> cellTel;
    std::optional<QString> email;
    std::optional<QString> postCode;
    std::optional<QString> telephone;
    std::optional<QString> fax;
    std::optional<QString> country;
    std::optional<QString> state;
    std::optional<QString> suburb;
    std::optional<QString> address;
    std::optional<QString> abn;
    std::optional<QString> fictPerson;
    std::optional<QString> workNet;
    std::optional<QString> desContactName;
    std::optional<QString> desMobile;
    std::optional<QString> desPostCode;
    std::optional<QString> desCountry;
    std::optional<QString> desState;
    std::optional<QString> desSuburb;
    std::optional<QString> desAddress;
    std::optional<QString> updateAt;
    std::optional<QString> bankStateBranchNo;
    std::optional<QString> accountCardNo;
    std::optional<QString> accountName;

    // The postal address on one line; parts are not trimmed, and an empty
    // address leaves the blank before the next part.
    QString getDetailAddress() const;

    static const RecordSchema<SupplierBrief> &schema();
};

extern template class RecordSchema<SupplierBrief>;
