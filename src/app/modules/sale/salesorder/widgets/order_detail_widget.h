#pragma once

#include <QProperty>
#include <QWidget>

#include <memory>

class QScrollArea;
class QVBoxLayout;
class SalesOrderController;

// The selected order: header, customer, lines, totals, invoices, payments
// and notes, with the actions that lead on. On the phone it is the body of
// "/order".
class OrderDetailWidget : public QWidget {
    Q_OBJECT
public:
    explicit OrderDetailWidget(std::shared_ptr<SalesOrderController> controller, QWidget *parent = nullptr);

    // Built again from the state (queued, so that a burst of changes builds once).
    void rebuild();
    QWidget *content() const { return m_content; }

private:
    void scheduleRebuild();
    void viewInvoice();

    std::shared_ptr<SalesOrderController> m_controller;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_content = nullptr;
    bool m_pending = false;
    std::vector<QPropertyNotifier> m_notifiers;
};
