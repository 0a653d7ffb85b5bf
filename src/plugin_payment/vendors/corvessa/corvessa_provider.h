#pragma once

#include "common/base_provider.h"
#include "common/one_shot_result.h"
#include "common/poll_loop.h"
#include "common/status_dialog.h"
#include "vendors/corvessa/corvessa_records.h"
#include "vendors/corvessa/corvessa_request.h"

#include <memory>
#include <optional>

namespace payment::corvessa {

class CorvessaPairingDialog;

// Card payments through the cloud: the register pairs once with a code,
// then each purchase or refund is sent to the cloud and its polling address
// asked every 2 s, 90 times at most, one question at a time. Each call ends
// with exactly one result. The wire carries no reference of the sale, so a
// create whose answer never came cannot be looked up: it ends "UNCONFIRMED".
class CorvessaProvider final : public BaseProvider {
public:
    static constexpr qint64 pollIntervalMs = 2'000;
    static constexpr int maxPolls = 90;
    static inline const QString txnText =
        QStringLiteral("Please follow the Terminal to process transaction");
    static inline const QString processingText = QStringLiteral("System Processing");
    static inline const QString timeoutText = QStringLiteral("Timeout");
    static inline const QString pairedText = QStringLiteral("Paired");
    static inline const QString pairFailText =
        QStringLiteral("Pair fail. Please make sure you entered the code correctly.");
    static inline const QString confirmPairedText = QStringLiteral("Confirm Paired");
    static inline const QString busyText = QStringLiteral("Ignored, request already in progress");
    static inline const QString cancelledText = QStringLiteral("Cancelled.");

    CorvessaProvider();
    ~CorvessaProvider() override;

    QCoro::Task<> init(Json settings, QPointer<QWidget> context = {}) override;
    QCoro::Task<bool> connect() override;
    // Opens the pairing dialog; the callback is never called.
    QCoro::Task<> config(QPointer<QWidget> context, ConfigureDone done,
                         Json settings = Json()) override;
    QCoro::Task<PurchaseResponse> purchaseAsync(PurchaseRequest request, bool fresh,
                                                QPointer<QWidget> context,
                                                DisplayCallback display) override;
    QCoro::Task<RefundResponse> refundAsync(RefundRequest request, bool fresh,
                                            QPointer<QWidget> context) override;
    void showDisplayUI(QPointer<QWidget> context) override;
    void showDisplayUI(QPointer<QWidget> context, bool isPairing, bool isTxn);

    static QString getTransactionResultDesc(const QString &transactionResult);

    // Ends once the stored settings are read (construction starts it).
    QCoro::Task<> loaded();
    const std::optional<Settings> &corvessaSettings() const { return m_corvessa; }
    const CorvessaEndpoints &endpoints() const { return m_endpoints; }
    Request &request() { return m_request; }
    StatusDialog *dialog() const { return m_dialog.get(); }
    CorvessaPairingDialog *pairingDialog() const { return m_pairing.get(); }
    bool busy() const;
    // The poll in flight now, for the tests that count overlaps.
    bool pollInFlight() const { return m_poll.inFlight(); }

private:
    struct Operation;

    QCoro::Task<> loadStoredSettings();
    void apply(const Settings &settings);

    QCoro::Task<> send(std::shared_ptr<Operation> op);
    void startPolling(const std::shared_ptr<Operation> &op, qint64 firstDelayMs);
    void onPoll(const std::shared_ptr<Operation> &op, const PollingResponse &answer, PollTick tick);
    void showFinished(const QString &text, std::function<void()> retry,
                      std::function<void()> fail);
    void showTimeout(const std::shared_ptr<Operation> &op);
    void showOutcome(const std::shared_ptr<Operation> &op, const PollingResponse &answer);
    void cancelPressed(const std::shared_ptr<Operation> &op);
    QCoro::Task<> finalPoll(std::shared_ptr<Operation> op);
    void retryAfterTimeout(const std::shared_ptr<Operation> &op);
    void retryAnew(const std::shared_ptr<Operation> &op);

    void deliverCompleted(const std::shared_ptr<Operation> &op, const PollingResponse &answer);
    void deliverFailed(const std::shared_ptr<Operation> &op, const QString &code,
                       const QString &text);

    QCoro::Task<> runPairing(QString code, bool testMode, Json given);
    void showPairingResult(const QString &text, bool paired);

    Request m_request;
    CorvessaEndpoints m_endpoints;
    std::optional<Settings> m_corvessa;
    std::unique_ptr<StatusDialog> m_dialog;
    std::unique_ptr<CorvessaPairingDialog> m_pairing;
    std::unique_ptr<StatusDialog> m_pairingStatus;
    Json m_pairingGiven;
    PollLoop<PollingResponse> m_poll;
    std::shared_ptr<Operation> m_op;
    OneShotResult<bool> m_loaded{QStringLiteral("Corvessa settings load")};
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace payment::corvessa
