#pragma once

#include "data/model/loyalty/customer_item.h"
#include "global_widgets/index_list/index_list_view.h"

#include <QAbstractListModel>
#include <QWidget>

#include <memory>

class LoyaltyController;
class QStackedLayout;

// The entries of the index as list rows.
class CustomerListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    // The rows of items shown; nothing: all of them.
    void setItems(QList<CustomerItem> items, std::optional<QList<int>> rows, int count);
    const CustomerItem *itemAt(int row) const;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<CustomerItem> m_items;
    std::optional<QList<int>> m_rows;
    int m_count = 0;
};

// One row of the index (`CustomerItemWidget`): the avatar with the name's
// first character, the name, the member mark and the mobile, and with
// forSelect a select button at the end.
class CustomerItemDelegate : public IndexSectionDelegate {
    Q_OBJECT
public:
    CustomerItemDelegate(bool mobile, bool forSelect, QObject *parent = nullptr);

    // The select button's place in a row's rectangle.
    QRect selectRect(const QRect &item, const QModelIndex &index) const;

protected:
    int rowHeight(const QModelIndex &index) const override;
    void paintRow(QPainter *painter, const QRect &row, const QModelIndex &index) const override;

private:
    bool m_mobile;
    bool m_forSelect;
};

// The index of one tab: the controller's entries in an alphabetical list;
// a tap shows an entry's details, its select button picks it.
class PanelCustomerWidget : public QWidget {
    Q_OBJECT
public:
    PanelCustomerWidget(std::shared_ptr<LoyaltyController> controller, bool mobile, QWidget *parent = nullptr);

    IndexListView *indexList() const { return m_index; }
    CustomerListModel *model() const { return m_model; }
    // Taps the row as a finger would: on its select button or elsewhere.
    void tapRow(int row, bool onSelect);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void redraw();

    std::shared_ptr<LoyaltyController> m_controller;
    IndexListView *m_index = nullptr;
    CustomerListModel *m_model = nullptr;
    CustomerItemDelegate *m_delegate = nullptr;
    QStackedLayout *m_stack = nullptr;
    QPoint m_pressedAt;
    QPropertyNotifier m_listChanged;
    QPropertyNotifier m_countChanged;
    QPropertyNotifier m_rowsChanged;
};
