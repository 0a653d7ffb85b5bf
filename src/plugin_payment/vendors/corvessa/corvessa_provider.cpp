/*
 * Runs card purchases and refunds through a cloud service and pairs the till with its terminal. A
 * payment is created with one request, whose answer names an address that is then polled until the
 * outcome is completed, the polls run out or the operator cancels. The waiting caller gets its
 * result through a one-shot held by the operation, and the done flag lets just the first outcome
 * through. One operation runs at a time, because the status dialog, the poll loop and the request
 * settings are shared. Code that resumes after a wait first checks that the provider still exists.
 */
#include "vendors/corvessa/corvessa_provider.h"

#include "plugin_payment.h"
#include "utils/local_storage.h"
#include "utils/logger.h"
#include "utils/time_uuid.h"
#include "vendors/corvessa/corvessa_pairing_dialog.h"

#include <QCoreApplication>
#include <QUrl>

namespace payment::corvessa {

// State of one purchase or refund across its tries. The callbacks of the dialog and the poll loop
// share ownership, so it stays valid after m_op has moved on to a newer operation.
struct CorvessaProvider::Operation {
    bool purchase = true;
    PurchaseRequest purchaseRequest;
    RefundRequest refundRequest;
    QPointer<QWidget> context;
    OneShotResult<PurchaseResponse> purchaseResult{QStringLiteral("Corvessa purchase")};
    OneShotResult<RefundResponse> refundResult{QStringLiteral("Corvessa refund")};
    bool done = false;
    // Bumped by each send, so that a create answer of an earlier try is dropped.
    int generation = 0;
    // The create is on its way, or came back without a polling address:
    // either way the cloud may have taken it.
    bool sentUnanswered = false;
    // Empty until a create answer brings an address that may be followed. cancelPressed() reads it
    // to decide whether there is still something to ask.
    QString pollingUrl;
};

namespace {
namespace corvessa_provider {

// Turns a text of cents into a whole amount: "1250" gives 12.5. An absent or unreadable text gives
// 0, so it cannot be told from a real zero here.
double centsText(const std::optional<QString> &text)
{
    if (!text)
        return 0;
    bool ok = false;
    const double cents = text->toDouble(&ok);
    return ok ? cents / 100 : 0;
}

// Fills the fields that purchase and refund results share. The amount and reference come from the
// request, not from the answer; absent texts become empty strings.
template<typename Result, typename Request>
Result resultOf(const Request &request, const PollingResponse &answer)
{
    const PollingResponseData &data = answer.data;
    // A completed answer without a result text compares as empty and so counts as not accepted.
    const bool accepted = data.transactionResult.value_or(QString()) == QLatin1String("OK-ACCEPTED");
    Result result;
    result.amount = request.amount;
    result.tip = centsText(data.amountTip);
    result.surcharge = centsText(data.amountSurcharge);
    result.txnRef = request.txnRef;
    // The service gives one receipt text; both copies are made from it and differ in the last line
    // alone.
    if (data.receipt) {
        result.merchantReceipt = *data.receipt + QStringLiteral("\n******MERCHANT COPY******");
        result.customerReceipt = *data.receipt + QStringLiteral("\n******CUSTOMER COPY******");
    }
    result.refNo = data.acquirerRef.value_or(QString());
    result.cardType = data.cardType.value_or(QString());
    result.cardNo = data.cardPan.value_or(QString());
    result.success = accepted;
    result.status = accepted ? PayStatus::success : PayStatus::failed;
    result.responseCode = data.result.value_or(QString());
    result.responseText = data.resultText.value_or(QString());
    result.payload = answer.toJson();
    return result;
}

// Reads an optional text setting: a value that is not an object, an absent key and a value that is
// not a string all give an empty string.
QString givenText(const Json &given, const char *key)
{
    const auto it = given.is_object() ? given.find(key) : given.end();
    return it != given.end() && it->is_string() ? it->get<QString>() : QString();
}

} // namespace corvessa_provider
} // namespace

using namespace corvessa_provider;

CorvessaProvider::CorvessaProvider()
    : BaseProvider(Vendor::corvessa)
{
    m_endpoints = CorvessaEndpoints::fromDeployment(PluginPayment::instance().deployment());
    (void)loadStoredSettings();
}

// Waiting coroutines hold m_alive weakly, so it expires with the provider and they return before
// they touch a member.
CorvessaProvider::~CorvessaProvider()
{
    *m_alive = false;
}

QCoro::Task<> CorvessaProvider::loaded()
{
    OneShotResult<bool> loaded = m_loaded;
    co_await loaded.result();
}

// Started by the constructor without being awaited; loaded() is how a caller waits for its end.
// The one-shot is copied before the first wait, so delivering does not depend on the member.
QCoro::Task<> CorvessaProvider::loadStoredSettings()
{
    const std::weak_ptr<bool> alive = m_alive;
    OneShotResult<bool> loaded = m_loaded;
    if (!LocalStorage::instance().isInitialised()) {
        loaded.deliver(false);
        co_return;
    }
    try {
        const std::optional<Json> stored =
            co_await LocalStorage::instance().getJSON(Settings::storageKey);
        // With nothing stored, or something other than an object, the provider stays without
        // settings.
        if (!alive.expired() && stored && stored->is_object())
            apply(Settings::fromJson(*stored));
    } catch (const std::exception &error) {
        LogHelper::instance().error(QStringLiteral("Corvessa settings not loaded"),
                                    exceptionText(error));
    }
    // Also reached after a failed read, so true means that the attempt is over, not that settings
    // were found.
    if (!alive.expired())
        loaded.deliver(true);
}

// Keeps the typed settings, their JSON form and the request object in step; changing one of them
// alone would let calls go out with other settings than those reported.
void CorvessaProvider::apply(const Settings &settings)
{
    m_corvessa = settings;
    m_settings = settings.toJson();
    m_request.configure(settings);
}

QCoro::Task<> CorvessaProvider::init(Json settings, QPointer<QWidget> context)
{
    Q_UNUSED(context);
    apply(Settings::fromJson(settings));
    co_return;
}

// Turns a failed logon into false and a log entry, so the caller has no exception to handle for
// it.
QCoro::Task<bool> CorvessaProvider::connect()
{
    try {
        co_await CommonApi::logon(m_request);
        co_return true;
    } catch (const std::exception &error) {
        LogHelper::instance().error(QStringLiteral("Corvessa logon failed"), exceptionText(error));
    }
    co_return false;
}

// An operation stays in m_op after its end, so the done flag decides, not the pointer.
bool CorvessaProvider::busy() const
{
    return m_op && !m_op->done;
}

QString CorvessaProvider::getTransactionResultDesc(const QString &transactionResult)
{
    static const QHash<QString, QString> texts{
        {"OK-ACCEPTED", "Accept"},
        {"OK-DECLINED", "The transaction was declined."},
        {"OK-UNAVAILABLE", "The transaction could not be processed at this time."},
        {"OK-DELAYED", "The transaction is taking longer than expected to be completed"},
        {"CANCELLED", "The transaction was cancelled by the operator or customer, or by the "
                      "Payment Acceptance Device."},
        {"FAILED-INTERFACE",
         "The transaction failed because of a communications or interface error."},
    };
    // An unknown code, or the empty one used for an absent result, gets the general failure text.
    return texts.value(transactionResult, QStringLiteral("The transaction failed."));
}

void CorvessaProvider::showDisplayUI(QPointer<QWidget> context)
{
    showDisplayUI(context, false, false);
}

// Replaces the current dialog with a new one. The new dialog has no cancel action yet: a payment
// must set its own right after this call, or Cancel would not reach the operation.
void CorvessaProvider::showDisplayUI(QPointer<QWidget> context, bool isPairing, bool isTxn)
{
    if (m_dialog)
        m_dialog->closeDisplayUI();
    m_dialog = std::make_unique<StatusDialog>();
    m_dialog->setCancelOffered(true);
    if (isPairing) {
        StatusDialog *dialog = m_dialog.get();
        // The button just closes the waiting dialog. showPairingResult() then finds it closed and
        // shows nothing more.
        m_dialog->addVendorButton(confirmPairedText, [dialog] { dialog->closeDisplayUI(); });
    }
    m_dialog->open(context, isTxn ? txnText : processingText, true);
}

// Throws when another operation is running. Otherwise it starts send() without awaiting it and
// waits on the one-shot, because the result may come from a poll, a button or a later retry rather
// than from the first send.
QCoro::Task<PurchaseResponse> CorvessaProvider::purchaseAsync(PurchaseRequest request, bool fresh,
                                                              QPointer<QWidget> context,
                                                              DisplayCallback display)
{
    Q_UNUSED(fresh);
    Q_UNUSED(display);
    if (busy())
        throw PosError(busyText);
    auto op = std::make_shared<Operation>();
    op->purchase = true;
    op->purchaseRequest = request;
    op->context = context;
    m_op = op;
    (void)send(op);
    OneShotResult<PurchaseResponse> result = op->purchaseResult;
    co_return co_await result.result();
}

// Takes the same path as a purchase; the purchase flag picks the create call and the one-shot that
// is answered.
QCoro::Task<RefundResponse> CorvessaProvider::refundAsync(RefundRequest request, bool fresh,
                                                          QPointer<QWidget> context)
{
    Q_UNUSED(fresh);
    if (busy())
        throw PosError(busyText);
    auto op = std::make_shared<Operation>();
    op->purchase = false;
    op->refundRequest = request;
    op->context = context;
    m_op = op;
    (void)send(op);
    OneShotResult<RefundResponse> result = op->refundResult;
    co_return co_await result.result();
}

// Makes one try at creating the payment and goes on to polling when the answer allows it.
// retryAnew() calls it again for the same operation.
QCoro::Task<> CorvessaProvider::send(std::shared_ptr<Operation> op)
{
    const std::weak_ptr<bool> alive = m_alive;
    // Example: a retry raises the counter from 1 to 2, so an answer to the first try still carries
    // 1 and is dropped after the wait.
    const int generation = ++op->generation;
    // The poll callback reads the operation's address at each tick, so the loop has to stop before
    // the address is cleared.
    m_poll.stop();
    op->pollingUrl.clear();
    op->sentUnanswered = true;
    showDisplayUI(op->context, false, true);
    m_dialog->setCancelAction([this, op] { cancelPressed(op); });

    std::optional<TransactionResponse> answer;
    QString failure;
    // Whether the cloud may have acted on a create that failed.
    bool outcomeUnknown = false;
    try {
        if (op->purchase)
            answer = co_await TransactionApi::purchase(m_request, op->purchaseRequest.amount,
                                                       op->purchaseRequest.cashOut);
        else
            answer = co_await TransactionApi::refund(m_request, op->refundRequest.amount);
    } catch (const CorvessaCallError &error) {
        failure = error.bodyError().value_or(error.message());
        const std::optional<PaymentHttpReply> &reply = error.reply();
        // Sent without a usable reply, or with a success status that still raised an error, the
        // payment may exist. A reply with an error status such as 400 counts as a definite
        // failure.
        outcomeUnknown = error.requestSent() && (!reply || !reply->statusCode || reply->isSuccess());
    } catch (const std::exception &error) {
        // An answer came but could not be read.
        failure = exceptionText(error);
        outcomeUnknown = true;
    }
    // During the wait the provider may have ended, Cancel may have delivered a result, or a newer
    // try may have begun.
    if (alive.expired() || op->done || generation != op->generation)
        co_return;
    if (!answer) {
        op->sentUnanswered = false;
        const QString code = outcomeUnknown ? unconfirmedCode : QString();
        const QString text = outcomeUnknown ? unconfirmedText : failure;
        // No retry is offered, so an uncertain create cannot be repeated from this dialog. The
        // operator sees the actual failure, while the caller gets the unconfirmed code when the
        // outcome is open.
        showFinished(failure, {}, [this, op, code, text] { deliverFailed(op, code, text); });
        co_return;
    }
    QString url = answer->data.pollingUrl.value_or(QString());
    // A refused address is cleared and from here on treated like an absent one, so no request is
    // sent to it.
    if (!url.isEmpty() && !m_request.mayFollow(url)) {
        LogHelper::instance().error(QStringLiteral("Corvessa PollingUrl refused: ") + url);
        url.clear();
    }
    if (url.isEmpty()) {
        // Nothing to ask: the dialog keeps its Cancel, which ends the call.
        LogHelper::instance().error(QStringLiteral("Corvessa answer without a PollingUrl"));
        // With the dialog closed there is no Cancel left to end the call. While it is open,
        // sentUnanswered stays true, so a cancel reports the payment as unconfirmed instead of
        // cancelled.
        if (!m_dialog || !m_dialog->isOpen())
            deliverFailed(op, unconfirmedCode, unconfirmedText);
        co_return;
    }
    op->sentUnanswered = false;
    op->pollingUrl = url;
    startPolling(op, -1);
}

// Polls the operation's address until a completed answer or the last of maxPolls ticks. The
// callbacks hold the operation, so it lives as long as the loop needs it.
void CorvessaProvider::startPolling(const std::shared_ptr<Operation> &op, qint64 firstDelayMs)
{
    PollLoop<PollingResponse>::Options options;
    options.intervalMs = pollIntervalMs;
    options.maxTicks = maxPolls;
    options.pace = PollLoop<PollingResponse>::Pace::everyInterval;
    options.firstDelayMs = firstDelayMs;
    m_poll.start(
        options,
        [this, op](PollTick tick) {
            // The last tick's poll is still made; its answer may replace this.
            if (tick.last)
                showTimeout(op);
            return TransactionApi::polling(m_request, op->pollingUrl);
        },
        [this, op](PollingResponse answer, PollTick tick) { onPoll(op, answer, tick); },
        [this, op](std::exception_ptr, PollTick tick) {
            // An earlier failed poll is passed over, since the next tick asks again.
            if (tick.last)
                showTimeout(op);
        });
}

// Ends an accepted payment at once. A completed but unaccepted one is left to the operator, who
// can retry or let the result stand.
void CorvessaProvider::onPoll(const std::shared_ptr<Operation> &op, const PollingResponse &answer,
                              PollTick tick)
{
    if (op->done)
        return;
    if (answer.transactionStatus != PollingResponse::completed) {
        if (tick.last)
            showTimeout(op);
        return;
    }
    // Stopped before the outcome is shown, or a later tick could replace it with the timeout text.
    m_poll.stop();
    if (answer.data.transactionResult.value_or(QString()) == QLatin1String("OK-ACCEPTED")) {
        deliverCompleted(op, answer);
        return;
    }
    showOutcome(op, answer);
}

// Shows a final text with the ways to go on. An empty retry means that none is offered; fail is
// what ends the operation and answers its caller.
void CorvessaProvider::showFinished(const QString &text, std::function<void()> retry,
                                    std::function<void()> fail)
{
    // Without a dialog to close nobody could end the call: it ends now.
    if (!m_dialog || !m_dialog->isOpen()) {
        if (fail)
            fail();
        return;
    }
    // Retry runs after the button's own handling: it replaces this dialog.
    std::function<void()> deferred;
    if (retry) {
        const std::weak_ptr<bool> alive = m_alive;
        deferred = [alive, retry] {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [alive, retry] {
                    // The queued call runs later from the event loop, when the provider may no
                    // longer exist.
                    if (!alive.expired())
                        retry();
                },
                Qt::QueuedConnection);
        };
    }
    m_dialog->updateDisplayUI(text, false, true, deferred, std::move(fail));
}

// Can run twice for the last tick: before its poll, and again if that poll fails or is still not
// completed.
void CorvessaProvider::showTimeout(const std::shared_ptr<Operation> &op)
{
    if (op->done)
        return;
    // Giving up reports the unconfirmed code, not a plain failure, because the payment may still
    // have gone through.
    showFinished(
        timeoutText, [this, op] { retryAfterTimeout(op); },
        [this, op] { deliverFailed(op, unconfirmedCode, timeoutText); });
}

void CorvessaProvider::showOutcome(const std::shared_ptr<Operation> &op,
                                   const PollingResponse &answer)
{
    const QString text = answer.data.resultText.value_or(
        getTransactionResultDesc(answer.data.transactionResult.value_or(QString())));
    // Retry creates a new payment. Letting the outcome stand passes the answer itself on, so the
    // caller gets its result code, text and receipt.
    showFinished(
        text, [this, op] { retryAnew(op); }, [this, op, answer] { deliverCompleted(op, answer); });
}

void CorvessaProvider::retryAfterTimeout(const std::shared_ptr<Operation> &op)
{
    if (op->done)
        return;
    // The outcome is unknown: the old address first, and its approval is taken.
    showDisplayUI(op->context, false, true);
    m_dialog->setCancelAction([this, op] { cancelPressed(op); });
    // No new create is sent, so a payment approved in the meantime is found and not made a second
    // time.
    startPolling(op, 0);
}

// Used after a completed, unaccepted outcome, where the old address has nothing more to tell and a
// new create is needed.
void CorvessaProvider::retryAnew(const std::shared_ptr<Operation> &op)
{
    if (!op->done)
        (void)send(op);
}

// Stops the polling and closes the dialog at once, then settles what the caller is told. That
// depends on how far the operation got.
void CorvessaProvider::cancelPressed(const std::shared_ptr<Operation> &op)
{
    m_poll.stop();
    if (m_dialog)
        m_dialog->closeDisplayUI();
    if (op->done)
        return;
    // The cloud knows this payment, so it is asked once more before the caller gets an answer.
    if (!op->pollingUrl.isEmpty()) {
        (void)finalPoll(op);
        return;
    }
    // Plain "cancelled" is reported just when no create is left unanswered.
    if (op->sentUnanswered)
        deliverFailed(op, unconfirmedCode, unconfirmedText);
    else
        deliverFailed(op, QString(), cancelledText);
}

// Makes the single poll after a cancel. The payment may have completed just before the button was
// pressed, and an approval must then reach the caller.
QCoro::Task<> CorvessaProvider::finalPoll(std::shared_ptr<Operation> op)
{
    const std::weak_ptr<bool> alive = m_alive;
    const int generation = op->generation;
    std::optional<PollingResponse> answer;
    try {
        answer = co_await TransactionApi::polling(m_request, op->pollingUrl);
    } catch (const std::exception &error) {
        LogHelper::instance().error(QStringLiteral("Corvessa last poll failed"),
                                    exceptionText(error));
    }
    if (alive.expired() || op->done || generation != op->generation)
        co_return;
    // A failed poll leaves the answer empty and ends as unconfirmed, like a payment still in
    // progress.
    if (answer && answer->transactionStatus == PollingResponse::completed)
        deliverCompleted(op, *answer);
    else
        deliverFailed(op, unconfirmedCode, unconfirmedText);
}

void CorvessaProvider::deliverCompleted(const std::shared_ptr<Operation> &op,
                                        const PollingResponse &answer)
{
    if (op->done)
        return;
    // Set before the dialog closes and the result goes out, so that a callback coming back in
    // finds the operation ended.
    op->done = true;
    m_poll.stop();
    // The dialog belongs to the newest operation; a late outcome of an older one must not close
    // it.
    if (m_op == op && m_dialog)
        m_dialog->closeDisplayUI();
    if (op->purchase) {
        auto result = resultOf<PurchaseResponse>(op->purchaseRequest, answer);
        // The cash-out is taken from the request, as resultOf() fills only what both kinds of
        // result share.
        result.cashback = op->purchaseRequest.cashOut;
        // A tip or surcharge that cannot be makes the approval unconfirmed.
        op->purchaseResult.deliver(checkedApproval(op->purchaseRequest, std::move(result)));
    } else {
        op->refundResult.deliver(checkedApproval(
            op->refundRequest, resultOf<RefundResponse>(op->refundRequest, answer)));
    }
}

// Ends the operation without a completed answer. The code is empty for a known failure or a plain
// cancel, and unconfirmedCode when money may have moved.
void CorvessaProvider::deliverFailed(const std::shared_ptr<Operation> &op, const QString &code,
                                     const QString &text)
{
    if (op->done)
        return;
    op->done = true;
    m_poll.stop();
    if (m_op == op && m_dialog)
        m_dialog->closeDisplayUI();
    if (op->purchase) {
        op->purchaseResult.deliver(failedPurchase(op->purchaseRequest, code, text));
    } else {
        RefundResponse failed = failedRefund(op->refundRequest, code, text);
        failed.tip = 0;
        op->refundResult.deliver(failed);
    }
}

// Opens the settings form and returns without waiting for a pairing. The given settings are kept
// in a member because Pair may be pressed much later, and more than once.
QCoro::Task<> CorvessaProvider::config(QPointer<QWidget> context, ConfigureDone done, Json settings)
{
    Q_UNUSED(done);
    m_pairingGiven = settings;
    m_pairing = std::make_unique<CorvessaPairingDialog>(
        [this](const QString &code, bool testMode) {
            (void)runPairing(code, testMode, m_pairingGiven);
        },
        // A sale's polling is left alone: it still owes its caller a result.
        std::function<void()>());
    m_pairing->open(context);
    co_return;
}

QCoro::Task<> CorvessaProvider::runPairing(QString code, bool testMode, Json given)
{
    const std::weak_ptr<bool> alive = m_alive;
    // Going on would change the request settings under the running payment and replace its dialog.
    if (busy()) {
        LogHelper::instance().info(QStringLiteral("Corvessa pairing ignored: ") + busyText);
        co_return;
    }
    Settings settings;
    // Pairing again keeps the known id; a new one is made just when there is none.
    settings.id = m_corvessa ? m_corvessa->id : QString();
    if (settings.id.isEmpty())
        settings.id = generateTimeUuid();
    settings.posId = givenText(given, "posId");
    if (settings.posId.isEmpty())
        settings.posId = QStringLiteral("POS1");
    settings.businessName = givenText(given, "businessName");
    settings.baseUrl = m_endpoints.baseUrl(testMode);
    const Json stored = settings.toJson();
    // Saved and applied before the pairing call, which goes out through m_request and so needs the
    // new id and base address.
    if (LocalStorage::instance().isInitialised())
        co_await LocalStorage::instance().setJSON(Settings::storageKey, stored);
    if (alive.expired())
        co_return;
    apply(settings);
    showDisplayUI(m_pairing ? QPointer<QWidget>(m_pairing->content()) : QPointer<QWidget>(), true,
                  false);
    // Stands for a false return and for general errors; a message in the service's own reply takes
    // its place.
    QString failure = pairFailText;
    bool paired = false;
    try {
        paired = co_await CommonApi::pair(m_request, code);
    } catch (const CorvessaCallError &error) {
        failure = error.bodyError().value_or(pairFailText);
    } catch (const std::exception &error) {
        LogHelper::instance().error(QStringLiteral("Corvessa pairing failed"), exceptionText(error));
    }
    if (alive.expired())
        co_return;
    showPairingResult(paired ? pairedText : failure, paired);
}

void CorvessaProvider::showPairingResult(const QString &text, bool paired)
{
    // A dialog of its own, so that "Confirm Paired" goes with the waiting.
    const bool waiting = m_dialog && m_dialog->isOpen();
    // The operator has already closed the waiting dialog, so the result is not shown.
    if (!waiting)
        return;
    const QPointer<QWidget> context = m_pairing ? m_pairing->content() : nullptr;
    showDisplayUI(context, false, false);
    std::function<void()> closeBoth;
    // After a success, closing the result closes the settings form too. After a failure the form
    // stays open for another code.
    if (paired)
        closeBoth = [this] {
            if (m_pairing)
                m_pairing->close();
        };
    m_dialog->updateDisplayUI(text, false, true, {}, closeBoth);
}

} // namespace payment::corvessa
