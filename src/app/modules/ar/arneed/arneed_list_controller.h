#pragma once

#include "common/api_response.h"
#include "core/load_generation.h"
#include "core/screen_controller_base.h"
#include "data/basic/pay_con_brief.h"
#include "data/basic/settlement_brief.h"
#include "data/business/ar_pay_activity_brief.h"
#include "data/business/sales_payment_bill_req.h"
#include "dataservices/model/ar/ar_need_qc.h"
#include "dataservices/model/common_action_result.h"
#include "modules/ar/arneed/arneed_list_state.h"
#include "routes/route_arguments.h"

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QList>
#include <QProperty>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class Navigator;
class OrderViewModel;
class PaymentViewModel;

// The receivables list: searches the bills of every customer, of one
// customer or of one sales order, opens one with its payment activities and
// runs the page's actions on it, paying it included.
class ArNeedListController : public ScreenControllerBase {
    Q_OBJECT
public:
    // One choice of the payment-method filter; the empty value is any method.
    struct SettlementItem {
        QString value;
        QString label;
        bool operator==(const SettlementItem &) const = default;
    };
    using ShowMessage = std::function<QCoro::Task<>(QString)>;
    using CheckPermission = std::function<QCoro::Task<bool>(QString)>;

    explicit ArNeedListController(QDateTime now = {});
    ~ArNeedListController() override;

    ArNeedListState state;
    std::shared_ptr<PaymentViewModel> paymentViewModel;
    std::shared_ptr<OrderViewModel> orderViewModel;
    std::optional<QList<ArPayActivityBrief>> payActivities;
    bool paymentStarted = false;
    QList<SettlementItem> settlementItems;
    QProperty<QString> invoiceNoController;
    QProperty<QString> cusNameController;
    QProperty<QString> serialNoController;
    QProperty<QString> itemCodeController;
    QProperty<QString> priceMinController;
    QProperty<QString> priceMaxController;

    // The message dialog, the permission test and the navigator, unless a
    // test gives others.
    ShowMessage showMessage;
    CheckPermission checkPermission;
    Navigator *navigator = nullptr;

    // The route's arguments, then the payment-method filter.
    QCoro::Task<> start(ArNeedListArgs arguments);
    void onReady() override;

    QCoro::Task<bool> refreshSettlements();
    // The query the search sends with the state and the filters as they are.
    ArNeedQC buildQuery() const;
    QCoro::Task<> fetchArNeedListData();
    // Reloads the bill with its activities into the detail; a later load
    // started meanwhile wins and this one's answer is dropped.
    QCoro::Task<ApiResponse<ArNeedBillDTO>> fetchOneArNeed(ArNeedBillDTO bill);
    // A tapped row: selected, loaded, and on a phone the detail shown.
    QCoro::Task<> selectRow(int index);
    QCoro::Task<std::optional<QList<ArPayActivityBrief>>> fetchOneArNeedActivities(ArNeedBillDTO bill);
    QCoro::Task<> resetFilter();
    QCoro::Task<> clearOrder();
    QCoro::Task<> toNeedClosePage();

    QCoro::Task<> doPrintAction(PrintContentTypes type);
    QCoro::Task<> sendEmailAction();
    QCoro::Task<> shareAction();
    // The nine arguments of the CCTV client for the bill.
    static QStringList cctvArguments(const ArNeedBillDTO &bill);
    void callCCTVVideo(ArNeedBillDTO bill);

    // "payment": the "Pos_CheckOut" test, then the hand-over.
    QCoro::Task<> pressPayment();
    QCoro::Task<> onPayment(ArNeedBillDTO bill);
    // False when the bill's customer could not be read: no payment screen.
    QCoro::Task<bool> initPaymentModel(QString clientNeedBillID, ArNeedBillDTO bill);
    QCoro::Task<std::optional<QList<SettlementBrief>>> fetchPaymentMethod(ArNeedBillDTO bill);
    QCoro::Task<std::optional<QList<PayConBrief>>> fetchPayCons();
    QCoro::Task<> fetchValidCouponInfo(QString customerId, ArNeedBillDTO bill);
    QCoro::Task<ApiResponse<CommonActionResult>> doPaymentOrder(SalesPaymentBillReq request,
                                                                ArNeedBillDTO bill);
    QCoro::Task<> afterPayment();

    // The amount of the bill as shown in the detail: a "0220" credit note's
    // turned round.
    static QString amountText(const ArNeedBillDTO &bill);

signals:
    void showMobileDetailRequested();

private:
    Navigator *currentNavigator() const;
    QCoro::Task<> showBillMessage(QString message);

    LoadGeneration m_searches;
    LoadGeneration m_billLoads;
    bool m_paymentRunning = false;
};
