#pragma once

#include "common/api_response.h"
#include "core/load_generation.h"
#include "core/screen_controller_base.h"
#include "data/basic/settlement_brief.h"
#include "data/business/sales_payment_bill_req.h"
#include "dataservices/model/ar/ar_close_item_dto.h"
#include "dataservices/model/ar/ar_close_req.h"
#include "dataservices/model/common_action_result.h"
#include "modules/ar/arclose/arclose_state.h"
#include "routes/route_arguments.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QProperty>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Navigator;
class OrderViewModel;
class PaymentViewModel;

// Settles one customer's open receivables against each other: ticked
// credits are used against ticked invoices, and what is left is paid on
// the payment screen, the close following the saved payment note.
class ArCloseController : public ScreenControllerBase {
    Q_OBJECT
public:
    using ShowMessage = std::function<QCoro::Task<>(QString)>;
    using AskConfirm = std::function<QCoro::Task<bool>(QString)>;
    using CheckPermission = std::function<QCoro::Task<bool>(QString)>;

    ArCloseController();
    ~ArCloseController() override;

    ArCloseState state;
    QList<ArCloseItemDTO> closeItems;
    // The to-payment input's text.
    QProperty<QString> payAmountController;
    std::shared_ptr<PaymentViewModel> paymentViewModel;
    std::shared_ptr<OrderViewModel> orderViewModel;
    // Whether a close or a payment went through: the route's result.
    bool changedReceivables = false;

    ShowMessage showMessage;
    AskConfirm askConfirm;
    CheckPermission checkPermission;
    Navigator *navigator = nullptr;

    void start(ArCloseArgs arguments);
    void onReady() override;

    QCoro::Task<> fetchData();
    QCoro::Task<> fetchActivityNeeds();
    void calcTotalAmount();
    void calcNeedToPay(bool keepPayAmount = false);
    void onItemToggle(int index);
    void onSelectAll(bool value);
    // A row's typed pay amount; text that is no number counts as 0.
    void editPayAmount(int index, const QString &text);
    bool isTicked(int index) const { return m_ticked.contains(index); }

    QCoro::Task<> onConfirm();
    QCoro::Task<bool> onOperation();
    // The close of the ticked items under the request id (a new one without).
    QCoro::Task<ApiResponse<CommonActionResult>> deductOperation(std::optional<QString> requestID);
    ArCloseReq buildCloseRequest(const QString &requestID) const;
    QCoro::Task<> onPayment(double amount);
    QCoro::Task<> initPaymentModel(QString cusCode, QString cusName, QString clientCusID, QString email,
                                   double amount);
    QCoro::Task<std::optional<QList<SettlementBrief>>> fetchPaymentMethod();
    QCoro::Task<ApiResponse<CommonActionResult>> doPaymentOrder(SalesPaymentBillReq request);
    QCoro::Task<> afterPayment();

private:
    void autoFillWriteOff();
    void setPay(int index, double payAmount);
    Navigator *currentNavigator() const;

    QSet<int> m_ticked;
    LoadGeneration m_loads;
    bool m_running = false;
};
