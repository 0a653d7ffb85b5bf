/*
 * Takes purchases and refunds through an Adyen terminal and turns what it answers into one
 * response for each request. Both run as a Flow: coroutines talk to the backend and the terminal,
 * and the first path to reach an end delivers the result. A purchase stores its service id under
 * the transaction reference, so a repeat or the outcome check can ask the terminal about it before
 * anything is charged again. The dialog, the current flow and the check are shared by the whole
 * provider, so code resuming from a wait has to test whether provider and flow are still live.
 */
#include "vendors/adyen/adyen_provider.h"

#include "common/clock.h"
#include "common/pos_error.h"
#include "common/secret_store.h"
#include "plugin_payment.h"
#include "utils/form_query.h"
#include "utils/local_storage.h"
#include "utils/logger.h"
#include "utils/number_extensions.h"
#include "vendors/adyen/adyen_settings_dialog.h"

namespace payment::adyen {

// State of one purchase or refund, held by shared pointer because coroutines, dialog buttons and
// m_flow use it at the same time. The purchase flag selects which request and result are in use;
// the other pair stays at its defaults. done turns true once, in deliver, and closes the flow for
// good.
struct AdyenProvider::Flow {
    bool purchase = true;
    PurchaseRequest purchaseRequest;
    RefundRequest refundRequest;
    QPointer<QWidget> context;
    OneShotResult<PurchaseResponse> purchaseResult{QStringLiteral("Adyen purchase")};
    OneShotResult<RefundResponse> refundResult{QStringLiteral("Adyen refund")};
    bool done = false;
    // The asynchronous path took the payment: its result is looked up.
    bool awaitingAsync = false;
    // The backend's record of the payment, filled only when the terminal takes the payment
    // asynchronously, so that the later look-up can still update that record.
    QString recordId;
    // The sale transaction id: the POS store id, "_" and the reference.
    QString reference;

    QString txnRef() const { return purchase ? purchaseRequest.txnRef : refundRequest.txnRef; }
};

namespace {
namespace adyen_provider {

// Card data the terminal may add; never kept in a result.
const QStringList cardDataKeys{"expiryDate", "expiryMonth", "expiryYear", "cardHolderName"};

// Rethrows the stored exception to learn its type: a std::exception adds its text, anything else
// is logged by the heading alone.
void logError(const QString &what, const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        LogHelper::instance().error(what, exceptionText(e));
    } catch (...) {
        LogHelper::instance().error(what);
    }
}

// The answer, or nothing when it failed (logged).
template<typename T>
QCoro::Task<std::optional<T>> answerOrNothing(OneShotResult<T> pending, QString what)
{
    // Both parameters come by value, so they live in the coroutine's own frame while it is
    // suspended. Whatever is thrown ends as an empty optional, which callers treat as an unknown
    // outcome, not as a decline.
    try {
        co_return co_await pending.result();
    } catch (...) {
        logError(what, std::current_exception());
    }
    co_return std::nullopt;
}

// What a failed answer shows: the terminal's message, else its condition.
QString failureMessage(const ResponseData &response, const QHash<QString, QString> &additional,
                       const QString &generic)
{
    // The terminal's message is used only beside an error condition; a failure without one shows
    // the generic text. additionalResponseMap leaves escapes in its values, so the message is
    // decoded here.
    if (!response.errorCondition)
        return generic;
    const QString shown = additional.value(QStringLiteral("message"));
    return shown.isEmpty() ? response.errorCondition->text() : FormQuery::decode(shown);
}

} // namespace adyen_provider
} // namespace

// Both callbacks act on m_flow, so a flow must be the current one before the check is started for
// it. The first asks the terminal unless a query is still open; the second gives up and reports
// the payment as unconfirmed.
AdyenProvider::AdyenProvider()
    : BaseProvider(Vendor::adyen)
    , m_check(
          outcomeWindowMs,
          [this] {
              if (m_flow && !m_flow->done && !m_queryInFlight)
                  (void)queryOutcome(m_flow);
          },
          [this] {
              if (m_flow && !m_flow->done)
                  deliverFailed(m_flow, unconfirmedCode, unconfirmedText);
          })
{
    // The endpoints come first, because the load ends in useSettings, which builds the terminal
    // service from them.
    m_endpoints = AdyenEndpoints::fromDeployment(PluginPayment::instance().deployment());
    (void)loadStoredSettings();
}

// Coroutines hold a weak pointer to m_alive. It expires when the members are destroyed, and after
// each wait they test it before touching the provider.
AdyenProvider::~AdyenProvider()
{
    *m_alive = false;
}

// Waits on a local copy of the result, so the wait itself does not reach into the provider's
// member.
QCoro::Task<> AdyenProvider::loaded()
{
    OneShotResult<bool> loaded = m_loaded;
    co_await loaded.result();
}

// Loads the stored settings and then releases those waiting in loaded(). A record that is missing
// or unreadable still delivers true; false means only that the local storage was not ready.
QCoro::Task<> AdyenProvider::loadStoredSettings()
{
    const std::weak_ptr<bool> alive = m_alive;
    OneShotResult<bool> loaded = m_loaded;
    if (!LocalStorage::instance().isInitialised()) {
        loaded.deliver(false);
        co_return;
    }
    try {
        std::optional<Json> stored = co_await LocalStorage::instance().getJSON(Settings::storageKey);
        if (alive.expired())
            co_return;
        if (stored && stored->is_object()) {
            // An older record kept the token in the clear: it moves.
            if (const auto token = stored->find("token"); token != stored->end()) {
                // The token is written to the secret store before it is erased from the record. An
                // empty or non-text token is erased without being written, so it cannot replace a
                // stored one.
                if (token->is_string() && !token->get<QString>().isEmpty())
                    SecretStore::instance().write(AdyenSecrets::token(), token->get<QString>());
                stored->erase("token");
                co_await LocalStorage::instance().setJSON(Settings::storageKey, *stored);
            }
            Settings settings = Settings::fromJson(*stored);
            // The token is taken from the secret store whether or not it was just moved there;
            // with none stored it is empty.
            settings.token = SecretStore::instance().read(AdyenSecrets::token()).value_or(QString());
            if (!alive.expired())
                useSettings(settings);
        }
    } catch (const std::exception &error) {
        LogHelper::instance().error(QStringLiteral("Adyen settings not loaded"), exceptionText(error));
    }
    if (!alive.expired())
        loaded.deliver(true);
}

// The one place where m_service is first created. Until settings have been loaded it is null,
// which the flows report as not configured.
void AdyenProvider::useSettings(const Settings &settings)
{
    m_adyen = settings;
    m_service = std::make_unique<AdyenTerminalService>(m_adyen, m_endpoints.terminalTest);
}

// With store id "12" and reference "A7" this gives "12_A7". ours() compares the terminal's answers
// with this exact text, so both sides must be built here.
QString AdyenProvider::referenceOf(const QString &txnRef) const
{
    return m_adyen.posStoreId + QLatin1Char('_') + txnRef;
}

// Needs an object with a text "env" and throws PosError otherwise, which the caller sees on
// awaiting the task. Only "env" is kept in m_settings; the terminal settings come from the local
// storage.
QCoro::Task<> AdyenProvider::init(Json settings, QPointer<QWidget> context)
{
    Q_UNUSED(context);
    if (!settings.is_object() || !settings.contains("env") || !settings["env"].is_string())
        throw PosError(QStringLiteral("Adyen settings need a text \"env\""));
    m_endpoints = AdyenEndpoints::fromDeployment(PluginPayment::instance().deployment());
    m_backend.setEnvironment(settings["env"].get<QString>(), m_endpoints);
    m_settings = Json{{"env", settings["env"]}};
    // An existing service was built with the earlier endpoints and is replaced. Without one there
    // is nothing to rebuild: useSettings will pick up the new endpoints.
    if (m_service)
        m_service = std::make_unique<AdyenTerminalService>(m_adyen, m_endpoints.terminalTest);
    co_return;
}

// Does not contact the terminal, so true says nothing about whether it can be reached.
QCoro::Task<bool> AdyenProvider::connect()
{
    co_return true;
}

// Splits "a=1&b=x+y" into a = "1" and b = "x y". Only the first "=" separates, so "a=b=c" gives a
// the value "b=c"; a part without "=" gets an empty value, and of two equal names the last wins.
// Percent escapes stay as they are.
QHash<QString, QString> AdyenProvider::additionalResponseMap(const QString &text)
{
    QHash<QString, QString> map;
    for (const QString &pair : text.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        QString name = equals < 0 ? pair : pair.left(equals);
        QString value = equals < 0 ? QString() : pair.mid(equals + 1);
        name.replace(QLatin1Char('+'), QLatin1Char(' '));
        value.replace(QLatin1Char('+'), QLatin1Char(' '));
        map.insert(name, value);
    }
    return map;
}

void AdyenProvider::showDisplayUI(QPointer<QWidget> context)
{
    // The public form opens a dialog that belongs to no payment, so its Cancel merely closes it.
    showDisplayUI(context, false);
}

// Replaces the current dialog: the old one is closed first, and the new one starts with Cancel
// offered. isTxn is remembered for cancelPressed, which has to know whether a payment is behind
// the dialog.
void AdyenProvider::showDisplayUI(QPointer<QWidget> context, bool isTxn)
{
    if (m_dialog)
        m_dialog->closeDisplayUI();
    m_dialog = std::make_unique<StatusDialog>();
    m_dialogIsTxn = isTxn;
    m_dialog->setCancelOffered(true);
    m_dialog->setCancelAction([this] { cancelPressed(); });
    m_dialog->open(context, isTxn ? txnText : processingText, true);
}

void AdyenProvider::cancelPressed()
{
    if (!m_dialog || !m_dialog->isOpen())
        return;
    if (!m_dialogIsTxn) {
        m_dialog->closeDisplayUI();
        return;
    }
    // Cancel is withdrawn at once so that a second press cannot start a second abort. The abort
    // itself goes out after the delay, with the service id that is current by then.
    m_dialog->setCancelOffered(false);
    m_dialog->updateDisplayUI(cancellingText, true, false);
    m_cancelTimer.start(cancelDelayMs, [this] { (void)sendCancelAbort(); });
}

// Asks the terminal to stop the current message and closes the dialog even when the abort fails.
// It delivers no result: the flow stays open until the payment's own answer or a look-up ends it.
QCoro::Task<> AdyenProvider::sendCancelAbort()
{
    const std::weak_ptr<bool> alive = m_alive;
    if (m_service && !m_currentServiceId.isEmpty()) {
        TerminalServiceResponse<bool> abort = m_service->abortPaymentRequest(m_currentServiceId);
        try {
            co_await abort.pending.result();
        } catch (const std::exception &error) {
            LogHelper::instance().error(QStringLiteral("Adyen abort failed"), exceptionText(error));
        }
    }
    // Tested before the members below are touched, since the provider may have gone while the
    // abort was awaited.
    if (alive.expired())
        co_return;
    m_currentServiceId.clear();
    if (m_dialog)
        m_dialog->closeDisplayUI();
}

// Ends a purchase. Several paths can arrive here for one flow, such as a late answer and the end
// of the check, and only the first counts.
void AdyenProvider::deliver(const std::shared_ptr<Flow> &flow, const PurchaseResponse &response)
{
    if (flow->done)
        return;
    // Set before the dialog closes and the result goes out, so anything those steps set off
    // already finds the flow closed.
    flow->done = true;
    m_check.stop();
    if (m_flow == flow && m_dialog)
        m_dialog->closeDisplayUI();
    flow->purchaseResult.deliver(response);
}

void AdyenProvider::deliver(const std::shared_ptr<Flow> &flow, const RefundResponse &response)
{
    if (flow->done)
        return;
    flow->done = true;
    m_check.stop();
    // A flow that is no longer the current one leaves the dialog alone, because it now belongs to
    // another flow.
    if (m_flow == flow && m_dialog)
        m_dialog->closeDisplayUI();
    flow->refundResult.deliver(response);
}

// Picks the response type by the flow's kind, so callers can fail a flow without knowing whether
// it is a purchase or a refund.
void AdyenProvider::deliverFailed(const std::shared_ptr<Flow> &flow, const QString &code,
                                  const QString &text)
{
    if (flow->purchase)
        deliver(flow, failedPurchase(flow->purchaseRequest, code, text));
    else
        deliver(flow, failedRefund(flow->refundRequest, code, text));
}

// Guards against taking the outcome of another sale: a repeated answer counts only when it carries
// this flow's reference.
bool AdyenProvider::ours(const std::shared_ptr<Flow> &flow, const PaymentResponse &answer) const
{
    return answer.saleData.saleTransactionId.transactionId == flow->reference;
}

QCoro::Task<PurchaseResponse> AdyenProvider::purchaseAsync(PurchaseRequest request, bool fresh,
                                                           QPointer<QWidget> context,
                                                           DisplayCallback display)
{
    Q_UNUSED(fresh);
    Q_UNUSED(display);
    // The caller waits for the flow's result, not for runPurchase, because one run may end with a
    // question in the dialog. A retry then starts another run on the same flow, and the result
    // comes from whichever run or button delivers it.
    auto flow = std::make_shared<Flow>();
    flow->purchase = true;
    flow->purchaseRequest = request;
    flow->context = context;
    m_flow = flow;
    (void)runPurchase(flow);
    OneShotResult<PurchaseResponse> result = flow->purchaseResult;
    co_return co_await result.result();
}

// One attempt at the purchase, also used for each retry. In order: settle an earlier attempt with
// the same reference, create the backend record, send the payment, store its service id and read
// the answer. Recovery must stay first, as it keeps a retry from charging twice.
QCoro::Task<> AdyenProvider::runPurchase(std::shared_ptr<Flow> flow)
{
    const std::weak_ptr<bool> alive = m_alive;
    const PurchaseRequest request = flow->purchaseRequest;
    m_flow = flow;
    // A retry may follow an outcome check or an asynchronous attempt, so what those left behind is
    // cleared before the new run.
    m_check.stop();
    flow->awaitingAsync = false;
    showDisplayUI(flow->context, true);
    flow->reference = referenceOf(request.txnRef);
    const QString idKey = serviceIdPrefix + request.txnRef;
    QString storedId;
    if (LocalStorage::instance().isInitialised())
        storedId = co_await LocalStorage::instance().getString(idKey);
    if (alive.expired() || flow->done)
        co_return;
    if (!storedId.isEmpty()) {
        // Set by recover when this run must go no further: the earlier payment was approved, or
        // its outcome is still open and handed to the cashier. Left false, the payment is sent
        // anew.
        bool delivered = false;
        co_await recover(flow, storedId, &delivered);
        if (alive.expired() || flow->done || delivered)
            co_return;
    }

    QString recordId;
    try {
        AdyenBackendClient::NewPayment record;
        record.reference = flow->reference;
        record.currency = request.currency;
        record.amount = request.amount;
        record.tip = request.tip;
        record.cashback = request.cashOut;
        // The record is created before the terminal is asked. If that fails no new payment has
        // been sent, so the flow can fail outright without a look-up.
        recordId = co_await m_backend.createPayment(m_adyen, record);
    } catch (const std::exception &error) {
        if (alive.expired())
            co_return;
        LogHelper::instance().error(QStringLiteral("Adyen payment record not created"),
                                    exceptionText(error));
        deliverFailed(flow, QString(), exceptionText(error));
        co_return;
    }
    if (alive.expired() || flow->done)
        co_return;
    if (!m_service) {
        LogHelper::instance().error(QStringLiteral("Adyen is not configured"));
        deliverFailed(flow, QString(), QStringLiteral("Adyen is not configured"));
        co_return;
    }
    TerminalServiceResponse<MakePaymentResponse> sent = m_service->requestPayment(
        request.currency, flow->reference, request.amount, request.cashOut, request.tip);
    // Kept for Cancel, which aborts by this id. It is also stored before the answer is awaited, so
    // that a lost answer can still be looked up under the same reference.
    m_currentServiceId = sent.serviceId;
    if (LocalStorage::instance().isInitialised())
        co_await LocalStorage::instance().setString(idKey, sent.serviceId);
    const std::optional<MakePaymentResponse> answer = co_await adyen_provider::answerOrNothing(
        sent.pending, QStringLiteral("Adyen payment answer not read"));
    if (alive.expired() || flow->done)
        co_return;
    // No readable answer does not mean that nothing was charged, so the flow is not failed here.
    if (!answer) {
        somethingWrong(flow);
        co_return;
    }
    if (answer->accepted) {
        // The result is asked for by its service id while the terminal works;
        // the dialog and its Cancel stay as they are.
        flow->awaitingAsync = true;
        flow->recordId = recordId;
        m_check.watch();
        co_return;
    }
    co_await handlePaymentAnswer(flow, answer->answer, recordId);
}

// Finds out what became of an earlier payment with the same reference. It returns with *delivered
// false when a new payment may follow and true when the caller must stop. The pointer leads into
// runPurchase's frame, which stays in place because runPurchase awaits this call.
QCoro::Task<> AdyenProvider::recover(std::shared_ptr<Flow> flow, QString storedId, bool *delivered)
{
    const std::weak_ptr<bool> alive = m_alive;
    const QString idKey = serviceIdPrefix + flow->txnRef();
    if (!m_service) {
        // The stored id stays: nothing was learnt of the earlier payment.
        LogHelper::instance().error(QStringLiteral("Adyen is not configured"));
        co_return;
    }
    // A payment is sent anew only once the terminal has said the earlier one
    // is unknown to it or failed. No answer, an unreadable one, a status
    // without its payment and one still in progress say nothing: after a few
    // of them the cashier decides, and the stored id stays for the look-up.
    for (int round = 0; round < recoveryRounds; ++round) {
        // The pause before a round outlives a provider that was replaced.
        if (alive.expired() || flow->done)
            co_return;
        TerminalServiceResponse<FetchTransactionStatusResponse> status =
            m_service->requestStatus(storedId);
        m_currentServiceId = status.serviceId;
        const std::optional<FetchTransactionStatusResponse> answer =
            co_await adyen_provider::answerOrNothing(status.pending,
                                                     QStringLiteral("Adyen recovery query failed"));
        if (alive.expired() || flow->done)
            co_return;
        // The pause used wherever a round taught nothing, so that the rounds are not used up at
        // once.
        const auto noAnswerYet = [&] { return clockDelay(StatusCheck::pollIntervalMs); };
        if (!answer) {
            co_await noAnswerYet();
            continue;
        }
        const ResponseData &response = answer->answer.response;
        if (!response.isSuccess()) {
            // The terminal does not know the earlier payment, so its id is dropped and the caller
            // sends a new one.
            if (response.hasError(QLatin1StringView("NotFound"))) {
                if (LocalStorage::instance().isInitialised())
                    co_await LocalStorage::instance().remove(idKey);
                co_return;
            }
            if (response.hasError(QLatin1StringView("InProgress"))) {
                // The abort is not awaited and its success is not assumed. After the pause the
                // next round asks again, and only that answer decides.
                LogHelper::instance().info(QStringLiteral("Adyen earlier payment still running; "
                                                          "aborting it"));
                (void)m_service->abortPaymentRequest(storedId);
                co_await clockDelay(abortPauseMs);
            } else {
                co_await noAnswerYet();
            }
            if (alive.expired() || flow->done)
                co_return;
            continue;
        }
        if (!answer->answer.repeatedMessageResponse) {
            LogHelper::instance().info(QStringLiteral("Adyen status answer without its payment"));
            co_await noAnswerYet();
            continue;
        }
        const PaymentResponse repeated =
            answer->answer.repeatedMessageResponse->repeatedResponseMessageBody.paymentResponse;
        // An answer about another sale must neither approve nor clear this one, so it uses up a
        // round and the stored id stays.
        if (!ours(flow, repeated)) {
            LogHelper::instance().info(QStringLiteral("Adyen status answer of another sale dropped: ") +
                                       repeated.saleData.saleTransactionId.transactionId);
            continue;
        }
        switch (outcomeOf(flow->purchaseRequest, repeated).kind) {
        // The flag is set before the wait, so the caller stops however the handling goes on. The
        // empty record id makes handlePaymentAnswer skip the backend update.
        case Outcome::approved:
            *delivered = true;
            co_await handlePaymentAnswer(flow, repeated, QString());
            co_return;
        // The terminal itself says the earlier payment failed. The id is removed and the caller
        // may charge again.
        case Outcome::declined:
            if (LocalStorage::instance().isInitialised())
                co_await LocalStorage::instance().remove(idKey);
            co_return;
        case Outcome::notUnderstood:
            co_await noAnswerYet();
            continue;
        }
    }
    if (alive.expired() || flow->done)
        co_return;
    // The terminal never told: the cashier decides, the look-up goes on.
    *delivered = true;
    somethingWrong(flow);
}

// Sorts an answer into approved, declined or not understood and fixes the amount and currency that
// apply. It keeps no state, so recover, the outcome check and the direct answer judge alike.
AdyenProvider::Outcome AdyenProvider::outcomeOf(const PurchaseRequest &request,
                                                const PaymentResponse &answer)
{
    Outcome outcome;
    const AmountsResp *amounts = answer.amounts();
    // An answer that names no currency is taken to be in the requested one.
    outcome.currency = amounts && amounts->currency && !amounts->currency->isEmpty()
                           ? *amounts->currency
                           : request.currency;
    // A partial approval is kept out of this branch even when the response is not a success,
    // because money was authorised.
    if (!answer.response.isSuccess() && !answer.isPartial()) {
        outcome.kind = Outcome::declined;
        return outcome;
    }
    const auto notUnderstood = [&outcome](const QString &why) {
        LogHelper::instance().error(QStringLiteral("Adyen approval not understood: ") + why);
        outcome.kind = Outcome::notUnderstood;
        return outcome;
    };
    // Letter case is ignored, so "eur" matches "EUR". An approval in another currency is not taken
    // as a decline, since something may have been charged. A request without a currency skips the
    // test.
    if (!request.currency.isEmpty() &&
        outcome.currency.compare(request.currency, Qt::CaseInsensitive) != 0)
        return notUnderstood(QStringLiteral("approved in ") + outcome.currency);
    outcome.kind = Outcome::approved;
    // A full approval reports the requested amount; only a partial one replaces it with the
    // authorised figure.
    outcome.amount = request.amount;
    if (!answer.isPartial())
        return outcome;
    // A partial approval charged only what it authorised, never more than
    // was asked and never nothing.
    if (!amounts)
        return notUnderstood(QStringLiteral("a partial approval without its amount"));
    qint64 authorised = 0;
    qint64 asked = 0;
    try {
        // Compared in whole cents to avoid floating-point noise. With 50.00 asked and 30.00
        // authorised, 3000 lies within 1 to 5000 and the amount becomes 30. An authorised 0 or
        // 50.01 is refused as not understood.
        authorised = PaymentCents::rounded(amounts->authorizedAmount);
        asked = PaymentCents::rounded(request.amount);
    } catch (const std::exception &) {
        authorised = 0; // not a figure: refused below
    }
    if (authorised <= 0 || authorised > asked)
        return notUnderstood(QStringLiteral("a partial approval of %1 for %2")
                                 .arg(amounts->authorizedAmount)
                                 .arg(request.amount));
    outcome.amount = double(authorised) / 100;
    return outcome;
}

// Builds the response for an approval and a decline alike. A declined one carries the requested
// amount with the failed status. Apart from logging it changes nothing, so the caller decides when
// to deliver it.
PurchaseResponse AdyenProvider::purchaseResultOf(const PurchaseRequest &request,
                                                 const PaymentResponse &answer,
                                                 const Outcome &outcome,
                                                 const QHash<QString, QString> &additional) const
{
    const bool success = outcome.kind == Outcome::approved;
    PurchaseResponse result;
    result.txnRef = request.txnRef;
    result.refNo = additional.value(QStringLiteral("pspReference"));
    result.amount = success ? outcome.amount : request.amount;
    result.currencyCode = outcome.currency;
    result.cashback = request.cashOut;
    result.success = success;
    result.status = success ? PayStatus::success : PayStatus::failed;
    result.cardType = additional.value(QStringLiteral("cardType"));
    result.cardNo = additional.value(QStringLiteral("cardSummary"));
    result.responseCode = additional.value(QStringLiteral("acquirerResponseCode"));
    // An approved payment stays approved: each unreadable part is logged
    // and left empty.
    const auto amountOf = [&additional](const char *key) {
        // The terminal gives these in minor units: "150" becomes 1.5. A missing entry is silently
        // 0, one that is not a number is logged and also 0.
        const QString text = additional.value(QLatin1String(key));
        if (text.isEmpty())
            return 0.0;
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (!ok) {
            LogHelper::instance().error(
                QStringLiteral("Adyen %1 is not a number").arg(QLatin1String(key)));
            return 0.0;
        }
        return value / 100;
    };
    result.surcharge = amountOf("surchargeAmount");
    result.tip = amountOf("gratuityAmount");
    const PaymentReceipt *cashier = nullptr;
    const PaymentReceipt *customer = nullptr;
    // Takes the first receipt of each kind. The pointers lead into the answer, which outlives
    // their use in this method.
    for (const PaymentReceipt &receipt : answer.paymentReceipt) {
        if (!cashier && receipt.documentQualifier == QLatin1String("CashierReceipt"))
            cashier = &receipt;
        if (!customer && receipt.documentQualifier == QLatin1String("CustomerReceipt"))
            customer = &receipt;
    }
    if (!answer.paymentReceipt.isEmpty() && (!cashier || !customer))
        LogHelper::instance().error(QStringLiteral("Adyen answer lacks a receipt"));
    const auto format = [](const PaymentReceipt *receipt) {
        if (!receipt)
            return QString();
        // A receipt that cannot be formatted comes back empty, so a printing problem cannot turn a
        // finished payment into an error.
        try {
            return receipt->generateFormattedReceipt();
        } catch (const std::exception &error) {
            LogHelper::instance().error(QStringLiteral("Adyen receipt not formatted"),
                                        exceptionText(error));
            return QString();
        }
    };
    result.merchantReceipt = format(cashier);
    result.customerReceipt = format(customer);
    // This JSON is what a later refund needs. handlePaymentAnswer stores it under the
    // pspReference, and originalTransaction reads the same two keys, so the names must stay in
    // step.
    Json original = Json::object();
    original["poiTransactionId"] = answer.poiData.poiTransactionId.toJson();
    original["poiId"] = m_adyen.poiId;
    result.responseText = PosJson::dump(original);
    result.payload = payloadOf(additional);
    return result;
}

// Copies every entry except the names in cardDataKeys. The match is exact, including letter case.
Json AdyenProvider::payloadOf(const QHash<QString, QString> &additional)
{
    Json payload = Json::object();
    for (auto it = additional.cbegin(); it != additional.cend(); ++it) {
        if (!adyen_provider::cardDataKeys.contains(it.key()))
            payload[it.key().toStdString()] = it.value();
    }
    return payload;
}

// Finishes a purchase once its answer is known, whether it came directly, from recovery or from
// the check. The arguments are copies, because the caller's objects need not outlast the waits in
// here.
QCoro::Task<> AdyenProvider::handlePaymentAnswer(std::shared_ptr<Flow> flow,
                                                 PaymentResponse answer, QString recordId)
{
    const std::weak_ptr<bool> alive = m_alive;
    const PurchaseRequest request = flow->purchaseRequest;
    const Outcome outcome = outcomeOf(request, answer);
    if (outcome.kind == Outcome::notUnderstood) {
        // Charged or not, the terminal has not said in a way that can be
        // taken: the payment is looked up, never sent again.
        somethingWrong(flow);
        co_return;
    }
    const QHash<QString, QString> additional =
        additionalResponseMap(answer.response.additionalResponse.value_or(QString()));
    const bool success = outcome.kind == Outcome::approved;
    const PurchaseResponse result = purchaseResultOf(request, answer, outcome, additional);

    if (success) {
        // Without a record id there is no record to complete, as after a recovery.
        if (!recordId.isEmpty()) {
            AdyenBackendClient::FinalAmounts amounts;
            amounts.amount = result.amount;
            amounts.surcharge = result.surcharge;
            amounts.tip = result.tip;
            amounts.cashback = request.cashOut;
            // Tries the update at most twice. Two failures are only logged: the money has been
            // taken, so the approval is delivered all the same.
            for (int attempt = 0; attempt < 2; ++attempt) {
                try {
                    co_await m_backend.updatePayment(m_adyen, recordId, amounts);
                    break;
                } catch (const std::exception &error) {
                    LogHelper::instance().error(QStringLiteral("Adyen payment record not updated"),
                                                exceptionText(error));
                }
                if (alive.expired())
                    co_return;
            }
        }
        if (alive.expired())
            co_return;
        if (LocalStorage::instance().isInitialised()) {
            // Only an approval clears the service id here. After a decline it stays, and a retry
            // lets recover confirm the decline and remove it. The refund data is stored before the
            // result is delivered, so a refund started right afterwards can find it.
            co_await LocalStorage::instance().remove(serviceIdPrefix + request.txnRef);
            if (!result.refNo.isEmpty())
                co_await LocalStorage::instance().setString(poiTxnPrefix + result.refNo,
                                                            result.responseText);
        }
        if (alive.expired())
            co_return;
        deliver(flow, result);
        co_return;
    }

    // An aborted payment is reported at once, without offering a retry.
    if (answer.response.hasError(QLatin1StringView("Aborted"))) {
        deliver(flow, result);
        co_return;
    }
    const QString message = adyen_provider::failureMessage(answer.response, additional, genericText);
    // With no open dialog of this flow nobody can choose, so the failure is delivered directly.
    if (!m_dialog || !m_dialog->isOpen() || m_flow != flow) {
        deliver(flow, result);
        co_return;
    }
    // The first action runs the purchase again on the same flow, the second delivers the failure.
    // Until one is chosen the caller of purchaseAsync keeps waiting.
    m_dialog->updateDisplayUI(
        message, false, true,
        [this, flow] {
            if (!flow->done)
                (void)runPurchase(flow);
        },
        [this, flow, result] { deliver(flow, result); });
}

// Handles an outcome that is not known. With this flow's dialog open the cashier chooses between
// another run and a check; otherwise the check starts at once. A repeated purchase passes through
// recover first.
void AdyenProvider::somethingWrong(const std::shared_ptr<Flow> &flow)
{
    if (flow->done)
        return;
    if (!m_dialog || !m_dialog->isOpen() || m_flow != flow) {
        (void)beginOutcomeCheck(flow);
        return;
    }
    m_dialog->updateDisplayUI(
        genericText, false, true,
        [this, flow] {
            if (flow->done)
                return;
            if (flow->purchase)
                (void)runPurchase(flow);
            else
                (void)runRefund(flow);
        },
        [this, flow] { (void)beginOutcomeCheck(flow); });
}

// Starts the timed look-up of a purchase whose outcome is open. The flow ends here only if there
// is nothing to look up; otherwise the check's callbacks end it.
QCoro::Task<> AdyenProvider::beginOutcomeCheck(std::shared_ptr<Flow> flow)
{
    const std::weak_ptr<bool> alive = m_alive;
    if (flow->done)
        co_return;
    // A refund has no look-up of its own.
    if (!flow->purchase) {
        deliverFailed(flow, unconfirmedCode, unconfirmedText);
        co_return;
    }
    QString storedId;
    if (LocalStorage::instance().isInitialised())
        storedId = co_await LocalStorage::instance().getString(serviceIdPrefix + flow->txnRef());
    if (alive.expired() || flow->done)
        co_return;
    // Without a stored id or a service the terminal cannot be asked.
    if (storedId.isEmpty() || !m_service) {
        deliverFailed(flow, QString(), genericText);
        co_return;
    }
    // The callbacks of m_check work on m_flow, so this flow is made current before the check
    // begins. The new dialog offers no Cancel, as the check only asks about a payment already
    // sent.
    m_flow = flow;
    showDisplayUI(flow->context, true);
    m_dialog->setCancelOffered(false);
    m_check.begin(*m_dialog, checkingText);
}

// One query of the outcome check. It either ends the flow or returns and leaves the matter to a
// later query or to the end of the check's window.
QCoro::Task<> AdyenProvider::queryOutcome(std::shared_ptr<Flow> flow)
{
    const std::weak_ptr<bool> alive = m_alive;
    QString storedId;
    if (LocalStorage::instance().isInitialised())
        storedId = co_await LocalStorage::instance().getString(serviceIdPrefix + flow->txnRef());
    if (alive.expired() || flow->done || !m_service)
        co_return;
    if (storedId.isEmpty()) {
        deliverFailed(flow, QString(), genericText);
        co_return;
    }
    m_queryInFlight = true;
    // Booked before the answer is awaited, so the early returns below need not arrange the next
    // query.
    m_check.schedule(StatusCheck::pollIntervalMs);
    const std::optional<FetchTransactionStatusResponse> answer =
        co_await adyen_provider::answerOrNothing(m_service->requestStatus(storedId).pending,
                                                 QStringLiteral("Adyen status query failed"));
    if (alive.expired())
        co_return;
    // Cleared before the other tests, so a failed query does not block later ones, but after the
    // alive test, because it writes to a member.
    m_queryInFlight = false;
    if (flow->done || !answer)
        co_return;
    const ResponseData &response = answer->answer.response;
    if (!response.isSuccess()) {
        if (response.hasError(QLatin1StringView("InProgress"))) {
            // Still running: a payment taken on the asynchronous path is
            // waited for; one whose answer was lost is stopped, and the next
            // query tells.
            if (!flow->awaitingAsync)
                (void)m_service->abortPaymentRequest(storedId);
            co_return;
        }
        // A payment the terminal does not know ends the flow as failed. Any other error settles
        // nothing, and the check goes on.
        if (response.hasError(QLatin1StringView("NotFound")))
            deliverFailed(flow, QString(), genericText);
        co_return;
    }
    if (!answer->answer.repeatedMessageResponse)
        co_return;
    // Refers into answer, which stays in this coroutine's frame, so it remains valid over the
    // waits below.
    const PaymentResponse &repeated =
        answer->answer.repeatedMessageResponse->repeatedResponseMessageBody.paymentResponse;
    if (!ours(flow, repeated)) {
        LogHelper::instance().info(QStringLiteral("Adyen status answer of another sale dropped"));
        co_return;
    }
    const Outcome::Kind kind = outcomeOf(flow->purchaseRequest, repeated).kind;
    if (kind == Outcome::notUnderstood)
        co_return;
    // The outcome is now known. The check stops before the backend and storage are awaited, or its
    // window could run out meanwhile and report the payment as unconfirmed.
    m_check.stop();
    // The asynchronous payment's own answer: as if it had come in the reply.
    if (flow->awaitingAsync) {
        co_await handlePaymentAnswer(flow, repeated, flow->recordId);
        co_return;
    }
    if (kind == Outcome::approved) {
        co_await handlePaymentAnswer(flow, repeated, QString());
        co_return;
    }
    // The terminal declined it: nothing was charged.
    PurchaseResponse failed = failedPurchase(flow->purchaseRequest);
    // Here responseText is the text of the terminal's error condition, not the refund JSON that
    // purchaseResultOf writes.
    const QHash<QString, QString> additional =
        additionalResponseMap(repeated.response.additionalResponse.value_or(QString()));
    failed.refNo = additional.value(QStringLiteral("pspReference"));
    failed.responseText = repeated.response.errorCondition
                              ? repeated.response.errorCondition->text()
                              : QString();
    deliver(flow, failed);
}

// As with a purchase, the caller waits for the flow's result while runs and dialog buttons work
// towards it. m_flow is left alone until runRefund has what it needs to send.
QCoro::Task<RefundResponse> AdyenProvider::refundAsync(RefundRequest request, bool fresh,
                                                       QPointer<QWidget> context)
{
    Q_UNUSED(fresh);
    auto flow = std::make_shared<Flow>();
    flow->purchase = false;
    flow->refundRequest = request;
    flow->context = context;
    (void)runRefund(flow);
    OneShotResult<RefundResponse> result = flow->refundResult;
    co_return co_await result.result();
}

// Accepts either the JSON from a purchase's responseText or a bare pspReference, under which the
// same JSON was stored. The leading "{" tells them apart. Empty, unknown or unreadable input gives
// no value instead of an exception.
QCoro::Task<std::optional<POIData>> AdyenProvider::originalTransaction(QString originalTxnId)
{
    QString text = originalTxnId.trimmed();
    if (text.isEmpty())
        co_return std::nullopt;
    if (!text.startsWith(QLatin1Char('{'))) {
        // A bare pspReference of an earlier purchase.
        if (!LocalStorage::instance().isInitialised())
            co_return std::nullopt;
        text = co_await LocalStorage::instance().getString(poiTxnPrefix + text);
        if (text.isEmpty())
            co_return std::nullopt;
    }
    const std::optional<Json> json = PosJson::tryParse(text.toUtf8());
    if (!json || !json->is_object())
        co_return std::nullopt;
    try {
        POIData data;
        data.poiTransactionId = POITransactionId::fromJson(json->value("poiTransactionId", Json()));
        const auto poiId = json->find("poiId");
        // A missing or non-text terminal id is tolerated and becomes empty; only the transaction
        // id's reader can reject the data here.
        data.poiId = poiId != json->end() && poiId->is_string() ? poiId->get<QString>() : QString();
        co_return data;
    } catch (const std::exception &error) {
        LogHelper::instance().error(QStringLiteral("Adyen original transaction unreadable"),
                                    exceptionText(error));
        co_return std::nullopt;
    }
}

// One attempt at a refund, repeated on the same flow when the cashier retries. It stores no
// service id, so beginOutcomeCheck reports an unknown outcome as unconfirmed.
QCoro::Task<> AdyenProvider::runRefund(std::shared_ptr<Flow> flow)
{
    const std::weak_ptr<bool> alive = m_alive;
    const RefundRequest request = flow->refundRequest;
    flow->reference = referenceOf(request.txnRef);
    const std::optional<POIData> original = co_await originalTransaction(request.originalTxnId);
    if (alive.expired() || flow->done)
        co_return;
    if (!original) {
        LogHelper::instance().error(originalNotFoundText);
        deliverFailed(flow, QString(), originalNotFoundText);
        co_return;
    }
    if (!m_service) {
        deliverFailed(flow, QString(), QStringLiteral("Adyen is not configured"));
        co_return;
    }
    // Only now does the refund take over the shared dialog and the check. A refund that failed
    // above never opened a dialog.
    m_flow = flow;
    m_check.stop();
    showDisplayUI(flow->context, true);
    TerminalServiceResponse<ReferencedRefundResponse> sent =
        m_service->refundByReference(request.amount, request.currency, *original, flow->reference);
    m_currentServiceId = sent.serviceId;
    const std::optional<ReferencedRefundResponse> answer = co_await adyen_provider::answerOrNothing(
        sent.pending, QStringLiteral("Adyen refund answer not read"));
    if (alive.expired() || flow->done)
        co_return;
    // A reversal taken on the asynchronous path has no look-up: its
    // outcome is the cashier's to check.
    if (!answer || answer->accepted) {
        // No answer and a mere acceptance both leave the outcome open, so neither is reported as a
        // success or a decline here.
        somethingWrong(flow);
        co_return;
    }
    const ReversalResponse &reversal = answer->answer;
    const QHash<QString, QString> additional =
        additionalResponseMap(reversal.response.additionalResponse.value_or(QString()));
    RefundResponse result;
    result.txnRef = request.txnRef;
    result.amount = request.amount;
    result.refNo = additional.value(QStringLiteral("pspReference"));
    result.success = reversal.response.isSuccess();
    result.status = result.success ? PayStatus::success : PayStatus::failed;
    for (const PaymentReceipt &receipt : reversal.paymentReceipt) {
        QString *text = receipt.documentQualifier == QLatin1String("CashierReceipt")
                            ? &result.merchantReceipt
                        : receipt.documentQualifier == QLatin1String("CustomerReceipt")
                            ? &result.customerReceipt
                            : nullptr;
        // Skips receipts of other kinds and keeps the first that yields text. One that failed to
        // format leaves its field empty, so a later receipt of that kind can still fill it.
        if (!text || !text->isEmpty())
            continue;
        try {
            *text = receipt.generateFormattedReceipt();
        } catch (const std::exception &error) {
            LogHelper::instance().error(QStringLiteral("Adyen receipt not formatted"),
                                        exceptionText(error));
        }
    }
    result.payload = payloadOf(additional);
    // A success needs no decision, and without an open dialog nobody could make one. Only a
    // failure in front of an open dialog goes on to the choice below.
    if (result.success || !m_dialog || !m_dialog->isOpen()) {
        deliver(flow, result);
        co_return;
    }
    const QString message =
        adyen_provider::failureMessage(reversal.response, additional, genericText);
    // The first action sends the refund through another run, the second delivers the failure
    // already built. The flow is held by both actions, so it stays alive while the dialog waits.
    m_dialog->updateDisplayUI(
        message, false, true,
        [this, flow] {
            if (!flow->done)
                (void)runRefund(flow);
        },
        [this, flow, result] { deliver(flow, result); });
}

} // namespace payment::adyen
