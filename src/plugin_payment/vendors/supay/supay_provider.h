#pragma once

#include "common/base_provider.h"
#include "common/one_shot_result.h"
#include "common/poll_loop.h"
#include "common/status_dialog.h"
#include "vendors/supay/supay_client.h"
#include "vendors/supay/supay_dialogs.h"

#include <memory>

namespace payment::supay {

// QR payments through the Supay gateway: the cashier scans the customer's
// code, instant pay sends it, and the transaction's detail is polled every
// two seconds until it is final. Every operation delivers exactly one
// result: a start whose answer was lost is looked up by its reference, and
// a cancel or a time-out while the gateway may still take the payment asks
// it once more, and ends "UNCONFIRMED" unless the gateway tells the outcome.
// A retried reference whose earlier attempt cannot be looked up is asked
// after, never scanned again; what the gateway never tells ends
// "UNCONFIRMED".
// One operation runs at a time; a newer one ends the older as a cancel does.
class SupayProvider final : public BaseProvider {
public:
    static constexpr qint64 pollIntervalMs = 2'000;
    static constexpr int pollTicks = 90;
    // Queries of a start whose answer never came, each after the last.
    static constexpr int lookUpQueries = 3;
    static inline const QString processingText = QStringLiteral("Payment in processing");
    static inline const QString timeoutText = QStringLiteral("Timeout");
    static inline const QString startFailedText = QStringLiteral("Start purchase transaction failed");
    static inline const QString refundFailedText = QStringLiteral("Start refund transaction failed");
    static inline const QString failedCode = QStringLiteral("500");
    static inline const QString cancelledText = QStringLiteral("Cancelled.");
    // A payment whose outcome the gateway never told: never paid again.
    static inline const QString unconfirmedText = QStringLiteral(
        "The gateway did not confirm the result. Check the payment before charging again.");
    static inline const QString refundUnconfirmedText = QStringLiteral(
        "The gateway did not confirm the refund. Check it before refunding again.");

    SupayProvider();
    ~SupayProvider() override;

    QCoro::Task<> init(Json settings, QPointer<QWidget> context = {}) override;
    QCoro::Task<> config(QPointer<QWidget> context, ConfigureDone done,
                         Json settings = Json()) override;
    QCoro::Task<PurchaseResponse> purchaseAsync(PurchaseRequest request, bool fresh,
                                                QPointer<QWidget> context,
                                                DisplayCallback display) override;
    QCoro::Task<RefundResponse> refundAsync(RefundRequest request, bool fresh,
                                            QPointer<QWidget> context) override;
    void showDisplayUI(QPointer<QWidget> context) override;

    // The progress dialog's two actions; both do nothing once it closed.
    void updateDisplayUI(const QString &message, bool busy, bool finished,
                         std::function<void()> doRetry = {},
                         std::function<void()> failCallback = {});
    void closeDisplayUI();

    // Ends once the stored settings are read (construction starts it).
    QCoro::Task<> loaded();
    const Settings &supaySettings() const { return m_supay; }
    SupayClient &client() { return m_client; }
    StatusDialog *dialog() const { return m_dialog.get(); }
    SupayScanDialog *scanDialog() const { return m_scan.get(); }
    SupaySettingsDialog *settingsDialog() const { return m_settingsDialog.get(); }
    bool polling() const { return m_poll.isRunning() || m_refundPoll.isRunning(); }
    bool pollInFlight() const { return m_poll.inFlight() || m_refundPoll.inFlight(); }

    // Raise the refusals that come before any dialog.
    static void validatePurchaseRequest(const PurchaseRequest &request);
    static void validateRefundRequest(const RefundRequest &request);
    // The result built from a transaction's detail.
    static PurchaseResponse purchaseResultOf(const PurchaseRequest &request,
                                             const Transaction &transaction);

private:
    struct Flow;

    QCoro::Task<> loadStoredSettings();
    void useDeployment();
    void takeOver(const std::shared_ptr<Flow> &flow);
    void endAsCancelled(const std::shared_ptr<Flow> &flow);
    void cancelPressed();
    bool ours(const std::shared_ptr<Flow> &flow, const Transaction &transaction) const;

    void scanned(std::shared_ptr<Flow> flow, QString code);
    QCoro::Task<> startPayment(std::shared_ptr<Flow> flow, QString code);
    bool askForScan(const std::shared_ptr<Flow> &flow);
    void payAnew(const std::shared_ptr<Flow> &flow);
    void lookUpStart(const std::shared_ptr<Flow> &flow);
    void startPolling(const std::shared_ptr<Flow> &flow);
    void pollAnswered(const std::shared_ptr<Flow> &flow, const GatewayAnswer<Transaction> &answer,
                      PollTick tick);
    void showTimeout(const std::shared_ptr<Flow> &flow);
    void showStartFailure(const std::shared_ptr<Flow> &flow, const QrPurchaseResponse &answer);
    QCoro::Task<> finalQuery(std::shared_ptr<Flow> flow);

    QCoro::Task<> runRefund(std::shared_ptr<Flow> flow);
    void lookUpRefund(const std::shared_ptr<Flow> &flow);
    void refundAnswered(const std::shared_ptr<Flow> &flow,
                        const GatewayAnswer<QrRefundResponse> &answer, PollTick tick);
    void showRefundFailure(const std::shared_ptr<Flow> &flow, const RefundResponse &result,
                           const QString &message);
    QCoro::Task<> finalRefundQuery(std::shared_ptr<Flow> flow);
    static RefundResponse refundResultOf(const RefundRequest &request, bool success,
                                         const QString &code, const QString &text);

    // False when the flow had ended already.
    bool endFlow(const std::shared_ptr<Flow> &flow);
    void deliver(const std::shared_ptr<Flow> &flow, const PurchaseResponse &response);
    void deliver(const std::shared_ptr<Flow> &flow, const RefundResponse &response);
    void deliverFailed(const std::shared_ptr<Flow> &flow, const QString &refNo,
                       const QString &code, const QString &text);

    QCoro::Task<> saveSettings(QString mchId, ConfigureDone done);

    Settings m_supay;
    SupayClient m_client;
    std::unique_ptr<StatusDialog> m_dialog;
    std::unique_ptr<SupayScanDialog> m_scan;
    std::unique_ptr<SupaySettingsDialog> m_settingsDialog;
    std::shared_ptr<Flow> m_flow;
    PollLoop<GatewayAnswer<Transaction>> m_poll;
    PollLoop<GatewayAnswer<QrRefundResponse>> m_refundPoll;
    OneShotResult<bool> m_loaded{QStringLiteral("Supay settings load")};
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace payment::supay
