#pragma once

#include "data/common/record_fields.h"
#include "dataservices/model/ar/ar_close_item_dto.h"

#include <QList>
#include <QString>

#include <optional>

// One payment of a close bill.
class PayActivityList : public JsonRecord<PayActivityList> {
public:
    std::optional<qint64> payActivityID;
    std::optional<QString> payActivityCode;
    std::optional<QString> billDate;
    std::optional<QString> ssCode;
    std::optional<JsonNumber> payAmount;
    std::optional<JsonNumber> tips;
    std::optional<JsonNumber> surcharge;
    std::optional<JsonNumber> specialCharge;
    std::optional<JsonNumber> cashOut;
    // The payment method's kind.
    std::optional<qint64> paymentFlag;
    std::optional<QString> ssName;

    static const RecordSchema<PayActivityList> &schema();
};

// A close bill as the cloud keeps it, with the totals its items give.
class ArCloseBillDTO : public JsonRecord<ArCloseBillDTO> {
public:
    std::optional<QString> requestID;
    std::optional<JsonNumber> closeBillID;
    std::optional<JsonNumber> kJYear;
    std::optional<JsonNumber> period;
    std::optional<JsonNumber> billAmount;
    std::optional<JsonNumber> totalDeductAmount;
    std::optional<JsonNumber> balanceAmount;
    std::optional<JsonNumber> totalRoundingAmount;
    std::optional<JsonNumber> totalBalance;
    std::optional<QString> closeBillCode;
    std::optional<QString> billDate;
    std::optional<QString> cusCode;
    std::optional<QString> cusName;
    std::optional<QString> deptCode;
    std::optional<QString> deptName;
    std::optional<QString> personCode;
    std::optional<QString> personName;
    std::optional<QString> remark;
    std::optional<JsonNumber> closeType;
    std::optional<JsonNumber> needType;
    std::optional<QString> machineID;
    std::optional<QString> localBillTime;
    std::optional<QString> cctvID;
    std::optional<QList<ArCloseItemDTO>> items;
    std::optional<QList<PayActivityList>> payActivityList;

    // Each total is empty when the bill has no item list; an empty
    // closeBalance counts as 0.
    // Invoices settled.
    std::optional<double> totalNeedDueAmt() const;
    // Credit notes deducted, negative as the items carry them.
    std::optional<double> totalCreditAmount() const;
    std::optional<double> totalOverpayAmt() const;
    std::optional<double> totalPaymentNoteAmt() const;
    // The credit actually used: never more than the invoices settled.
    std::optional<double> deductedCreditAmount() const;

    static const RecordSchema<ArCloseBillDTO> &schema();
};

extern template class RecordSchema<PayActivityList>;
extern template class RecordSchema<ArCloseBillDTO>;
