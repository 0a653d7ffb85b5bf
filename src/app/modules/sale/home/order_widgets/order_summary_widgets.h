#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QProperty>
#include <QWidget>

#include <functional>
#include <vector>

class AppButton;
class ButtonSelect;
class HomeController;
class OrderViewModel;
class QLabel;

// The customer box: the name, tinted orange for a named customer.
class CustomerBox : public QAbstractButton {
    Q_OBJECT
public:
    explicit CustomerBox(QWidget *parent = nullptr);
    void setCustomer(const QString &name, bool isDefault);
    bool tinted() const { return !m_default; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_default = true;
};

// The held-orders tile with its count badge.
class HeldOrdersTile : public QAbstractButton {
    Q_OBJECT
public:
    explicit HeldOrdersTile(QWidget *parent = nullptr);
    void setCount(int count);
    int count() const { return m_count; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_count = 0;
};

// The wide layout's order header: sale type, held orders, customer, and the
// upload mark where the data lives on this terminal.
class OrderHeaderWidget : public QWidget {
    Q_OBJECT
public:
    OrderHeaderWidget(HomeController *controller, std::function<void()> selectCustomer,
                      QWidget *parent = nullptr);

    ButtonSelect *saleType() const { return m_saleType; }
    HeldOrdersTile *held() const { return m_held; }
    CustomerBox *customer() const { return m_customer; }

private:
    QPointer<HomeController> m_controller;
    ButtonSelect *m_saleType;
    HeldOrdersTile *m_held;
    CustomerBox *m_customer;
    std::vector<QPropertyNotifier> m_notifiers;
};

// The totals: amount, discount and voucher beside total, quantity and GST.
class OrderItemSummaryWidget : public QWidget {
    Q_OBJECT
public:
    explicit OrderItemSummaryWidget(OrderViewModel *order, QWidget *parent = nullptr);
    QString value(const QString &key) const;

    // One column where two would cut the labels (a portrait window).
    bool isOneColumn() const { return m_oneColumn; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void arrange(bool oneColumn);

    QPointer<OrderViewModel> m_order;
    QList<QWidget *> m_rows;
    bool m_oneColumn = false;
};

// The phone layout's totals: total and quantity, the rest on a tap.
class OrderItemSummaryDrawerWidget : public QWidget {
    Q_OBJECT
public:
    OrderItemSummaryDrawerWidget(OrderViewModel *order, bool open, std::function<void()> onToggle,
                                 QWidget *parent = nullptr);
    void setOpen(bool open);
    bool isOpen() const { return m_open; }
    QString value(const QString &key) const;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void refresh();

    QPointer<OrderViewModel> m_order;
    bool m_open;
    std::function<void()> m_onToggle;
    QList<QWidget *> m_more;
    QLabel *m_arrow;
};
