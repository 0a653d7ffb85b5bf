#pragma once

#include <QProperty>
#include <QWidget>

#include <memory>
#include <vector>

class OrderDetailWidget;
class OrdersWidget;
class RefundWidget;
class SalesOrderController;

// The body of "/sales": the list, and beside it the detail or the refund
// panel of the selected order (neither on the phone).
class SalesOrderScreenWidget : public QWidget {
    Q_OBJECT
public:
    explicit SalesOrderScreenWidget(std::shared_ptr<SalesOrderController> controller, QWidget *parent = nullptr);

    OrdersWidget *orders() const { return m_orders; }
    OrderDetailWidget *detail() const { return m_detail; }
    RefundWidget *refund() const { return m_refund; }

private:
    void showPanels();

    std::shared_ptr<SalesOrderController> m_controller;
    OrdersWidget *m_orders = nullptr;
    OrderDetailWidget *m_detail = nullptr;
    RefundWidget *m_refund = nullptr;
    std::vector<QPropertyNotifier> m_notifiers;
};
