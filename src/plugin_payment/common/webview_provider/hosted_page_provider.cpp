/*
 * Runs a purchase or refund on a hosted page and turns what the page reports, or fails to report,
 * into one response. runPurchase and runRefund store the request in an Operation, begin sends it
 * and shows the page, and the caller's coroutine waits on the operation's one-shot result. The
 * page answers through the hooks from applyHooks: a matching result goes to finishPurchase or
 * finishRefund, while a close, reload or long silence goes to pageLeft. From there a dialog leads
 * to another try, a look-up through queryPage or an unconfirmed failure. m_op holds the waiting
 * operation, so callbacks test it again when they run.
 */
#include "common/webview_provider/hosted_page_provider.h"

#include "common/payment_ui_host.h"
#include "common/webview_provider/eftpos_utils_service.h"
#include "plugin_payment.h"
#include "utils/logger.h"
#include "widgets/overlay_view/overlay_view.h"

namespace payment {

// State of one run. The refund flag decides which request and which one-shot result are in use;
// the other pair stays at its defaults.
struct HostedPageProvider::Operation {
    bool refund = false;
    PurchaseRequest purchase;
    RefundRequest refundRequest;
    Json payload;
    bool canGoBack = true;
    DisplayCallback display;
    QPointer<QWidget> context;
    OneShotResult<PurchaseResponse> purchaseDone{QStringLiteral("hosted page purchase")};
    OneShotResult<RefundResponse> refundDone{QStringLiteral("hosted page refund")};
    ClockTimer silence;
    // Page injections counted when the request was sent; pageReady takes a higher count as a
    // reload.
    int injectionsAtSend = 0;
    bool done = false;

    QString txnRef() const { return refund ? refundRequest.txnRef : purchase.txnRef; }
};

HostedPageProvider::HostedPageProvider(Vendor vendor, QString pageName, QPointer<QWidget> context)
    : BaseProvider(vendor)
    , m_pageName(std::move(pageName))
    , m_pageContext(context)
    , m_check(
          outcomeWindowMs,
          [this] {
              // A tick is skipped while a look-up is running, because queryPage would end that
              // earlier look-up with nothing.
              if (m_op && !m_op->done && !m_checkInFlight)
                  (void)checkOnce(m_op);
          },
          [this] {
              // The check ended without an answer, so the outcome is reported as unconfirmed
              // rather than left waiting.
              if (m_op && !m_op->done)
                  deliverFailed(m_op, unconfirmedCode, unconfirmedText);
          })
{
}

HostedPageProvider::~HostedPageProvider()
{
    *m_alive = false;
}

void HostedPageProvider::setPageContext(QPointer<QWidget> context)
{
    // A null context is ignored, so the last usable one stays as the fallback for contextOr.
    if (context)
        m_pageContext = context;
}

QPointer<QWidget> HostedPageProvider::contextOr(QPointer<QWidget> given) const
{
    // QPointer turns null when its widget is destroyed, so an operation whose own widget has gone
    // falls back to the page's context.
    return given ? given : m_pageContext;
}

bool HostedPageProvider::waiting() const
{
    return m_op && !m_op->done;
}

QString HostedPageProvider::pageHost(const QString &vendor)
{
    const Json &payment = PluginPayment::instance().deployment();
    const auto section = payment.find(vendor.toStdString());
    // A missing section, a section that is not an object, and a host that is absent, empty or not
    // a string all fall through to the throw below.
    if (section != payment.end() && section->is_object()) {
        const auto host = section->find("host");
        if (host != section->end() && host->is_string() && !host->get<QString>().isEmpty()) {
            QString text = host->get<QString>();
            // Trailing slashes go, so a path can be appended with its own slash: "host//" becomes
            // "host".
            while (text.endsWith(QLatin1Char('/')))
                text.chop(1);
            return text;
        }
    }
    throw PosError(QStringLiteral("The %1 payment host is not configured").arg(vendor));
}

QCoro::Task<PurchaseResponse> HostedPageProvider::runPurchase(PurchaseRequest request,
                                                              Json payload, bool canGoBack,
                                                              DisplayCallback display,
                                                              QPointer<QWidget> context)
{
    auto op = std::make_shared<Operation>();
    // The request is kept whole because finishPurchase fills gaps in the page's report from it.
    op->purchase = std::move(request);
    op->payload = std::move(payload);
    op->canGoBack = canGoBack;
    op->display = std::move(display);
    op->context = context;
    const OneShotResult<PurchaseResponse> done = op->purchaseDone;
    begin(op);
    // Suspends until finishPurchase or deliverFailed delivers; the frame's own op keeps the
    // operation alive even after m_op is reset.
    co_return co_await done.result();
}

QCoro::Task<RefundResponse> HostedPageProvider::runRefund(RefundRequest request, Json payload,
                                                          bool canGoBack,
                                                          QPointer<QWidget> context)
{
    auto op = std::make_shared<Operation>();
    op->refund = true;
    op->refundRequest = std::move(request);
    op->payload = std::move(payload);
    op->canGoBack = canGoBack;
    op->context = context;
    const OneShotResult<RefundResponse> done = op->refundDone;
    begin(op);
    co_return co_await done.result();
}

void HostedPageProvider::begin(const std::shared_ptr<Operation> &op)
{
    if (m_op && !m_op->done) {
        // The page serves one operation; the one before is no longer told.
        LogHelper::instance().info(QStringLiteral("%1: %2 still waited when %3 began")
                                       .arg(m_pageName, m_op->txnRef(), op->txnRef()));
        deliverFailed(m_op, unconfirmedCode, unconfirmedText);
    }
    // Must come before applyHooks, which reads canGoBack and the display callback from m_op, and
    // before the send, since a result arriving with no m_op is dropped.
    m_op = op;
    applyHooks();
    if (op->refund)
        EFTPOSUtilsService::refund(m_pageName, op->payload);
    else
        EFTPOSUtilsService::purchase(m_pageName, op->payload);
    EFTPOSUtilsService::show(contextOr(op->context), m_pageName);
    if (const EFTPOSUtilsView *view = EFTPOSUtilsService::view(m_pageName))
        op->injectionsAtSend = view->injections();
    // The timer belongs to the operation, so a strong pointer in its callback would form a cycle
    // and keep the operation alive.
    const std::weak_ptr<Operation> weak = op;
    op->silence.start(resultWindowMs, [this, weak] {
        if (const auto silent = weak.lock()) {
            LogHelper::instance().info(
                QStringLiteral("%1: no result for %2 yet").arg(m_pageName, silent->txnRef()));
            pageLeft(silent);
        }
    });
}

// Builds the complete set each time, since resetState replaces the hooks as a whole. It runs for a
// new operation and again for each look-up, so a waiting operation keeps its result and close
// handling while the look-up runs.
void HostedPageProvider::applyHooks()
{
    // The hooks are handed to the page service and may run after this provider is gone. m_alive is
    // the only owner of the flag, so the weak pointer expires with the provider, and it is tested
    // before a member is touched.
    const std::weak_ptr<bool> alive = m_alive;
    const std::shared_ptr<Operation> op = waiting() ? m_op : nullptr;
    PageHooks hooks;
    hooks.canGoBack = op ? op->canGoBack : true;
    hooks.txnCallback = [this, alive](std::optional<PageTxnResult> result) {
        if (!alive.expired())
            onTxnResult(std::move(result));
    };
    hooks.getTxnCallback = [this, alive](std::optional<GetTxnResponse> answer) {
        if (alive.expired() || !m_query) {
            LogHelper::instance().info(QStringLiteral("a look-up answer nobody asked for dropped"));
            return;
        }
        if (answer) {
            // The payload is a result of the kind the answer names.
            if (const Json *raw = std::get_if<Json>(&answer->payload); raw && raw->is_object()) {
                // The payload is replaced only once parsing succeeds. After an exception, or with
                // another type name, it stays raw JSON, and resultFor then finds no result in it.
                try {
                    if (answer->type == QLatin1String("purchase"))
                        answer->payload = PurchaseResponse::fromJson(*raw);
                    else if (answer->type == QLatin1String("refund"))
                        answer->payload = RefundResponse::fromJson(*raw);
                } catch (const std::exception &error) {
                    LogHelper::instance().error(QStringLiteral("a look-up payload is unreadable"),
                                                exceptionText(error));
                }
            }
        }
        // The query is cleared and its timer stopped before delivery. If delivery resumes the
        // waiter at once and it starts a new look-up, that one's query and timer are left
        // untouched.
        const auto query = std::exchange(m_query, nullptr);
        m_queryTimer.stop();
        query->deliver(std::move(answer));
    };
    // Only a purchase with a display callback can pass on a signature receipt; otherwise the hook
    // stays unset.
    if (op && op->display && !op->refund) {
        hooks.printToSign = [display = op->display](Json receipt) {
            display(PayTicketType::sign,
                    receipt.is_string() ? receipt.get<QString>() : PosJson::dump(receipt));
        };
    }
    hooks.closed = [this, alive] {
        if (alive.expired() || !waiting())
            return;
        // The flag is consumed here, so one dropped report excuses one close; the next close goes
        // to pageLeft.
        if (std::exchange(m_foreignClose, false)) {
            // The page closed after the other sale's report: this one still runs there.
            EFTPOSUtilsService::show(contextOr(m_op->context), m_pageName);
            return;
        }
        pageLeft(m_op);
    };
    EFTPOSUtilsService::resetState(m_pageName, std::move(hooks));
}

void HostedPageProvider::onTxnResult(std::optional<PageTxnResult> result)
{
    LogHelper &log = LogHelper::instance();
    const std::shared_ptr<Operation> op = waiting() ? m_op : nullptr;
    if (!op) {
        log.info(QStringLiteral("%1: a result with nothing waiting was dropped").arg(m_pageName));
        return;
    }
    // The kind must match the operation: a RefundResponse while refund is false compares true with
    // false and is refused. The operation is not ended, so the right result can still arrive.
    if (!result || std::holds_alternative<RefundResponse>(*result) != op->refund) {
        log.info(QStringLiteral("%1: a result of another kind was refused; %2 waits on")
                     .arg(m_pageName, op->txnRef()));
        return;
    }
    const QString reported = std::visit([](const auto &r) { return r.txnRef; }, *result);
    // An empty reference is accepted as this operation's. While "A1" waits, "" and "A1" go on, but
    // "B2" is dropped.
    if (!reported.isEmpty() && reported != op->txnRef()) {
        log.info(QStringLiteral("%1: a result of %2 was dropped while %3 waits")
                     .arg(m_pageName, reported, op->txnRef()));
        m_foreignClose = true;
        return;
    }
    if (op->refund)
        finishRefund(op, std::get<RefundResponse>(*result));
    else
        finishPurchase(op, std::get<PurchaseResponse>(*result));
}

void HostedPageProvider::finishPurchase(const std::shared_ptr<Operation> &op,
                                        PurchaseResponse result)
{
    const PurchaseRequest &request = op->purchase;
    if (result.txnRef.isEmpty())
        result.txnRef = request.txnRef;
    // Zero counts as not reported, here and for the amounts below. A request of 2500 with tip 300,
    // answered with amount 2500 and tip 0, is delivered with tip 300.
    if (result.amount == 0)
        result.amount = request.amount;
    if (result.tip == 0)
        result.tip = request.tip;
    if (result.cashback == 0)
        result.cashback = request.cashOut;
    if (result.surcharge == 0)
        result.surcharge = request.surcharge;
    // Derived from success alone, overwriting whatever status the response carried.
    result.status = result.success ? PayStatus::success : PayStatus::failed;
    // Settled before delivery, so waiting() is already false when the caller resumes and may start
    // the next operation.
    settle(op);
    op->purchaseDone.deliver(std::move(result));
}

void HostedPageProvider::finishRefund(const std::shared_ptr<Operation> &op, RefundResponse result)
{
    if (result.txnRef.isEmpty())
        result.txnRef = op->refundRequest.txnRef;
    if (result.amount == 0)
        result.amount = op->refundRequest.amount;
    result.status = result.success ? PayStatus::success : PayStatus::failed;
    settle(op);
    op->refundDone.deliver(std::move(result));
}

void HostedPageProvider::deliverFailed(const std::shared_ptr<Operation> &op, const QString &code,
                                       const QString &text)
{
    if (op->done)
        return;
    settle(op);
    if (op->refund)
        op->refundDone.deliver(failedRefund(op->refundRequest, code, text));
    else
        op->purchaseDone.deliver(failedPurchase(op->purchase, code, text));
}

void HostedPageProvider::settle(const std::shared_ptr<Operation> &op)
{
    // Set first, so a timer or dialog callback that runs during the remaining steps finds the
    // operation over and returns.
    op->done = true;
    // An excused close belongs to this operation; left set, it would swallow a real close during
    // the next one.
    m_foreignClose = false;
    op->silence.stop();
    m_check.stop();
    if (m_dialog)
        m_dialog->closeDisplayUI();
    if (m_op == op)
        m_op.reset();
}

void HostedPageProvider::pageReady()
{
    const EFTPOSUtilsView *view = EFTPOSUtilsService::view(m_pageName);
    // Only a count above the stored one is a reload: sent at 2, a ready call at 2 does nothing and
    // one at 3 goes to pageLeft.
    if (waiting() && view && view->injections() > m_op->injectionsAtSend) {
        LogHelper::instance().info(QStringLiteral("%1: the page reloaded while %2 waited")
                                       .arg(m_pageName, m_op->txnRef()));
        // Moves the baseline up, so the same reload is not handled twice.
        m_op->injectionsAtSend = view->injections();
        pageLeft(m_op);
    }
}

void HostedPageProvider::pageLeft(const std::shared_ptr<Operation> &op)
{
    // Several signals can report the same loss, such as a close followed by a reload; while a
    // dialog is open the later ones are ignored.
    if (op->done || (m_dialog && m_dialog->isOpen()))
        return;
    op->silence.stop();
    OverlayViewService::onHide(m_pageName);
    const std::weak_ptr<Operation> weak = op;
    const auto retry = [this, weak] {
        const auto again = weak.lock();
        if (!again || again->done)
            return;
        if (hasLookUp()) {
            (void)retryAsk(again);
            return;
        }
        // Without a look-up, showing the page again is the only way to a result, so it gets
        // another full resultWindowMs before pageLeft runs again.
        EFTPOSUtilsService::show(contextOr(again->context), m_pageName);
        again->silence.start(resultWindowMs, [this, weak] {
            if (const auto silent = weak.lock())
                pageLeft(silent);
        });
    };
    const auto close = [this, weak] {
        const auto closing = weak.lock();
        if (!closing || closing->done)
            return;
        if (hasLookUp())
            beginOutcomeCheck(closing);
        else
            deliverFailed(closing, unconfirmedCode, unconfirmedText);
    };
    m_dialog = std::make_unique<StatusDialog>();
    // With no dialog on screen nobody can choose, so the Close path is taken at once and the
    // caller still gets an outcome.
    if (!m_dialog->open(contextOr(op->context), pageLeftText, false)) {
        close();
        return;
    }
    m_dialog->updateDisplayUI(pageLeftText, false, true, retry, close);
}

// Asks the page once for the outcome. The silence timer is already stopped, so queryTimeoutMs
// bounds the wait.
QCoro::Task<> HostedPageProvider::retryAsk(std::shared_ptr<Operation> op)
{
    const std::weak_ptr<bool> alive = m_alive;
    const std::optional<GetTxnResponse> answer = co_await queryPage();
    // The page may have reported through its normal hook during the wait, which ends the
    // operation; the provider may also be gone, so this test precedes any use of members.
    if (alive.expired() || op->done)
        co_return;
    if (const std::optional<PageTxnResult> found = resultFor(answer, op->txnRef());
        found && std::holds_alternative<RefundResponse>(*found) == op->refund) {
        if (op->refund)
            finishRefund(op, std::get<RefundResponse>(*found));
        else
            finishPurchase(op, std::get<PurchaseResponse>(*found));
        co_return;
    }
    // No answer, or one for another reference or kind, proves nothing about the payment, so the
    // operation stays open and returns to pageLeft.
    pageLeft(op);
}

void HostedPageProvider::beginOutcomeCheck(const std::shared_ptr<Operation> &op)
{
    m_dialog = std::make_unique<StatusDialog>();
    // The check ends by a look-up result or by its time limit, so the dialog offers no cancel.
    m_dialog->setCancelOffered(false);
    m_dialog->open(contextOr(op->context), checkingText, true);
    m_check.begin(*m_dialog, checkingText);
}

QCoro::Task<> HostedPageProvider::checkOnce(std::shared_ptr<Operation> op)
{
    const std::weak_ptr<bool> alive = m_alive;
    m_checkInFlight = true;
    m_check.schedule(StatusCheck::pollIntervalMs);
    const std::optional<GetTxnResponse> answer = co_await queryPage();
    if (alive.expired())
        co_return;
    // Written only after the alive test, since it is a member. It is cleared even when the
    // operation is done, or later checks would be skipped.
    m_checkInFlight = false;
    if (op->done)
        co_return;
    const std::optional<PageTxnResult> found = resultFor(answer, op->txnRef());
    if (!found || std::holds_alternative<RefundResponse>(*found) != op->refund) {
        LogHelper::instance().info(
            QStringLiteral("%1: the look-up does not know %2 yet").arg(m_pageName, op->txnRef()));
        co_return;
    }
    if (op->refund)
        finishRefund(op, std::get<RefundResponse>(*found));
    else
        finishPurchase(op, std::get<PurchaseResponse>(*found));
}

QCoro::Task<std::optional<GetTxnResponse>> HostedPageProvider::queryPage()
{
    auto query = std::make_shared<OneShotResult<std::optional<GetTxnResponse>>>(
        QStringLiteral("hosted page look-up"));
    // One look-up is open at a time; the replaced one gets nothing, so its coroutine does not wait
    // forever.
    if (const auto replaced = std::exchange(m_query, query))
        replaced->deliver(std::nullopt);
    // Runs after m_query is set and before the request goes out, because the hook drops an answer
    // that finds no query.
    applyHooks();
    EFTPOSUtilsService::getTransaction(m_pageName);
    if (PaymentUiHost *host = paymentUiHost())
        host->dismissLoading();
    const std::weak_ptr<bool> alive = m_alive;
    m_queryTimer.start(queryTimeoutMs, [this, alive, query] {
        // Cleared only if it is still this query, so a newer look-up is not lost.
        if (!alive.expired() && m_query == query)
            m_query.reset();
        query->deliver(std::nullopt);
    });
    co_return co_await query->result();
}

std::optional<PageTxnResult> HostedPageProvider::resultFor(
    const std::optional<GetTxnResponse> &answer, const QString &txnRef)
{
    if (!answer || !answer->success)
        return std::nullopt;
    // Stricter than onTxnResult: the reference must be equal, so an answer with an empty reference
    // does not match "A1".
    if (const auto *purchase = std::get_if<PurchaseResponse>(&answer->payload);
        purchase && purchase->txnRef == txnRef)
        return *purchase;
    if (const auto *refund = std::get_if<RefundResponse>(&answer->payload);
        refund && refund->txnRef == txnRef)
        return *refund;
    return std::nullopt;
}

} // namespace payment
