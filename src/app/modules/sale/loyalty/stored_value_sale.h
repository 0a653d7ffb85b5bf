#pragma once

#include "common/api_response.h"
#include "data/business/ar_need_req.h"
#include "data/business/sales_payment_bill_req.h"
#include "data/products/material_info_brief.h"
#include "data/products/material_unit_brief.h"
#include "dataservices/model/common_action_result.h"
#include "dataservices/model/save_bill_operation_result.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// A sale of stored value (a gift card, a member's top-up): one receivable
// bill "0210" of one line of its own product, stored with its payment
// before the loyalty backend is told, so the money is booked whatever the
// backend answers.
namespace StoredValueSale {

struct Product {
    MaterialInfoBrief product;
    MaterialUnitBrief unit;
};

// The product of that identity code with its first HS unit; nothing when
// either is missing or cannot be read: the bill cannot be made then.
QCoro::Task<std::optional<Product>> findProduct(QString identityCode);

struct Bill {
    double amount = 0;
    qint64 needType = 0;
    QString cusCode;
    std::optional<QString> clientCusID;
    QString lineRemark;
    // The payment's request id: bill and payment are answered as one.
    std::optional<QString> requestID;
};

ArNeedReq needRequest(const Product &product, const Bill &bill);

struct Stored {
    ApiResponse<SaveBillOperationResult> saved;
    // What the payment screen is answered.
    ApiResponse<CommonActionResult> answer;
};

// Stores the bill with the payment, the payment marked with buzType.
QCoro::Task<Stored> store(ArNeedReq need, SalesPaymentBillReq request, qint64 buzType);

} // namespace StoredValueSale
