#pragma once

#include "core/screen_controller_base.h"
#include "data/model/sales/payment_view_model.h"
#include "modules/sale/payment/payment_state.h"
#include "routes/route_arguments.h"

#include "dataservices/model/eft/channel_pay_records.h"
#include "dataservices/model/loyalty/gift_card_pay_result.h"

#include "common/clock.h"

#include <QPointer>
#include <QProperty>
#include <QSet>
#include <QUrl>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class ChannelPaymentService;
class OrderViewModel;
class TransResultFields;
enum class TerminalLookUp;

using OnPaymentConfirm = decltype(PaymentArgs::onPaymentConfirm);
using OnAfterPayment = decltype(PaymentArgs::onAfterPayment);

// The per-method steps of a tender that the terminal, QR and stored-value
// flows carry out; each step that is not set does nothing and answers false.
struct PaymentTenderSteps {
    // Starts a terminal or QR payment; its outcome reaches the tender later.
    std::function<QCoro::Task<>(qint64 link, double amount, QString buzTrxID, double cashOut,
                                double specialCharge, double surcharge, double tips)>
        channelPay;
    std::function<QCoro::Task<bool>(double amount, PaymentTender, SettlementBrief)> outstandingPay;
    std::function<QCoro::Task<>(PaymentTender)> depositPayVerify;
    std::function<QCoro::Task<bool>(QPointer<QWidget>, double amount, PaymentTender,
                                    SettlementBrief)>
        pointRedeemPay;
    std::function<QCoro::Task<bool>(double amount, PaymentTender, SettlementRedeemRule)>
        virtualCurrencyPay;
    std::function<QCoro::Task<>(PaymentTender)> giftCardPayVerify;
    // Puts the order's terminal payments that already succeeded back as tenders.
    std::function<QCoro::Task<>()> restoreChannelPaymentResult;
};

// The payment screen's controller: the tenders of one payment, their steps
// and the confirmation through the opening screen's save function. Reads and
// writes the process-wide payment view model, which outlives it.
class PaymentController : public ScreenControllerBase {
    Q_OBJECT
public:
    PaymentController();
    ~PaymentController() override;

    PaymentState state;
    // The amount field of the points tender.
    QProperty<QString> pointInputController;
    std::optional<ValidCouponDTO> validCoupon;
    OnPaymentConfirm onPaymentConfirm;
    OnAfterPayment onAfterPayment;
    // Started by the method grid on a tap; clears state.busy.
    ClockTimer tapTimer;
    std::shared_ptr<PaymentViewModel> paymentViewModel;
    std::shared_ptr<OrderViewModel> orderViewModel;

    QProperty<bool> useBackupEftPos{false};
    QProperty<bool> stopQuery{false};
    QProperty<bool> channelPaying{false};
    QProperty<bool> waitDialogShown{false};
    // A confirmation is running: a second one is refused until it ends.
    QProperty<bool> paymentRunning{false};

    PaymentTenderSteps steps;
    // The change of the last cash tender, shown on the result step.
    QProperty<double> lastChange{0};

    void onInit() override;
    void onReady() override;
    void onClose() override;
    // The start-up steps onReady starts.
    QCoro::Task<> onReadyAsync();

    // The cashier leaves without confirming; true lets the page close.
    QCoro::Task<bool> onWillPopBack();
    void sendSalesOrderToSecond(bool back);

    // Tenders.
    // inputValue: the amount the views preset for the method's next tender.
    QCoro::Task<PaymentTender> newPayment(SettlementBrief method,
                                          std::optional<double> inputValue);
    PaymentTender addPayment(double amount, const SettlementBrief &method,
                             std::optional<double> surcharge, double tips, double cashOut,
                             std::optional<QString> handNumber,
                             std::optional<double> specialCharge);
    PaymentTender buildPaymentActivity(double amount, const SettlementBrief &method,
                                       std::optional<double> surcharge, double tips,
                                       double cashOut, std::optional<QString> handNumber,
                                       std::optional<double> specialCharge) const;
    static bool needPending(std::optional<qint64> link, std::optional<qint64> kind);
    QString getActivityUqId() const;
    QCoro::Task<bool> sendPaymentActivity(QPointer<QWidget> context, PaymentTender tender);
    QList<PaymentTender> listPendingPayments() const;
    QCoro::Task<bool> autoPaymentComplete(QPointer<QWidget> context, PaymentTender tender,
                                          std::function<void()> completed);
    QCoro::Task<double> onShowPaymentInputDialog(QPointer<QWidget> context, QString title,
                                                 QString footer,
                                                 std::optional<double> defaultValue,
                                                 std::optional<double> maxValue,
                                                 std::optional<double> minValue);
    QCoro::Task<> queryCreditNoteRemaining();
    QCoro::Task<> changeShippingLater(bool value);

    // Confirms the payment: true once it is saved and the result page has
    // closed. A call while another runs answers false and does nothing.
    QCoro::Task<bool> payment(QPointer<QWidget> context, OnPaymentConfirm confirm,
                              OnAfterPayment afterPayment);

    // The method grid: the methods a tap may tender, each with the amount a
    // tap pays and a hint under its name.
    struct OfferedMethod {
        SettlementBrief method;
        double inputValue = 0;
        QString balanceHint;
    };
    QList<OfferedMethod> offeredPaymentMethods() const;
    // The money the member's points may pay, at most limit.
    double getAvailableRedeemPoints(double limit) const;
    // A points rule that converts at all: whole points above 0 for money above 0.
    static bool redeemRuleUsable(const std::optional<RedeemRuleDTO> &rule);
    // A tap on a grid cell; closePage closes the payment page with true.
    QCoro::Task<> onPaymentMethodTap(QPointer<QWidget> context, OfferedMethod offered,
                                     std::function<void()> closePage);
    // A cash amount from the cash keys: false when refused.
    QCoro::Task<bool> onCashConfirm(QPointer<QWidget> context, double amount,
                                    std::function<void()> closePage);
    // The send or view button of a tender in the list.
    QCoro::Task<> resendPaymentActivity(QPointer<QWidget> context, PaymentTender tender,
                                        std::function<void()> closePage);
    static constexpr qint64 tapLockMs = 300;

    // Stored value: the member's payment password for the deposit tender.
    QCoro::Task<> depositPayVerify(PaymentTender tender);
    bool depositPay(std::optional<bool> answer, const PaymentTender &tender);
    QCoro::Task<> giftCardPayVerify(PaymentTender tender);
    QCoro::Task<bool> giftCardPay(std::optional<GiftCardPayResult> result);
    // False, after a message, for a card this payment already uses.
    QCoro::Task<bool> giftCardCheck(QString cardCode);
    QCoro::Task<bool> virtualCurrencyPay(double amount, PaymentTender tender,
                                         SettlementRedeemRule rule);
    QCoro::Task<bool> pointRedeemPay(QPointer<QWidget> context, double amount, PaymentTender tender,
                                     SettlementBrief method);
    double getAmountByRedeemPoints(double points) const;
    double getMaxRedeemPoints(double amount) const;
    // Points for a money amount by the member's rule, whole points.
    double pointsFor(double money) const;
    QString getPointRedeemRule();
    // Whole cents of a tender amount, from its decimal text.
    static qint64 centsOf(double amount);

    // Outstanding receivable items (kinds 6 and 8): the tender pays the
    // items chosen on the outstanding-items page, one sub-tender each.
    QCoro::Task<bool> outstandingPay(double amount, PaymentTender tender, SettlementBrief method);
    QCoro::Task<std::optional<QList<ArCloseItemDTO>>> chooseOutstandingItems(ArOutstandingArgs args);

    // The start of a payment log line for a step of this controller.
    QString logLine(const QString &step) const;


    // Terminal and QR payments.
    // What one result query of a terminal payment asks and applies.
    struct ChannelResultQuery {
        std::optional<QString> channel;
        // The tender's id when the payment started.
        std::optional<QString> currentPayBuzTrxId;
        // The payment's id at the result source.
        std::optional<QString> payResultBuzTrxId;
        std::optional<qint64> linkToDevice;
        std::optional<bool> isNewRequest;
        std::function<void()> paymentResultCallBack;
        bool forReset = false;
        bool restore = false;
        // Answered by the cloud, not by this terminal's activities.
        bool cloudSource = false;
    };
    // The channel name of a link and whether the cloud runs it.
    struct ChannelRoute {
        QString channel;
        bool cloud = false;
        qint64 eftPosType = 0;
    };
    // Shows the cloud's payment page and completes when it has closed.
    using OpenWebLink = std::function<QCoro::Task<>(QPointer<QWidget> context, double toPayAmount,
                                                   QString title, QUrl url)>;
    OpenWebLink openWebLink;
    // Closes the payment page with true; taken from the last tap or send.
    std::function<void()> closePaymentPage;

    QCoro::Task<> channelPay(qint64 link, double amount, QString buzTrxID, double cashOut,
                             double specialCharge, double surcharge, double tips);
    ChannelRoute channelRouteOf(qint64 link) const;
    ChannelPayCommand channelPayCommand(const ChannelRoute &route, qint64 link, double amount,
                                        const QString &buzTrxID, double cashOut,
                                        double specialCharge, double surcharge, double tips);
    QCoro::Task<> localChannelPay(QPointer<QWidget> context, ChannelPayCommand command);
    QCoro::Task<> cloudChannelPay(QPointer<QWidget> context, ChannelPayCommand command);
    QCoro::Task<> queryChannelPayResult(QPointer<QWidget> context, bool fromCloud,
                                        ChannelResultQuery query);
    void queryEftPosPayResultTimer(bool fromCloud, ChannelResultQuery query);
    // False when the source gave no readable answer.
    QCoro::Task<bool> queryEftPosPaymentResult(QPointer<QWidget> context, bool fromCloud,
                                               ChannelResultQuery query);
    QCoro::Task<> dealStatusDTO(QPointer<QWidget> context, PaymentStatusDTO status,
                                ChannelResultQuery query);
    void setPaymentActivity(QPointer<QWidget> context, const PaymentStatusDTO &status,
                            const ChannelResultQuery &query);
    QCoro::Task<> _setSuccessChannelTransaction(QPointer<QWidget> context, PaymentStatusDTO status,
                                                ChannelResultQuery query);
    QCoro::Task<> restoreChannelPaymentResult(QPointer<QWidget> context);
    // The cloud's payment page: redirectUrl resolved against the cloud's
    // address, with the user's code. Empty, with the reason, when the page
    // lies on another scheme or host.
    static QUrl channelPageUrl(const QString &cloudServerAddress, const QString &redirectUrl,
                               const QString &userCode, QString *refusal = nullptr);
    // The waiting dialog of a poll: Cancel stops the poll at its next tick.
    void showWaitDialog();
    bool waitDialogOpen() const;
    // A Send runs: its query, its payment and its result query.
    bool channelBusy() const { return m_channelBusy; }

private:
    // Asks the path's result source about an attempt already sent; true
    // when that settled the tender and nothing may be sent.
    QCoro::Task<bool> settledBeforeSend(QPointer<QWidget> context, const ChannelRoute &route,
                                        ChannelPayCommand *command);
    QCoro::Task<> pollTick(bool fromCloud, ChannelResultQuery query);
    void closeWaitDialog();
    // The terminal's own answer applied as the status it stands for.
    void completeFromTerminal(QPointer<QWidget> context, const ChannelPayCommand &command,
                              std::shared_ptr<const TransResultFields> terminal);
    std::shared_ptr<ChannelPaymentService> makeChannelService() const;
    void installChannelSteps();
    QCoro::Task<> runChannelPath(QPointer<QWidget> context, bool cloud, ChannelPayCommand command);
    // Asks the terminal about an activity the records show in progress; a
    // success is applied as status 2.
    QCoro::Task<TerminalLookUp> askTerminal(QPointer<QWidget> context, PaymentStatusDTO status,
                                           ChannelResultQuery query);
    QCoro::Task<> onTerminalAnswer(std::shared_ptr<bool> alive, QPointer<QWidget> context,
                                   PaymentStatusDTO status, ChannelResultQuery query,
                                   std::shared_ptr<const TransResultFields> answer);

    ClockTimer m_pollTimer;
    bool m_pollQueryRunning = false;
    QPointer<QWidget> m_waitDialog;
    // From a Send until its path has ended.
    bool m_channelBusy = false;
    // Attempts this screen sent, and the cloud's id of each.
    QHash<QString, QString> m_sentChannelIds;
    // Ids a failed attempt gave up: their late answers apply to nothing.
    QSet<QString> m_retiredChannelIds;

private:
    QCoro::Task<bool> paymentChecks(QPointer<QWidget> context, OnPaymentConfirm confirm,
                                    OnAfterPayment afterPayment);

    bool m_initialised = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// Confirming a payment once its checks passed; they take the process-wide
// view models from the service locator.
namespace PaymentConfirm {
// What follows a successful save, replaceable where a test watches it.
struct Outputs {
    // Opens the cash drawer silently.
    std::function<QCoro::Task<>()> openDrawer;
    // Starts automatic job-list and receipt printing.
    std::function<QCoro::Task<>()> autoPrintAllTicket;
    // Shows the result page and completes when it has closed.
    std::function<QCoro::Task<>()> showResultPage;
};
Outputs &outputs();
void resetOutputs();

QCoro::Task<bool> doPayment(OnPaymentConfirm confirm, OnAfterPayment afterPayment);
// The payment request with its generated lines, handed to confirm; a
// failure of its own has the code "1001".
QCoro::Task<ApiResponse<CommonActionResult>> paymentOrder(OnPaymentConfirm confirm);
SalesPaymentBillReq buildPaymentRequest(const PaymentViewModel &payment,
                                        QString *failure = nullptr);
// The saving shown to the customer: the visible lines at their normal
// prices less the sales amount.
double savingOf(const OrderViewModel &order, const PaymentViewModel &payment);
// A cash or cash-out tender, or a method that opens the drawer.
bool needsDrawer(const PaymentViewModel &payment);
void sendDataToSecond(const PaymentViewModel &payment, bool back, double saving);
} // namespace PaymentConfirm

// The terminal's payment-activity ids: the machine's short flag and the UTC
// milliseconds, padded to 16 characters; strictly increasing in the process.
namespace PaymentActivityIds {
QString next(const QString &machineFlag);
} // namespace PaymentActivityIds
