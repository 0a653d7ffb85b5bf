/*
 * Holds a customer's payment receipt as optional display texts, with one list for the settled
 * documents and one for the payment lines. fromArCloseBillDTO fills the payment part from a closed
 * bill, and the schemas then carry the record and its two row types to and from JSON. Since
 * amounts are kept as formatted text, sums and comparisons belong before the filling, on the
 * bill's own numbers.
 */
#pragma once

#include "data/common/record_fields.h"
#include "dataservices/model/ar/ar_close_bill_dto.h"

#include <QList>

#include <optional>

// One document a customer's payment settled.
class MatchNeedBrief : public JsonRecord<MatchNeedBrief> {
public:
    // "Credit Note" or "Invoice"; payment notes are left out of the list.
    std::optional<QString> needTypeDesc;
    std::optional<QString> payAmount;
    std::optional<QString> needBillDate;
    std::optional<QString> needBillCode;
    std::optional<QString> needAmount;
    std::optional<QString> needBalance;

    static const RecordSchema<MatchNeedBrief> &schema();
};

// One payment line of a customer's payment.
class PayActivityBrief : public JsonRecord<PayActivityBrief> {
public:
    std::optional<QString> payActivityCode;
    std::optional<QString> billDate;
    std::optional<QString> ssCode;
    std::optional<QString> payAmount;
    std::optional<QString> ssName;

    static const RecordSchema<PayActivityBrief> &schema();
};

// The payment receipt of a payment against receivables: display texts only.
class PaymentActivityPrintModel : public JsonRecord<PaymentActivityPrintModel> {
public:
    std::optional<QString> pageTitle;
    std::optional<QString> supplierFax;
    std::optional<QString> supplierAbn;
    std::optional<QString> supplierName;
    std::optional<QString> supplierAddress;
    std::optional<QString> supplierTelephone;
    std::optional<QString> printTime;
    // Empty, not unset, when the bill has no date.
    std::optional<QString> paymentDate;
    std::optional<QString> cusCode;
    std::optional<QString> cusName;
    std::optional<QString> paymentAmount;
    // Zero money when the balance is unset or negative.
    std::optional<QString> closeBalance;
    // Like the rounding, payment note and overpay texts, set just for an amount above zero.
    std::optional<QString> totalCreditAmount;
    std::optional<QString> roundingAmount;
    std::optional<QString> totalPaymentNoteAmt;
    std::optional<QString> totalOverpayAmt;
    std::optional<QString> specialChargeName;
    // Set by every filling, though possibly empty.
    std::optional<QList<MatchNeedBrief>> matchNeedList;
    // Unset when the bill has no payment list.
    std::optional<QList<PayActivityBrief>> payActivityList;

    // Leaves the title, supplier, print time and special charge name fields untouched.
    void fromArCloseBillDTO(const ArCloseBillDTO &bill);

    static const RecordSchema<PaymentActivityPrintModel> &schema();
};

// Keeps other sources from generating the schema code again; the matching definitions stand in the
// .cpp file.
extern template class RecordSchema<MatchNeedBrief>;
extern template class RecordSchema<PayActivityBrief>;
extern template class RecordSchema<PaymentActivityPrintModel>;
