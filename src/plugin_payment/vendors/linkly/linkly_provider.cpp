/*
 * Runs purchases, refunds and look-ups on a card terminal over a socket. A charge becomes an
 * Attempt in m_attempt; start() sends it or first asks for the last transaction, answers arrive
 * through onFrame, and a deliver method ends the attempt and gives the waiting caller its result.
 * When the outcome of a sent charge is unknown, onUnknown switches to look-ups, so that the card
 * is not charged twice. m_expecting says which answer is awaited. The sending coroutines check
 * m_alive and m_attempt after connecting, since both may have changed meanwhile.
 */
#include "linkly_provider.h"

#include "common/pos_error.h"
#include "utils/local_storage.h"
#include "utils/logger.h"
#include "utils/strict_number.h"

#include <array>

namespace payment::linkly {

// The state of one charge, from request to result. It is held by shared pointer, so a suspended
// coroutine can still read it after m_attempt has moved on to another charge. The purchase flag
// decides which request and which result are in use.
struct LinklyProvider::Attempt {
    bool purchase = true;
    PurchaseRequest purchaseRequest;
    RefundRequest refundRequest;
    QString txnRef;
    // The encoded request, built once, so that a resend writes exactly the same text.
    QString frame;
    QPointer<QWidget> context;
    DisplayCallback display;
    // The caller awaits one of these two; the deliver methods fill it in.
    OneShotResult<PurchaseResponse> purchaseResult{QStringLiteral("Linkly purchase")};
    OneShotResult<RefundResponse> refundResult{QStringLiteral("Linkly refund")};
    // The charge may have reached the terminal: it is never sent again
    // unless the terminal shows it never ran.
    bool sent = false;
    // Set when the charge is sent a second time; onLastTransaction allows that once.
    bool resent = false;
    // The charge went out without a known outcome and look-ups are deciding it.
    bool checking = false;
    // Set by endAttempt; timers, coroutines and late frames test it before acting.
    bool done = false;

    // Compared with the transaction type of a look-up, so that a refund is not settled by a
    // purchase with the same reference.
    QChar type() const { return purchase ? QLatin1Char('P') : QLatin1Char('R'); }
};

namespace {

// Writes as many blanks as it removes, so the positions after the range do not move and further
// ranges can be blanked by their original offsets.
QString blankRange(QString frame, int at, int width)
{
    if (frame.size() >= at + width)
        frame.replace(at, width, QString(width, QLatin1Char(' ')));
    return frame;
}

// Card number, expiry and track 2 blanked by their positions, before the
// text masking catches anything else.
QString frameForLog(const QString &frame)
{
    // The command is the character at index 5, so a shorter frame has none.
    if (frame.size() < 6)
        return frame;
    const QChar command = frame.at(5);
    // An "N" frame holds the same fields one character further on. The three ranges start at 118,
    // 158 and 178 in an "M" frame and at 119, 159 and 179 in an "N" frame.
    const int shift = command == QLatin1Char('N') ? 1 : 0;
    if (command != QLatin1Char('M') && command != QLatin1Char('N'))
        return frame;
    QString out = blankRange(frame, 5 + 113 + shift, 4);
    out = blankRange(out, 5 + 153 + shift, 20);
    return blankRange(out, 5 + 173 + shift, 40);
}

} // namespace

// m_check takes two callbacks: one sends the next look-up, the other gives up. Both read m_attempt
// when they run instead of capturing an attempt, so they act on the current charge or do nothing.
LinklyProvider::LinklyProvider()
    : BaseProvider(Vendor::linkly)
    , m_check(
          answerWindowMs,
          [this] {
              if (m_attempt && !m_attempt->done)
                  (void)sendStatusQuery(m_attempt);
          },
          [this] {
              // Giving up reports the outcome as unconfirmed, not as declined, since the terminal
              // may have taken the charge.
              if (m_attempt && m_attempt->checking)
                  deliverFailed(m_attempt, unconfirmedCode, unconfirmedText);
          })
{
    // Defaults that hold until the stored settings, loaded without waiting, replace them through
    // init().
    m_socket.host = QStringLiteral("127.0.0.1");
    m_socket.port = 2011;
    (void)loadStoredSettings();
}

QCoro::Task<> LinklyProvider::loadStoredSettings()
{
    // A weak pointer, because the provider can be destroyed while the store is being read; an
    // expired one means that no member may be touched.
    const std::weak_ptr<bool> alive = m_alive;
    // Before start-up opened the store there is nothing to load yet.
    if (!LocalStorage::instance().isInitialised())
        co_return;
    // The constructor does not wait for this task, so an error is logged here instead of being
    // left to a caller.
    try {
        const std::optional<Json> stored = co_await LocalStorage::instance().getJSON(settingsKey);
        if (stored && !alive.expired())
            co_await init(*stored);
    } catch (const std::exception &error) {
        LogHelper::instance().error(QStringLiteral("Linkly settings not loaded: ") +
                                    exceptionText(error));
    }
}

LinklyProvider::~LinklyProvider()
{
    *m_alive = false;
}

// The table is built on the first call. A code without an entry, such as 32, gives an empty text,
// whereas 0 gives "Unknown".
QString LinklyProvider::cardNameOf(qint64 code)
{
    static const QHash<qint64, QString> names = [] {
        QHash<qint64, QString> table{
            {0, "Unknown"},
            {1, "Debit Card"},
            {2, "China Union Pay"},
            {3, "MasterCard"},
            {4, "Visa"},
            {5, "American Express"},
            {6, "Diners Club"},
            {7, "JCB"},
            {8, "Private Label Card"},
            {9, "JCB"},
            {10, "Maestro"},
            {11, "JCB"},
            {12, "Other"},
            {13, "Cabcharge"},
            {14, "Bartercard"},
            {15, "Fuel Card"},
            {16, "Loyalty"},
            {17, "Gift Card"},
            {18, "Return Card"},
            {19, "Shop Card"},
            {20, "GE Card"},
            {21, "Non-FI Card"},
            {22, "Myer Black Card"},
            {23, "Fleet Card"},
            {24, "Motopass"},
            {25, "Motorcharge"},
            {26, "Logo 1"},
            {27, "Logo 2"},
            {28, "Visa Debit"},
            {29, "Mastercard Debit"},
            {30, "Unionpay credit"},
            {31, "Unionpay debit"},
            {51, "Wishlist"},
            {52, "GiveX"},
            {53, "Blackhawk"},
            {54, "PayPal"},
            {57, "FDI"},
            {59, "WrightExpress"},
            {63, "ePay Universal"},
            {64, "Incomm"},
            {65, "AfterPay"},
            {66, "AliPay"},
            {67, "Humm"},
            {68, "First Data Gift Card"},
            {69, "WeChat"},
            {70, "Klarna"},
            {89, "Zip Money"},
            {90, "TruRating"},
        };
        for (const qint64 reserved : {55, 56, 58, 60, 61, 98, 99})
            table.insert(reserved, QStringLiteral("Reserved"));
        return table;
    }();
    return names.value(code);
}

// Finds the surcharge in the tagged analysis data. In "SUR003150" the tag is at 0, the length
// digits "003" give 3, and the next three digits, "150", are 150 cents. A missing tag, an
// unreadable length or a text shorter than its stated length counts as no surcharge, 0.
double LinklyProvider::surchargeOf(const QString &data)
{
    const qsizetype at = data.indexOf(QStringLiteral("SUR"));
    if (at < 0 || data.size() < at + 6)
        return 0;
    // Three length digits, then that many digits of cents.
    const std::optional<qint64> length =
        StrictNumber::readInteger(QStringView(data).mid(at + 3, 3));
    // The declared length is checked against the text before it is used to cut out the amount.
    if (!length || data.size() < at + 6 + *length)
        return 0;
    const std::optional<Decimal> surcharge =
        StrictNumber::read(QStringView(data).mid(at + 6, *length), {.scale = 2});
    return surcharge ? surcharge->toDouble() : 0;
}

// Sets the terminal's address. Anything but an object is taken as no settings, and a port that is
// absent or not an integer becomes 2011.
QCoro::Task<> LinklyProvider::init(Json settings, QPointer<QWidget> context)
{
    Q_UNUSED(context);
    if (!settings.is_object())
        settings = Json::object();
    const QString host = QString::fromStdString(settings.value("host", std::string("127.0.0.1")));
    const qint64 port = settings.contains("port") && settings["port"].is_number_integer()
                            ? settings["port"].get<qint64>()
                            : 2011;
    m_settings = Json{{"host", host}, {"port", port}};
    // An unchanged address returns here, so saving the same settings does not drop an open
    // connection.
    if (host == m_socket.host && quint16(port) == m_socket.port)
        co_return;
    m_socket.host = host;
    m_socket.port = quint16(port);
    // The open connection still leads to the old address; the next request opens one to the new
    // address.
    if (m_connected)
        closeConnection();
}

QCoro::Task<bool> LinklyProvider::connect()
{
    co_return co_await openConnection();
}

QCoro::Task<> LinklyProvider::config(QPointer<QWidget> context, ConfigureDone done, Json settings)
{
    // The stored settings first, then the caller's, then the defaults.
    Json source = Json::object();
    if (LocalStorage::instance().isInitialised()) {
        if (const std::optional<Json> stored =
                co_await LocalStorage::instance().getJSON(settingsKey))
            source = *stored;
    }
    if (source.empty() && settings.is_object())
        source = settings;
    const QString host = QString::fromStdString(source.value("host", std::string("127.0.0.1")));
    // The port may be stored as a number or as a text; the dialog gets a text either way.
    const QString port = source.contains("port") && source["port"].is_number_integer()
                             ? QString::number(source["port"].get<qint64>())
                             : QString::fromStdString(source.value("port", std::string("2011")));
    // The saved values reach the caller through done, from applySaved, and not through the end of
    // config().
    m_settingsDialog = std::make_unique<NetworkSettingsDialog>(
        QStringLiteral("Linkly"), host, port,
        [this, done](const QString &savedHost, int savedPort) {
            (void)applySaved(savedHost, savedPort, done);
        },
        [this] { releaseGuard(); });
    m_settingsDialog->open(context);
}

// The new address is in force before it is stored, and done runs last. While the store is not
// initialised, the settings hold for this run only.
QCoro::Task<> LinklyProvider::applySaved(QString host, int port, ConfigureDone done)
{
    const Json saved{{"host", host}, {"port", port}};
    co_await init(saved);
    if (LocalStorage::instance().isInitialised())
        co_await LocalStorage::instance().setJSON(settingsKey, saved);
    if (done)
        co_await done(saved);
}

// Keeps a repeated tap from starting a second charge. A kind let in guardSeconds ago or less is
// refused, the boundary included. A refusal leaves the recorded time as it was, so tapping on does
// not prolong the wait. Each kind has its own time: a purchase does not block a refund here.
bool LinklyProvider::admitted(const QString &kind)
{
    const QDateTime now = Clock::instance().nowLocal();
    const auto it = m_guard.constFind(kind);
    if (it != m_guard.constEnd() && it.value().secsTo(now) <= guardSeconds)
        return false;
    m_guard.insert(kind, now);
    return true;
}

// Clears every kind at once and also stops the pending retry prompt.
void LinklyProvider::releaseGuard()
{
    m_guard.clear();
    m_retryTimer.stop();
}

// The parser's remembered receipt type goes together with the texts; otherwise a later text could
// be filed under the copy type of the previous transaction.
void LinklyProvider::clearReceipts()
{
    m_parser.clearLastReceiptType();
    m_customerReceipt.clear();
    m_merchantReceipt.clear();
}

// Always starts from a closed connection and returns whether the new one stands. Callers have to
// check their own state again afterwards, since the provider or the attempt may be gone by then.
QCoro::Task<bool> LinklyProvider::openConnection()
{
    closeConnection();
    // Half a frame left from the previous connection would otherwise be joined to the first bytes
    // of this one.
    m_reassembler.clear();
    const std::weak_ptr<bool> alive = m_alive;
    // The callbacks are in place before connecting, so that no early bytes are missed. Each holds
    // the weak pointer, because the socket may call after the provider is gone.
    m_socket.setReceiveBytesCallback([this, alive](const QByteArray &bytes) {
        if (alive.expired())
            return;
        // One read may hold several frames or only part of one, so the reassembler decides how
        // many are handled now.
        for (const QByteArray &frame : m_reassembler.feed(bytes))
            onFrame(FrameReassembler::decode(frame));
    });
    m_socket.setDoneCallback([this, alive] {
        if (!alive.expired())
            onConnectionLost();
    });
    m_socket.setErrorCallback([this, alive](const QString &error) {
        if (alive.expired())
            return;
        LogHelper::instance().error(QStringLiteral("Linkly connection error: ") + error);
        onConnectionLost();
    });
    const bool connected = co_await m_socket.connectSocket();
    // The provider may have been destroyed during the wait, so m_connected must not be written
    // before this test.
    if (alive.expired())
        co_return false;
    m_connected = connected;
    co_return m_connected;
}

void LinklyProvider::closeConnection()
{
    // Our own close is no news of the terminal.
    m_socket.setDoneCallback({});
    m_socket.setErrorCallback({});
    m_socket.setReceiveBytesCallback({});
    // With the callbacks removed above, this close does not reach onConnectionLost and cannot
    // start a look-up.
    if (m_connected && m_socket.isConnected())
        m_socket.close();
    m_connected = false;
}

// Opens a new dialog in place of the previous one. Its cancel action depends on how far the charge
// has come.
void LinklyProvider::showDisplayUI(QPointer<QWidget> context)
{
    m_dialog = std::make_unique<StatusDialog>();
    m_dialog->setCancelAction([this] {
        m_retryTimer.stop();
        const std::shared_ptr<Attempt> attempt = m_attempt;
        if (!attempt)
            return;
        // A sent charge cannot be taken back from here, so cancelling looks up what became of it.
        // Before sending, the attempt simply ends as cancelled.
        if (attempt->sent)
            onUnknown(QStringLiteral("cancelled by the cashier"));
        else
            deliverFailed(attempt, QString(), QStringLiteral("Cancelled"));
    });
    m_dialog->open(context, waitingText, true);
}

// Sends a purchase and waits until a deliver method provides the result. A refusal by the guard is
// thrown, while an amount that cannot be encoded comes back as a failed response. With fresh
// false, the terminal is first asked whether this reference was already charged.
QCoro::Task<PurchaseResponse> LinklyProvider::purchaseAsync(PurchaseRequest request, bool fresh,
                                                            QPointer<QWidget> context,
                                                            DisplayCallback display)
{
    if (!admitted(QStringLiteral("PurchaseInProgress")))
        throw PosError(guardText);
    m_requestKind = QStringLiteral("PurchaseInProgress");
    auto attempt = std::make_shared<Attempt>();
    attempt->purchase = true;
    attempt->purchaseRequest = request;
    attempt->txnRef = request.txnRef;
    attempt->context = context;
    attempt->display = std::move(display);
    TxnRequest txn;
    txn.txnType = txn.txnType2 = QStringLiteral("P");
    txn.txnRef = request.txnRef;
    // An empty currency leaves the request's own default in place.
    if (!request.currency.isEmpty())
        txn.currencyCode = request.currency;
    txn.amtCash = request.cashOut;
    txn.amtPurchase = request.amount;
    try {
        // The frame is built before m_attempt is replaced, so a request that cannot be encoded
        // does not end an attempt already held.
        attempt->frame = RequestBuilder::requestToString(txn);
    } catch (const PosError &error) {
        LogHelper::instance().error(QStringLiteral("Linkly purchase not sent: ") + error.message());
        releaseGuard();
        co_return failedPurchase(request, QString(), tooLargeText);
    }
    // The attempt being replaced still has a caller waiting, so it gets an answer first:
    // unconfirmed if its charge went out, otherwise "Replaced".
    if (m_attempt)
        deliverFailed(m_attempt, m_attempt->sent ? unconfirmedCode : QString(),
                      m_attempt->sent ? unconfirmedText : QStringLiteral("Replaced"));
    m_attempt = attempt;
    showDisplayUI(context);
    // Purchases get a retry prompt after this time; refundAsync starts no such timer.
    m_retryTimer.start(retryPromptMs, [this] { showRetryPrompt(); });
    (void)start(attempt, fresh);
    OneShotResult<PurchaseResponse> result = attempt->purchaseResult;
    co_return co_await result.result();
}

// Follows the course of purchaseAsync, but without cash-out, display callback and retry prompt.
QCoro::Task<RefundResponse> LinklyProvider::refundAsync(RefundRequest request, bool fresh,
                                                        QPointer<QWidget> context)
{
    if (!admitted(QStringLiteral("RefundInProgress")))
        throw PosError(guardText);
    auto attempt = std::make_shared<Attempt>();
    attempt->purchase = false;
    attempt->refundRequest = request;
    attempt->txnRef = request.txnRef;
    attempt->context = context;
    TxnRequest txn;
    txn.txnType = txn.txnType2 = QStringLiteral("R");
    txn.txnRef = request.txnRef;
    if (!request.currency.isEmpty())
        txn.currencyCode = request.currency;
    // The type "R" already tells the direction, so the sign is dropped: -12.50 is sent as 12.50.
    // The delivered response keeps the amount of the request, sign included.
    txn.amtPurchase = std::abs(request.amount);
    try {
        attempt->frame = RequestBuilder::requestToString(txn);
    } catch (const PosError &error) {
        LogHelper::instance().error(QStringLiteral("Linkly refund not sent: ") + error.message());
        releaseGuard();
        co_return failedRefund(request, QString(), tooLargeText);
    }
    if (m_attempt)
        deliverFailed(m_attempt, m_attempt->sent ? unconfirmedCode : QString(),
                      m_attempt->sent ? unconfirmedText : QStringLiteral("Replaced"));
    m_attempt = attempt;
    showDisplayUI(context);
    (void)start(attempt, fresh);
    OneShotResult<RefundResponse> result = attempt->refundResult;
    co_return co_await result.result();
}

// A fresh attempt is charged at once. Otherwise the last transaction is looked up first, and
// onLastTransaction either delivers it or goes on to sendCharge.
QCoro::Task<> LinklyProvider::start(std::shared_ptr<Attempt> attempt, bool fresh)
{
    // Neither touches the provider once it is gone.
    if (fresh)
        co_await sendCharge(attempt);
    else
        co_await sendStatusQuery(attempt);
}

// Writes the charge and starts waiting for its result. It serves both the first sending and the
// one resend, and treats a failure differently in the two cases.
QCoro::Task<> LinklyProvider::sendCharge(std::shared_ptr<Attempt> attempt)
{
    const std::weak_ptr<bool> alive = m_alive;
    const bool opened = co_await openConnection();
    // While connecting, the attempt may have been cancelled or replaced; charging now would take
    // money for a request that already has its answer.
    if (alive.expired() || attempt->done || attempt != m_attempt)
        co_return;
    if (!opened) {
        // On a resend the first charge may still count, so a failed connection leads to another
        // look-up and not to a failure.
        if (attempt->sent) {
            m_check.schedule(StatusCheck::pollIntervalMs);
            co_return;
        }
        // Nothing went out: a retry must not wait for the guard.
        releaseGuard();
        deliverFailed(attempt, QString(), QStringLiteral("Connect Failed"));
        co_return;
    }
    try {
        // Set before writing, because onFrame drops a result that arrives while none is expected.
        m_expecting = Expecting::result;
        m_socket.writeData(attempt->frame);
        m_socket.flush();
    } catch (const PosError &error) {
        LogHelper::instance().error(QStringLiteral("Linkly request not written: ") +
                                    error.message());
        if (!attempt->sent) {
            releaseGuard();
            deliverFailed(attempt, QString(), error.message());
        }
        co_return;
    }
    LogHelper::instance().info(QStringLiteral("Linkly sent ") + attempt->type() +
                               QStringLiteral(" for ") + attempt->txnRef);
    // From here on the charge may have reached the terminal, so cancelling, a timeout or a lost
    // connection leads to a look-up instead of a plain failure.
    attempt->sent = true;
    attempt->checking = false;
    m_check.stop();
    // If no result comes in time, the outcome is unknown, not failed.
    m_answerTimer.start(answerWindowMs,
                        [this] { onUnknown(QStringLiteral("no answer within the window")); });
}

// Asks the terminal for its last transaction, to find out whether this attempt's charge ran. The
// answer arrives in onLastTransaction.
QCoro::Task<> LinklyProvider::sendStatusQuery(std::shared_ptr<Attempt> attempt)
{
    const std::weak_ptr<bool> alive = m_alive;
    const bool opened = co_await openConnection();
    if (alive.expired() || attempt->done || attempt != m_attempt)
        co_return;
    // The next look-up goes out whatever becomes of this one.
    m_check.schedule(StatusCheck::pollIntervalMs);
    if (!opened) {
        // Only a look-up made before any charge may end as a connection failure, because nothing
        // can have been charged. In the other cases the look-up scheduled above tries again.
        if (!attempt->sent && !attempt->checking) {
            m_check.stop();
            releaseGuard();
            deliverFailed(attempt, QString(), QStringLiteral("Connect Failed"));
        }
        co_return;
    }
    LastTxnRequest query;
    query.txnRef = attempt->txnRef;
    try {
        // Lets onFrame pass the answer to the attempt and not to a waiting getTransactionAsync.
        m_expecting = Expecting::lastTransaction;
        m_socket.writeData(RequestBuilder::requestToString(query));
        m_socket.flush();
    } catch (const PosError &error) {
        // Logging is enough here, since the next look-up is already scheduled.
        LogHelper::instance().error(QStringLiteral("Linkly status query not written: ") +
                                    error.message());
    }
}

// Offers the cashier a retry or a close when a purchase takes long. Neither sends a second charge
// by itself; for a sent charge both lead to onUnknown.
void LinklyProvider::showRetryPrompt()
{
    if (!m_dialog)
        return;
    m_dialog->updateDisplayUI(
        retryText, false, true,
        [this] {
            m_requestKind = QStringLiteral("RetryInProgress");
            // Retry has its own guard kind, so the purchase's entry does not block the first tap,
            // but a second tap within the guard time gets the guard text.
            if (!admitted(QStringLiteral("RetryInProgress"))) {
                showDisplayUI(m_attempt ? m_attempt->context : QPointer<QWidget>());
                m_dialog->updateDisplayUI(guardText, false, true, {},
                                          [this] { onUnknown(QStringLiteral("closed")); });
                return;
            }
            if (m_attempt && m_attempt->sent)
                onUnknown(QStringLiteral("retry"));
        },
        [this] {
            m_retryTimer.stop();
            if (!m_attempt)
                return;
            // Closing the prompt does not undo a sent charge, so its outcome is still looked up;
            // an unsent one ends as cancelled.
            if (m_attempt->sent)
                onUnknown(QStringLiteral("closed at the retry prompt"));
            else
                deliverFailed(m_attempt, QString(), QStringLiteral("Cancelled"));
        });
}

// Switches a sent charge from waiting for its result to looking it up. The answer timer, a lost
// connection and the cashier's buttons all lead here. An attempt that is finished or was never
// sent is left alone.
void LinklyProvider::onUnknown(const QString &why)
{
    const std::shared_ptr<Attempt> attempt = m_attempt;
    if (!attempt || attempt->done || !attempt->sent)
        return;
    // Look-ups are already running, so a further call only brings the next one forward.
    if (attempt->checking) {
        m_check.schedule(0);
        return;
    }
    LogHelper::instance().info(QStringLiteral("Linkly outcome unknown (") + why +
                               QStringLiteral("); looking up ") + attempt->txnRef);
    attempt->checking = true;
    // Both timers belong to the waiting phase; left running, they would fire into the look-ups.
    m_answerTimer.stop();
    m_retryTimer.stop();
    // The charge's connection is given up, since each look-up opens its own.
    closeConnection();
    m_expecting = Expecting::nothing;
    // The cashier may have closed the dialog, but m_check.begin needs one to show the progress.
    if (!m_dialog || !m_dialog->isOpen())
        showDisplayUI(attempt->context);
    m_check.begin(*m_dialog, checkingText);
}

// Handles a close that did not come from closeConnection. What follows depends on the answer that
// was awaited.
void LinklyProvider::onConnectionLost()
{
    m_connected = false;
    clearReceipts();
    // Read before it is reset, because the decisions below need the old value.
    const Expecting expecting = m_expecting;
    m_expecting = Expecting::nothing;
    // A lost look-up needs no step here: sendStatusQuery has already scheduled the next one.
    if (expecting == Expecting::result)
        onUnknown(QStringLiteral("connection closed"));
    // Ends the wait in getTransactionAsync at once instead of leaving it to the timeout.
    if (expecting == Expecting::query && m_query)
        m_query->fail(std::make_exception_ptr(PosError(QStringLiteral("Connection closed"))));
}

// Compares only the first 16 characters, without surrounding blanks: an attempt
// "ORDER-000000012345" matches the answer "ORDER-0000000123". References therefore have to differ
// within their first 16 characters.
bool LinklyProvider::namesAttempt(const QString &txnRef) const
{
    return m_attempt && txnRef.trimmed() == m_attempt->txnRef.left(16).trimmed();
}

// Sorts each incoming frame by its type and by what is expected. Frames of a type not handled
// below are ignored.
void LinklyProvider::onFrame(const QString &frame)
{
    const bool purchase = !m_attempt || m_attempt->purchase;
    LogHelper::instance().info((purchase ? QStringLiteral("PurchaseTrans call back response: ")
                                         : QStringLiteral("Refund call back response: ")) +
                               frameForLog(frame));
    if (frame.contains(QStringLiteral("Offline"))) {
        // During look-ups the dialog keeps its checking text, so the offline notice is left out.
        if (m_dialog && !(m_attempt && m_attempt->checking))
            m_dialog->updateDisplayUI(offlineText, false, false);
        return;
    }
    const std::optional<ResponseType> kind = ResponseParser::getResponseType(frame);
    if (!kind)
        return;
    try {
        switch (*kind) {
        case ResponseType::receipt:
            onReceipt(frame, purchase);
            return;
        case ResponseType::transaction:
            // A result may come late, after the code has turned to look-ups. The look-up then
            // decides, so that one charge is not settled by two paths.
            if (m_expecting != Expecting::result) {
                LogHelper::instance().info(
                    QStringLiteral("Linkly result without a request dropped"));
                return;
            }
            onResult(std::get<TxnResponse>(m_parser.stringToResponse(*kind, frame)));
            return;
        case ResponseType::getLastTransaction: {
            const auto last = std::get<LastTxnResponse>(m_parser.stringToResponse(*kind, frame));
            // Cleared before delivering, so that a second answer is not delivered to the same
            // query.
            if (m_expecting == Expecting::query && m_query) {
                m_expecting = Expecting::nothing;
                m_query->deliver(last);
            } else if (m_expecting == Expecting::lastTransaction) {
                onLastTransaction(last);
            }
            return;
        }
        default:
            return;
        }
    } catch (const std::exception &error) {
        // A frame that cannot be read does not end the attempt; the answer timer or the next
        // look-up still settles it.
        LogHelper::instance().error(QStringLiteral("Linkly answer dropped: ") +
                                    exceptionText(error));
    }
}

// Acknowledges a receipt and keeps its text until the result arrives. A failed acknowledgement is
// logged and the text is kept all the same.
void LinklyProvider::onReceipt(const QString &frame, bool purchase)
{
    const auto receipt =
        std::get<ReceiptResponse>(m_parser.stringToResponse(ResponseType::receipt, frame));
    try {
        m_socket.writeData(RequestBuilder::receiptAck);
        m_socket.flush();
    } catch (const PosError &error) {
        LogHelper::instance().error(QStringLiteral("Linkly receipt not acknowledged: ") +
                                    error.message());
    }
    // Whose copy the text is comes from the type the parser remembers, not from this frame's own
    // type, which may be just "R" for receipt text.
    const QString type = m_parser.lastReceiptType();
    if (type == QLatin1String("C"))
        m_customerReceipt = receipt.receiptText;
    else if (type == QLatin1String("M"))
        m_merchantReceipt = receipt.receiptText;
    // A purchase receipt with a signature line is shown at once, since the signature is needed
    // before the transaction ends.
    if (purchase && receipt.type == QLatin1String("R") &&
        receipt.receiptText.contains(QStringLiteral("SIGN:")) && m_attempt && m_attempt->display)
        m_attempt->display(PayTicketType::sign, receipt.receiptText);
}

// Accepts a result only for the attempt in progress and only if the reference matches; otherwise a
// leftover answer of an earlier payment could settle this one.
void LinklyProvider::onResult(const TxnResponse &response)
{
    const std::shared_ptr<Attempt> attempt = m_attempt;
    if (!attempt || attempt->done) {
        LogHelper::instance().info(QStringLiteral("Linkly result without a request dropped"));
        return;
    }
    if (!namesAttempt(response.txnRef)) {
        LogHelper::instance().info(QStringLiteral("Linkly result of another reference ignored: ") +
                                   response.txnRef.trimmed());
        return;
    }
    deliverFromResult(attempt, response, response.toJson());
}

// Decides what a look-up means for the attempt: wait, deliver the transaction found, or send the
// charge. Sending is allowed only when the terminal answers that it is not busy and its last
// transaction is not this one.
void LinklyProvider::onLastTransaction(const LastTxnResponse &response)
{
    const std::shared_ptr<Attempt> attempt = m_attempt;
    if (!attempt || attempt->done)
        return;
    m_expecting = Expecting::nothing;
    const QString text = response.responseText.trimmed().toUpper();
    // A terminal still at work may be running this very charge, so sending again now could charge
    // twice.
    const bool running =
        text.contains(QStringLiteral("PROGRESS")) || text.contains(QStringLiteral("BUSY"));
    if (!response.success && running)
        return; // nothing known yet; the next look-up follows
    // Reference and type both have to match before the found transaction counts as this attempt's.
    const bool ours = response.success && namesAttempt(response.txnRef) &&
                      response.txnType == QString(attempt->type());
    if (ours) {
        // An approval is delivered in either case. A decline is delivered only if this attempt
        // sent the charge; an older decline under the same reference must not stop a new try.
        if (response.lastTransactionSuccess || attempt->sent) {
            deliverFromLast(attempt, response);
            return;
        }
        // A decline before this attempt sent anything: charge afresh.
    } else if (response.success && namesAttempt(response.txnRef)) {
        LogHelper::instance().info(QStringLiteral("Linkly last transaction of another kind"));
    } else {
        LogHelper::instance().info(QStringLiteral("Linkly last transaction is not ") +
                                   attempt->txnRef + QStringLiteral(": ") +
                                   response.txnRef.trimmed());
    }
    // The terminal is idle and shows this attempt never ran.
    if (attempt->sent && attempt->resent)
        return;
    // Marks the one resend. If a later look-up still does not show the charge, the test above
    // returns and the look-ups go on until m_check gives up.
    if (attempt->sent)
        attempt->resent = true;
    // sendCharge takes over from the look-ups and starts them again if it cannot connect.
    m_check.stop();
    if (attempt->checking && m_dialog)
        m_dialog->updateDisplayUI(waitingText, true, false);
    attempt->checking = false;
    (void)sendCharge(attempt);
}

// Builds the caller's response from the terminal's answer and the receipts kept so far, then ends
// the attempt. Callers have already tested that the attempt is not done.
void LinklyProvider::deliverFromResult(std::shared_ptr<Attempt> attempt,
                                       const TxnResponse &response, const Json &payload)
{
    // Without a customer copy, one is made from the merchant copy by changing the first "MERCHANT
    // COPY", 13 characters, to "CUSTOMER COPY". The receipts must be read before endAttempt, which
    // clears them.
    QString customer = m_customerReceipt;
    if (customer.isEmpty()) {
        customer = m_merchantReceipt;
        const qsizetype at = customer.indexOf(QStringLiteral("MERCHANT COPY"));
        if (at >= 0)
            customer.replace(at, 13, QStringLiteral("CUSTOMER COPY"));
    }
    if (attempt->purchase) {
        PurchaseResponse result;
        result.txnRef = response.txnRef.trimmed();
        // The amount is the one requested; cash-out, tip and surcharge are taken from the
        // terminal's answer.
        result.amount = attempt->purchaseRequest.amount;
        result.cashback = response.amtCash;
        result.tip = response.amtTip;
        result.surcharge = surchargeOf(response.purchaseAnalysisData);
        result.success = response.success;
        result.status = response.success ? PayStatus::success : PayStatus::failed;
        result.merchantReceipt = m_merchantReceipt;
        result.customerReceipt = customer;
        result.cardType = response.cardType.trimmed();
        result.cardName = cardNameOf(response.cardName);
        result.responseCode = response.responseCode;
        result.responseText = response.responseText;
        result.payload = payload;
        // The attempt ends before the result is delivered, so a caller that starts the next
        // payment right away finds the guard released and no attempt held.
        endAttempt(attempt);
        attempt->purchaseResult.deliver(result);
    } else {
        RefundResponse result;
        result.txnRef = response.txnRef.trimmed();
        result.amount = attempt->refundRequest.amount;
        result.success = response.success;
        result.status = response.success ? PayStatus::success : PayStatus::failed;
        result.merchantReceipt = m_merchantReceipt;
        result.customerReceipt = customer;
        result.cardType = response.cardType.trimmed();
        result.cardName = cardNameOf(response.cardName);
        result.responseCode = response.responseCode;
        result.responseText = response.responseText;
        result.payload = payload;
        endAttempt(attempt);
        attempt->refundResult.deliver(result);
    }
}

// Turns the answer of a look-up into an ordinary result, so that both paths build the response in
// one place.
void LinklyProvider::deliverFromLast(std::shared_ptr<Attempt> attempt,
                                     const LastTxnResponse &response)
{
    TxnResponse asResult;
    // Copies only the fields both types share; the outcome and the analysis data are not covered
    // and follow one by one.
    static_cast<TxnFields &>(asResult) = response;
    // The look-up's own success says only that the query worked; the payment's outcome is
    // lastTransactionSuccess.
    asResult.success = response.lastTransactionSuccess;
    asResult.purchaseAnalysisData = response.purchaseAnalysisData;
    deliverFromResult(attempt, asResult, response.toJson());
}

// Ends the attempt with a failed response of the matching kind. An empty code is used where
// nothing was charged, unconfirmedCode where the charge may have gone through.
void LinklyProvider::deliverFailed(std::shared_ptr<Attempt> attempt, const QString &code,
                                   const QString &text)
{
    // Cancelling, replacing and giving up can meet on the same attempt; the first one to arrive
    // provides the answer.
    if (attempt->done)
        return;
    endAttempt(attempt);
    if (attempt->purchase)
        attempt->purchaseResult.deliver(failedPurchase(attempt->purchaseRequest, code, text));
    else
        attempt->refundResult.deliver(failedRefund(attempt->refundRequest, code, text));
}

// Stops whatever could still act on the attempt: timers, look-ups, guard and connection. It
// delivers nothing itself; the caller does that next.
void LinklyProvider::endAttempt(std::shared_ptr<Attempt> attempt)
{
    // Set first, so that anything triggered by the steps below already finds the attempt finished.
    attempt->done = true;
    clearReceipts();
    releaseGuard();
    m_answerTimer.stop();
    m_check.stop();
    m_expecting = Expecting::nothing;
    closeConnection();
    // An attempt that is no longer the current one must not clear its successor or close the
    // successor's dialog.
    if (m_attempt == attempt) {
        m_attempt.reset();
        if (m_dialog)
            m_dialog->closeDisplayUI();
    }
}

// Looks up an earlier transaction for a caller, outside any attempt. Failures are thrown as
// PosError: a payment in progress, no connection, no answer in time or a lost connection.
QCoro::Task<GetTxnResponse> LinklyProvider::getTransactionAsync(GetTxnRequest request)
{
    // openConnection closes the existing connection first, which would cut off the running charge.
    if (m_attempt)
        throw PosError(guardText);
    const std::weak_ptr<bool> alive = m_alive;
    const bool opened = co_await openConnection();
    if (alive.expired() || !opened)
        throw PosError(QStringLiteral("Connect Failed"));
    m_query = std::make_unique<OneShotResult<LastTxnResponse>>(QStringLiteral("Linkly query"));
    // The wait uses this handle while onFrame delivers through m_query, so it depends on both
    // sharing one outcome.
    OneShotResult<LastTxnResponse> pending = *m_query;
    LastTxnRequest query;
    query.txnRef = request.txnRef;
    m_expecting = Expecting::query;
    m_socket.writeData(RequestBuilder::requestToString(query));
    m_socket.flush();
    ClockTimer timeout;
    // The timer holds its own handle and does not touch the provider, so it can fire even when the
    // provider is gone.
    timeout.start(answerWindowMs, [pending]() mutable {
        pending.fail(
            std::make_exception_ptr(PosError(QStringLiteral("The terminal did not answer"))));
    });
    // Resumes on the answer, the timeout or a lost connection; the last two throw from here.
    const LastTxnResponse last = co_await pending.result();
    if (alive.expired())
        throw PosError(QStringLiteral("The terminal provider is gone"));
    timeout.stop();
    m_expecting = Expecting::nothing;
    clearReceipts();
    releaseGuard();
    closeConnection();

    GetTxnResponse response;
    response.txnRef = last.txnRef.trimmed();
    const QString status = last.lastTransactionSuccess ? PayStatus::success : PayStatus::failed;
    // The type letter selects the payload: "P" gives a purchase, "R" a refund. Both take the
    // amount from amtPurchase, as the requests put it there too.
    if (last.txnType == QLatin1String("P")) {
        response.type = QStringLiteral("purchase");
        PurchaseResponse payload;
        payload.txnRef = response.txnRef;
        payload.amount = last.amtPurchase;
        payload.cashback = last.amtCash;
        payload.tip = last.amtTip;
        payload.success = last.lastTransactionSuccess;
        payload.status = status;
        payload.responseCode = last.responseCode;
        payload.responseText = last.responseText;
        payload.surcharge = surchargeOf(last.purchaseAnalysisData);
        response.payload = payload;
    } else if (last.txnType == QLatin1String("R")) {
        response.type = QStringLiteral("refund");
        RefundResponse payload;
        payload.txnRef = response.txnRef;
        payload.amount = last.amtPurchase;
        payload.success = last.lastTransactionSuccess;
        payload.status = status;
        payload.responseCode = last.responseCode;
        payload.responseText = last.responseText;
        payload.merchantReceipt = m_merchantReceipt;
        payload.customerReceipt = m_customerReceipt;
        response.payload = payload;
    } else {
        // Another kind of transaction is reported without a payload, so callers have to check the
        // type before reading one.
        response.type = QStringLiteral("other");
    }
    co_return response;
}

} // namespace payment::linkly
