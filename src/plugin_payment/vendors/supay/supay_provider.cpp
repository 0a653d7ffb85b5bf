/*
 * Carries out Supay purchases and refunds, joining gateway calls, dialogs and timed polls into one
 * result per operation. Each operation lives in a shared Flow whose stage tells which step is
 * under way and whose one-shot result the caller awaits. m_flow names the current flow, which has
 * the dialog and the polls to itself; a new operation takes them over and brings the earlier one
 * to an end. A purchase goes from scan to start request to polling, a refund from its request to a
 * result, and both are looked up when a sent request stays unanswered. A flow's result passes
 * through endFlow, so it is delivered once.
 */
#include "vendors/supay/supay_provider.h"

#include "common/pos_error.h"
#include "plugin_payment.h"
#include "utils/local_storage.h"
#include "utils/logger.h"
#include "utils/number_extensions.h"

namespace payment::supay {

// State of one purchase or refund, held by shared pointer because coroutines, poll callbacks and
// dialog buttons go on using it after the function that started them has returned. Answers can
// arrive after the end, so they test done before acting.
struct SupayProvider::Flow {
    // The stage decides what a cancel means in endAsCancelled: before a scan nothing was sent and
    // the flow ends at once, with a start or refund request out its answer is awaited, and during
    // a look-up or poll the gateway is asked one last time.
    enum class Stage {
        scanning,
        starting,
        lookingUp,
        polling,
        timedOut,
        failureShown,
        finishing,
        refunding,
        refundLookUp,
        done,
    };

    // Selects which of the two request and result pairs below is in use; the other pair stays at
    // its defaults.
    bool purchase = true;
    PurchaseRequest purchaseRequest;
    RefundRequest refundRequest;
    QPointer<QWidget> context;
    OneShotResult<PurchaseResponse> purchaseResult{QStringLiteral("Supay purchase")};
    OneShotResult<RefundResponse> refundResult{QStringLiteral("Supay refund")};
    Stage stage = Flow::Stage::scanning;
    bool done = false;
    // Cancelled while a request was out: its answer decides.
    bool cancelled = false;
    // Nothing of this flow reached the gateway yet: an earlier attempt of
    // the reference is being followed.
    bool resuming = false;
    // The gateway said it does not know the transaction.
    bool unknownToGateway = false;
    // The id the detail is asked by: the gateway's, or our reference while
    // the start is unknown.
    QString trxid;
    // The gateway's reference for a failed result.
    QString refNo;
    // What Close does on a shown failure.
    std::function<void()> failAction;

    QString txnRef() const { return purchase ? purchaseRequest.txnRef : refundRequest.txnRef; }
};

namespace {
namespace supay_provider {

// Gives an empty string when the value is no object, the key is missing or the member is not text,
// so a deployment without a usable host leaves the client unconfigured instead of throwing.
QString textOf(const Json &object, const char *key)
{
    const auto it = object.is_object() ? object.find(key) : object.end();
    return it != object.end() && it->is_string() ? it->get<QString>() : QString();
}

// A start that did not go through, as its failure is shown.
QrPurchaseResponse failedStart(const QString &code, const QString &message)
{
    QrPurchaseResponse answer;
    answer.success = false;
    answer.errorCode = code;
    answer.message = message;
    return answer;
}

// Stands in where the gateway gave no failure code and message that could be shown.
QrPurchaseResponse startFailure()
{
    return failedStart(SupayProvider::failedCode, SupayProvider::startFailedText);
}

} // namespace supay_provider
} // namespace


SupayProvider::SupayProvider()
    : BaseProvider(Vendor::supay)
{
    // The host is set first, so it is known even when nothing is stored. The merchant id follows
    // in the background; loaded waits for that.
    useDeployment();
    (void)loadStoredSettings();
}

// m_alive expires with the provider. Coroutines keep a weak pointer to it and test it after a
// gateway or storage wait before they touch members again.
SupayProvider::~SupayProvider()
{
    *m_alive = false;
    m_poll.stop();
    m_refundPoll.stop();
}

QCoro::Task<> SupayProvider::loaded()
{
    // Waits on a copy, which shares the outcome with the member, so the wait does not lean on the
    // provider's own field.
    OneShotResult<bool> loaded = m_loaded;
    co_await loaded.result();
}

void SupayProvider::useDeployment()
{
    const Json &deployment = PluginPayment::instance().deployment();
    const auto supay = deployment.find("supay");
    m_client.setHost(supay != deployment.end() ? supay_provider::textOf(*supay, "host")
                                               : QString());
}

QCoro::Task<> SupayProvider::loadStoredSettings()
{
    const std::weak_ptr<bool> alive = m_alive;
    OneShotResult<bool> loaded = m_loaded;
    // Without storage there is nothing to read, but the result is still delivered so that loaded
    // does not wait for ever.
    if (!LocalStorage::instance().isInitialised()) {
        loaded.deliver(false);
        co_return;
    }
    try {
        const std::optional<Json> stored =
            co_await LocalStorage::instance().getJSON(Settings::storageKey);
        if (alive.expired())
            co_return;
        if (stored)
            co_await init(*stored);
    } catch (const std::exception &error) {
        LogHelper::instance().error(QStringLiteral("Supay settings not loaded"),
                                    exceptionText(error));
    }
    // Reached after a failed read as well: those waiting in loaded then go on with the settings at
    // hand.
    if (!alive.expired())
        loaded.deliver(true);
}

QCoro::Task<> SupayProvider::init(Json settings, QPointer<QWidget> context)
{
    Q_UNUSED(context);
    m_supay = Settings::fromJson(settings);
    m_settings = m_supay.toJson();
    // Read again here, so that a host that became known after construction is picked up.
    useDeployment();
    co_return;
}

QCoro::Task<> SupayProvider::config(QPointer<QWidget> context, ConfigureDone done, Json settings)
{
    // An absent or empty object keeps the settings in use, and the dialog then starts from the
    // current merchant id.
    if (settings.is_object() && !settings.empty()) {
        m_supay = Settings::fromJson(settings);
        m_settings = m_supay.toJson();
    }
    // Held as a member because the dialog stays open after this coroutine has returned. Assigning
    // a new one destroys an earlier dialog, which closes it. done runs only by way of Save.
    m_settingsDialog = std::make_unique<SupaySettingsDialog>(
        m_supay.mchId, [this, done](const QString &mchId) { (void)saveSettings(mchId, done); });
    m_settingsDialog->open(context);
    co_return;
}

QCoro::Task<> SupayProvider::saveSettings(QString mchId, ConfigureDone done)
{
    const std::weak_ptr<bool> alive = m_alive;
    // The new id applies in memory before it is stored. When storing fails, that is only logged:
    // the id stays in use and done still receives it.
    m_supay.mchId = mchId;
    m_settings = m_supay.toJson();
    const Json saved = m_settings;
    try {
        const bool stored = co_await LocalStorage::instance().setJSON(Settings::storageKey, saved);
        if (!stored)
            LogHelper::instance().error(QStringLiteral("Supay settings not stored"));
    } catch (const std::exception &error) {
        LogHelper::instance().error(QStringLiteral("Supay settings not stored"),
                                    exceptionText(error));
    }
    if (alive.expired())
        co_return;
    if (done)
        co_await done(saved);
}

void SupayProvider::validatePurchaseRequest(const PurchaseRequest &request)
{
    if (request.currency != QLatin1String("AUD"))
        throw PosError(QStringLiteral("Currency ") + request.currency +
                       QStringLiteral(" is not supported."));
    if (!consideredAsZero(request.cashOut))
        throw PosError(QStringLiteral("Cash out is not supported."));
}

// With an originalBalance of 50, a refund of 60 throws and one of 50 passes; with a balance of 0,
// a refund of 60 passes this check.
void SupayProvider::validateRefundRequest(const RefundRequest &request)
{
    if (request.currency != QLatin1String("AUD"))
        throw PosError(QStringLiteral("Currency ") + request.currency +
                       QStringLiteral(" is not supported."));
    if (request.originalTxnId.isEmpty())
        throw PosError(QStringLiteral("Refund original order id can not be empty."));
    // A balance of 0 sets no limit.
    if (!consideredAsZero(request.originalBalance) &&
        NumberCompare::lessThan(request.originalBalance, request.amount))
        throw PosError(QStringLiteral("Refund Insufficient Balance."));
}

// The references, the status and the fee come from the gateway's answer; amount, tip and cashback
// come from the request. checkedApproval has the last word on whether the result stands as an
// approval.
PurchaseResponse SupayProvider::purchaseResultOf(const PurchaseRequest &request,
                                                 const Transaction &transaction)
{
    PurchaseResponse result;
    result.success = transaction.success;
    result.status = transaction.getTransStatus();
    result.txnRef = transaction.order.thirdPartyTrxId;
    result.refNo = transaction.order.trxid;
    result.amount = request.amount;
    bool ok = false;
    // A fee of "1.25" becomes a surcharge of 1.25. An empty fee does not parse either, but it
    // counts as 0 without an error entry.
    const double fee = transaction.order.tradeFee.toDouble(&ok);
    if (!ok && !transaction.order.tradeFee.isEmpty())
        LogHelper::instance().error(QStringLiteral("Supay trade fee is not a number: ") +
                                    transaction.order.tradeFee);
    result.surcharge = ok ? fee : 0;
    result.tip = request.tip;
    result.cashback = request.cashOut;
    result.responseCode = transaction.txStatusEn;
    result.responseText = transaction.txStatusChn;
    // A fee below zero, past the request or no number at all is no approval.
    return checkedApproval(request, std::move(result));
}

bool SupayProvider::ours(const std::shared_ptr<Flow> &flow, const Transaction &transaction) const
{
    // A reference paid anew after a decline has two payments at the
    // gateway: once the gateway's id is known, only that one answers.
    const bool byGatewayId = !flow->trxid.isEmpty() && flow->trxid != flow->txnRef();
    if (transaction.order.thirdPartyTrxId == flow->txnRef() &&
        (!byGatewayId || transaction.order.trxid == flow->trxid))
        return true;
    LogHelper::instance().info(QStringLiteral("Supay detail of another payment dropped: %1 %2")
                                   .arg(transaction.order.thirdPartyTrxId,
                                        transaction.order.trxid));
    return false;
}

void SupayProvider::showDisplayUI(QPointer<QWidget> context)
{
    // The dialog object is replaced, so an earlier one is closed first. Its Cancel acts on
    // whichever flow is current when pressed, not on the flow it was opened for.
    if (m_dialog)
        m_dialog->closeDisplayUI();
    m_dialog = std::make_unique<StatusDialog>();
    m_dialog->setCancelOffered(true);
    m_dialog->setCancelAction([this] { cancelPressed(); });
    m_dialog->open(context, processingText, true);
}

void SupayProvider::updateDisplayUI(const QString &message, bool busy, bool finished,
                                    std::function<void()> doRetry,
                                    std::function<void()> failCallback)
{
    if (m_dialog)
        m_dialog->updateDisplayUI(message, busy, finished, std::move(doRetry),
                                  std::move(failCallback));
}

void SupayProvider::closeDisplayUI()
{
    if (m_dialog)
        m_dialog->closeDisplayUI();
}

void SupayProvider::takeOver(const std::shared_ptr<Flow> &flow)
{
    // m_flow changes before the earlier flow is ended. endFlow then sees that the earlier one is
    // no longer current and leaves the dialog and polls alone, which by that time may serve the
    // new flow; they are stopped here instead.
    const std::shared_ptr<Flow> earlier = std::exchange(m_flow, flow);
    if (earlier && earlier != flow && !earlier->done) {
        LogHelper::instance().info(QStringLiteral("Supay operation superseded: ") +
                                   earlier->txnRef());
        m_poll.stop();
        m_refundPoll.stop();
        closeDisplayUI();
        endAsCancelled(earlier);
    }
}

// Ends a flow according to what may already have happened at the gateway. Only the scanning stage
// can deliver a plain cancel, because no payment was sent from it.
void SupayProvider::endAsCancelled(const std::shared_ptr<Flow> &flow)
{
    switch (flow->stage) {
    case Flow::Stage::scanning:
        if (m_scan)
            m_scan->close();
        deliverFailed(flow, QString(), QString(), cancelledText);
        break;
    // The request is out and cannot be called back. startPayment or runRefund goes on waiting, and
    // the flag makes it settle without a dialog once the answer is in.
    case Flow::Stage::starting:
    case Flow::Stage::refunding:
        flow->cancelled = true;
        break;
    case Flow::Stage::lookingUp:
    case Flow::Stage::polling:
    case Flow::Stage::timedOut:
        (void)finalQuery(flow);
        break;
    case Flow::Stage::refundLookUp:
        (void)finalRefundQuery(flow);
        break;
    // The outcome is already known, so a cancel does the same as Close. The copy keeps the
    // function alive while it runs.
    case Flow::Stage::failureShown:
        if (const std::function<void()> fail = flow->failAction)
            fail();
        break;
    // A final query is under way or the result is out; a second cancel must not start another.
    case Flow::Stage::finishing:
    case Flow::Stage::done:
        break;
    }
}

void SupayProvider::cancelPressed()
{
    const std::shared_ptr<Flow> flow = m_flow;
    // Closed before the flow is looked at, so the dialog goes away even when the flow has already
    // ended.
    closeDisplayUI();
    if (!flow || flow->done)
        return;
    // The poll stops so that the final query started below settles the flow, not a later tick.
    if (flow->stage == Flow::Stage::lookingUp || flow->stage == Flow::Stage::polling)
        m_poll.stop();
    if (flow->stage == Flow::Stage::refundLookUp)
        m_refundPoll.stop();
    endAsCancelled(flow);
}

// Returns true to the first caller only, and both deliver overloads hand out a result only then.
// This is what lets a late poll answer, a cancel and a final query compete without delivering
// twice. m_flow keeps pointing at the ended flow; takeOver and cancelPressed therefore check done.
bool SupayProvider::endFlow(const std::shared_ptr<Flow> &flow)
{
    if (flow->done)
        return false;
    flow->done = true;
    flow->stage = Flow::Stage::done;
    // The dialog and the polls are the current flow's only.
    if (m_flow == flow) {
        m_poll.stop();
        m_refundPoll.stop();
        closeDisplayUI();
    }
    return true;
}

void SupayProvider::deliver(const std::shared_ptr<Flow> &flow, const PurchaseResponse &response)
{
    if (endFlow(flow))
        flow->purchaseResult.deliver(response);
}

void SupayProvider::deliver(const std::shared_ptr<Flow> &flow, const RefundResponse &response)
{
    if (endFlow(flow))
        flow->refundResult.deliver(response);
}

void SupayProvider::deliverFailed(const std::shared_ptr<Flow> &flow, const QString &refNo,
                                  const QString &code, const QString &text)
{
    PurchaseResponse failed = failedPurchase(flow->purchaseRequest, code, text);
    failed.refNo = refNo;
    deliver(flow, failed);
}

// The purchase.

QCoro::Task<PurchaseResponse> SupayProvider::purchaseAsync(PurchaseRequest request, bool fresh,
                                                           QPointer<QWidget> context,
                                                           DisplayCallback display)
{
    Q_UNUSED(display);
    const std::weak_ptr<bool> alive = m_alive;
    auto flow = std::make_shared<Flow>();
    flow->purchase = true;
    flow->purchaseRequest = request;
    flow->context = context;
    // The copy shares its outcome with the flow's member: what deliver puts in there is what the
    // waits below return.
    OneShotResult<PurchaseResponse> result = flow->purchaseResult;

    std::optional<Transaction> earlier;
    // The earlier attempt may have been paid, and nothing says it was not.
    bool earlierUnknown = false;
    // A request that is not fresh may repeat a reference already sent, so the gateway is asked
    // about it before anything is charged.
    if (!fresh) {
        const GatewayAnswer<Transaction> found = co_await m_client.detail(request.txnRef);
        if (alive.expired())
            throw PosError(QStringLiteral("The Supay provider was closed"));
        if (!found.answer)
            LogHelper::instance().error(QStringLiteral("Fetch transaction failed"), found.error);
        else if (ours(flow, *found.answer))
            earlier = found.answer;
        // True unless our payment was found or the gateway refused the query. A lost reply counts
        // as unknown, and so does an answer about another payment that ours dropped.
        earlierUnknown = !earlier && !found.refused;
    }
    // A payment already made is reported before validation and takeOver: no dialog opens and a
    // running operation is not disturbed.
    if (earlier && earlier->getTransStatus() == PayStatus::success)
        co_return purchaseResultOf(request, *earlier);

    // Comes before takeOver, so a request that throws here does not end the operation in progress.
    validatePurchaseRequest(request);
    takeOver(flow);
    if (earlier && earlier->getTransStatus() == PayStatus::paying) {
        // The earlier attempt still waits for the customer: it is followed,
        // not paid a second time.
        LogHelper::instance().info(QStringLiteral("Supay resumes the earlier payment of ") +
                                   request.txnRef);
        // From here on the gateway's id is known, and ours accepts only answers that carry it.
        flow->trxid = earlier->order.trxid;
        flow->refNo = earlier->order.trxid;
        showDisplayUI(context);
        startPolling(flow);
        co_return co_await result.result();
    }
    if (earlierUnknown) {
        // Scanning again would ask the customer to pay twice: the earlier
        // attempt is asked after until the gateway tells its outcome.
        LogHelper::instance().info(QStringLiteral("Supay looks up the earlier attempt of ") +
                                   request.txnRef);
        // Set while only an earlier attempt is being looked up. If that attempt failed or is
        // unknown to the gateway, lookUpStart moves on to a scan instead of showing a failure.
        flow->resuming = true;
        showDisplayUI(context);
        lookUpStart(flow);
        co_return co_await result.result();
    }
    if (!askForScan(flow))
        throw PosError(QStringLiteral("The Supay scan dialog could not open"));
    co_return co_await result.result();
}

bool SupayProvider::askForScan(const std::shared_ptr<Flow> &flow)
{
    flow->stage = Flow::Stage::scanning;
    // What follows is a payment of this flow's own: should its start fail, the failure is shown
    // and no further scan is asked for.
    flow->resuming = false;
    // Replacing the member destroys an earlier scan dialog, which closes without running its
    // callbacks. The callbacks hold the flow, so it lives as long as the dialog may report to it.
    m_scan = std::make_unique<SupayScanDialog>(
        [this, flow](const QString &code) { scanned(flow, code); },
        [this, flow] {
            // Nothing was sent.
            if (!flow->done)
                deliverFailed(flow, QString(), QString(), cancelledText);
        });
    return m_scan->open(flow->context);
}

// The earlier attempt failed or never reached the gateway: a new payment.
void SupayProvider::payAnew(const std::shared_ptr<Flow> &flow)
{
    m_poll.stop();
    closeDisplayUI();
    // This flow has sent no payment yet, so a scan dialog that does not open ends it like a
    // cancel.
    if (!askForScan(flow))
        deliverFailed(flow, QString(), QString(), cancelledText);
}

void SupayProvider::scanned(std::shared_ptr<Flow> flow, QString code)
{
    // A code scanned for a flow that was ended or superseded must not start a payment.
    if (flow->done || m_flow != flow)
        return;
    flow->stage = Flow::Stage::starting;
    showDisplayUI(flow->context);
    (void)startPayment(flow, code);
}

QCoro::Task<> SupayProvider::startPayment(std::shared_ptr<Flow> flow, QString code)
{
    const std::weak_ptr<bool> alive = m_alive;
    const PurchaseRequest request = flow->purchaseRequest;
    const GatewayAnswer<QrPurchaseResponse> sent = co_await m_client.instantPay(
        m_supay.mchId, code, request.txnRef, request.getTransAmount(false, true));
    if (alive.expired() || flow->done)
        co_return;
    if (sent.answer && sent.answer->success) {
        flow->refNo = sent.answer->partnerTransId;
        // Without an id from the gateway the payment is followed by our reference: a
        // partnerTransId of P7 is polled as P7, an empty one as the txnRef.
        flow->trxid = flow->refNo.isEmpty() ? request.txnRef : flow->refNo;
        // Cancel was pressed while the start was out, yet the payment now exists at the gateway.
        // It is asked after once, not dropped, because the customer may already have paid.
        if (flow->cancelled)
            co_await finalQuery(flow);
        else
            startPolling(flow);
        co_return;
    }
    // No readable answer splits in two. If the request went out, the payment may exist and is
    // looked up; if it did not, the failure is shown at once. An answer without success skips this
    // and shows the gateway's own code and message.
    if (!sent.answer) {
        LogHelper::instance().error(startFailedText, sent.error);
        if (sent.sent) {
            lookUpStart(flow);
            co_return;
        }
    }
    showStartFailure(flow, sent.answer.value_or(supay_provider::startFailure()));
}

void SupayProvider::lookUpStart(const std::shared_ptr<Flow> &flow)
{
    // The gateway may have taken the payment: asked by our own reference.
    flow->trxid = flow->purchaseRequest.txnRef;
    // An empty refNo marks a payment the gateway has not acknowledged; finalQuery relies on that
    // to tell a refused query from an unconfirmed payment.
    flow->refNo.clear();
    flow->unknownToGateway = false;
    // After a cancel there is no dialog to keep up, so a single question replaces the repeated
    // look-up.
    if (flow->cancelled) {
        (void)finalQuery(flow);
        return;
    }
    flow->stage = Flow::Stage::lookingUp;
    PollLoop<GatewayAnswer<Transaction>>::Options options;
    options.intervalMs = pollIntervalMs;
    options.maxTicks = lookUpQueries;
    // The next question waits for the answer to the one before, and with a first delay of 0 the
    // first goes out at once.
    options.pace = PollLoop<GatewayAnswer<Transaction>>::Pace::afterEachAnswer;
    options.firstDelayMs = 0;
    m_poll.start(
        options, [this, flow](PollTick) { return m_client.detail(flow->trxid); },
        [this, flow](GatewayAnswer<Transaction> answer, PollTick tick) {
            if (flow->done)
                return;
            // Our payment was found. Still paying moves on to normal polling, paid delivers the
            // result, and failed leads to a new scan for an earlier attempt or to a shown failure
            // for this one.
            if (answer.answer && ours(flow, *answer.answer)) {
                const QString status = answer.answer->getTransStatus();
                if (status == PayStatus::paying) {
                    // The reference is exchanged for the gateway's id before polling starts, since
                    // the tick callback reads flow->trxid anew each time.
                    flow->trxid = answer.answer->order.trxid;
                    flow->refNo = flow->trxid;
                    startPolling(flow);
                } else if (status == PayStatus::success) {
                    deliver(flow, purchaseResultOf(flow->purchaseRequest, *answer.answer));
                } else if (flow->resuming) {
                    payAnew(flow);
                } else {
                    // The flow is not ended until Close is pressed, so endFlow does not stop the
                    // loop yet and it has to be done here.
                    m_poll.stop();
                    flow->refNo = answer.answer->order.trxid;
                    showStartFailure(flow, supay_provider::startFailure());
                }
                return;
            }
            // The gateway does not know the earlier attempt, so scanning again cannot charge the
            // customer twice.
            if (answer.refused && flow->resuming) {
                payAnew(flow);
                return;
            }
            // One refusal is remembered across the look-up. Refused first and lost on the last
            // tick still ends as a start failure, whereas losing all replies ends unconfirmed. For
            // this flow's own start a refusal does not end the look-up early; the remaining ticks
            // keep asking.
            flow->unknownToGateway = flow->unknownToGateway || answer.refused;
            if (!tick.last)
                return;
            // Only the gateway's word that it has no such payment makes it
            // a failure; a look-up that never got one leaves it unknown.
            if (flow->unknownToGateway)
                showStartFailure(flow, supay_provider::startFailure());
            else
                showStartFailure(flow, supay_provider::failedStart(unconfirmedCode, unconfirmedText));
        });
}

void SupayProvider::startPolling(const std::shared_ptr<Flow> &flow)
{
    // showTimeout acts only in this stage, so the stage is set before the loop starts.
    flow->stage = Flow::Stage::polling;
    PollLoop<GatewayAnswer<Transaction>>::Options options;
    options.intervalMs = pollIntervalMs;
    options.maxTicks = pollTicks;
    options.pace = PollLoop<GatewayAnswer<Transaction>>::Pace::everyInterval;
    m_poll.start(
        options,
        [this, flow](PollTick tick) {
            // The last tick shows the time-out; its own answer still counts.
            if (tick.last)
                showTimeout(flow);
            return m_client.detail(flow->trxid);
        },
        [this, flow](GatewayAnswer<Transaction> answer, PollTick tick) {
            pollAnswered(flow, answer, tick);
        });
}

void SupayProvider::pollAnswered(const std::shared_ptr<Flow> &flow,
                                 const GatewayAnswer<Transaction> &answer, PollTick tick)
{
    if (flow->done)
        return;
    // A lost reply, another payment's detail or a status of "paying" just leaves the loop running.
    // Any other status for our payment ends the flow, as a success or as a failure.
    if (!answer.answer)
        LogHelper::instance().error(QStringLiteral("Fetch transaction failed"), answer.error);
    else if (ours(flow, *answer.answer) &&
             answer.answer->txStatusEn != QLatin1String("paying")) {
        deliver(flow, purchaseResultOf(flow->purchaseRequest, *answer.answer));
        return;
    }
    if (tick.last && flow->stage == Flow::Stage::polling)
        showTimeout(flow);
}

void SupayProvider::showTimeout(const std::shared_ptr<Flow> &flow)
{
    // Called from the last tick and again from its answer; the stage check lets only the first
    // call through.
    if (flow->done || flow->stage != Flow::Stage::polling)
        return;
    flow->stage = Flow::Stage::timedOut;
    // The customer may confirm still: Close asks once more, and what is
    // still paying then ends unconfirmed.
    flow->failAction = [this, flow] {
        // A second Close while the final query is out must not send another.
        if (flow->done || flow->stage == Flow::Stage::finishing)
            return;
        // After a takeover the poll may already serve another flow, so only the current flow may
        // stop it.
        if (m_flow == flow)
            m_poll.stop();
        (void)finalQuery(flow);
    };
    if (m_flow == flow && m_dialog && m_dialog->isOpen())
        updateDisplayUI(timeoutText, false, true, {}, flow->failAction);
}

void SupayProvider::showStartFailure(const std::shared_ptr<Flow> &flow,
                                     const QrPurchaseResponse &answer)
{
    if (flow->done)
        return;
    const PurchaseRequest request = flow->purchaseRequest;
    // An id in the answer itself goes first; otherwise the one learned earlier, such as in the
    // look-up, is kept for the failed result.
    const QString refNo = answer.partnerTransId.isEmpty() ? flow->refNo : answer.partnerTransId;
    const QString code = answer.errorCode;
    const QString text = answer.message;
    // The values are copied because answer is a reference that need not outlive this call, while
    // Close may come much later.
    flow->failAction = [this, flow, refNo, code, text] { deliverFailed(flow, refNo, code, text); };
    // Without an open dialog of this flow nobody could press Close and the caller would wait for
    // ever, so the failure is delivered directly.
    if (flow->cancelled || m_flow != flow || !m_dialog || !m_dialog->isOpen()) {
        flow->failAction();
        return;
    }
    flow->stage = Flow::Stage::failureShown;
    updateDisplayUI(answer.message, false, true, {}, flow->failAction);
}

QCoro::Task<> SupayProvider::finalQuery(std::shared_ptr<Flow> flow)
{
    const std::weak_ptr<bool> alive = m_alive;
    // Set before the wait: a further cancel or Close in this stage does nothing.
    flow->stage = Flow::Stage::finishing;
    const GatewayAnswer<Transaction> last = co_await m_client.detail(flow->trxid);
    if (alive.expired() || flow->done)
        co_return;
    // Only the gateway's final word ends the payment; still paying may yet
    // be paid on the phone, so it stays open to be looked up before any new
    // charge.
    if (last.answer && ours(flow, *last.answer) &&
        last.answer->getTransStatus() != PayStatus::paying) {
        deliver(flow, purchaseResultOf(flow->purchaseRequest, *last.answer));
        co_return;
    }
    if (!last.answer)
        LogHelper::instance().error(QStringLiteral("Fetch transaction failed"), last.error);
    // The gateway knows no payment that it never acknowledged: nothing to pay.
    if (!last.answer && last.refused && flow->refNo.isEmpty()) {
        // A failure without code and text, unlike the unconfirmed one below: the gateway holds no
        // such payment.
        deliverFailed(flow, flow->refNo, QString(), QString());
        co_return;
    }
    // Left over are a lost reply, a payment still paying, an answer about another payment, and a
    // refusal for a payment the gateway had acknowledged before. None of them proves that no money
    // moved.
    deliverFailed(flow, flow->refNo, unconfirmedCode, unconfirmedText);
}

// The refund.

RefundResponse SupayProvider::refundResultOf(const RefundRequest &request, bool success,
                                             const QString &code, const QString &text)
{
    RefundResponse result;
    result.success = success;
    // The status is success or failed, not paying; an unclear refund is marked by its unconfirmed
    // code instead.
    result.status = success ? PayStatus::success : PayStatus::failed;
    result.amount = request.amount;
    result.surcharge = 0;
    result.tip = 0;
    result.responseCode = code;
    result.responseText = text;
    result.txnRef = request.txnRef;
    // refNo names the purchase being refunded, while txnRef is the refund's own reference.
    result.refNo = request.originalTxnId;
    return result;
}

QCoro::Task<RefundResponse> SupayProvider::refundAsync(RefundRequest request, bool fresh,
                                                       QPointer<QWidget> context)
{
    const std::weak_ptr<bool> alive = m_alive;
    auto flow = std::make_shared<Flow>();
    flow->purchase = false;
    flow->refundRequest = request;
    flow->context = context;
    OneShotResult<RefundResponse> result = flow->refundResult;
    if (!fresh) {
        // Only a confirmed success under this very reference ends the call here, and it does so
        // without taking over the current flow. Other outcomes go on to the refund request below.
        const GatewayAnswer<QrRefundResponse> found = co_await m_client.queryRefund(request.txnRef);
        if (alive.expired())
            throw PosError(QStringLiteral("The Supay provider was closed"));
        if (!found.answer)
            LogHelper::instance().error(QStringLiteral("Fetch transaction failed"), found.error);
        else if (found.answer->success &&
                 found.answer->getTransStatus() == PayStatus::success &&
                 found.answer->thirdPartyRefundId == request.txnRef)
            co_return refundResultOf(request, true, found.answer->errorCode, found.answer->message);
    }
    validateRefundRequest(request);
    takeOver(flow);
    showDisplayUI(context);
    (void)runRefund(flow);
    co_return co_await result.result();
}

QCoro::Task<> SupayProvider::runRefund(std::shared_ptr<Flow> flow)
{
    const std::weak_ptr<bool> alive = m_alive;
    const RefundRequest request = flow->refundRequest;
    // In this stage a cancel only sets the flag; the answer awaited below decides how the refund
    // ends.
    flow->stage = Flow::Stage::refunding;
    const GatewayAnswer<TxnRefundResponse> sent =
        co_await m_client.refund(request.originalTxnId, request.txnRef, request.amount);
    if (alive.expired() || flow->done)
        co_return;
    // An answer is final either way. Success is delivered even after a cancel, because the money
    // has then been returned; otherwise the gateway's own message is shown.
    if (sent.answer) {
        const RefundResponse result = refundResultOf(request, sent.answer->success,
                                                     sent.answer->errorCode, sent.answer->message);
        if (result.success)
            deliver(flow, result);
        else
            showRefundFailure(flow, result, sent.answer->message);
        co_return;
    }
    LogHelper::instance().error(refundFailedText, sent.error);
    // The request went out without a readable answer, so the refund may have been made and is
    // looked up instead of being reported as failed.
    if (sent.sent) {
        lookUpRefund(flow);
        co_return;
    }
    showRefundFailure(flow, refundResultOf(request, false, failedCode, refundFailedText),
                      refundFailedText);
}

void SupayProvider::lookUpRefund(const std::shared_ptr<Flow> &flow)
{
    // Cancel was pressed while the refund request was out: one last question settles it without a
    // dialog.
    if (flow->cancelled) {
        (void)finalRefundQuery(flow);
        return;
    }
    flow->stage = Flow::Stage::refundLookUp;
    PollLoop<GatewayAnswer<QrRefundResponse>>::Options options;
    options.intervalMs = pollIntervalMs;
    options.maxTicks = pollTicks;
    options.pace = PollLoop<GatewayAnswer<QrRefundResponse>>::Pace::everyInterval;
    options.firstDelayMs = 0;
    // Asked by the refund's own txnRef, which the request carried as thirdPartyRefundId.
    m_refundPoll.start(
        options, [this, flow](PollTick) { return m_client.queryRefund(flow->txnRef()); },
        [this, flow](GatewayAnswer<QrRefundResponse> answer, PollTick tick) {
            refundAnswered(flow, answer, tick);
        });
}

void SupayProvider::refundAnswered(const std::shared_ptr<Flow> &flow,
                                   const GatewayAnswer<QrRefundResponse> &answer, PollTick tick)
{
    if (flow->done)
        return;
    const RefundRequest request = flow->refundRequest;
    // An answer about another refund is passed over and the loop goes on; only the last tick then
    // ends the look-up as unconfirmed.
    if (answer.answer && answer.answer->thirdPartyRefundId == request.txnRef) {
        const QString status = answer.answer->getTransStatus();
        // Both signs are needed. "REFUND" with a true success is delivered, "REFUNDING" keeps the
        // loop running, and any other combination falls to the check below and is shown as failed.
        if (status == PayStatus::success && answer.answer->success) {
            deliver(flow, refundResultOf(request, true, answer.answer->errorCode,
                                         answer.answer->message));
            return;
        }
        if (status != PayStatus::paying) {
            // Close may come much later, and until then the loop would go on asking.
            m_refundPoll.stop();
            showRefundFailure(flow, refundResultOf(request, false, failedCode, refundFailedText),
                              refundFailedText);
            return;
        }
    } else if (!answer.answer) {
        LogHelper::instance().error(QStringLiteral("Fetch transaction failed"), answer.error);
    }
    // The refund may have gone through: looked up before any other.
    if (tick.last)
        showRefundFailure(flow,
                          refundResultOf(request, false, unconfirmedCode, refundUnconfirmedText),
                          refundUnconfirmedText);
}

void SupayProvider::showRefundFailure(const std::shared_ptr<Flow> &flow,
                                      const RefundResponse &result, const QString &message)
{
    if (flow->done)
        return;
    // The result is captured by value, since callers pass temporaries that are gone when Close is
    // pressed.
    flow->failAction = [this, flow, result] { deliver(flow, result); };
    // As for a purchase: with no open dialog of its own the flow delivers at once, so that
    // refundAsync does not stay waiting.
    if (flow->cancelled || m_flow != flow || !m_dialog || !m_dialog->isOpen()) {
        flow->failAction();
        return;
    }
    flow->stage = Flow::Stage::failureShown;
    updateDisplayUI(message, false, true, {}, flow->failAction);
}

QCoro::Task<> SupayProvider::finalRefundQuery(std::shared_ptr<Flow> flow)
{
    const std::weak_ptr<bool> alive = m_alive;
    // Keeps a further cancel or a takeover from starting a second final query.
    flow->stage = Flow::Stage::finishing;
    const RefundRequest request = flow->refundRequest;
    const GatewayAnswer<QrRefundResponse> last = co_await m_client.queryRefund(request.txnRef);
    if (alive.expired() || flow->done)
        co_return;
    // The refund's reference is compared here, and the checks below read last.answer only when
    // this holds or has just been tested.
    const bool ours = last.answer && last.answer->thirdPartyRefundId == request.txnRef;
    if (ours && last.answer->success && last.answer->getTransStatus() == PayStatus::success) {
        deliver(flow, refundResultOf(request, true, last.answer->errorCode, last.answer->message));
        co_return;
    }
    // Only the gateway's word that the refund failed ends it as failed.
    if (ours && last.answer->getTransStatus() != PayStatus::paying) {
        deliver(flow, refundResultOf(request, false, failedCode, refundFailedText));
        co_return;
    }
    // A lost reply, an answer about another refund and one still in progress all end here. The
    // distinct code tells the caller that the refund may have been made.
    deliver(flow, refundResultOf(request, false, unconfirmedCode, refundUnconfirmedText));
}

} // namespace payment::supay
