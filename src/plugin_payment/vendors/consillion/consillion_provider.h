#pragma once

#include "common/base_provider.h"
#include "common/one_shot_result.h"
#include "vendors/consillion/consillion_settings.h"
#include "vendors/consillion/views/transaction_view.h"

#include <memory>

namespace payment::consillion {

class ConsillionSettingsDialog;

// Cash on the shop's cash recycler. A purchase is a cash payment and a
// refund a withdrawal; each runs in the full-window TransactionView until
// the machine reports it completed. Every operation delivers exactly one
// result: a start whose answer was lost asks the machine what it runs, a
// cancel rolls the payment back and then reads what became of it, and Exit
// after a fault fails with the fault's text. One operation at a time.
class ConsillionProvider final : public BaseProvider {
public:
    static inline const QString notStartedText =
        QStringLiteral("The cash machine did not start the payment.");
    static inline const QString cancelledText = QStringLiteral("Cancelled.");
    static inline const QString busyText = QStringLiteral("Ignored, request already in progress");
    static inline const QString unconfirmedText = QStringLiteral(
        "The cash machine did not confirm the payment. Check its last operation before taking "
        "cash again.");
    static constexpr int cancelStatusTries = 3;
    static constexpr qint64 cancelStatusPauseMs = 1'000;

    ConsillionProvider();
    ~ConsillionProvider() override;

    // The settings come from the store and the dialog only.
    QCoro::Task<> init(Json settings, QPointer<QWidget> context = {}) override;
    // Logs in: true when a token came back. A failed request reaches the caller.
    QCoro::Task<bool> connect() override;
    QCoro::Task<> config(QPointer<QWidget> context, ConfigureDone done,
                         Json settings = Json()) override;
    QCoro::Task<PurchaseResponse> purchaseAsync(PurchaseRequest request, bool fresh,
                                                QPointer<QWidget> context,
                                                DisplayCallback display) override;
    QCoro::Task<RefundResponse> refundAsync(RefundRequest request, bool fresh,
                                            QPointer<QWidget> context) override;

    // Ends once the stored settings are read (construction starts it).
    QCoro::Task<> loaded();
    const Settings &consillionSettings() const { return m_consillion; }
    ConsillionSettingsDialog *settingsDialog() const { return m_settingsDialog.get(); }
    // The view of the operation running now, if any.
    TransactionView *view() const;
    bool operationRunning() const;

private:
    struct Operation;

    QCoro::Task<> loadStoredSettings();
    void useSettings(const Settings &settings);
    QCoro::Task<> saveHost(QString host);

    QCoro::Task<> run(std::shared_ptr<Operation> operation);
    QCoro::Task<bool> startOnMachine(std::shared_ptr<Operation> operation);
    // After a start whose answer was lost.
    enum class Lookup { runs, notStarted, unknown };
    static QCoro::Task<std::optional<Json>> machineState(bool purchase);
    QCoro::Task<Lookup> lookUp(bool purchase, std::optional<Json> before);
    void openView(const std::shared_ptr<Operation> &operation);
    static QCoro::Task<OperationSnapshot> checkStatus(std::shared_ptr<Operation> operation);
    QCoro::Task<> cancelPayment(std::shared_ptr<Operation> operation);

    void succeed(const std::shared_ptr<Operation> &operation);
    void fail(const std::shared_ptr<Operation> &operation, const QString &text,
              const QString &code = QString());
    void finish(const std::shared_ptr<Operation> &operation);
    void showFailure(const std::shared_ptr<Operation> &operation, const QString &text);

    ConsillionDeployment m_deployment;
    Settings m_consillion;
    std::unique_ptr<ConsillionSettingsDialog> m_settingsDialog;
    std::shared_ptr<Operation> m_operation;
    std::shared_ptr<PaymentUiEntry> m_message;
    OneShotResult<bool> m_loaded{QStringLiteral("Consillion settings load")};
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace payment::consillion
