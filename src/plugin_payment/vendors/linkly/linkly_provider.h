/*
 * Declares the state and the coroutine interface of a provider that runs purchases, refunds and
 * transaction queries against a card terminal. Public calls are QCoro tasks, while what the
 * terminal sends comes in separately through the on... handlers, so both sides meet in shared
 * members: the current attempt, the kind of answer expected, the timers and the dialogs. The
 * reassembler and the parser also keep state from one piece of input to the next, which ties them
 * to this one provider and its one socket.
 */
#pragma once

#include "common/base_provider.h"
#include "common/clock.h"
#include "common/one_shot_result.h"
#include "common/socket_provider.h"
#include "common/status_check.h"
#include "common/status_dialog.h"
#include "linkly_requests.h"
#include "linkly_responses.h"
#include "widgets/network_settings_dialog.h"

#include <QDateTime>
#include <QHash>

#include <memory>

namespace payment::linkly {

// A Linkly card terminal on the shop network. Every request goes out on a
// new connection of this provider's own socket. Once a charge may have
// reached the terminal it is never sent again: without its answer the
// provider asks the terminal for the last transaction of that reference
// until the result is known, the window ends or the cashier closes the
// check, which then ends as "UNCONFIRMED".
class LinklyProvider final : public BaseProvider {
public:
    // The units differ: the two windows are in milliseconds, 16 seconds and 2 minutes, while the
    // guard is in whole seconds. Convert before comparing one with another.
    static constexpr qint64 retryPromptMs = 16'000;
    static constexpr qint64 guardSeconds = 30;
    static constexpr qint64 answerWindowMs = 120'000;
    static inline const QString settingsKey = QStringLiteral("linkly_on_perm_settings");

    static inline const QString waitingText =
        QStringLiteral("Please follow the Terminal to process transaction");
    static inline const QString retryText =
        QStringLiteral("If the payment didn't complete, click \"Retry\" to try again.");
    static inline const QString offlineText =
        QStringLiteral("The PINpad is offline, please check your network connection.");
    static inline const QString checkingText = QStringLiteral("Checking the terminal…");
    static inline const QString guardText = QStringLiteral("Ignored, request already in progress");
    static inline const QString tooLargeText = QStringLiteral("Amount too large for the terminal.");

    LinklyProvider();
    ~LinklyProvider() override;

    // A QPointer turns null once its widget is destroyed. That can happen while a coroutine is
    // suspended, so context has to be tested again after each co_await that comes before its use.
    QCoro::Task<> init(Json settings, QPointer<QWidget> context = {}) override;
    QCoro::Task<bool> connect() override;
    QCoro::Task<> config(QPointer<QWidget> context, ConfigureDone done,
                         Json settings = Json()) override;
    // The pointer is borrowed: the provider keeps ownership, and the result is null while no
    // dialog exists.
    NetworkSettingsDialog *settingsDialog() const { return m_settingsDialog.get(); }
    QCoro::Task<PurchaseResponse> purchaseAsync(PurchaseRequest request, bool fresh,
                                                QPointer<QWidget> context,
                                                DisplayCallback display) override;
    QCoro::Task<RefundResponse> refundAsync(RefundRequest request, bool fresh,
                                            QPointer<QWidget> context) override;
    QCoro::Task<GetTxnResponse> getTransactionAsync(GetTxnRequest request) override;
    void showDisplayUI(QPointer<QWidget> context) override;

    QString host() const { return m_socket.host; }
    quint16 port() const { return m_socket.port; }
    StatusDialog *dialog() const { return m_dialog.get(); }

    // ResponseParser reads the two-character cardName field as a number and gives 0 for one it
    // cannot read, so a code of 0 need not come from the terminal.
    static QString cardNameOf(qint64 code);
    // The "SUR" tag of the purchase-analysis data, in currency units.
    static double surchargeOf(const QString &purchaseAnalysisData);

private:
    // Declared without a body because shared_ptr accepts an incomplete type; code that looks
    // inside an attempt needs the full definition first.
    struct Attempt;
    enum class Expecting { nothing, result, lastTransaction, query };

    QCoro::Task<> loadStoredSettings();
    QCoro::Task<> applySaved(QString host, int port, ConfigureDone done);
    bool admitted(const QString &kind);
    void releaseGuard();
    void clearReceipts();

    // The attempt is passed by value on purpose: the coroutine frame then owns a share, and the
    // attempt outlives a suspension even if m_attempt is reset or replaced meanwhile.
    QCoro::Task<> start(std::shared_ptr<Attempt> attempt, bool fresh);
    QCoro::Task<> sendCharge(std::shared_ptr<Attempt> attempt);
    QCoro::Task<> sendStatusQuery(std::shared_ptr<Attempt> attempt);
    QCoro::Task<bool> openConnection();
    void closeConnection();

    void onFrame(const QString &frame);
    void onReceipt(const QString &frame, bool purchase);
    void onResult(const TxnResponse &response);
    void onLastTransaction(const LastTxnResponse &response);
    void onConnectionLost();
    void onUnknown(const QString &why);
    void showRetryPrompt();

    void deliverFromResult(std::shared_ptr<Attempt> attempt, const TxnResponse &response,
                           const Json &payload);
    void deliverFromLast(std::shared_ptr<Attempt> attempt, const LastTxnResponse &response);
    void deliverFailed(std::shared_ptr<Attempt> attempt, const QString &code, const QString &text);
    void endAttempt(std::shared_ptr<Attempt> attempt);
    // The parser hands over references untrimmed at 16 characters, so one of ten characters
    // carries six blanks that a comparison must allow for.
    bool namesAttempt(const QString &txnRef) const;

    // Members are destroyed in reverse order, so the timers, the dialogs and the status check
    // below go before the socket does.
    SocketProvider m_socket;
    // Holds the unfinished frame between reads. A tail left from one connection would be joined to
    // the first bytes of the next unless it is cleared.
    FrameReassembler m_reassembler;
    // Remembers the type of the last receipt header, so a header and the text after it must go
    // through this same instance.
    ResponseParser m_parser;
    bool m_connected = false;
    QString m_customerReceipt;
    QString m_merchantReceipt;
    QHash<QString, QDateTime> m_guard;
    QString m_requestKind = QStringLiteral("RequestInProgress");

    std::shared_ptr<Attempt> m_attempt;
    Expecting m_expecting = Expecting::nothing;
    std::unique_ptr<StatusDialog> m_dialog;
    std::unique_ptr<NetworkSettingsDialog> m_settingsDialog;
    ClockTimer m_retryTimer;
    ClockTimer m_answerTimer;
    StatusCheck m_check;

    // The one query in flight of getTransactionAsync.
    std::unique_ptr<OneShotResult<LastTxnResponse>> m_query;
    // Shared so that a callback holding a copy can still read the flag after the provider is gone;
    // the members above could not be touched then.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace payment::linkly
