#pragma once

#include "common/payment_ui_host.h"

// The payment plug-in's dialogs on the cashier window: each one a modal
// dialog of the overlay layer that a tap outside leaves open, its fields on
// the on-screen keyboard, and the application's loading indicator.
class AppPaymentUiHost final : public payment::PaymentUiHost {
public:
    // Registered once at start-up through PluginPayment::setUiHost.
    static AppPaymentUiHost &instance();

    std::shared_ptr<payment::PaymentUiEntry> openModal(QPointer<QWidget> context,
                                                       QWidget *content) override;
    void showLoading(const QString &message) override;
    void dismissLoading() override;
    QWidget *overlayParent(QPointer<QWidget> page) override;
};
