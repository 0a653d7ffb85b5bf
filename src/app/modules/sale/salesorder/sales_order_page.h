#pragma once

#include <QProperty>
#include <QWidget>

#include <any>
#include <memory>
#include <vector>

class AppButton;
class OrderDetailWidget;
class SalesOrderController;
class SalesOrderScreenWidget;

// "/sales": the order list with the selected order beside it. It closes
// with the refund order the refund panel built, or with nothing on back.
class SalesOrderPage : public QWidget {
    Q_OBJECT
public:
    explicit SalesOrderPage(std::shared_ptr<SalesOrderController> controller, QWidget *parent = nullptr);

    SalesOrderScreenWidget *screen() const { return m_screen; }
    AppButton *cancelAction() const { return m_cancel; }
    AppButton *paymentAction() const { return m_payment; }
    // "payment", shown while the selected order may be paid.
    static AppButton *paymentButton(std::shared_ptr<SalesOrderController> controller);

    // The app bar of both pages: back and title, with room for actions.
    static QWidget *appBar(QWidget *page, QList<QWidget *> actions);

private:
    void leave(std::any result);
    void showActions();

    std::shared_ptr<SalesOrderController> m_controller;
    SalesOrderScreenWidget *m_screen = nullptr;
    AppButton *m_cancel = nullptr;
    AppButton *m_payment = nullptr;
    std::vector<QPropertyNotifier> m_notifiers;
};

// "/order" on the phone: the selected order of "/sales" on a page of its own.
class SalesOrderDetailPage : public QWidget {
    Q_OBJECT
public:
    explicit SalesOrderDetailPage(std::shared_ptr<SalesOrderController> controller, QWidget *parent = nullptr);

    OrderDetailWidget *detail() const { return m_detail; }
    AppButton *paymentAction() const { return m_payment; }

private:
    std::shared_ptr<SalesOrderController> m_controller;
    OrderDetailWidget *m_detail = nullptr;
    AppButton *m_payment = nullptr;
    std::vector<QPropertyNotifier> m_notifiers;
};
