#pragma once

#include "common/api_response.h"
#include "core/load_generation.h"
#include "core/screen_controller_base.h"
#include "data/business/sales_order_qc.h"
#include "data/business/sales_payment_bill_req.h"
#include "dataservices/model/common_action_result.h"
#include "modules/sale/laybyorder/unpaid_sale_order_state.h"

#include <QDate>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class Navigator;
class OrderViewModel;
class PaymentViewModel;
class SalesDialogs;

// "/downpaymentorder": the department's orders with what is invoiced and
// what is left, and the payment of the rest of the selected one.
class UnPaidSaleOrderController : public ScreenControllerBase {
    Q_OBJECT
public:
    static constexpr const char *kCheckOutRight = "Pos_CheckOut";

    UnPaidSaleOrderController();
    ~UnPaidSaleOrderController() override;

    UnPaidSaleOrderState state;
    std::shared_ptr<PaymentViewModel> paymentViewModel;
    std::shared_ptr<OrderViewModel> orderViewModel;

    // Where messages go; the registered dialogs unless a test gives its own.
    void setDialogs(std::shared_ptr<SalesDialogs> dialogs) { m_dialogs = std::move(dialogs); }
    SalesDialogs &dialogs();
    std::shared_ptr<SalesDialogs> dialogsHandle();
    // Where the payment screen opens; the main window's unless a test gives one.
    void setNavigator(Navigator *navigator) { m_navigator = navigator; }
    Navigator *paymentNavigator() const;

    void onReady() override;
    void onClose() override;

    struct QueryInputs {
        QString deptCode;
        QString cusCode;
        QString customerText;
        QDate startDate;
        QDate endDate;
        bool onlyPendingOrders = false;
    };
    static SalesOrderQC salesOrderQuery(const QueryInputs &inputs);
    QueryInputs queryInputs() const;
    // What is left to invoice: totalFAmount - eAccountedAmount, missing ones 0.
    static double toInvoice(const SalesOrderMainDTO &order);

    QCoro::Task<> fetchData();
    void selectOrder(int index);
    // "payment": the rest of the selected order in the payment screen; false
    // when nothing is left to pay or the right is missing.
    QCoro::Task<bool> showPayment();
    QCoro::Task<ApiResponse<CommonActionResult>> doPaymentOrder(SalesPaymentBillReq request);
    QCoro::Task<> afterPayment();

private:
    std::optional<SalesOrderMainDTO> listedSelection() const;

    std::shared_ptr<SalesDialogs> m_dialogs;
    QPointer<Navigator> m_navigator;
    LoadGeneration m_listings;
};
