#pragma once

#include "core/paged_rows_model.h"

#include <QPropertyNotifier>
#include <QWidget>

#include <memory>

class ProductInfoController;
class PullToRefresh;
class QTableView;

// The history rows: order, date, quantity, unit, price and customer.
class SalesHistoryModel : public PagedRowsModel {
    Q_OBJECT
public:
    explicit SalesHistoryModel(std::shared_ptr<ProductInfoController> controller, QObject *parent = nullptr);

    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::shared_ptr<ProductInfoController> m_controller;
    QPropertyNotifier m_rows;
};

// The SKU's past sales: the end of the list loads the next page, a pull
// down loads page 1 again.
class ProductSalesHistoryWidget : public QWidget {
    Q_OBJECT
public:
    explicit ProductSalesHistoryWidget(std::shared_ptr<ProductInfoController> controller, QWidget *parent = nullptr);

    QTableView *table() const { return m_table; }
    SalesHistoryModel *model() const { return m_model; }
    PullToRefresh *pull() const { return m_pull; }
    // "Loading..." under the rows while the next page is on its way.
    QWidget *loadingFooter() const { return m_footer; }

private:
    SalesHistoryModel *m_model = nullptr;
    QTableView *m_table = nullptr;
    PullToRefresh *m_pull = nullptr;
    QWidget *m_footer = nullptr;
};
