#pragma once

#include <QWidget>

#include <memory>

class ProductInfoController;
class ProductSalesHistoryWidget;
class ProductSimpleWidget;

// "/productinfo": the product panel beside the sales history under the
// title "product_info"; on a phone the history goes below the panel.
class ProductInfoPage : public QWidget {
    Q_OBJECT
public:
    explicit ProductInfoPage(std::shared_ptr<ProductInfoController> controller, QWidget *parent = nullptr);

    ProductSimpleWidget *product() const { return m_product; }
    ProductSalesHistoryWidget *history() const { return m_history; }

private:
    std::shared_ptr<ProductInfoController> m_controller;
    ProductSimpleWidget *m_product = nullptr;
    ProductSalesHistoryWidget *m_history = nullptr;
};
