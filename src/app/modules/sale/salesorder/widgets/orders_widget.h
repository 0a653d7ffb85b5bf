#pragma once

#include "data/business/sales_order_dto.h"

#include <QAbstractListModel>
#include <QProperty>
#include <QStyledItemDelegate>
#include <QWidget>

#include <memory>

class AppButton;
class AppDateField;
class AppInputField;
class QListView;
class SalesOrderController;

// Listed orders as rows of a list view, as many as the count says; the
// rows are painted on demand by the list's delegate.
class SalesOrderListModel : public QAbstractListModel {
    Q_OBJECT
public:
    SalesOrderListModel(const QProperty<QList<SalesOrderMainDTO>> &orders, const QProperty<int> &count,
                        QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    void reload();
    void selectionMoved();

private:
    const QProperty<QList<SalesOrderMainDTO>> &m_orders;
    const QProperty<int> &m_count;
    int m_rows = 0;
};

// One row: customer, order number, date, total and the paid mark; on the
// phone a card of two lines.
class SalesOrderRowDelegate : public QStyledItemDelegate {
public:
    SalesOrderRowDelegate(SalesOrderController *controller, bool mobile, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    SalesOrderController *m_controller;
    bool m_mobile;
};

// The list panel: search bar, filter popup, column header and the rows.
class OrdersWidget : public QWidget {
    Q_OBJECT
public:
    explicit OrdersWidget(std::shared_ptr<SalesOrderController> controller, QWidget *parent = nullptr);

    QListView *list() const { return m_list; }
    AppInputField *searchField() const { return m_search; }
    AppButton *searchButton() const { return m_searchButton; }
    QWidget *filterButton() const { return m_filter; }
    // A tap on a row; on the phone the page opens "/order" after it.
    std::function<void(int)> onRowTapped;
    // Builds the filter popup's content (also for the screenshots).
    QWidget *buildFilterPopup(QWidget *parent = nullptr);

private:
    std::shared_ptr<SalesOrderController> m_controller;
    SalesOrderListModel *m_model = nullptr;
    QListView *m_list = nullptr;
    AppInputField *m_search = nullptr;
    AppButton *m_searchButton = nullptr;
    QWidget *m_filter = nullptr;
    QPropertyNotifier m_ordersChanged;
    QPropertyNotifier m_countChanged;
    QPropertyNotifier m_selectionChanged;
    QPropertyNotifier m_startChanged;
    QPropertyNotifier m_endChanged;
};
