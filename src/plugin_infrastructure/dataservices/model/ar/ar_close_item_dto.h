#pragma once

#include "data/common/record_fields.h"

#include <QString>

#include <optional>

// The kinds of a close item (`itemType`).
namespace ArCloseItemTypes {

// An invoice to settle.
inline constexpr qint64 invoice = 1;
// A credit note or refund to deduct.
inline constexpr qint64 credit = 3;
inline constexpr qint64 overpay = 6;
inline constexpr qint64 paymentNote = 100;

// The kind's text in the current language; "Unknown" for any other code.
QString msg(qint64 kind);

} // namespace ArCloseItemTypes

// One open receivable of a customer, or one item of a close bill.
class ArCloseItemDTO : public JsonRecord<ArCloseItemDTO> {
public:
    std::optional<qint64> closeBillID;
    std::optional<qint64> closeBillSubID;
    std::optional<qint64> needBillID;
    std::optional<JsonNumber> needAmount;
    std::optional<JsonNumber> needBalance;
    std::optional<JsonNumber> payAmount;
    // What the close settles of the item, signed as the kind's side.
    std::optional<JsonNumber> closeBalance;
    std::optional<QString> remarkSub;
    std::optional<bool> cancelFlag;
    std::optional<QString> needBillDate;
    std::optional<QString> needBillDateStr;
    std::optional<QString> needDueDate;
    std::optional<QString> needDueDateStr;
    std::optional<QString> needBillCode;
    std::optional<QString> needDeptCode;
    std::optional<QString> needCusCode;
    std::optional<QString> needCusName;
    std::optional<QString> needPersonName;
    // One of ArCloseItemTypes.
    std::optional<qint64> itemType;
    std::optional<qint64> coreMainID;
    std::optional<QString> coreBillCode;
    std::optional<QString> coreMainCode;
    std::optional<JsonNumber> creditPaidAmount;

    static const RecordSchema<ArCloseItemDTO> &schema();
};

extern template class RecordSchema<ArCloseItemDTO>;
