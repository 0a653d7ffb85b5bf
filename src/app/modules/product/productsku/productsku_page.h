#pragma once

#include "core/paged_rows_model.h"

#include <QPropertyNotifier>
#include <QWidget>

#include <memory>

class ProductSkuController;
class PullToRefresh;
class QTableView;

// The SKU rows: twelve columns of codes, names, prices and stock.
class ProductSkuModel : public PagedRowsModel {
    Q_OBJECT
public:
    explicit ProductSkuModel(std::shared_ptr<ProductSkuController> controller, QObject *parent = nullptr);

    // The fixed column titles, shown as written in every language.
    static QStringList titles();

    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::shared_ptr<ProductSkuController> m_controller;
    QPropertyNotifier m_rows;
};

// "/productsku": the table under the fixed title "product_sku".
class ProductSkuPage : public QWidget {
    Q_OBJECT
public:
    explicit ProductSkuPage(std::shared_ptr<ProductSkuController> controller, QWidget *parent = nullptr);

    QTableView *table() const { return m_table; }
    ProductSkuModel *model() const { return m_model; }
    PullToRefresh *pull() const { return m_pull; }

private:
    std::shared_ptr<ProductSkuController> m_controller;
    ProductSkuModel *m_model = nullptr;
    QTableView *m_table = nullptr;
    PullToRefresh *m_pull = nullptr;
};
