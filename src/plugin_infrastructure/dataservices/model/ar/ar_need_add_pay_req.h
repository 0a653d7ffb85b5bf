#pragma once

#include "data/business/ar_need_bill_dto.h"
#include "data/business/ar_need_req.h"
#include "data/business/payment_bill_req.h"
#include "data/common/record_fields.h"

#include <qcoro/qcorotask.h>

#include <optional>

// A receivable bill to create together with the payment that goes with it:
// a refund kept as a credit note, a gift-card sale, a member top-up.
class ArNeedAddPayReq : public JsonRecord<ArNeedAddPayReq> {
public:
    std::optional<ArNeedReq> needReq;
    std::optional<PaymentBillReq> paymentReq;
    std::optional<QString> operateUserCode;
    // True when the bill exists in the cloud already: the stored copy is not
    // queued for upload.
    std::optional<bool> doNotSync;

    // The bill of the request, its lines read against the stored products;
    // nothing when there is no need request or payment bill, or the payment
    // has no item list and is no refund kept as a credit note. A line
    // without quantity raises.
    [[nodiscard]] QCoro::Task<std::optional<ArNeedBillDTO>> toDTO() const;
    // The bill's totals from its lines and the payment's items; a bill
    // without lines is left as it is.
    void calBillAmount(ArNeedBillDTO &bill) const;

    static const RecordSchema<ArNeedAddPayReq> &schema();
};

extern template class RecordSchema<ArNeedAddPayReq>;
