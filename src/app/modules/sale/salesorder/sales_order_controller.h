#pragma once

#include "core/load_generation.h"
#include "core/navigator.h"
#include "core/screen_controller_base.h"
#include "data/basic/return_reason_brief.h"
#include "data/basic/settlement_brief.h"
#include "data/business/ar_pay_activity_brief.h"
#include "data/business/sales_order_qc.h"
#include "common/api_response.h"
#include "dataservices/model/common_action_result.h"
#include "data/business/sales_payment_bill_req.h"
#include "modules/sale/salesorder/sales_order_state.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class OrderViewModel;
class PaymentViewModel;
class SalesDialogs;


// One choice of the filter popup's payment methods: "" for all of them.
struct SettlementChoice {
    QString value;
    QString text;
};

// "/sales" and "/order": lists the department's orders, loads the selected
// one with its customer, bills and payments, and turns entered refund
// quantities into a refund order for the sales screen.
class SalesOrderController : public ScreenControllerBase {
    Q_OBJECT
public:
    static constexpr const char *kRefundRight = "Pos_Refund";
    static constexpr const char *kCheckOutRight = "Pos_CheckOut";

    SalesOrderController();
    ~SalesOrderController() override;

    SalesOrderState state;
    QList<ArPayActivityBrief> payActivities;
    // The texts the views edit; they take effect at the next listing.
    QString searchText;
    QString priceMinText;
    QString priceMaxText;
    QString refundInputText;
    QList<ReturnReasonBrief> returnReasons;
    // Only grows while the screen is open: a reason loaded once stays offered.
    QMap<QString, QString> returnReasonTexts;
    std::shared_ptr<PaymentViewModel> paymentViewModel;
    std::shared_ptr<OrderViewModel> orderViewModel;
    QList<SettlementChoice> settlementItems;
    std::optional<ArPayActivityBrief> couponPayActivity;

    // Where messages and the loading overlay go; the registered dialogs
    // unless a test gives its own.
    void setDialogs(std::shared_ptr<SalesDialogs> dialogs) { m_dialogs = std::move(dialogs); }
    SalesDialogs &dialogs();
    std::shared_ptr<SalesDialogs> dialogsHandle();

    // Taken from the route's arguments before the first listing.
    void setOnlyUnpaid(bool only) { state.onlyUnpaidOrders = only; }

    void onReady() override;
    void onClose() override;

    // The query of the list from the filters and the field texts.
    struct QueryInputs {
        QString deptCode;
        QString searchText;
        QDate startDate;
        QDate endDate;
        QString priceMinText;
        QString priceMaxText;
        std::optional<QString> settlementCode;
        bool onlyUnpaidOrders = false;
    };
    static SalesOrderQC salesOrderQuery(const QueryInputs &inputs);
    QueryInputs queryInputs() const;
    // Whether a payment method is offered as a filter choice.
    static bool offeredAsFilter(const SettlementBrief &method);

    QCoro::Task<> fetchData();
    QCoro::Task<bool> refreshSettlements();
    QCoro::Task<> resetFilter();
    // A tap on row `index`: the order with its customer, bills and payments.
    QCoro::Task<> selectOrder(int index);

    // ---- detail (sales_order_controller_detail.cpp) ----
    QCoro::Task<> fetchOrderInfoData(SalesOrderMainDTO order);
    QCoro::Task<> fetchCustomerInfo(SalesOrderMainDTO order);
    QCoro::Task<> fetchArNeedAndPayments(SalesOrderMainDTO order);
    QCoro::Task<> setPremiseProcessRefund();
    // Starts the CCTV client on the moment of the sale; a failure goes to a
    // snack bar, without the client's arguments.
    void callCCTVVideo(const SalesOrderMainDTO &order);
    static QStringList cctvArguments(const SalesOrderMainDTO &order);
    // Whether the order offers a refund: an invoiced order with a line to
    // give back, for a user holding the right.
    bool refundOffered() const;
    // Whether the app bar offers "payment".
    bool paymentOffered() const;

    // ---- refund (sales_order_controller_refund.cpp) ----
    // "refund_or_exchange": the right asked for, with its message, then refund mode.
    QCoro::Task<> pressRefund();
    QCoro::Task<> toRefundPage(bool enter);
    QCoro::Task<> fetchRefundReason();
    // The non-void lines the refund panel lists, as positions in the order's lines.
    QList<int> refundLinePositions() const;
    void selectRefundLine(int position);
    // The keypad's confirmed value (nothing for an empty entry).
    QCoro::Task<> confirmRefundQuantity(std::optional<double> value);
    void chooseReason(int position, const QString &reasonCode);
    // The refund order; nothing when no line has a quantity or the refund
    // would give back more than was paid.
    QCoro::Task<std::shared_ptr<OrderViewModel>> buildRefundModel();
    // ---- paying an open order (sales_order_controller_payment.cpp) ----
    // "payment": the selected order, when it may be paid, in the payment
    // screen; false when it may not. Lists again when the payment is over.
    QCoro::Task<bool> showPayment();
    QCoro::Task<ApiResponse<CommonActionResult>> doPaymentOrder(SalesPaymentBillReq request);
    // The paid row shows its payment until the list is read again.
    QCoro::Task<> afterPayment();
    // Where the payment screen opens; the main window's unless a test gives one.
    void setNavigator(Navigator *navigator) { m_navigator = navigator; }

    // Closes "/sales" with the refund order; the page sets it.
    std::function<void(std::shared_ptr<OrderViewModel>)> closeWithRefund;

    // Where the payment screen opens.
    Navigator *paymentNavigator() const { return navigator(); }

private:
    Navigator *navigator() const;
    QCoro::Task<bool> billsMatch(SalesOrderMainDTO listed);
    // The listed order of the selection, found by its id.
    std::optional<SalesOrderMainDTO> listedSelection() const;
    QCoro::Task<> loadSelection(SalesOrderMainDTO order, LoadGeneration::Ticket ticket);
    void clearSelectionDetail(const SalesOrderMainDTO &order);
    void resetBillFigures();
    void mutateSelectedOrder(const std::function<void(SalesOrderMainDTO &)> &change);

    std::shared_ptr<SalesDialogs> m_dialogs;
    QPointer<Navigator> m_navigator;
    LoadGeneration m_listings;
    LoadGeneration m_selections;
    // The selection the fetches belong to; an older one's answers are dropped.
    LoadGeneration::Ticket m_selectionTicket = 0;
    // orderSubID -> the line's whole refundable amount, for its last units.
    QHash<qint64, double> m_lineRefundable;
};
