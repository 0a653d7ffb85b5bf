#pragma once

#include "data/common/record_fields.h"

#include <optional>

// A count of the cash in a till's drawer, note by note and coin by coin,
// made when the till opens or closes: a row of `gy_cashdeclaration`.
class CashDeclarationReq : public StoredRecord<CashDeclarationReq> {
public:
    std::optional<QString> requestID;
    std::optional<QString> deptCode;
    std::optional<QString> userCode;
    std::optional<QString> machineID;
    // Local times, ISO 8601 without zone.
    std::optional<QString> startDateTime;
    std::optional<QString> endDateTime;
    bool isOpening = false;
    std::optional<JsonNumber> opening;
    std::optional<qint64> hundredDollar;
    std::optional<qint64> fiftyDollar;
    std::optional<qint64> twentyDollar;
    std::optional<qint64> tenDollar;
    std::optional<qint64> fiveDollar;
    std::optional<qint64> twoDollar;
    std::optional<qint64> oneDollar;
    std::optional<qint64> fiftyCent;
    std::optional<qint64> twentyCent;
    std::optional<qint64> tenCent;
    std::optional<qint64> fiveCent;
    std::optional<JsonNumber> totalAmount;
    std::optional<QString> reason;
    std::optional<QString> lastEditor;
    std::optional<JsonNumber> closingCashIn;
    // 1 waiting, 2 pushed, 3 a closing declaration not yet completed.
    std::optional<qint64> syncStatus;

    static const RecordSchema<CashDeclarationReq> &schema();
};

extern template class RecordSchema<CashDeclarationReq>;
