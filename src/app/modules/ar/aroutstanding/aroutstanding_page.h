#pragma once

#include <QAbstractTableModel>
#include <QWidget>

#include <memory>

class ArOutstandingController;
class QAbstractButton;
class QTableView;

// The offered lines as rows: tick, number, due date, amount, balance,
// matched amount, kind and remark.
class ArOutstandingModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ArOutstandingModel(std::shared_ptr<ArOutstandingController> controller, QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::shared_ptr<ArOutstandingController> m_controller;
};

// "/aroutstanding": back hands the matched lines to the payment screen.
class ArOutstandingPage : public QWidget {
    Q_OBJECT
public:
    explicit ArOutstandingPage(std::shared_ptr<ArOutstandingController> controller, QWidget *parent = nullptr);

    QTableView *table() const { return m_table; }
    QAbstractButton *refreshButton() const { return m_refresh; }

private:
    void leave();

    std::shared_ptr<ArOutstandingController> m_controller;
    QTableView *m_table = nullptr;
    QAbstractButton *m_refresh = nullptr;
};
