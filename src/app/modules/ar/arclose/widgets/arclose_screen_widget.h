#pragma once

#include <QAbstractTableModel>
#include <QPropertyNotifier>
#include <QStyledItemDelegate>
#include <QWidget>

#include <memory>
#include <vector>

class ArCloseController;
class QCheckBox;
class QLabel;
class QLineEdit;
class QTableView;

// The customer's open items as table rows: tick, due date, number, balance,
// pay amount, what is left and the kind.
class ArCloseItemModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { tick, dueDate, number, balance, payAmount, closedBalance, needType, columnTotal };

    explicit ArCloseItemModel(std::shared_ptr<ArCloseController> controller, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    std::shared_ptr<ArCloseController> m_controller;
};

// The pay-amount cell: a line edit that tells the controller each change
// and is not rewritten while the cashier types in it.
class ArClosePayDelegate : public QStyledItemDelegate {
public:
    ArClosePayDelegate(std::shared_ptr<ArCloseController> controller, QObject *parent);
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const override {}

private:
    std::shared_ptr<ArCloseController> m_controller;
};

// "/arclose"'s body: the table of open items and the operate area with the
// sums, the to-payment amount and the two buttons.
class ArCloseScreenWidget : public QWidget {
    Q_OBJECT
public:
    explicit ArCloseScreenWidget(std::shared_ptr<ArCloseController> controller, QWidget *parent = nullptr);

    QTableView *table() const { return m_table; }
    ArCloseItemModel *model() const { return m_model; }
    QLineEdit *toPayment() const { return m_toPayment; }
    QCheckBox *selectAll() const { return m_selectAll; }
    QLineEdit *payEditor(int row) const;

private:
    QWidget *operateArea();
    void reopenEditors();

    std::shared_ptr<ArCloseController> m_controller;
    ArCloseItemModel *m_model = nullptr;
    QTableView *m_table = nullptr;
    QCheckBox *m_selectAll = nullptr;
    QLineEdit *m_toPayment = nullptr;
    std::vector<QPropertyNotifier> m_watches;
};
