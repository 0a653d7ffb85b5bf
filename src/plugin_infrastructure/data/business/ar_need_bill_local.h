#pragma once

#include "data/business/ar_need_bill_dto.h"
#include "data/common/record_fields.h"
#include "data/common/record_result.h"

#include <optional>

// A receivable bill as stored on the terminal: one row of `ar_needbill`.
class ArNeedBillLocal : public StoredRecord<ArNeedBillLocal> {
public:
    std::optional<QString> clientNeedBillID;
    std::optional<qint64> needBillID;
    std::optional<QString> needBillCode;
    std::optional<QString> billCode;
    std::optional<QString> billDate;
    std::optional<QString> deptCode;
    std::optional<QString> payConCode;
    std::optional<QString> dueDate;
    std::optional<QString> machineID;
    std::optional<QString> cusCode;
    std::optional<qint64> needType;
    std::optional<QString> jsonContent;
    std::optional<QString> referBillCode;
    std::optional<QString> referMainCode;
    std::optional<QString> paymentMethods;
    // The row's own state: 1 waiting, 3 held back until the data service
    // releases it, 2 pushed, empty when pulled.
    std::optional<qint64> syncStatus;
    // UTC, ISO 8601 with "Z", for syncStatus 3.
    std::optional<QString> pendingSyncTime;
    std::optional<QString> localBillTime;
    // Copies of the document's figures, so that totals over many bills read
    // no document.
    std::optional<JsonNumber> billAmount;
    std::optional<JsonNumber> totalDeductAmount;
    std::optional<JsonNumber> totalGSTAmount;

    static ArNeedBillLocal fromDTO(const ArNeedBillDTO &bill);
    // The columns a rewrite of a stored bill sets: its text and every copy of
    // its figures. Each writer that replaces the document writes these.
    static Json documentColumns(const ArNeedBillDTO &bill);
    // The bill in jsonContent with the header columns laid over it, absent
    // ones included. A row without a readable bill gives a failure naming the key.
    RecordResult<ArNeedBillDTO> toDTO() const;

    static const RecordSchema<ArNeedBillLocal> &schema();
};

extern template class RecordSchema<ArNeedBillLocal>;
