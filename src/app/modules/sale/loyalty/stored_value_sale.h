#pragma once

#include "common/api_response.h"
#include "data/business/ar_need_req.h"
#include "data/business/sales_payment_bill_req.h"
#include "data/products/material_info_brief.h"
#include "data/products/material_unit_brief.h"
#include "modules/sale/loyalty/stored_value_pending.h"
#include "dataservices/model/ar/ar_need_add_pay_req.h"
#include "dataservices/model/common_action_result.h"
#include "dataservices/model/save_bill_operation_result.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class PaymentViewModel;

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

// What the payment screen is prepared with.
struct Payment {
    int paymentType = 0;
    bool depositPage = false;
    // Also asks for the pay conditions.
    bool withConditions = false;
    QString customerCode;
    QString customerName;
    QString email;
    QString clientCusID;
    double amount = 0;
    // The document code is the customer code followed by it.
    QString codeSuffix;
};

// Fills the shared payment for the payment screen under the request id it
// holds. Methods (not stopped, no deposit, no account tender) or conditions
// that cannot be read are shown and the ones held are kept.
QCoro::Task<> preparePayment(PaymentViewModel &payment, Payment details,
                             std::function<QCoro::Task<>(QString)> showMessage);

// The bill with the payment, the payment marked with buzType.
ArNeedAddPayReq addPayRequest(ArNeedReq need, const SalesPaymentBillReq &request, qint64 buzType);
// Stores it; a request id stored before answers its bill without a second one.
QCoro::Task<Stored> store(ArNeedAddPayReq addPay);

// A pending entry after the storing of the bill it kept: once stored, the
// entry (kept as such) names the bill, a top-up by the bill's number, and
// keeps no request.
struct Billed {
    Stored stored;
    PendingCredit entry;
};
QCoro::Task<Billed> storeKept(PendingCredit entry);

// Credits what the entry was paid for at the loyalty backend: a top-up's
// fund activity, a sold card's activation, its kept bill stored first. The
// entry goes once the backend said yes; true then. Nothing is shown.
QCoro::Task<bool> settle(PendingCredit entry);
// Every pending entry, as a start leaves them; one refused stays for later.
QCoro::Task<int> settleAll();

} // namespace StoredValueSale
