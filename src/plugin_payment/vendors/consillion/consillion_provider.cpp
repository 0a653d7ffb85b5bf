/*
 * Runs payments and withdrawals on a cash machine, one at a time, and turns how each ends into a
 * single response. A request becomes a shared Operation held in m_operation; run starts it on the
 * machine and opens a view that polls through checkStatus. The view's callbacks, a cancel or a
 * failed start lead to succeed or fail, and both pass through finish before the waiting caller
 * gets its result. Coroutines and callbacks can outlive the provider, so they hold a weak pointer
 * to m_alive and test it before using members. Settings start from the deployment and are then
 * overridden by stored ones.
 */
#include "vendors/consillion/consillion_provider.h"

#include "common/clock.h"
#include "plugin_payment.h"
#include "provider/network_access.h"
#include "utils/decimal.h"
#include "utils/local_storage.h"
#include "utils/logger.h"
#include "vendors/consillion/consillion_settings_dialog.h"
#include "vendors/consillion/enums/consillion_codes.h"
#include "vendors/consillion/services/consillion_apis.h"
#include "vendors/consillion/utils/authentication.h"
#include "vendors/consillion/utils/consillion_request.h"
#include "vendors/consillion/utils/consillion_ui.h"

#include <QCoreApplication>
#include <QSslCertificate>

namespace payment::consillion {

// State of one payment or withdrawal, shared by run, the view's callbacks and the pending result.
// The purchase flag selects which request and which result are used; the other pair stays
// untouched.
struct ConsillionProvider::Operation {
    bool purchase = true;
    PurchaseRequest purchaseRequest;
    RefundRequest refundRequest;
    QPointer<QWidget> context;
    // The async methods wait on a copy of these while succeed and fail deliver through the member,
    // so copies must share one outcome.
    OneShotResult<PurchaseResponse> purchaseResult{QStringLiteral("Consillion payment")};
    OneShotResult<RefundResponse> refundResult{QStringLiteral("Consillion withdrawal")};
    // Set once, in finish. Code that resumes after a wait checks it, so that the first ending
    // wins.
    bool done = false;
    std::shared_ptr<PaymentUiEntry> entry;
    // Turns null when the view is destroyed, so test it before each use.
    QPointer<TransactionView> view;
    // What the last poll of the operation said.
    std::optional<OperationSnapshot> last;

    QString txnRef() const { return purchase ? purchaseRequest.txnRef : refundRequest.txnRef; }
};

namespace {
namespace consillion_provider {

// An absent status is read as an empty string by lookUp and therefore counts as not running.
bool isRunningState(const QString &status)
{
    return status == QLatin1String("running") || status == QLatin1String("starting");
}

// Whether the machine counted what is due for this payment: its deposit less
// its change. A "completed" without that money is no payment; after a fault
// the machine may keep more, the change it still owes being given by hand.
bool paidInFull(const std::optional<PaymentOperationStatus> &status, double due)
{
    // Without a status there is no proof of money, so the payment is not taken as paid.
    if (!status)
        return false;
    try {
        const PaymentAmounts amounts = status->getAmounts();
        // For 17.50 due, 20.00 deposited and 2.50 dispensed keep 17.50, which is paid. If only
        // 2.00 was dispensed, 18.00 is kept: "completed" then gives false because the sums differ,
        // while any other status gives true because enough was kept. Rounding to two places keeps
        // binary fractions out of the comparison.
        const Decimal kept =
            (Decimal::fromDouble(amounts.deposited) - Decimal::fromDouble(amounts.dispensed))
                .rounded(2);
        const Decimal owed = Decimal::fromDouble(due).rounded(2);
        return status->status == QLatin1String("completed") ? kept == owed : kept >= owed;
    } catch (const std::exception &) {
        // Amounts that cannot be read count as not paid.
        return false;
    }
}

// A status outside 2xx: the machine read the request and refused it.
bool refusedByMachine(const RequestFailure &failure)
{
    // The order matters: the reply is looked at only once it is known that an answer came.
    return failure.answered() && !failure.reply().isSuccess();
}

// Error text of the latest poll. checkStatus fills either the payment or the withdrawal, so the
// order of the tests does not matter; before the first poll the description of a blank error code
// is used.
QString faultTextOf(const std::optional<OperationSnapshot> &last)
{
    if (last && last->payment)
        return errorCode().getDesc(last->payment->errorDescription);
    if (last && last->withdrawal)
        return errorCode().getDesc(last->withdrawal->errorDescription);
    return errorCode().getDesc(QString());
}

// The authority of the machine's certificate, trusted beside the system's.
void trustAuthorityFile(const QString &path)
{
    if (path.isEmpty())
        return;
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(path, QSsl::Pem);
    // Reached for a missing file as well as for one without PEM data. Construction goes on with
    // the authorities already known.
    if (certificates.isEmpty()) {
        LogHelper::instance().error(QStringLiteral("Consillion CA file holds no certificate: ") +
                                    path);
        return;
    }
    if (const std::shared_ptr<NetworkAccess> access = NetworkAccess::shared())
        access->addTrustedCertificates(certificates);
}

} // namespace consillion_provider
} // namespace

using namespace consillion_provider;

ConsillionProvider::ConsillionProvider()
    : BaseProvider(Vendor::consillion)
{
    // The certificates and the peer pin are in place before any request is made from here. The
    // defaults are applied first so that the provider is usable while the stored settings load in
    // the background.
    m_deployment = ConsillionDeployment::fromDeployment(PluginPayment::instance().deployment());
    trustAuthorityFile(m_deployment.caFile);
    Request::instance().setPeerPin(m_deployment.peerPin);
    useSettings(m_deployment.defaults());
    (void)loadStoredSettings();
}

ConsillionProvider::~ConsillionProvider()
{
    *m_alive = false;
    // The operation may live on in a suspended coroutine, so its view is closed here instead of
    // being left open without a provider.
    if (m_operation && m_operation->view)
        m_operation->view->closeView();
}

QCoro::Task<> ConsillionProvider::loaded()
{
    // The local copy lives in the coroutine frame, so the wait does not depend on the provider
    // staying alive.
    OneShotResult<bool> loaded = m_loaded;
    co_await loaded.result();
}

// Delivers false only when the storage is not initialised. Nothing stored, or a failed read, still
// delivers true and leaves the deployment defaults in use, so loaded() ends in those cases too.
QCoro::Task<> ConsillionProvider::loadStoredSettings()
{
    const std::weak_ptr<bool> alive = m_alive;
    // Copied before the wait, because the result is delivered even if the provider is gone by
    // then.
    OneShotResult<bool> loaded = m_loaded;
    if (!LocalStorage::instance().isInitialised()) {
        loaded.deliver(false);
        co_return;
    }
    try {
        const std::optional<Json> stored = co_await LocalStorage::instance().getJSON(Settings::storageKey);
        if (!alive.expired() && stored)
            useSettings(Settings::fromJson(*stored));
    } catch (const std::exception &error) {
        LogHelper::instance().error(QStringLiteral("Consillion settings not loaded"),
                                    QString::fromUtf8(error.what()));
    }
    loaded.deliver(true);
}

void ConsillionProvider::useSettings(const Settings &settings)
{
    m_consillion = settings;
    if (!settings.baseUrl.isEmpty())
        Request::instance().setBaseUrl(QStringLiteral("https://") + settings.baseUrl);
}

QCoro::Task<> ConsillionProvider::init(Json settings, QPointer<QWidget> context)
{
    // The constructor has already applied the settings, so the ones passed here are ignored.
    Q_UNUSED(settings);
    Q_UNUSED(context);
    co_return;
}

QCoro::Task<bool> ConsillionProvider::connect()
{
    // Arguments are read before the wait and no member is used after it. Errors from the request
    // pass to the caller; saveHost catches them.
    const std::optional<QString> token =
        co_await AuthApi::getToken(m_consillion.appId, m_consillion.username);
    // A missing or empty token is not saved, so whatever token was saved earlier stays.
    if (!token || token->isEmpty())
        co_return false;
    Authentication::saveToken(*token);
    co_return true;
}

QCoro::Task<> ConsillionProvider::config(QPointer<QWidget> context, ConfigureDone done,
                                         Json settings)
{
    // The dialog applies what it saves; the callback is never called.
    Q_UNUSED(done);
    // Stored settings win over the ones passed in, which serve only when nothing is stored.
    std::optional<Json> stored;
    if (LocalStorage::instance().isInitialised())
        stored = co_await LocalStorage::instance().getJSON(Settings::storageKey);
    QString host;
    const Json &source = stored ? *stored : settings;
    if (source.is_object()) {
        const auto it = source.find("baseUrl");
        // A missing baseUrl, or one that is not a string, opens the dialog with an empty host.
        if (it != source.end() && it->is_string())
            host = it->get<QString>();
    }
    const std::weak_ptr<bool> alive = m_alive;
    // Assigning the new dialog destroys the previous one. The callback may fire much later, hence
    // the check before saveHost is started without being awaited.
    m_settingsDialog = std::make_unique<ConsillionSettingsDialog>(host, [this, alive](const QString &saved) {
        if (!alive.expired())
            (void)saveHost(saved);
    });
    m_settingsDialog->open(context);
}

// Applies the host in memory, stores it, then logs in. This order makes the login go to the new
// host, and a failed login does not undo the saved settings.
QCoro::Task<> ConsillionProvider::saveHost(QString host)
{
    const std::weak_ptr<bool> alive = m_alive;
    // The login identity is the deployment's and stays as it is.
    Settings settings = m_consillion;
    settings.baseUrl = host;
    useSettings(settings);
    // Without storage the new host lasts only as long as this provider.
    if (LocalStorage::instance().isInitialised())
        co_await LocalStorage::instance().setJSON(Settings::storageKey, settings.toJson());
    // connect reads m_consillion, so it must not be called once the provider is gone.
    if (alive.expired())
        co_return;
    try {
        co_await connect();
    } catch (const std::exception &error) {
        // Logged by the client; the settings stay saved.
        Q_UNUSED(error);
    }
}

TransactionView *ConsillionProvider::view() const
{
    return m_operation ? m_operation->view.data() : nullptr;
}

bool ConsillionProvider::operationRunning() const
{
    // finish both sets done and empties m_operation, so either one frees the provider for the next
    // request.
    return m_operation && !m_operation->done;
}

QCoro::Task<PurchaseResponse> ConsillionProvider::purchaseAsync(PurchaseRequest request, bool fresh,
                                                                QPointer<QWidget> context,
                                                                DisplayCallback display)
{
    Q_UNUSED(fresh);
    Q_UNUSED(display);
    auto operation = std::make_shared<Operation>();
    operation->purchase = true;
    operation->purchaseRequest = request;
    operation->context = context;
    OneShotResult<PurchaseResponse> result = operation->purchaseResult;
    // A second request is answered with a failure at once and never replaces the running
    // operation.
    if (operationRunning()) {
        LogHelper::instance().info(QStringLiteral("Consillion payment ") + request.txnRef +
                                   QStringLiteral(" refused: ") + busyText);
        result.deliver(failedPurchase(request, QString(), busyText));
    } else {
        // Set before run first suspends, so that a request arriving during that wait is seen as
        // overlapping.
        m_operation = operation;
        co_await run(operation);
    }
    // run returns once the view is open, long before the customer is done. The response comes from
    // succeed or fail, and this is where the caller waits for it; a busy refusal is already
    // delivered.
    co_return co_await result.result();
}

// Follows the same path as purchaseAsync, but the flag makes run use the withdrawal calls and
// openView leave out the cancel button.
QCoro::Task<RefundResponse> ConsillionProvider::refundAsync(RefundRequest request, bool fresh,
                                                            QPointer<QWidget> context)
{
    Q_UNUSED(fresh);
    auto operation = std::make_shared<Operation>();
    operation->purchase = false;
    operation->refundRequest = request;
    operation->context = context;
    OneShotResult<RefundResponse> result = operation->refundResult;
    if (operationRunning()) {
        LogHelper::instance().info(QStringLiteral("Consillion withdrawal ") + request.txnRef +
                                   QStringLiteral(" refused: ") + busyText);
        result.deliver(failedRefund(request, QString(), busyText));
    } else {
        // Claimed before run suspends, as for a payment; both kinds share this one slot.
        m_operation = operation;
        co_await run(operation);
    }
    co_return co_await result.result();
}

// Returns false when the machine answered without a transaction id, while a refusal or a lost
// answer arrives as an exception. run treats these cases differently.
QCoro::Task<bool> ConsillionProvider::startOnMachine(std::shared_ptr<Operation> operation)
{
    if (operation->purchase) {
        // The amount alone: surcharge, tip and cash-out are not the machine's.
        const PurchaseRequest &request = operation->purchaseRequest;
        co_return co_await PaymentApi::start(request.txnRef, request.amount, request.currency);
    }
    const RefundRequest &request = operation->refundRequest;
    co_return co_await WithdrawAPI::startByCurrencyAmount(request.txnRef, request.amount,
                                                          request.currency);
}

// Returns nothing when the machine cannot be asked. The state is given as JSON so that lookUp can
// compare two of them as a whole.
QCoro::Task<std::optional<Json>> ConsillionProvider::machineState(bool purchase)
{
    try {
        if (purchase)
            co_return (co_await PaymentApi::status()).toJson();
        co_return (co_await WithdrawAPI::status()).toJson();
    } catch (const std::exception &error) {
        Q_UNUSED(error);
    }
    co_return std::nullopt;
}

// Decides whether a start whose answer was lost took effect, by comparing the machine's state with
// the one read before the start. Returns unknown when there is no basis for a decision, so that
// run does not report a possible payment as unpaid.
QCoro::Task<ConsillionProvider::Lookup> ConsillionProvider::lookUp(bool purchase,
                                                                   std::optional<Json> before)
{
    // Busy before the start: the start could not have been taken.
    if (before && isRunningState(before->value("status", QString())))
        co_return Lookup::notStarted;
    // One lost answer says nothing: the machine is asked a few times.
    for (int attempt = 0; attempt < cancelStatusTries; ++attempt) {
        const std::optional<Json> now = co_await machineState(purchase);
        if (!now) {
            // The pause follows only a failed query; the first answer settles the matter and ends
            // the loop.
            co_await clockDelay(cancelStatusPauseMs);
            continue;
        }
        const QString status = now->value("status", QString());
        if (isRunningState(status))
            co_return Lookup::runs;
        // Ended already (a quick customer), or still the last operation's state.
        if (!before)
            co_return Lookup::unknown;
        // If the state was "completed" before and every field is still the same, nothing new
        // began. Any changed field means the new operation ran, even if it has ended already, and
        // the view then picks up its final state.
        co_return *now == *before ? Lookup::notStarted : Lookup::runs;
    }
    co_return Lookup::unknown;
}

// Ends in one of two ways: the operation has failed and its result is delivered, or a view is open
// and takes over. Each wait is followed by a check that the provider still exists.
QCoro::Task<> ConsillionProvider::run(std::shared_ptr<Operation> operation)
{
    const std::weak_ptr<bool> alive = m_alive;
    const QString what = operation->purchase ? QStringLiteral("Consillion payment ")
                                             : QStringLiteral("Consillion withdrawal ");
    // What the machine shows before the start, to tell afterwards whether a
    // start whose answer was lost took effect.
    const std::optional<Json> before = co_await machineState(operation->purchase);
    if (alive.expired() || operation->done)
        co_return;
    bool started = false;
    // Holds the error text when it is not known whether the start took effect; empty after a clear
    // answer.
    std::optional<QString> unanswered;
    try {
        started = co_await startOnMachine(operation);
    } catch (const RequestFailure &failure) {
        // "busy" may be this very start: the transport sends a request
        // again when its connection drops before the answer.
        if (refusedByMachine(failure) && failure.errorDescription() != QLatin1String("busy")) {
            if (alive.expired())
                co_return;
            LogHelper::instance().error(what + operation->txnRef() + QStringLiteral(" not started: ") +
                                        failure.message());
            const QString shown = failure.errorDescription().value_or(failure.message());
            showFailure(operation, shown);
            fail(operation, shown);
            co_return;
        }
        unanswered = failure.errorDescription().value_or(failure.message());
    } catch (const std::exception &error) {
        unanswered = QString::fromUtf8(error.what());
    }
    if (alive.expired() || operation->done)
        co_return;
    if (unanswered) {
        // The machine may have started it all the same: a running operation
        // is watched to its end instead of being reported as not paid.
        LogHelper::instance().error(what + operation->txnRef() +
                                    QStringLiteral(" start unanswered: ") + *unanswered);
        // "busy" and transport errors both end up here, and only the comparison with the earlier
        // state tells them apart.
        const Lookup found = co_await lookUp(operation->purchase, before);
        if (alive.expired() || operation->done)
            co_return;
        if (found == Lookup::notStarted) {
            showFailure(operation, *unanswered);
            fail(operation, *unanswered);
            co_return;
        }
        // The separate code lets the caller tell an unconfirmed outcome from one known to have
        // failed.
        if (found == Lookup::unknown) {
            showFailure(operation, unconfirmedText);
            fail(operation, unconfirmedText, unconfirmedCode);
            co_return;
        }
        LogHelper::instance().info(what + operation->txnRef() +
                                   QStringLiteral(" runs on the machine; watching it"));
        openView(operation);
        co_return;
    }
    if (!started) {
        LogHelper::instance().error(what + operation->txnRef() +
                                    QStringLiteral(" has no transactionId"));
        fail(operation, notStartedText);
        co_return;
    }
    openView(operation);
}

// Hands the operation to the view, which from now on drives it through these callbacks. They hold
// the operation by shared pointer and reach the provider only after checking that it exists.
void ConsillionProvider::openView(const std::shared_ptr<Operation> &operation)
{
    const std::weak_ptr<bool> alive = m_alive;
    TransactionView::Inputs inputs;
    // checkStatus works on the operation alone, so this callback needs neither the provider nor a
    // check.
    inputs.statusQuery = [operation] { return checkStatus(operation); };
    inputs.onComplete = [this, alive, operation] {
        if (!alive.expired())
            succeed(operation);
    };
    if (operation->purchase) {
        inputs.onCancel = [this, alive, operation] {
            if (!alive.expired())
                (void)cancelPayment(operation);
        };
    }
    // The error text is looked up when the view exits, so it reflects the last poll and not the
    // state at opening.
    inputs.onExit = [this, alive, operation] {
        if (!alive.expired())
            fail(operation, faultTextOf(operation->last));
    };
    inputs.cancelOffered = operation->purchase;
    inputs.amount = operation->purchase ? operation->purchaseRequest.amount : 0;
    operation->entry = TransactionView::open(operation->context, std::move(inputs), &operation->view);
    // With no view nothing would poll or end the operation and the caller would wait forever, so
    // it is ended here.
    if (!operation->entry) {
        LogHelper::instance().error(QStringLiteral("Consillion view not shown: no dialog host"));
        fail(operation, QStringLiteral("The cash machine's status cannot be shown."));
    }
}

// Polls the machine for the view and keeps the answer in the operation. If the query throws, the
// previous snapshot stays.
QCoro::Task<OperationSnapshot> ConsillionProvider::checkStatus(std::shared_ptr<Operation> operation)
{
    OperationSnapshot snapshot;
    if (operation->purchase) {
        const PaymentOperationStatus status = co_await PaymentApi::status();
        snapshot.status = status.status;
        snapshot.lines = status.getDisplay();
        snapshot.payment = status;
    } else {
        const WithdrawOperationStatus status = co_await WithdrawAPI::status();
        snapshot.status = status.status;
        snapshot.lines = status.getDisplay();
        snapshot.withdrawal = status;
    }
    // Stored before returning, so that succeed and faultTextOf judge by the same state the view is
    // about to act on.
    operation->last = snapshot;
    co_return snapshot;
}

// Asks the machine to end the payment, then lets the machine's own state decide the result. A
// failed end request is only logged, because the payment may still have finished either way.
QCoro::Task<> ConsillionProvider::cancelPayment(std::shared_ptr<Operation> operation)
{
    const std::weak_ptr<bool> alive = m_alive;
    try {
        co_await PaymentApi::end();
    } catch (const std::exception &error) {
        LogHelper::instance().error(QStringLiteral("Consillion rollback failed: ") +
                                    QString::fromUtf8(error.what()));
    }
    // What the machine made of it: a payment that completed first stays paid.
    std::optional<QString> status;
    for (int attempt = 0; attempt < cancelStatusTries && !status; ++attempt) {
        if (alive.expired() || operation->done)
            co_return;
        // A catch handler cannot contain co_await, so this flag carries the failure out to the
        // pause below.
        bool answered = false;
        try {
            const PaymentOperationStatus now = co_await PaymentApi::status();
            status = now.status;
            OperationSnapshot snapshot;
            snapshot.status = now.status;
            snapshot.lines = now.getDisplay();
            snapshot.payment = now;
            // succeed checks the money against this snapshot, so it must hold the amounts read
            // after the end request.
            operation->last = std::move(snapshot);
            answered = true;
        } catch (const std::exception &error) {
            Q_UNUSED(error);
        }
        if (!answered)
            co_await clockDelay(cancelStatusPauseMs);
    }
    // The view may have ended the operation during the waits.
    if (alive.expired() || operation->done)
        co_return;
    // Even "completed" is not enough by itself: succeed still compares the amounts.
    if (status == QLatin1String("completed"))
        succeed(operation);
    else
        fail(operation, cancelledText);
}

// Reports success, but for a payment only if the last snapshot shows the money was kept. With
// 17.50 due and nothing deposited, a "completed" payment goes to fail as unconfirmed. Withdrawals
// are not compared with their amount.
void ConsillionProvider::succeed(const std::shared_ptr<Operation> &operation)
{
    if (operation->done)
        return;
    const std::optional<PaymentOperationStatus> counted =
        operation->last ? operation->last->payment : std::nullopt;
    if (operation->purchase && !paidInFull(counted, operation->purchaseRequest.amount)) {
        const PaymentAmounts amounts = counted ? counted->getAmounts() : PaymentAmounts{};
        LogHelper::instance().error(
            QStringLiteral("Consillion payment %1 completed with %2 deposited, %3 given back "
                           "for %4 due")
                .arg(operation->txnRef(), numberText(amounts.deposited),
                     numberText(amounts.dispensed), numberText(operation->purchaseRequest.amount)));
        fail(operation, unconfirmedText, unconfirmedCode);
        return;
    }
    // Comes before the delivery, so that a caller resumed by the result can start its next request
    // without being refused as busy.
    finish(operation);
    if (operation->purchase) {
        PurchaseResponse result;
        result.txnRef = operation->purchaseRequest.txnRef;
        result.amount = operation->purchaseRequest.amount;
        result.currencyCode = operation->purchaseRequest.currency;
        result.success = true;
        result.status = PayStatus::success;
        operation->purchaseResult.deliver(result);
    } else {
        RefundResponse result;
        result.txnRef = operation->refundRequest.txnRef;
        result.amount = operation->refundRequest.amount;
        result.currencyCode = operation->refundRequest.currency;
        result.success = true;
        result.status = PayStatus::success;
        operation->refundResult.deliver(result);
    }
}

void ConsillionProvider::fail(const std::shared_ptr<Operation> &operation, const QString &text,
                              const QString &code)
{
    // An operation that already has its outcome keeps it, so a late exit or cancel changes
    // nothing.
    if (operation->done)
        return;
    finish(operation);
    if (operation->purchase)
        operation->purchaseResult.deliver(failedPurchase(operation->purchaseRequest, code, text));
    else
        operation->refundResult.deliver(failedRefund(operation->refundRequest, code, text));
}

// Common end of succeed and fail, which both check done first, so it runs once for each operation.
// It delivers no result itself; the caller must do that next.
void ConsillionProvider::finish(const std::shared_ptr<Operation> &operation)
{
    // Set before the view closes, so that a callback fired by the closing finds the operation
    // ended.
    operation->done = true;
    if (operation->view)
        operation->view->closeView();
    if (m_operation == operation)
        m_operation.reset();
    // Released from the event loop: the view may be the caller.
    if (std::shared_ptr<PaymentUiEntry> entry = std::exchange(operation->entry, nullptr)) {
        // The queued lambda holds its own reference, which keeps the entry alive until the event
        // loop has dropped the call.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [entry] { Q_UNUSED(entry); }, Qt::QueuedConnection);
    }
}

void ConsillionProvider::showFailure(const std::shared_ptr<Operation> &operation,
                                     const QString &text)
{
    // Held in a member so that it outlives this call; a later failure replaces it.
    m_message = showMessage(operation->context, text);
}

} // namespace payment::consillion
