/*
 * Declares the coupon step's widgets: an outer page that frames the step and handles going back,
 * and a body that mirrors the controller's state. Both share ownership of the controller.
 */
#pragma once

#include "modules/sale/payment/coupon/coupon_payment_controller.h"

#include <QWidget>

#include <memory>
#include <vector>

class CouponCell;
class QGridLayout;

// The coupon cells and the Skip and OK buttons.
class CouponPaymentWidget : public QWidget {
    Q_OBJECT
public:
    explicit CouponPaymentWidget(std::shared_ptr<CouponPaymentController> controller,
                                 QWidget *parent = nullptr);

    QList<CouponCell *> cells() const { return m_cells; }

private:
    void rebuild();
    void follow();

    std::shared_ptr<CouponPaymentController> m_controller;
    QGridLayout *m_grid = nullptr;
    // In coupon order, so an index here equals the controller's selectedIndex.
    QList<CouponCell *> m_cells;
    // Declared after m_controller and so destroyed before it, while the watched properties still
    // exist.
    std::vector<QPropertyNotifier> m_notifiers;
};

// "/couponpayment": the coupon step in the page frame.
class CouponPaymentPage : public QWidget {
    Q_OBJECT
public:
    CouponPaymentPage(std::shared_ptr<CouponPaymentController> controller, const PaymentArgs &arguments,
                      QWidget *parent = nullptr);

    CouponPaymentWidget *body() const { return m_body; }
    QCoro::Task<> back();

private:
    std::shared_ptr<CouponPaymentController> m_controller;
    CouponPaymentWidget *m_body = nullptr;
};
