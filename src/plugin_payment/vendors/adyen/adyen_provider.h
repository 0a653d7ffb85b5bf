#pragma once

#include "common/base_provider.h"
#include "common/one_shot_result.h"
#include "common/status_check.h"
#include "common/status_dialog.h"
#include "vendors/adyen/adyen_backend_client.h"
#include "vendors/adyen/adyen_terminal_service.h"

#include <QHash>

#include <memory>

namespace payment::adyen {

class AdyenSettingsDialog;

// Card payments through the cloud terminal API. Each payment is first
// recorded on the maker's backend; its service id is kept under the
// purchase reference until it succeeds, so that the same reference coming
// again first asks the terminal what became of it and is never charged
// twice. Every flow delivers exactly one result: a payment whose outcome is
// unknown is looked up by its service id until the terminal tells or the
// window ends ("UNCONFIRMED").
class AdyenProvider final : public BaseProvider {
public:
    static constexpr qint64 cancelDelayMs = 2'000;
    static constexpr qint64 abortPauseMs = 3'000;
    static constexpr qint64 outcomeWindowMs = 180'000;
    static constexpr int recoveryRounds = 4;
    static inline const QString serviceIdPrefix = QStringLiteral("adyen_service_id_");
    static inline const QString poiTxnPrefix = QStringLiteral("adyen_poi_txn_");
    static inline const QString txnText =
        QStringLiteral("Please follow the Terminal to process transaction");
    static inline const QString processingText = QStringLiteral("System Processing");
    static inline const QString cancellingText = QStringLiteral("Cancelling...");
    static inline const QString genericText =
        QStringLiteral("Something wrong, please try again.");
    static inline const QString checkingText = QStringLiteral("Checking the terminal…");
    static inline const QString originalNotFoundText =
        QStringLiteral("Original Adyen transaction not found.");
    static inline const QString noBalanceAccountText = QStringLiteral(
        "Balance Account not set, please contact account manager to check.");
    static inline const QString noTerminalText = QStringLiteral(
        "No terminal assigned, please contact account manager to check.");

    AdyenProvider();
    ~AdyenProvider() override;

    QCoro::Task<> init(Json settings, QPointer<QWidget> context = {}) override;
    QCoro::Task<bool> connect() override;
    QCoro::Task<> config(QPointer<QWidget> context, ConfigureDone done,
                         Json settings = Json()) override;
    QCoro::Task<PurchaseResponse> purchaseAsync(PurchaseRequest request, bool fresh,
                                                QPointer<QWidget> context,
                                                DisplayCallback display) override;
    QCoro::Task<RefundResponse> refundAsync(RefundRequest request, bool fresh,
                                            QPointer<QWidget> context) override;
    void showDisplayUI(QPointer<QWidget> context) override;
    void showDisplayUI(QPointer<QWidget> context, bool isTxn);

    // Ends once the stored settings are read (construction starts it).
    QCoro::Task<> loaded();
    const Settings &adyenSettings() const { return m_adyen; }
    bool configured() const { return m_service != nullptr; }
    const QString &environment() const { return m_backend.environment(); }
    const AdyenEndpoints &endpoints() const { return m_endpoints; }
    StatusDialog *dialog() const { return m_dialog.get(); }
    AdyenSettingsDialog *settingsDialog() const { return m_settingsDialog.get(); }

    // The additional response as a map: "+" as a blank, escapes as received.
    static QHash<QString, QString> additionalResponseMap(const QString &text);

private:
    struct Flow;

    QCoro::Task<> loadStoredSettings();
    void useSettings(const Settings &settings);
    QString referenceOf(const QString &txnRef) const;

    QCoro::Task<> runPurchase(std::shared_ptr<Flow> flow);
    QCoro::Task<> recover(std::shared_ptr<Flow> flow, QString storedId, bool *delivered);
    // What a payment answer says: approved (for how much, in which
    // currency), declined, or not understood, which is no answer at all.
    struct Outcome {
        enum Kind { approved, declined, notUnderstood } kind = notUnderstood;
        double amount = 0;
        QString currency;
    };
    static Outcome outcomeOf(const PurchaseRequest &request, const PaymentResponse &answer);

    QCoro::Task<> handlePaymentAnswer(std::shared_ptr<Flow> flow, PaymentResponse answer,
                                      QString recordId);
    PurchaseResponse purchaseResultOf(const PurchaseRequest &request, const PaymentResponse &answer,
                                      const Outcome &outcome,
                                      const QHash<QString, QString> &additional) const;
    static Json payloadOf(const QHash<QString, QString> &additional);
    QCoro::Task<> runRefund(std::shared_ptr<Flow> flow);
    QCoro::Task<std::optional<POIData>> originalTransaction(QString originalTxnId);

    void somethingWrong(const std::shared_ptr<Flow> &flow);
    QCoro::Task<> beginOutcomeCheck(std::shared_ptr<Flow> flow);
    QCoro::Task<> queryOutcome(std::shared_ptr<Flow> flow);
    void cancelPressed();
    QCoro::Task<> sendCancelAbort();

    void deliver(const std::shared_ptr<Flow> &flow, const PurchaseResponse &response);
    void deliver(const std::shared_ptr<Flow> &flow, const RefundResponse &response);
    void deliverFailed(const std::shared_ptr<Flow> &flow, const QString &code,
                       const QString &text);
    bool ours(const std::shared_ptr<Flow> &flow, const PaymentResponse &answer) const;

    // The settings flow.
    QCoro::Task<> runConfig(QPointer<QWidget> context, Json settings);
    QCoro::Task<> saveSettings(Settings settings);

    AdyenBackendClient m_backend;
    AdyenEndpoints m_endpoints;
    Settings m_adyen;
    std::unique_ptr<AdyenTerminalService> m_service;
    QString m_currentServiceId;
    std::unique_ptr<StatusDialog> m_dialog;
    bool m_dialogIsTxn = false;
    std::unique_ptr<AdyenSettingsDialog> m_settingsDialog;
    std::shared_ptr<Flow> m_flow;
    StatusCheck m_check;
    bool m_queryInFlight = false;
    ClockTimer m_cancelTimer;
    OneShotResult<bool> m_loaded{QStringLiteral("Adyen settings load")};
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace payment::adyen
