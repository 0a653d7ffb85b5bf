#pragma once

#include "common/base_provider.h"
#include "common/one_shot_result.h"

namespace payment::stripe {

// Holds the place of a Stripe terminal: it checks its settings and refuses
// every payment at once, before any dialog. The application serves Stripe
// through the payment screen's web link instead.
class StripeProvider final : public BaseProvider {
public:
    static inline const QString settingsKey = QStringLiteral("stripe_settings");

    StripeProvider();
    ~StripeProvider() override;

    // Each of "merchantId", "branchId", "token", "locationId", "serialNumber"
    // (texts) and "simulated" (a truth value) must be there; nothing is kept.
    QCoro::Task<> init(Json settings, QPointer<QWidget> context = {}) override;
    QCoro::Task<PurchaseResponse> purchaseAsync(PurchaseRequest request, bool fresh,
                                                QPointer<QWidget> context,
                                                DisplayCallback display) override;
    QCoro::Task<RefundResponse> refundAsync(RefundRequest request, bool fresh,
                                            QPointer<QWidget> context) override;

    // Ends once the stored settings were read and checked; rethrows their failure.
    QCoro::Task<> loaded();
    // Where the token lives.
    static QString tokenKey();

private:
    QCoro::Task<> loadStoredSettings();

    OneShotResult<bool> m_loaded{QStringLiteral("Stripe settings load")};
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace payment::stripe
