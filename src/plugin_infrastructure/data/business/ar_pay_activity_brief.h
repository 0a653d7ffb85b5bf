#pragma once

#include "data/business/payment_bill_req.h"
#include "data/common/record_fields.h"

#include <optional>

// One payment activity as the receivable side records it: a paid line tied
// to the document it paid.
class ArPayActivityBrief : public JsonRecord<ArPayActivityBrief> {
public:
    std::optional<QString> maker;
    std::optional<QString> makeTime;
    std::optional<QString> submitter;
    std::optional<QString> submitTime;
    std::optional<QString> rejectedBy;
    std::optional<QString> rejectTime;
    // The wire name is spelled so.
    std::optional<QString> rejecteReason;
    std::optional<QString> checker;
    std::optional<QString> checkTime;
    std::optional<QString> checkerName;
    std::optional<QString> makerName;
    std::optional<QString> referBillCode;
    std::optional<QString> referMainCode;
    std::optional<qint64> referMainID;
    std::optional<qint64> payActivityID;
    std::optional<QString> payActivityCode;
    std::optional<QString> billDate;
    std::optional<QString> localBillTime;
    std::optional<QString> requestID;
    std::optional<qint64> kjYear;
    std::optional<qint64> period;
    std::optional<QString> deptCode;
    std::optional<QString> cusCode;
    std::optional<QString> personCode;
    std::optional<QString> ssCode;
    std::optional<JsonNumber> payAmount;
    std::optional<JsonNumber> tips;
    std::optional<JsonNumber> surcharge;
    std::optional<JsonNumber> specialCharge;
    std::optional<JsonNumber> curTotalPoints;
    std::optional<JsonNumber> usePoints;
    std::optional<JsonNumber> cashOut;
    std::optional<JsonNumber> paymentFlag;
    std::optional<QString> handNumber;
    std::optional<QString> remark;
    std::optional<bool> isSysCreate;
    std::optional<QString> deptName;
    std::optional<QString> cusName;
    std::optional<QString> personName;
    std::optional<QString> ssName;
    std::optional<QString> coreBillCode;
    std::optional<QString> coreMainCode;
    std::optional<QString> machineID;
    std::optional<qint64> coreMainID;
    std::optional<JsonNumber> refundAmount;
    std::optional<qint64> referPayActivityID;
    std::optional<QString> buzTrxID;
    // Display text of the amount; the invoice print fills it.
    std::optional<QString> amount;

    // The activity of a payment line of `bill`, as a terminal without the cloud builds it.
    static ArPayActivityBrief fromPaymentLine(const PaymentActivityDTO &line,
                                              const PaymentBillReq &bill);
    // payAmount − refundAmount, empty as 0; an integer when both are integers, unrounded.
    JsonNumber unRefundAmount() const;

    static const RecordSchema<ArPayActivityBrief> &schema();
};

extern template class RecordSchema<ArPayActivityBrief>;
