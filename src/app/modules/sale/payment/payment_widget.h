#pragma once

#include "modules/sale/payment/payment_controller.h"

#include <QWidget>

#include <memory>

class ScreenNewWidget;

// "/payment": the payment page, titled by what is paid, with the screen body
// under its app bar. Leaving through the back button asks the controller.
class PaymentWidget : public QWidget {
    Q_OBJECT
public:
    PaymentWidget(std::shared_ptr<PaymentController> controller, const PaymentArgs &arguments,
                  QWidget *parent = nullptr);
    ~PaymentWidget() override;

    static QString titleFor(const PaymentViewModel &payment);
    ScreenNewWidget *body() const { return m_body; }
    // The back action: closes the page once the controller lets it.
    QCoro::Task<> back();

private:
    void close();

    std::shared_ptr<PaymentController> m_controller;
    ScreenNewWidget *m_body = nullptr;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
