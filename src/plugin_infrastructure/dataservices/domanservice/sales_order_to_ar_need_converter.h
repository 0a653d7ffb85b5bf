#pragma once

#include "data/business/ar_need_bill_dto.h"
#include "data/business/sales_order_dto.h"
#include "data/business/sales_payment_bill_req.h"

#include <qcoro/qcorotask.h>

// Turns a sales order that a payment reaches into its receivable bill: an
// invoice of the lines not yet invoiced, a refund bill for a negative order,
// or one down-payment line. Holds nothing; make one where it is needed.
// Failures are thrown (PosError), for the calling action to answer.
class SalesOrderToArNeedConverter {
public:
    // The product whose identity code is this, in any case, stands for
    // deposits on a bill.
    static const QString downPaymentIdentityCode;

    [[nodiscard]] QCoro::Task<ArNeedBillDTO> convert(SalesOrderMainDTO order, QString machineID,
                                                     SalesPaymentBillReq payment);
    // The bill with its totals set from its lines and the payment; a bill
    // without lines keeps its totals. May add the line that subtracts
    // earlier deposits.
    [[nodiscard]] QCoro::Task<ArNeedBillDTO>
    calBillAmount(ArNeedBillDTO bill, SalesOrderMainDTO order, SalesPaymentBillReq payment);
    // One line of the down-payment product over `amount`: quantity 1 for a
    // positive amount, -1 otherwise, at the amount's size.
    [[nodiscard]] QCoro::Task<ArNeedBillItemDTO> buildDownpaymentItem(double amount);

    static ArNeedBillItemDTO lineOf(const SalesOrderItemDTO &item, qint64 needBillSubID);
};
