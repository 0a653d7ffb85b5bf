#pragma once

#include "common/webview_provider/hosted_page_provider.h"
#include "data/common/record_fields.h"

#include <memory>

namespace payment {
class NetworkSettingsDialog;
}

namespace payment::worldline {

// The terminal's address and the configuration's POS id, stored as
// "worldline_settings".
class Settings : public JsonRecord<Settings> {
public:
    QString posId;
    QString host = QStringLiteral("127.0.0.1");
    qint64 port = 80;

    static const RecordSchema<Settings> &schema();
};

// The Worldline terminal through its hosted page
// "/payment/worldline/index.html". Unlike SPI it keeps the terminal's
// address in a dialog of its own, does not wait for the page and has no
// look-up: a result the page never reports ends "UNCONFIRMED".
class WorldlineProvider final : public HostedPageProvider {
public:
    static inline const QString name = QStringLiteral("worldline");
    static inline const QString settingsKey = QStringLiteral("worldline_settings");

    explicit WorldlineProvider(QPointer<QWidget> context = {});
    ~WorldlineProvider() override;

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

    QCoro::Task<> loaded();
    NetworkSettingsDialog *settingsDialog() const { return m_dialog.get(); }

    static Json purchasePayload(const PurchaseRequest &request);
    static Json refundPayload(const RefundRequest &request);

protected:
    bool hasLookUp() const override { return false; }

private:
    QCoro::Task<> loadStoredSettings();
    QCoro::Task<> openDialog(QPointer<QWidget> context, ConfigureDone done, Json settings);

    Json m_initSettings = Json::object();
    std::unique_ptr<NetworkSettingsDialog> m_dialog;
    OneShotResult<bool> m_loaded{QStringLiteral("Worldline settings load")};
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace payment::worldline

extern template class RecordSchema<payment::worldline::Settings>;
