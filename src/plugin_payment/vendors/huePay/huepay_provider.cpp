/*
 * Runs purchases and refunds against the HuePay gateway and holds the HuePay settings. A purchase
 * goes out as scan pay, with a code from the scan dialog, or as a pay code whose link is
 * displayed; unless the first answers settle it, a poll loop asks for its status. The public calls
 * start a detached coroutine and wait for a OneShotResult, which is delivered wherever the flow
 * ends. After a wait the flows check m_alive before they use the provider, which may be gone by
 * then. Polled orders are kept in m_register by reference, open refunds in m_refunds.
 */
#include "vendors/huePay/huepay_provider.h"

#include "common/payment_ui_host.h"
#include "common/pos_error.h"
#include "plugin_payment.h"
#include "utils/local_storage.h"
#include "utils/logger.h"

namespace payment::huepay {

// One purchase on its way through the coroutines, the scan dialog's callbacks and the polling,
// which share it. The settings are a copy taken at the start, so a method chosen in the settings
// dialog meanwhile does not change a running payment.
struct HuePayProvider::Purchase {
    PurchaseRequest request;
    bool fresh = true;
    QPointer<QWidget> context;
    DisplayCallback display;
    HuePaySettings settings;
    OneShotResult<PurchaseResponse> result{QStringLiteral("HuePay purchase")};
};

// The status loop of one order; m_register holds at most one for a reference.
struct HuePayProvider::Polling {
    QString orderRef;
    QString clientId;
    // The purchases of this order that wait for its result: a polling that
    // took over an older one answers that one's caller too.
    QList<std::shared_ptr<Purchase>> waiters;
    // The query last started, kept so that a takeover or the destructor can cancel it.
    std::shared_ptr<PaymentHttpCall> call;
    PollLoop<GatewayExchange> loop;
};

// One refund, listed in m_refunds until it is answered so that the destructor can stop its loop
// and cancel its query.
struct HuePayProvider::Refund {
    RefundRequest request;
    bool fresh = true;
    QString clientId;
    std::shared_ptr<PaymentHttpCall> call;
    PollLoop<GatewayExchange> loop;
    OneShotResult<RefundResponse> result{QStringLiteral("HuePay refund")};
};

namespace {
namespace huepay_provider {

// The loading indicator while a request runs, hidden on every way out.
class LoadingShown {
public:
    LoadingShown()
    {
        if (PaymentUiHost *host = paymentUiHost())
            host->showLoading(QString());
    }
    ~LoadingShown()
    {
        // The host is looked up again and not kept from the constructor, since it may have gone
        // while the request ran.
        if (PaymentUiHost *host = paymentUiHost())
            host->dismissLoading();
    }
    // A copy would dismiss the indicator a second time for a single showLoading().
    LoadingShown(const LoadingShown &) = delete;
    LoadingShown &operator=(const LoadingShown &) = delete;
};

void printDebug(const QString &text)
{
    // Despite the name these lines are logged at error level.
    LogHelper::instance().error(text);
}

// A number text, or 0 with one log line.
double numberOf(const QString &text, const QString &what, const QString &orderId)
{
    // An empty text does not parse either, so a record without the figure gives 0 and a log line,
    // not an exception.
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (ok)
        return value;
    printDebug(what + orderId + QStringLiteral(" :") + text);
    return 0;
}

// The text at data.nextAction.url of an agreed answer. Each level is checked for its kind because
// the answer may have any shape; payCode() takes an empty result as no pay code.
QString linkOf(const GatewayExchange &exchange)
{
    if (!exchange.ok || !exchange.data.is_object())
        return QString();
    const auto next = exchange.data.find("nextAction");
    if (next == exchange.data.end() || !next->is_object())
        return QString();
    const auto url = next->find("url");
    return url != next->end() && url->is_string() ? url->get<QString>() : QString();
}

} // namespace huepay_provider
} // namespace

using namespace huepay_provider;

HuePayProvider::HuePayProvider()
    : BaseProvider(Vendor::huePay)
{
    // Set before the stored settings are loaded, as that load can wait for the storage and a
    // payment may be asked for meanwhile.
    m_client.setEndpoints(HuePayEndpoints::fromDeployment(PluginPayment::instance().deployment()));
    (void)loadStoredSettings();
}

HuePayProvider::~HuePayProvider()
{
    *m_alive = false;
    // Each loop is stopped before its query is cancelled, the same order as in a takeover in
    // startPolling().
    for (const auto &polling : std::as_const(m_register)) {
        polling->loop.stop();
        if (polling->call)
            polling->call->cancel();
    }
    for (const auto &refund : std::as_const(m_refunds)) {
        refund->loop.stop();
        if (refund->call)
            refund->call->cancel();
    }
}

QCoro::Task<> HuePayProvider::loaded()
{
    // A copy is awaited, so that the waiting coroutine does not depend on a member of a provider
    // that may be destroyed.
    OneShotResult<bool> loaded = m_loaded;
    co_await loaded.result();
}

QCoro::Task<> HuePayProvider::loadStoredSettings()
{
    const std::weak_ptr<bool> alive = m_alive;
    OneShotResult<bool> loaded = m_loaded;
    // Without storage there is nothing to read: the default settings stay, and waiters are
    // released with false.
    if (!LocalStorage::instance().isInitialised()) {
        loaded.deliver(false);
        co_return;
    }
    try {
        const std::optional<Json> stored =
            co_await LocalStorage::instance().getJSON(HuePaySettings::storageKey);
        // The provider may have gone during the read, and init() writes its members.
        if (!alive.expired() && stored && stored->is_object())
            co_await init(*stored);
    } catch (const std::exception &error) {
        LogHelper::instance().error(QStringLiteral("HuePay settings not loaded"),
                                    exceptionText(error));
    }
    // Also reached after a failed read. It tells that loading has ended, not that settings were
    // found; without it loaded() would wait for ever after an error.
    if (!alive.expired())
        loaded.deliver(true);
}

QCoro::Task<> HuePayProvider::init(Json settings, QPointer<QWidget> context)
{
    Q_UNUSED(context);
    m_huePay = HuePaySettings::fromJson(settings);
    // m_huePay is what the payment flows read, m_settings its JSON form. Writing the second from
    // the first keeps the two in step.
    m_settings = m_huePay.toJson();
    m_client.setEndpoints(HuePayEndpoints::fromDeployment(PluginPayment::instance().deployment()));
    co_return;
}

// Opens the settings dialog and returns without waiting for the user. A chosen method changes
// m_huePay at once, while m_settings and the storage are written on Save only, which is also the
// only way done gets called.
QCoro::Task<> HuePayProvider::config(QPointer<QWidget> context, ConfigureDone done, Json settings)
{
    // Null, another kind or an empty object leaves the current settings as they are.
    if (settings.is_object() && !settings.empty())
        m_huePay = HuePaySettings::fromJson(settings);
    const QString before = m_huePay.methodType;
    const std::weak_ptr<bool> alive = m_alive;
    HuePaySettingsDialog::Actions actions;
    actions.choose = [this, alive](const QString &method) {
        if (!alive.expired())
            m_huePay.methodType = method;
    };
    actions.cancel = [this, alive, before] {
        if (!alive.expired())
            m_huePay.methodType = before;
    };
    actions.save = [this, alive, done](const QString &clientId) {
        if (alive.expired())
            return;
        // The method is already in m_huePay through the choose action, so the JSON written next
        // holds both the id and the method.
        m_huePay.clientId = clientId;
        m_settings = m_huePay.toJson();
        const Json saved = m_settings;
        // The lambda captures nothing and takes its values as parameters: captures die with the
        // lambda object when this action returns, while parameters live in the coroutine's frame
        // until it ends.
        const auto store = [](Json json, ConfigureDone then) -> QCoro::Task<> {
            try {
                co_await LocalStorage::instance().setJSON(HuePaySettings::storageKey, json);
            } catch (const std::exception &error) {
                LogHelper::instance().error(QStringLiteral("HuePay settings not stored"),
                                            exceptionText(error));
            }
            // Called after a failed write too, as the new settings are already in force in this
            // object.
            if (then)
                co_await then(json);
        };
        (void)store(saved, done);
    };
    if (m_settingsDialog && m_settingsDialog->isOpen())
        m_settingsDialog->cancel();
    m_settingsDialog = std::make_unique<HuePaySettingsDialog>(m_huePay.clientId,
                                                              m_huePay.methodType, actions);
    m_settingsDialog->open(context);
    co_return;
}

PurchaseResponse HuePayProvider::resultOf(const HuePayOrderResponse &record,
                                          const QString &responseText)
{
    PurchaseResponse result;
    // Set without looking at the record, so status and responseCode, both the record's own status,
    // are what tell the orders apart.
    result.success = true;
    result.status = record.getStatus();
    result.responseCode = result.status;
    result.responseText = responseText;
    // The record's amount is a text in cents and the result's is not: "1250" becomes 12.5. An
    // unreadable text gives 0.
    result.amount = numberOf(record.amount, QStringLiteral("hue pay amount"),
                             record.transactionOrderId) /
                    100;
    result.surcharge = numberOf(record.customerBearsTheServiceFee,
                                QStringLiteral("hue pay customerBearsTheServiceFee"),
                                record.transactionOrderId);
    result.refNo = record.transactionId;
    result.txnRef = record.transactionOrderId;
    result.tip = 0;
    result.cashback = 0;
    return result;
}

// Every purchase result leaves through here, those of fail() included, so none gets round the
// check against its own request.
void HuePayProvider::deliver(const std::shared_ptr<Purchase> &purchase,
                             const PurchaseResponse &result)
{
    // An approval whose figures cannot be is no approval; it is looked up.
    purchase->result.deliver(checkedApproval(purchase->request, result));
}

void HuePayProvider::fail(const std::shared_ptr<Purchase> &purchase, const QString &text)
{
    deliver(purchase, failedPurchase(purchase->request, PayStatus::failed, text));
}

QCoro::Task<PurchaseResponse> HuePayProvider::purchaseAsync(PurchaseRequest request, bool fresh,
                                                            QPointer<QWidget> context,
                                                            DisplayCallback display)
{
    auto purchase = std::make_shared<Purchase>();
    purchase->request = std::move(request);
    purchase->fresh = fresh;
    purchase->context = context;
    purchase->display = std::move(display);
    // Copied before the flow starts, so the method, the merchant id and the return address belong
    // together for the whole purchase.
    purchase->settings = m_huePay;
    (void)runPurchase(purchase);
    // The flow may end in a dialog callback or a poll answer long after runPurchase() has
    // returned, so the result is awaited and not the coroutine.
    OneShotResult<PurchaseResponse> result = purchase->result;
    co_return co_await result.result();
}

// The part common to both ways. The request id stays empty, so paymentBody() makes a new one for
// each create; scanPay() adds the payer code.
HuePayClient::PaymentBody HuePayProvider::bodyOf(const Purchase &purchase) const
{
    HuePayClient::PaymentBody body;
    body.orderRef = purchase.request.txnRef;
    body.amount = purchase.request.amount;
    body.currency = purchase.request.currency;
    body.methodType = purchase.settings.methodType;
    body.returnUrl = purchase.settings.returnUrl;
    body.products = purchase.request.items;
    return body;
}

QCoro::Task<> HuePayProvider::runPurchase(std::shared_ptr<Purchase> purchase)
{
    const std::weak_ptr<bool> alive = m_alive;
    // The reference is the order's id at the gateway and the key of m_register and m_links, so
    // nothing can start without it.
    if (purchase->request.txnRef.isEmpty()) {
        fail(purchase, emptyRefText);
        co_return;
    }
    if (purchase->settings.clientId.isEmpty()) {
        printDebug(noMerchantText);
        fail(purchase, noMerchantText);
        co_return;
    }
    if (purchase->request.items.isEmpty()) {
        fail(purchase, emptyItemsText);
        co_return;
    }
    // A repeated purchase may already be pending or paid at the gateway. Looking first keeps the
    // customer from being asked to pay a settled order.
    if (!purchase->fresh) {
        const bool recovered = co_await recoverPurchase(purchase);
        // A recovery reports true for a provider that is gone as well. The expiry is tested first,
        // before anything else is read.
        if (alive.expired() || recovered || purchase->result.isDelivered())
            co_return;
    }
    // On the scan way this coroutine ends once the dialog is open; the dialog's callbacks carry
    // the purchase on.
    if (purchase->settings.isScanPay())
        openScanDialog(purchase);
    else
        co_await payCode(purchase);
}

std::optional<HuePayOrderResponse> HuePayProvider::orderRecord(const GatewayExchange &exchange,
                                                               const QString &orderRef) const
{
    std::optional<HuePayOrderResponse> record = HuePayClient::recordOf(exchange);
    // The answer has to name the order that was asked for, or another order's payment could settle
    // this one. An empty result thus covers a refused, an unreadable and a foreign record alike.
    if (record && record->transactionOrderId != orderRef) {
        printDebug(QStringLiteral("HuePay record of another order dropped: ") +
                   record->transactionOrderId + QStringLiteral(" for ") + orderRef);
        return std::nullopt;
    }
    return record;
}

// Returns true when no create is needed: the order is paid, is being polled, or the provider is
// gone. False sends runPurchase() on to a new create. Only an unanswered query is repeated; the
// first answer decides.
QCoro::Task<bool> HuePayProvider::recoverPurchase(std::shared_ptr<Purchase> purchase)
{
    const std::weak_ptr<bool> alive = m_alive;
    const QString ref = purchase->request.txnRef;
    for (int look = 0; look < recoveryQueries; ++look) {
        // The pause lies between the queries: none before the first, so three queries would make
        // two pauses.
        if (look > 0)
            co_await clockDelay(pollPauseMs);
        if (alive.expired())
            co_return true;
        const GatewayExchange exchange =
            co_await m_client.paymentStatus(ref, purchase->settings.clientId);
        if (alive.expired())
            co_return true;
        if (!exchange.answered()) {
            printDebug(QStringLiteral("HuePay selectOrder error  ") + ref + QStringLiteral(" : ") +
                       exchange.logText);
            continue;
        }
        const std::optional<HuePayOrderResponse> record = orderRecord(exchange, ref);
        // The gateway answered without a usable record of this order, so the order is taken as not
        // created yet.
        if (!record)
            co_return false;
        if (record->isStatus()) {
            deliver(purchase, resultOf(*record));
            co_return true;
        }
        if (record->isWaiting()) {
            // The link is remembered in memory by payCode(). When it is not known, the order is
            // polled all the same and nothing is displayed.
            if (const QString link = m_links.value(ref); !link.isEmpty() && purchase->display)
                purchase->display(PayTicketType::qrUrl, link);
            startPolling(purchase,
                         purchase->settings.isScanPay() ? scanPayQueries : payCodeQueries);
            co_return true;
        }
        // The order exists but is neither paid nor waiting, so a new create is tried under the
        // same reference.
        co_return false;
    }
    // Never told: a new create is safe, as the gateway refuses a second
    // payment of an order that is pending or paid, and its failure is looked up.
    co_return false;
}

void HuePayProvider::openScanDialog(const std::shared_ptr<Purchase> &purchase)
{
    // Cancelling runs the older dialog's cancel callback, which fails its purchase with
    // cancelledText. Merely replacing the dialog would leave that caller without an answer.
    if (m_scanDialog && m_scanDialog->isOpen())
        m_scanDialog->cancel();
    const std::weak_ptr<bool> alive = m_alive;
    m_scanDialog = std::make_unique<HuePayScanDialog>(
        [this, alive, purchase](const QString &code) {
            if (!alive.expired())
                (void)scanPay(purchase, code);
        },
        [this, alive, purchase] {
            if (!alive.expired())
                fail(purchase, cancelledText);
        });
    // A dialog that cannot be opened calls neither callback, so the purchase has to be answered
    // here.
    if (!m_scanDialog->open(purchase->context))
        fail(purchase, QStringLiteral("The HuePay scan dialog cannot be shown."));
}

QCoro::Task<> HuePayProvider::scanPay(std::shared_ptr<Purchase> purchase, QString code)
{
    const std::weak_ptr<bool> alive = m_alive;
    const QString ref = purchase->request.txnRef;
    HuePayClient::PaymentBody body = bodyOf(*purchase);
    body.payerCode = code;
    GatewayExchange exchange;
    {
        // The block limits the indicator to the create; the polling that may follow runs without
        // it.
        LoadingShown loading;
        exchange = co_await m_client.createPayment(m_client.paymentBody(body, true),
                                                   purchase->settings.clientId, true);
    }
    if (alive.expired())
        co_return;
    // Nothing was sent, so the purchase can fail at once. A refusal does not end it here, because
    // the gateway also refuses a create for an order that is already paid.
    if (exchange.signingFailed) {
        fail(purchase, unsignedText);
        co_return;
    }
    if (exchange.answered() && !exchange.ok)
        printDebug(QStringLiteral("HuePay toScanPay error ") + ref + QStringLiteral(":") +
                   exchange.msg);
    else if (!exchange.answered())
        printDebug(QStringLiteral("HuePay toScanPay error ") + ref + QStringLiteral(" ") +
                   exchange.logText);
    const std::optional<HuePayOrderResponse> record = orderRecord(exchange, ref);
    // A paid record in the create's own answer saves the polling.
    if (record && record->isStatus()) {
        deliver(purchase, resultOf(*record));
        co_return;
    }
    // Pending, refused or unanswered: the order's status tells.
    startPolling(purchase, scanPayQueries);
}

QCoro::Task<> HuePayProvider::payCode(std::shared_ptr<Purchase> purchase)
{
    const std::weak_ptr<bool> alive = m_alive;
    const QString ref = purchase->request.txnRef;
    GatewayExchange exchange;
    {
        LoadingShown loading;
        exchange = co_await m_client.createPayment(m_client.paymentBody(bodyOf(*purchase), false),
                                                   purchase->settings.clientId, false);
    }
    if (alive.expired())
        co_return;
    if (exchange.signingFailed) {
        fail(purchase, unsignedText);
        co_return;
    }
    const QString link = linkOf(exchange);
    // A link is enough to go on. The record in the create's answer is not read; the polling finds
    // the outcome.
    if (!link.isEmpty()) {
        // Kept so that recoverPurchase() can show the same link again; finishPolling() removes it
        // after a successful payment.
        m_links.insert(ref, link);
        if (purchase->display)
            purchase->display(PayTicketType::qrUrl, link);
        startPolling(purchase, payCodeQueries);
        co_return;
    }
    if (exchange.answered() && !exchange.ok)
        printDebug(QStringLiteral("HuePay purchasePayCode http error ") + ref +
                   QStringLiteral(":") + exchange.msg);
    else
        printDebug(QStringLiteral("HuePay purchasePayCode error ") + ref + QStringLiteral(":") +
                   exchange.logText);
    // Only a create that went out without a readable answer is looked up. With no token nothing
    // was sent, and an answer without a link is final here.
    if (exchange.reach == GatewayExchange::Reach::noAnswer) {
        // The create may have gone through: a paid order is a paid order,
        // whatever became of its link.
        const GatewayExchange status =
            co_await m_client.paymentStatus(ref, purchase->settings.clientId);
        if (alive.expired())
            co_return;
        const std::optional<HuePayOrderResponse> record = orderRecord(status, ref);
        // An order still waiting falls through to the failure below, as there is no link the
        // customer could pay it with.
        if (record && record->isStatus()) {
            deliver(purchase, resultOf(*record));
            co_return;
        }
    }
    fail(purchase, noPayCodeText);
}

// Asks for the order's status at once and then again after a pause, at most maxQueries times. A
// reference has one polling at a time, whose result goes to all purchases waiting for that order.
void HuePayProvider::startPolling(const std::shared_ptr<Purchase> &purchase, int maxQueries)
{
    const QString ref = purchase->request.txnRef;
    auto polling = std::make_shared<Polling>();
    polling->orderRef = ref;
    polling->clientId = purchase->settings.clientId;
    // take() also removes the older entry, and pollAnswered() compares against the register, so a
    // late answer to the older polling is dropped.
    if (const std::shared_ptr<Polling> older = m_register.take(ref)) {
        // The older polling stops, and its callers wait for this one.
        older->loop.stop();
        if (older->call)
            older->call->cancel();
        polling->waiters = older->waiters;
    }
    polling->waiters.append(purchase);
    m_register.insert(ref, polling);
    // The polling owns its loop and the loop holds these lambdas; a shared pointer in them would
    // form a ring that is never released.
    const std::weak_ptr<Polling> weak = polling;
    PollLoop<GatewayExchange>::Options options;
    options.intervalMs = pollPauseMs;
    options.maxTicks = maxQueries;
    options.pace = PollLoop<GatewayExchange>::Pace::afterEachAnswer;
    options.firstDelayMs = 0;
    polling->loop.start(
        options,
        [this, weak](PollTick) {
            const std::shared_ptr<Polling> live = weak.lock();
            if (!live)
                throw PosError(QStringLiteral("HuePay polling ended"));
            return queryOrder(live);
        },
        [this, weak](GatewayExchange exchange, PollTick tick) {
            if (const std::shared_ptr<Polling> live = weak.lock())
                pollAnswered(live, exchange, tick);
        },
        [this, weak](std::exception_ptr, PollTick tick) {
            const std::shared_ptr<Polling> live = weak.lock();
            // A query that throws is passed over until the last one, which ends the polling as
            // unconfirmed. constLast() is valid because a purchase was appended before the loop
            // started.
            if (live && tick.last)
                finishPolling(live, failedPurchase(live->waiters.constLast()->request,
                                                   unconfirmedCode, timeoutText));
        });
}

QCoro::Task<GatewayExchange> HuePayProvider::queryOrder(std::shared_ptr<Polling> polling)
{
    // Each query gets a call object of its own, stored before the request starts so that it can be
    // cancelled from the first moment.
    auto call = std::make_shared<PaymentHttpCall>();
    polling->call = call;
    co_return co_await m_client.paymentStatus(polling->orderRef, polling->clientId, call);
}

void HuePayProvider::pollAnswered(const std::shared_ptr<Polling> &polling,
                                  const GatewayExchange &exchange, PollTick tick)
{
    // Drops an answer whose polling has been taken over or has finished; its purchases are
    // answered by the newer polling or have been already.
    if (m_register.value(polling->orderRef) != polling)
        return;
    if (exchange.answered() && !exchange.ok)
        printDebug(QStringLiteral("HuePay selectOrder error  ") + polling->orderRef +
                   QStringLiteral(" :") + exchange.logText);
    else if (!exchange.answered())
        printDebug(QStringLiteral("HuePay selectOrder error  ") + polling->orderRef +
                   QStringLiteral(" : ") + exchange.logText);
    const std::optional<HuePayOrderResponse> record = orderRecord(exchange, polling->orderRef);
    // Anything but a final record, be it a waiting order, a refusal or a lost query, leaves the
    // loop running until its last tick.
    if (record && record->isFinal()) {
        finishPolling(polling, resultOf(*record));
        return;
    }
    // The customer may still pay after the last query.
    if (tick.last)
        finishPolling(polling, failedPurchase(polling->waiters.constLast()->request,
                                              unconfirmedCode, timeoutText));
}

void HuePayProvider::finishPolling(const std::shared_ptr<Polling> &polling,
                                   const PurchaseResponse &result)
{
    // Holds the polling for the whole method, as the reference passed in might be the register's
    // own entry, which is removed next.
    const std::shared_ptr<Polling> keep = polling;
    // Compared first, so that a newer polling under the same reference is not thrown out.
    if (m_register.value(polling->orderRef) == polling)
        m_register.remove(polling->orderRef);
    // After an unconfirmed end the link stays, so a repeated purchase that finds the order still
    // waiting can show it again.
    if (result.transSuccess())
        m_links.remove(polling->orderRef);
    polling->loop.stop();
    // Delivered last, when the register is already clear, so a caller that starts the same order
    // again meets no old entry. Each waiter is checked against its own request, though they share
    // one result.
    for (const std::shared_ptr<Purchase> &waiter : std::as_const(polling->waiters))
        deliver(waiter, result);
}

// Refunds.

QCoro::Task<RefundResponse> HuePayProvider::refundAsync(RefundRequest request, bool fresh,
                                                        QPointer<QWidget> context)
{
    Q_UNUSED(context);
    auto refund = std::make_shared<Refund>();
    refund->request = std::move(request);
    refund->fresh = fresh;
    // Fixed at the start, so saving another merchant id does not redirect the look-ups of a refund
    // under way.
    refund->clientId = m_huePay.clientId;
    // Listed before runRefund() starts: with an empty merchant id that call answers the refund and
    // removes it from the list before it returns, and an entry added afterwards would stay.
    m_refunds.append(refund);
    (void)runRefund(refund);
    OneShotResult<RefundResponse> result = refund->result;
    co_return co_await result.result();
}

std::optional<HuePayOrderResponse> HuePayProvider::refundRecord(const GatewayExchange &exchange,
                                                                const Refund &refund) const
{
    std::optional<HuePayOrderResponse> record = HuePayClient::recordOf(exchange);
    // Look-ups go by the original transaction's id, so the answer may tell of an earlier refund of
    // the same purchase. Only this refund's own reference proves that the record is meant.
    if (record && record->refundOrderId != refund.request.txnRef) {
        printDebug(QStringLiteral("HuePay refund record of another refund dropped: ") +
                   record->refundOrderId + QStringLiteral(" for ") + refund.request.txnRef);
        return std::nullopt;
    }
    return record;
}

// Ends the refund as done. The amount and references come from the request and not from the
// gateway's record.
void HuePayProvider::refunded(const std::shared_ptr<Refund> &refund)
{
    refund->loop.stop();
    // Taken off the list before the result is delivered, so a caller that acts at once no longer
    // finds the refund among the open ones.
    m_refunds.removeAll(refund);
    RefundResponse result;
    result.success = true;
    result.status = PayStatus::success;
    result.responseCode = PayStatus::success;
    result.responseText = QStringLiteral("Success");
    result.amount = refund->request.amount;
    result.surcharge = 0;
    result.tip = 0;
    result.txnRef = refund->request.txnRef;
    result.refNo = refund->request.originalTxnId;
    refund->result.deliver(result);
}

void HuePayProvider::refundFailed(const std::shared_ptr<Refund> &refund, const QString &text)
{
    refund->loop.stop();
    m_refunds.removeAll(refund);
    refund->result.deliver(failedRefund(refund->request, PayStatus::failed, text));
}

QCoro::Task<> HuePayProvider::runRefund(std::shared_ptr<Refund> refund)
{
    const std::weak_ptr<bool> alive = m_alive;
    const RefundRequest request = refund->request;
    if (refund->clientId.isEmpty()) {
        printDebug(noMerchantText);
        refundFailed(refund, noMerchantText);
        co_return;
    }
    // A repeated refund may already have been carried out. Asking first keeps the money from going
    // back twice.
    if (!refund->fresh) {
        GatewayExchange status;
        {
            LoadingShown loading;
            status = co_await m_client.refundStatus(request.originalTxnId, refund->clientId);
        }
        if (alive.expired())
            co_return;
        if (status.answered() && !status.ok)
            printDebug(QStringLiteral("HuePay refundOrderSelect error ") + request.originalTxnId +
                       QStringLiteral(" : ") + status.logText);
        else if (!status.answered())
            printDebug(QStringLiteral("HuePay refundOrderSelect error ") + request.originalTxnId +
                       QStringLiteral(" : ") + status.logText);
        if (const std::optional<HuePayOrderResponse> record = refundRecord(status, *refund)) {
            if (record->isStatus()) {
                refunded(refund);
                co_return;
            }
            // Under way from the earlier attempt: it is followed up, and no second create is sent.
            if (record->isWaiting()) {
                pollRefund(refund, false);
                co_return;
            }
        }
        // Not done: the refund is made now.
    }
    GatewayExchange created;
    {
        LoadingShown loading;
        created = co_await m_client.createRefund(
            m_client.refundBody(QString(), request.txnRef, request.originalTxnId, request.amount),
            refund->clientId);
    }
    if (alive.expired())
        co_return;
    if (created.signingFailed) {
        refundFailed(refund, unsignedText);
        co_return;
    }
    // A record of this refund in the create's answer decides at once: done, followed up, or failed
    // with the gateway's message if it gave one.
    if (const std::optional<HuePayOrderResponse> record = refundRecord(created, *refund)) {
        if (record->isStatus())
            refunded(refund);
        else if (record->isWaiting())
            pollRefund(refund, false);
        else
            refundFailed(refund, record->errorMsg.isEmpty() ? refundFailedText : record->errorMsg);
        co_return;
    }
    // Answered, but without a usable record of this refund. That counts as a refusal and is
    // reported with the gateway's own text where there is one.
    if (created.answered()) {
        printDebug(QStringLiteral("HuePay refundOrder msg:") + request.originalTxnId +
                   QStringLiteral(": ") + created.msg);
        refundFailed(refund, created.msg.isEmpty() ? refundFailedText : created.msg);
        co_return;
    }
    printDebug(QStringLiteral("HuePay refundOrder catch ") + request.originalTxnId +
               QStringLiteral(": ") + created.logText);
    // Without a token the create was never sent, so the refund can fail without a look-up.
    if (created.reach == GatewayExchange::Reach::unsent) {
        refundFailed(refund, refundFailedText);
        co_return;
    }
    // It went out and nothing readable came back: the gateway's record tells.
    pollRefund(refund, true);
}

void HuePayProvider::pollRefund(const std::shared_ptr<Refund> &refund, bool afterLostCreate)
{
    // Weak for the same reason as in startPolling(): the refund owns the loop that holds these
    // lambdas.
    const std::weak_ptr<Refund> weak = refund;
    PollLoop<GatewayExchange>::Options options;
    options.intervalMs = pollPauseMs;
    options.maxTicks = refundQueries;
    options.pace = PollLoop<GatewayExchange>::Pace::afterEachAnswer;
    // After a lost create nothing is known, so the first query goes out at once. After a waiting
    // record the gateway has just been heard, so one pause comes first.
    options.firstDelayMs = afterLostCreate ? 0 : pollPauseMs;
    refund->loop.start(
        options,
        [this, weak](PollTick) {
            const std::shared_ptr<Refund> live = weak.lock();
            if (!live)
                throw PosError(QStringLiteral("HuePay refund ended"));
            return queryRefund(live);
        },
        [this, weak, afterLostCreate](GatewayExchange exchange, PollTick tick) {
            if (const std::shared_ptr<Refund> live = weak.lock())
                refundAnswered(live, exchange, tick, afterLostCreate);
        },
        [this, weak](std::exception_ptr, PollTick tick) {
            const std::shared_ptr<Refund> live = weak.lock();
            // As for purchases, a query that throws matters on the last tick only; the text then
            // says unconfirmed, as the refund may have been made.
            if (live && tick.last)
                refundFailed(live, refundUnconfirmedText);
        });
}

QCoro::Task<GatewayExchange> HuePayProvider::queryRefund(std::shared_ptr<Refund> refund)
{
    auto call = std::make_shared<PaymentHttpCall>();
    // Kept in the refund so that the destructor can cancel the query in flight.
    refund->call = call;
    co_return co_await m_client.refundStatus(refund->request.originalTxnId, refund->clientId, call);
}

void HuePayProvider::refundAnswered(const std::shared_ptr<Refund> &refund,
                                    const GatewayExchange &exchange, PollTick tick,
                                    bool afterLostCreate)
{
    // Refunds have no register to compare with, so the delivered result shows that this answer
    // comes too late.
    if (refund->result.isDelivered())
        return;
    const std::optional<HuePayOrderResponse> record = refundRecord(exchange, *refund);
    if (record && record->isStatus()) {
        refunded(refund);
        return;
    }
    // A record that is neither done nor waiting is a failed refund, so further queries would bring
    // nothing new.
    if (record && !record->isWaiting()) {
        refundFailed(refund, record->errorMsg.isEmpty() ? refundFailedText : record->errorMsg);
        return;
    }
    // Without a lost create the gateway has already shown a waiting record of this refund, so an
    // answer lacking one does not end it and the loop asks again.
    if (!record && exchange.answered() && afterLostCreate) {
        // The gateway has no such refund: the lost create never reached it.
        refundFailed(refund, refundFailedText);
        return;
    }
    // Still waiting or unanswered after the last query: reported as unconfirmed, which is not the
    // text of a refused refund.
    if (tick.last)
        refundFailed(refund, refundUnconfirmedText);
}

} // namespace payment::huepay
