#pragma once

#include "common/webview_provider/hosted_page_provider.h"

namespace payment::spi {

// The SPI terminal through its hosted page "/eftpos/spi". The page pairs
// with the terminal itself and hands its settings back; they are kept whole
// in the SecretStore. Every operation waits for the page to be ready (ten
// checks five seconds apart); a page that never is ends a purchase or
// refund with "Payment page not ready." before anything is charged.
class SpiProvider final : public HostedPageProvider {
public:
    static inline const QString name = QStringLiteral("spi");
    static inline const QString legacySettingsKey = QStringLiteral("spi_settings");
    static constexpr int readyChecks = 10;
    static constexpr qint64 readyCheckMs = 5'000;
    static inline const QString notReadyText = QStringLiteral("Payment page not ready.");

    explicit SpiProvider(QPointer<QWidget> context = {});
    ~SpiProvider() override;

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

    // An empty object clears them; any other is merged into what is kept.
    void saveSettings(const Json &settings);
    // The kept object, or an empty one.
    Json getSettings() const;
    static QString settingsSecretKey();

    bool initialised() const { return m_initialised; }
    // Ends once the stored settings were read and the page started.
    QCoro::Task<> loaded();

    static Json purchasePayload(const PurchaseRequest &request);
    static Json refundPayload(const RefundRequest &request);

protected:
    bool hasLookUp() const override { return true; }

private:
    QCoro::Task<> loadStoredSettings();
    QCoro::Task<bool> waitReady();
    void onReady();

    Json m_initSettings = Json::object();
    bool m_initialised = false;
    OneShotResult<bool> m_loaded{QStringLiteral("SPI settings load")};
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace payment::spi
