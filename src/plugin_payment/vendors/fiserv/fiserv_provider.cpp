/*
 * Runs sales, refunds and look-ups on a card terminal over a socket that carries one JSON answer
 * per line. A charge goes from purchaseAsync or refundAsync through start and sendCharge; the
 * answer comes back through onText, onLine and dispatch, where m_expecting decides which handler
 * gets it. When the outcome is unclear, onUnknown switches to repeated status look-ups, and the
 * charge is sent again at most once, after a look-up showed that it never ran. Coroutines check
 * after an await that the provider and their attempt still stand, since either may have ended
 * meanwhile.
 */
#include "fiserv_provider.h"

#include "common/pos_error.h"
#include "utils/local_storage.h"
#include "utils/logger.h"

namespace payment::fiserv {

// One sale or refund from the call to its result. It is held by shared pointer, so coroutines and
// the waiting caller can still use it after m_attempt has let go. The purchase flag decides which
// request and which result object count; the other pair stays unused.
struct FiservProvider::Attempt {
    bool purchase = true;
    PurchaseRequest purchaseRequest;
    RefundRequest refundRequest;
    QString txnRef;
    CardTxnRequest line;
    QPointer<QWidget> context;
    OneShotResult<PurchaseResponse> purchaseResult{QStringLiteral("Fiserv purchase")};
    OneShotResult<RefundResponse> refundResult{QStringLiteral("Fiserv refund")};
    // The charge may have reached the terminal: it is never sent again
    // unless the terminal shows it never ran.
    bool sent = false;
    // Marks that the one allowed repeat of a sent charge has been used up.
    bool resent = false;
    // True while status look-ups, not the charge's own answer, are to settle the attempt.
    bool checking = false;
    // Set before the result is delivered, so late answers, timers and coroutines leave a finished
    // attempt alone.
    bool done = false;

    QString typeName() const { return purchase ? QStringLiteral("SALE") : QStringLiteral("REFUND"); }
};

// Cuts the stream into lines and keeps an unfinished tail for the next read: '{"a"' and then ':1}'
// with a newline and '{' gives the line '{"a":1}' and keeps '{'. Of an overlong line everything up
// to its newline is dropped, and reading resumes after it.
QStringList LineSplitter::feed(const QString &text)
{
    // The bound is checked before text is kept, so one large read never
    // holds more than a line's worth.
    const auto fits = [this](qsizetype size) {
        // Once m_overlong is set, further pieces of the same line are refused here without a
        // second log entry.
        if (m_overlong || m_buffer.size() + size <= maxLine)
            return !m_overlong;
        LogHelper::instance().error(QStringLiteral("Fiserv line too long, dropped"));
        return false;
    };
    QStringList lines;
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(QLatin1Char('\n')); at >= 0;
         at = text.indexOf(QLatin1Char('\n'), from)) {
        if (fits(at - from))
            lines.append(m_buffer + text.mid(from, at - from));
        // The buffer holds only the start of the first line in this text; later lines begin with
        // it empty. The overlong mark ends with the newline too.
        m_buffer.clear();
        m_overlong = false;
        from = at + 1;
    }
    if (fits(text.size() - from)) {
        m_buffer += text.mid(from);
    } else {
        m_buffer.clear();
        m_overlong = true;
    }
    return lines;
}

// The look-up helper gets two callbacks: one asks the terminal, the other ends the attempt as
// unconfirmed. Both read m_attempt when they run, so they act on the current attempt and do
// nothing when there is none.
FiservProvider::FiservProvider()
    : BaseProvider(Vendor::fiserv)
    , m_check(
          answerWindowMs,
          [this] {
              if (m_attempt && !m_attempt->done)
                  (void)sendStatusQuery(m_attempt);
          },
          [this] {
              if (m_attempt && m_attempt->checking)
                  deliverFailed(m_attempt, unconfirmedCode, unconfirmedText);
          })
{
    // Set before the stored settings are read, so that a connection has a host to try even when
    // nothing is stored.
    m_socket.host = QStringLiteral("127.0.0.1");
    (void)loadStoredSettings();
}

FiservProvider::~FiservProvider()
{
    *m_alive = false;
}

QCoro::Task<> FiservProvider::loadStoredSettings()
{
    // The weak pointer runs out together with the provider. After an await it must be asked before
    // a member is touched, and being a local it can be asked even when the provider is gone.
    const std::weak_ptr<bool> alive = m_alive;
    if (!LocalStorage::instance().isInitialised())
        co_return;
    // Nobody awaits this coroutine when the constructor starts it, so a failure has to end here in
    // the log.
    try {
        const std::optional<Json> stored = co_await LocalStorage::instance().getJSON(settingsKey);
        if (stored && !alive.expired())
            co_await init(*stored);
    } catch (const std::exception &error) {
        LogHelper::instance().error(QStringLiteral("Fiserv settings not loaded: ") +
                                    exceptionText(error));
    }
}

// Everything is checked before anything is changed, so settings that throw leave the earlier host
// and port in force. Only these two keys are kept in m_settings.
QCoro::Task<> FiservProvider::init(Json settings, QPointer<QWidget> context)
{
    Q_UNUSED(context);
    if (!settings.is_object() || !settings.contains("host") || !settings["host"].is_string() ||
        !settings.contains("port") || !settings["port"].is_number_integer())
        throw PosError(QStringLiteral("Fiserv settings need a text \"host\" and a whole \"port\""));
    const QString host = settings["host"].get<QString>();
    const qint64 port = settings["port"].get<qint64>();
    m_settings = Json{{"host", host}, {"port", port}};
    // An open connection stays in use until it closes.
    m_socket.host = host;
    m_socket.port = quint16(port);
    co_return;
}

QCoro::Task<bool> FiservProvider::connect()
{
    co_return co_await ensureConnected();
}

// Reuses an open connection or makes a new one. False covers an empty host, a failed connection
// and a provider that went away during the wait.
QCoro::Task<bool> FiservProvider::ensureConnected()
{
    if (m_connected && m_socket.isConnected())
        co_return true;
    if (m_socket.host.isEmpty())
        co_return false;
    // Half a line left from the previous connection would otherwise be glued to the first answer
    // of this one.
    m_lines.clear();
    const std::weak_ptr<bool> alive = m_alive;
    // The callbacks are put on before connecting, so that no early text or close is missed;
    // closeConnection takes them off, so each new connection needs them again.
    m_socket.setReceiveCallback([this, alive](const QString &text) {
        if (!alive.expired())
            onText(text);
    });
    m_socket.setDoneCallback([this, alive] {
        if (!alive.expired())
            onConnectionLost();
    });
    m_socket.setErrorCallback([this, alive](const QString &error) {
        if (alive.expired())
            return;
        LogHelper::instance().error(QStringLiteral("Fiserv connection error: ") + error);
        onConnectionLost();
    });
    const bool connected = co_await m_socket.connectSocket();
    if (alive.expired())
        co_return false;
    m_connected = connected;
    co_return connected;
}

// The callbacks come off before close(), because a close reported to onConnectionLost while a
// charge is awaited would set off look-ups.
void FiservProvider::closeConnection()
{
    // Our own close is no news of the terminal, and late lines of the old
    // connection must not reach the next exchange.
    m_socket.setDoneCallback({});
    m_socket.setErrorCallback({});
    m_socket.setReceiveCallback({});
    if (m_connected && m_socket.isConnected())
        m_socket.close();
    m_connected = false;
    m_lines.clear();
}

// Turns a PosError into false and leaves its meaning to the caller: a failed result, a look-up or
// nothing at all. The line is logged before the write, so the log also shows lines that failed to
// go out.
bool FiservProvider::writeLine(const CardTxnRequest &line, const QString &logPrefix)
{
    const QString text = line.toLine();
    LogHelper::instance().info(logPrefix + text.trimmed());
    try {
        m_socket.writeData(text);
        m_socket.flush();
        return true;
    } catch (const PosError &error) {
        LogHelper::instance().error(QStringLiteral("Fiserv request not written: ") +
                                    error.message());
        return false;
    }
}

QCoro::Task<> FiservProvider::config(QPointer<QWidget> context, ConfigureDone done, Json settings)
{
    QString host;
    QString port;
    std::optional<Json> stored;
    if (LocalStorage::instance().isInitialised())
        stored = co_await LocalStorage::instance().getJSON(settingsKey);
    // Stored settings win; those passed in serve only when nothing is stored. With neither, the
    // dialog opens with both fields empty.
    std::optional<Json> source = stored;
    if (!source && settings.is_object())
        source = settings;
    if (source) {
        host = QString::fromStdString(source->value("host", std::string("127.0.0.1")));
        // A port that is missing or no whole number shows as "0" and does not stop the dialog from
        // opening.
        port = source->contains("port") && (*source)["port"].is_number_integer()
                   ? QString::number((*source)["port"].get<qint64>())
                   : QStringLiteral("0");
    }
    // An attempt cut short from this dialog ends as unconfirmed if its charge may have gone out,
    // otherwise with guardText and no code.
    m_settingsDialog = std::make_unique<NetworkSettingsDialog>(
        QStringLiteral("Fiserv"), host, port,
        [this, done](const QString &savedHost, int savedPort) {
            (void)applySaved(savedHost, savedPort, done);
        },
        [this] {
            // Save frees the provider of a request whose answer never came,
            // still ending that request once.
            if (m_attempt)
                deliverFailed(m_attempt, m_attempt->sent ? unconfirmedCode : QString(),
                              m_attempt->sent ? unconfirmedText : guardText);
        });
    m_settingsDialog->open(context);
}

QCoro::Task<> FiservProvider::applySaved(QString host, int port, ConfigureDone done)
{
    const Json saved{{"host", host}, {"port", port}};
    // init comes first because it throws on bad settings, which then are neither stored nor
    // reported to the callback.
    co_await init(saved);
    if (LocalStorage::instance().isInitialised())
        co_await LocalStorage::instance().setJSON(settingsKey, saved);
    if (done)
        co_await done(saved);
}

// Replaces an earlier dialog with a new one. Cancel is switched off before opening, so it is not
// on offer from the start.
void FiservProvider::showDisplayUI(QPointer<QWidget> context)
{
    m_dialog = std::make_unique<StatusDialog>();
    m_dialog->setCancelOffered(false);
    m_dialog->open(context, waitingText, true);
}

QCoro::Task<PurchaseResponse> FiservProvider::purchaseAsync(PurchaseRequest request, bool fresh,
                                                            QPointer<QWidget> context,
                                                            DisplayCallback display)
{
    Q_UNUSED(display);
    if (inProgress())
        throw PosError(guardText);
    auto attempt = std::make_shared<Attempt>();
    attempt->purchase = true;
    attempt->purchaseRequest = request;
    attempt->txnRef = request.txnRef;
    attempt->context = context;
    // A request that can't be turned into a line ends as a failed result before m_attempt is set,
    // so the provider is not left busy and no dialog appears.
    try {
        attempt->line = saleRequest(request);
    } catch (const PosError &error) {
        LogHelper::instance().error(QStringLiteral("Fiserv sale not sent: ") + error.message());
        co_return failedPurchase(request, QString(), error.message());
    }
    // Must be set before start, as sendCharge gives up on an attempt that is not the current one.
    m_attempt = attempt;
    showDisplayUI(context);
    (void)start(attempt, fresh);
    // This copy waits for what deliverAnswer or deliverFailed puts into the attempt's own result
    // object, however many look-ups lie between.
    OneShotResult<PurchaseResponse> result = attempt->purchaseResult;
    co_return co_await result.result();
}

QCoro::Task<RefundResponse> FiservProvider::refundAsync(RefundRequest request, bool fresh,
                                                        QPointer<QWidget> context)
{
    if (inProgress())
        throw PosError(guardText);
    auto attempt = std::make_shared<Attempt>();
    // From here on this flag alone steers the shared path: the log texts, the type name for
    // look-ups and which result is delivered.
    attempt->purchase = false;
    attempt->refundRequest = request;
    attempt->txnRef = request.txnRef;
    attempt->context = context;
    try {
        attempt->line = refundRequest(request);
    } catch (const PosError &error) {
        LogHelper::instance().error(QStringLiteral("Fiserv refund not sent: ") + error.message());
        co_return failedRefund(request, QString(), error.message());
    }
    m_attempt = attempt;
    showDisplayUI(context);
    (void)start(attempt, fresh);
    OneShotResult<RefundResponse> result = attempt->refundResult;
    co_return co_await result.result();
}

QCoro::Task<> FiservProvider::start(std::shared_ptr<Attempt> attempt, bool fresh)
{
    if (fresh) {
        co_await sendCharge(attempt);
        co_return;
    }
    // An earlier attempt with this reference may have reached the terminal.
    attempt->sent = true;
    // onUnknown ignores an attempt that is not marked as sent, so the line above has to come
    // first. If the look-up finds this reference, its outcome is delivered; if it shows another
    // transaction, the charge goes out once.
    onUnknown(QStringLiteral("not fresh"));
}

QCoro::Task<> FiservProvider::sendCharge(std::shared_ptr<Attempt> attempt)
{
    const std::weak_ptr<bool> alive = m_alive;
    // Each exchange on a connection of its own: a late line of an earlier
    // one cannot pass for this one's answer.
    closeConnection();
    const bool opened = co_await ensureConnected();
    // While connecting, the attempt may have been ended from the settings dialog, and a new one
    // may have taken its place. Writing now would charge for a request that already has its
    // result.
    if (alive.expired() || attempt->done || attempt != m_attempt)
        co_return;
    if (!opened) {
        // On a repeat, a failed connection says nothing about the first sending, so the attempt
        // goes back to look-ups. Only an attempt that never went out may fail outright.
        if (attempt->sent) {
            onUnknown(QStringLiteral("connect failed"));
            co_return;
        }
        LogHelper::instance().error(QStringLiteral("Connect Failed"));
        deliverFailed(attempt, QString(), QStringLiteral("Connect Failed"));
        co_return;
    }
    // Set before the write, so that even an immediate answer is taken as the charge's result.
    m_expecting = Expecting::result;
    if (!writeLine(attempt->line, attempt->purchase ? QStringLiteral("Purchase Request: ")
                                                    : QStringLiteral("Refund Request: "))) {
        if (!attempt->sent)
            deliverFailed(attempt, QString(), QStringLiteral("Connect Failed"));
        else
            onUnknown(QStringLiteral("request not written"));
        co_return;
    }
    // From here a lost connection or a silent terminal leads to a look-up, no longer to a plain
    // failure.
    attempt->sent = true;
    attempt->checking = false;
    m_check.stop();
    m_answerTimer.start(answerWindowMs,
                        [this] { onUnknown(QStringLiteral("no answer within the window")); });
}

// Asks once on a fresh connection what became of the attempt's reference; onStatus takes the
// answer.
QCoro::Task<> FiservProvider::sendStatusQuery(std::shared_ptr<Attempt> attempt)
{
    const std::weak_ptr<bool> alive = m_alive;
    closeConnection();
    const bool opened = co_await ensureConnected();
    if (alive.expired() || attempt->done || attempt != m_attempt)
        co_return;
    // The next look-up goes out whatever becomes of this one.
    m_check.schedule(StatusCheck::pollIntervalMs);
    if (!opened) {
        if (!attempt->sent && !attempt->checking) {
            LogHelper::instance().error(QStringLiteral("Connect Failed"));
            deliverFailed(attempt, QString(), QStringLiteral("Connect Failed"));
        }
        co_return;
    }
    m_expecting = Expecting::status;
    // The write's result is not needed: the next look-up is already scheduled and covers a line
    // that failed to go out.
    writeLine(statusQuery(attempt->txnRef), QStringLiteral("Get Transaction Request: "));
}

// The one way into the look-ups, used after a timeout, a lost connection, a failed repeat or an
// answer that can't be used. Nothing happens for an attempt that never went out, as the terminal
// can't know it.
void FiservProvider::onUnknown(const QString &why)
{
    const std::shared_ptr<Attempt> attempt = m_attempt;
    if (!attempt || attempt->done || !attempt->sent)
        return;
    // Look-ups already run: the next one is only brought forward, and the helper is not begun
    // afresh.
    if (attempt->checking) {
        m_check.schedule(0);
        return;
    }
    LogHelper::instance().info(QStringLiteral("Fiserv outcome unknown (") + why +
                               QStringLiteral("); looking up ") + attempt->txnRef);
    attempt->checking = true;
    // The charge's timer and connection are dropped first, so that neither can report on the old
    // exchange once look-ups run.
    m_answerTimer.stop();
    closeConnection();
    m_expecting = Expecting::nothing;
    // The helper is given the dialog by reference, so an open one must exist by the next step.
    if (!m_dialog || !m_dialog->isOpen())
        showDisplayUI(attempt->context);
    m_check.begin(*m_dialog, checkingText);
}

void FiservProvider::onConnectionLost()
{
    m_connected = false;
    m_lines.clear();
    // Copied first, as onUnknown changes the member. A lost charge leads to look-ups and a lost
    // query fails its caller; a lost status look-up needs nothing, because the next is already
    // scheduled.
    const Expecting expecting = m_expecting;
    if (expecting == Expecting::result) {
        m_expecting = Expecting::nothing;
        onUnknown(QStringLiteral("connection closed"));
    }
    if (expecting == Expecting::query && m_query) {
        m_expecting = Expecting::nothing;
        m_query->fail(std::make_exception_ptr(PosError(QStringLiteral("Connection closed"))));
    }
}

void FiservProvider::onText(const QString &text)
{
    const QStringList lines = m_lines.feed(text);
    if (lines.isEmpty() && m_lines.pending())
        LogHelper::instance().error(QStringLiteral("Response data incomplete."));
    // The list stands apart from m_lines, so the loop is not disturbed when a line ends the
    // attempt and closeConnection clears the splitter.
    for (const QString &line : lines)
        onLine(line);
}

// Keeps exceptions from reaching the socket's callback. A line that is no JSON is dropped and the
// wait goes on; JSON that the handlers can't take counts as an unknown outcome while a charge is
// awaited.
void FiservProvider::onLine(const QString &line)
{
    if (line.trimmed().isEmpty())
        return;
    Json answer;
    try {
        answer = PosJson::parse(line.toUtf8());
    } catch (const std::exception &) {
        LogHelper::instance().error(QStringLiteral("Fiserv unreadable line dropped"));
        return;
    }
    try {
        dispatch(answer);
    } catch (const std::exception &error) {
        // Whatever the bytes were, they end here as "not understood": no answer.
        LogHelper::instance().error(QStringLiteral("Fiserv answer not understood: ") +
                                    exceptionText(error));
        if (m_expecting == Expecting::result)
            onUnknown(QStringLiteral("answer not understood"));
    }
}

void FiservProvider::dispatch(const Json &answer)
{
    // For a charge or a status look-up m_expecting stays set, so a line the handler drops does not
    // end the wait and a later one can still count.
    switch (m_expecting) {
    case Expecting::result:
        LogHelper::instance().info(
            (m_attempt && !m_attempt->purchase ? QStringLiteral("Refund Response: ")
                                               : QStringLiteral("Purchase Response: ")) +
            PosJson::dump(maskedPayload(answer)));
        onResult(answer);
        return;
    case Expecting::status:
    case Expecting::query:
        LogHelper::instance().info(QStringLiteral("Get Transaction Response: ") +
                                   PosJson::dump(maskedPayload(answer)));
        if (m_expecting == Expecting::status) {
            onStatus(answer);
        } else if (m_query) {
            // Cleared before the delivery, so that a second line finds no query waiting.
            m_expecting = Expecting::nothing;
            m_query->deliver(answer);
        }
        return;
    case Expecting::nothing:
        LogHelper::instance().info(QStringLiteral("Fiserv answer without a request dropped"));
        return;
    }
}

void FiservProvider::onResult(const Json &answer)
{
    const std::shared_ptr<Attempt> attempt = m_attempt;
    if (!attempt || attempt->done)
        return;
    // A look-up's answer (it carries sign data) is never a charge's.
    if (!answer.is_null() &&
        (!answer.is_object() || !answer.contains("rspCode") || answer.contains("signData"))) {
        LogHelper::instance().info(QStringLiteral("Fiserv line without a result dropped"));
        return;
    }
    // With reference "A1" asked and "A2" in the answer, nothing is delivered and a look-up
    // decides. An answer without a uid is taken as this attempt's.
    if (answer.is_object() && answer.contains("uid") && answer["uid"].is_string() &&
        answer["uid"].get<QString>() != attempt->txnRef) {
        LogHelper::instance().info(QStringLiteral("Fiserv answer of another reference: ") +
                                   answer["uid"].get<QString>());
        onUnknown(QStringLiteral("answer of another reference"));
        return;
    }
    // deliverAnswer reads the answer before it ends the attempt, so after an exception the attempt
    // is still open and the look-ups can take it over.
    try {
        deliverAnswer(attempt, answer);
    } catch (const std::exception &error) {
        LogHelper::instance().error(QStringLiteral("Fiserv answer unreadable: ") +
                                    exceptionText(error));
        onUnknown(QStringLiteral("unreadable answer"));
    }
}

// Decides from a look-up whether to wait on, deliver the outcome or send the charge. Returning
// early leaves the scheduled look-ups running; falling out of the switch leads to the charge.
void FiservProvider::onStatus(const Json &answer)
{
    const std::shared_ptr<Attempt> attempt = m_attempt;
    if (!attempt || attempt->done)
        return;
    const StatusAnswer status = readStatus(answer, attempt->txnRef, attempt->typeName());
    switch (status.kind) {
    case StatusAnswer::Kind::notUnderstood:
        // No answer: the next look-up follows.
        LogHelper::instance().error(QStringLiteral("Fiserv status answer not understood"));
        return;
    case StatusAnswer::Kind::running:
        return; // nothing known yet; the next look-up follows
    case StatusAnswer::Kind::ours:
        // An approval always counts. A decline counts only once this attempt is marked as sent, as
        // it could otherwise belong to an earlier try with the same reference.
        if (status.approved || attempt->sent) {
            try {
                deliverAnswer(attempt, answer);
            } catch (const std::exception &error) {
                // Nothing known yet; the next look-up follows.
                LogHelper::instance().error(QStringLiteral("Fiserv answer unreadable: ") +
                                            exceptionText(error));
            }
            return;
        }
        // A decline before this attempt sent anything: charge afresh.
        break;
    case StatusAnswer::Kind::other:
        LogHelper::instance().info(QStringLiteral("Fiserv last transaction is not ") +
                                   attempt->txnRef + QStringLiteral(": ") + status.uid);
        break;
    }
    // The terminal is idle and shows this attempt never ran.
    if (attempt->sent && attempt->resent)
        return;
    if (attempt->sent)
        attempt->resent = true;
    // Look-ups must stop before the charge goes out, since each one closes the connection and
    // would cut off the charge's answer.
    m_check.stop();
    if (attempt->checking && m_dialog)
        m_dialog->updateDisplayUI(waitingText, true, false);
    attempt->checking = false;
    (void)sendCharge(attempt);
}

// Builds the result from the request's own values and then reads the answer into it. The order
// matters: fill may throw and must leave the attempt open, and endAttempt comes before the
// delivery so that the caller finds the provider released.
void FiservProvider::deliverAnswer(std::shared_ptr<Attempt> attempt, const Json &answer)
{
    // An approval is read only for the cents this attempt asked for.
    const auto fill = [&](TransResultFields &result) {
        result.payload = maskedPayload(answer);
        if (!answer.is_null())
            fillFromAnswer(result, answer, attempt->line.cardRequest.amount);
    };
    if (attempt->purchase) {
        const PurchaseRequest &request = attempt->purchaseRequest;
        PurchaseResponse result;
        result.txnRef = request.txnRef;
        result.amount = request.amount;
        result.tip = request.tip;
        result.surcharge = request.surcharge;
        fill(result);
        endAttempt(attempt);
        attempt->purchaseResult.deliver(result);
    } else {
        const RefundRequest &request = attempt->refundRequest;
        RefundResponse result;
        result.txnRef = request.txnRef;
        result.amount = request.amount;
        fill(result);
        endAttempt(attempt);
        attempt->refundResult.deliver(result);
    }
}

// Callers pass m_attempt itself, which endAttempt resets; the parameter taken by value keeps the
// attempt alive for the delivery. A finished attempt is left alone, so no second result is given.
void FiservProvider::deliverFailed(std::shared_ptr<Attempt> attempt, const QString &code,
                                   const QString &text)
{
    if (attempt->done)
        return;
    endAttempt(attempt);
    if (attempt->purchase)
        attempt->purchaseResult.deliver(failedPurchase(attempt->purchaseRequest, code, text));
    else
        attempt->refundResult.deliver(failedRefund(attempt->refundRequest, code, text));
}

// Stops everything that could still act for the attempt. m_attempt and the dialog are touched only
// if this attempt is the current one, so a newer one keeps both.
void FiservProvider::endAttempt(std::shared_ptr<Attempt> attempt)
{
    attempt->done = true;
    m_answerTimer.stop();
    m_check.stop();
    m_expecting = Expecting::nothing;
    closeConnection();
    if (m_attempt == attempt) {
        m_attempt.reset();
        if (m_dialog)
            m_dialog->closeDisplayUI();
    }
}

// Asks for a past transaction outside of any attempt. Failures come as exceptions, not as a failed
// response.
QCoro::Task<GetTxnResponse> FiservProvider::getTransactionAsync(GetTxnRequest request)
{
    if (inProgress())
        throw PosError(guardText);
    m_query = std::make_unique<OneShotResult<Json>>(QStringLiteral("Fiserv query"));
    // dispatch and onConnectionLost reach the result through m_query, this coroutine and its timer
    // through the copy, which does not depend on the provider's life.
    OneShotResult<Json> pending = *m_query;
    const std::weak_ptr<bool> alive = m_alive;
    closeConnection();
    const bool opened = co_await ensureConnected();
    if (alive.expired())
        throw PosError(QStringLiteral("The terminal provider is gone"));
    if (!opened) {
        m_query.reset();
        LogHelper::instance().error(QStringLiteral("Connect Failed"));
        throw PosError(QStringLiteral("Connect Failed"));
    }
    m_expecting = Expecting::query;
    if (!writeLine(transactionQuery(request), QStringLiteral("Get Transaction Request: "))) {
        m_query.reset();
        m_expecting = Expecting::nothing;
        throw PosError(QStringLiteral("Connect Failed"));
    }
    ClockTimer timeout;
    timeout.start(answerWindowMs, [pending]() mutable {
        pending.fail(
            std::make_exception_ptr(PosError(QStringLiteral("The terminal did not answer"))));
    });
    // The failure is held back so that timer, query and connection are cleared the same way after
    // an answer and after an error; only then is it thrown again.
    std::exception_ptr failure;
    Json answer;
    try {
        answer = co_await pending.result();
    } catch (...) {
        failure = std::current_exception();
    }
    // Asked before the clean-up below, which touches members.
    if (alive.expired())
        throw PosError(QStringLiteral("The terminal provider is gone"));
    timeout.stop();
    m_query.reset();
    if (m_expecting == Expecting::query)
        m_expecting = Expecting::nothing;
    closeConnection();
    if (failure)
        std::rethrow_exception(failure);
    if (!answer.is_object())
        throw PosError(QStringLiteral("Fiserv query answer unreadable"));
    co_return queryResult(answer);
}

} // namespace payment::fiserv
