#pragma once

#include <QProperty>
#include <QStyledItemDelegate>
#include <QWidget>

#include <memory>
#include <vector>

class AppButton;
class AppInputField;
class QCheckBox;
class QListView;
class SalesOrderListModel;
class UnPaidSaleOrderController;

// One row: customer, order number, date, total, invoiced, to invoice and expiry.
class UnPaidSaleOrderRowDelegate : public QStyledItemDelegate {
public:
    explicit UnPaidSaleOrderRowDelegate(UnPaidSaleOrderController *controller, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The boxes of the seven columns in `row`: the customer takes what the
    // fixed columns leave.
    static QList<QRect> columns(const QRect &row);

private:
    UnPaidSaleOrderController *m_controller;
};

// The lay-by list's body: the title row with the filters, the column
// header and the rows. (Its original name was misspelt "Screent".)
class UnPaidSaleOrderScreenWidget : public QWidget {
    Q_OBJECT
public:
    explicit UnPaidSaleOrderScreenWidget(std::shared_ptr<UnPaidSaleOrderController> controller,
                                         QWidget *parent = nullptr);

    QListView *list() const { return m_list; }
    QCheckBox *pendingBox() const { return m_pending; }
    AppInputField *customerField() const { return m_customer; }
    AppButton *searchButton() const { return m_search; }

private:
    std::shared_ptr<UnPaidSaleOrderController> m_controller;
    SalesOrderListModel *m_model = nullptr;
    QListView *m_list = nullptr;
    QCheckBox *m_pending = nullptr;
    AppInputField *m_customer = nullptr;
    AppButton *m_search = nullptr;
    std::vector<QPropertyNotifier> m_notifiers;
};
