#pragma once

#include "data/business/payment_bill_req.h"
#include "data/business/sales_payment_relate.h"
#include "data/common/record_fields.h"

#include <optional>

// A payment as stored and uploaded: the paid order (empty for receivable
// payments), the payment and its sales facts.
class SalesPaymentBillReq : public JsonRecord<SalesPaymentBillReq> {
public:
    std::optional<QString> clientOrderMainID;
    std::optional<PaymentBillReq> paymentReq;
    std::optional<SalesPaymentRelate> salesRelateInfo;

    static const RecordSchema<SalesPaymentBillReq> &schema();
};

extern template class RecordSchema<SalesPaymentBillReq>;
