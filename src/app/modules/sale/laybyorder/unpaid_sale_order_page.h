#pragma once

#include <QProperty>
#include <QWidget>

#include <memory>

class AppButton;
class UnPaidSaleOrderController;
class UnPaidSaleOrderScreenWidget;

// "/downpaymentorder": the lay-by list under a bar whose action pays the
// rest of the selected order.
class UnPaidSaleOrderPage : public QWidget {
    Q_OBJECT
public:
    explicit UnPaidSaleOrderPage(std::shared_ptr<UnPaidSaleOrderController> controller, QWidget *parent = nullptr);

    UnPaidSaleOrderScreenWidget *screen() const { return m_screen; }
    AppButton *paymentAction() const { return m_payment; }

private:
    std::shared_ptr<UnPaidSaleOrderController> m_controller;
    UnPaidSaleOrderScreenWidget *m_screen = nullptr;
    AppButton *m_payment = nullptr;
    QPropertyNotifier m_rightChanged;
};
