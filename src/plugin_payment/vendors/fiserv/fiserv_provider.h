/*
 * Declares a card terminal provider whose purchases, refunds and lookups are coroutines, along
 * with the buffer that cuts incoming text into lines. A running charge or refund lives in an
 * Attempt shared between the provider and its coroutines, while a lookup has its own one-shot
 * result. The connection, the line buffer and the expected-answer marker are members, so every
 * operation on one provider shares them.
 */
#pragma once

#include "common/base_provider.h"
#include "common/clock.h"
#include "common/one_shot_result.h"
#include "common/socket_provider.h"
#include "common/status_check.h"
#include "common/status_dialog.h"
#include "fiserv_requests.h"
#include "widgets/network_settings_dialog.h"

#include <memory>

namespace payment::fiserv {

// Cuts received text into lines; a line longer than the bound is dropped.
class LineSplitter {
public:
    static constexpr qsizetype maxLine = 64 * 1024;
    QStringList feed(const QString &text);
    bool pending() const { return !m_buffer.isEmpty(); }
    void clear() { m_buffer.clear(); }

private:
    QString m_buffer;
    bool m_overlong = false;
};

// A Fiserv card terminal on the shop network: one JSON object per line each
// way over this provider's own connection. A charge that may have reached
// the terminal is never sent again: without its answer the provider asks
// for the transaction of that reference until the result is known, the
// window ends or the cashier closes the check ("UNCONFIRMED").
class FiservProvider final : public BaseProvider {
public:
    static constexpr qint64 answerWindowMs = 120'000;
    static inline const QString settingsKey = QStringLiteral("fiserv_settings");
    static inline const QString waitingText =
        QStringLiteral("Please follow the Terminal to process transaction");
    static inline const QString checkingText = QStringLiteral("Checking the terminal…");
    static inline const QString guardText = QStringLiteral("Ignored, request already in progress");

    FiservProvider();
    ~FiservProvider() override;

    // A QPointer turns null once its widget is destroyed, so test the context again after each
    // suspension before using it.
    QCoro::Task<> init(Json settings, QPointer<QWidget> context = {}) override;
    QCoro::Task<bool> connect() override;
    QCoro::Task<> config(QPointer<QWidget> context, ConfigureDone done,
                         Json settings = Json()) override;
    QCoro::Task<PurchaseResponse> purchaseAsync(PurchaseRequest request, bool fresh,
                                                QPointer<QWidget> context,
                                                DisplayCallback display) override;
    QCoro::Task<RefundResponse> refundAsync(RefundRequest request, bool fresh,
                                            QPointer<QWidget> context) override;
    QCoro::Task<GetTxnResponse> getTransactionAsync(GetTxnRequest request) override;
    void showDisplayUI(QPointer<QWidget> context) override;

    QString host() const { return m_socket.host; }
    quint16 port() const { return m_socket.port; }
    // Either pointer being set means busy, so a lookup counts as much as a charge. Whatever ends
    // an operation must reset its pointer, or the provider stays busy.
    bool inProgress() const { return m_attempt || m_query; }
    // Borrowed pointer: the provider keeps ownership, and the result is null while there is no
    // dialog.
    StatusDialog *dialog() const { return m_dialog.get(); }
    NetworkSettingsDialog *settingsDialog() const { return m_settingsDialog.get(); }

private:
    struct Attempt;
    // Status and query lines both go out as "get_transaction", so the request type alone can't
    // tell which of the two an answer belongs to.
    enum class Expecting { nothing, result, status, query };

    QCoro::Task<> loadStoredSettings();
    QCoro::Task<> applySaved(QString host, int port, ConfigureDone done);
    QCoro::Task<bool> ensureConnected();
    void closeConnection();
    bool writeLine(const CardTxnRequest &line, const QString &logPrefix);

    // The attempt is passed by value so that the coroutine's own frame keeps it alive across
    // suspensions, even if m_attempt is reset meanwhile.
    QCoro::Task<> start(std::shared_ptr<Attempt> attempt, bool fresh);
    QCoro::Task<> sendCharge(std::shared_ptr<Attempt> attempt);
    QCoro::Task<> sendStatusQuery(std::shared_ptr<Attempt> attempt);

    void onText(const QString &text);
    void onLine(const QString &line);
    void dispatch(const Json &answer);
    void onResult(const Json &answer);
    void onStatus(const Json &answer);
    void onConnectionLost();
    void onUnknown(const QString &why);

    void deliverAnswer(std::shared_ptr<Attempt> attempt, const Json &answer);
    void deliverFailed(std::shared_ptr<Attempt> attempt, const QString &code, const QString &text);
    void endAttempt(std::shared_ptr<Attempt> attempt);

    // Members are destroyed in reverse order, so the timer, the status check and the dialogs go
    // before the socket.
    SocketProvider m_socket;
    LineSplitter m_lines;
    bool m_connected = false;
    std::shared_ptr<Attempt> m_attempt;
    Expecting m_expecting = Expecting::nothing;
    std::unique_ptr<StatusDialog> m_dialog;
    std::unique_ptr<NetworkSettingsDialog> m_settingsDialog;
    ClockTimer m_answerTimer;
    StatusCheck m_check;
    std::unique_ptr<OneShotResult<Json>> m_query;
    // Shared so that a copy taken before a suspension can still be read after the provider is
    // gone, when no other member may be touched.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace payment::fiserv
