#pragma once

#include "data/common/record_fields.h"
#include "dataservices/model/gy/will_increment_value.h"

#include <optional>

// The summary of a cash declaration period, made by the cash declaration
// service for the cash-management screens, which only write it.
class CashDeclarationInfoDTO : public JsonRecord<CashDeclarationInfoDTO> {
public:
    std::optional<QString> userCode;
    // Local times, ISO 8601 without zone.
    std::optional<QString> startDateTime;
    std::optional<QString> endDateTime;
    std::optional<JsonNumber> totalAmount;
    std::optional<JsonNumber> expectedAmount;
    std::optional<JsonNumber> openingAmount;
    std::optional<JsonNumber> closingCashIn;
    std::optional<QString> reason;
    // True when the summary starts from a closing declaration or from none.
    bool closed = false;
    WillIncrementValue willIncrementValue;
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

    static const RecordSchema<CashDeclarationInfoDTO> &schema();
};

extern template class RecordSchema<CashDeclarationInfoDTO>;
