#pragma once

#include "common/base_provider.h"
#include "common/one_shot_result.h"
#include "common/poll_loop.h"
#include "vendors/huePay/huepay_client.h"
#include "vendors/huePay/huepay_dialogs.h"
#include "vendors/huePay/model/huepay_settings.h"

#include <QHash>

#include <memory>

namespace payment::huepay {

// QR payments through the HuePay gateway: the cashier scans the customer's
// code, or the gateway's link is shown for the customer to scan. Either way
// the order's status is then asked once a second until it is final. One
// polling runs per order: a newer one for the same order takes over the
// older one's callers, so every call still gets exactly one result. A
// retried order (fresh false) is looked up before anything is created.
class HuePayProvider final : public BaseProvider {
public:
    static constexpr qint64 pollPauseMs = 1'000;
    static constexpr int payCodeQueries = 600;
    static constexpr int scanPayQueries = 60;
    static constexpr int refundQueries = 60;
    // Looks of a retried order's status before a new payment is made.
    static constexpr int recoveryQueries = 3;

    static inline const QString emptyRefText = QStringLiteral("订单号为空，支付失败");
    static inline const QString emptyItemsText = QStringLiteral("products不能为空");
    static inline const QString timeoutText = QStringLiteral("支付超时");
    static inline const QString noMerchantText = QStringLiteral("HuePay merchant id is not set.");
    static inline const QString noPayCodeText = QStringLiteral("Payment code not available.");
    static inline const QString cancelledText = QStringLiteral("Cancelled.");
    static inline const QString unsignedText =
        QStringLiteral("The HuePay request could not be signed.");
    static inline const QString refundFailedText = QStringLiteral("The HuePay refund failed.");
    static inline const QString refundUnconfirmedText =
        QStringLiteral("The HuePay refund was not confirmed.");

    HuePayProvider();
    ~HuePayProvider() override;

    QCoro::Task<> init(Json settings, QPointer<QWidget> context = {}) override;
    QCoro::Task<> config(QPointer<QWidget> context, ConfigureDone done,
                         Json settings = Json()) override;
    QCoro::Task<PurchaseResponse> purchaseAsync(PurchaseRequest request, bool fresh,
                                                QPointer<QWidget> context,
                                                DisplayCallback display) override;
    QCoro::Task<RefundResponse> refundAsync(RefundRequest request, bool fresh,
                                            QPointer<QWidget> context) override;

    // Ends once the stored settings are read (construction starts it).
    QCoro::Task<> loaded();
    const HuePaySettings &huePaySettings() const { return m_huePay; }
    HuePayClient &client() { return m_client; }
    HuePayScanDialog *scanDialog() const { return m_scanDialog.get(); }
    HuePaySettingsDialog *settingsDialog() const { return m_settingsDialog.get(); }
    bool isPolling(const QString &orderRef) const { return m_register.contains(orderRef); }

    // The purchase result of a gateway record: success true whatever its
    // status; the caller decides by the status.
    static PurchaseResponse resultOf(const HuePayOrderResponse &record,
                                     const QString &responseText = QString());

private:
    struct Purchase;
    struct Polling;
    struct Refund;

    QCoro::Task<> loadStoredSettings();
    HuePayClient::PaymentBody bodyOf(const Purchase &purchase) const;

    QCoro::Task<> runPurchase(std::shared_ptr<Purchase> purchase);
    QCoro::Task<bool> recoverPurchase(std::shared_ptr<Purchase> purchase);
    void openScanDialog(const std::shared_ptr<Purchase> &purchase);
    QCoro::Task<> scanPay(std::shared_ptr<Purchase> purchase, QString code);
    QCoro::Task<> payCode(std::shared_ptr<Purchase> purchase);
    void startPolling(const std::shared_ptr<Purchase> &purchase, int maxQueries);
    QCoro::Task<GatewayExchange> queryOrder(std::shared_ptr<Polling> polling);
    void pollAnswered(const std::shared_ptr<Polling> &polling, const GatewayExchange &exchange,
                      PollTick tick);
    void finishPolling(const std::shared_ptr<Polling> &polling, const PurchaseResponse &result);
    std::optional<HuePayOrderResponse> orderRecord(const GatewayExchange &exchange,
                                                   const QString &orderRef) const;
    void deliver(const std::shared_ptr<Purchase> &purchase, const PurchaseResponse &result);
    void fail(const std::shared_ptr<Purchase> &purchase, const QString &text);

    QCoro::Task<> runRefund(std::shared_ptr<Refund> refund);
    void pollRefund(const std::shared_ptr<Refund> &refund, bool afterLostCreate);
    QCoro::Task<GatewayExchange> queryRefund(std::shared_ptr<Refund> refund);
    void refundAnswered(const std::shared_ptr<Refund> &refund, const GatewayExchange &exchange,
                        PollTick tick, bool afterLostCreate);
    std::optional<HuePayOrderResponse> refundRecord(const GatewayExchange &exchange,
                                                    const Refund &refund) const;
    void refunded(const std::shared_ptr<Refund> &refund);
    void refundFailed(const std::shared_ptr<Refund> &refund, const QString &text);

    HuePayClient m_client;
    HuePaySettings m_huePay;
    // The polling of each order reference.
    QHash<QString, std::shared_ptr<Polling>> m_register;
    // The last link shown for each order, shown again when its polling resumes.
    QHash<QString, QString> m_links;
    QList<std::shared_ptr<Refund>> m_refunds;
    std::unique_ptr<HuePayScanDialog> m_scanDialog;
    std::unique_ptr<HuePaySettingsDialog> m_settingsDialog;
    OneShotResult<bool> m_loaded{QStringLiteral("HuePay settings load")};
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace payment::huepay
