#pragma once

#include "data/products/product_among_dto.h"
#include "dataservices/model/xs/sales_product_item.h"

#include <QPropertyNotifier>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class AppButton;
class AppInputField;
class ProductPanelWidget;
class ProductselectorController;
class QLabel;
class ShoppingCartIconButton;

// What the opener gives the product selector (a promotion reward's scope,
// discount and remaining quantity).
struct ProductSelectorArgs {
    QString title;
    double maxQuantity = 0;
    std::optional<double> discountRate;
    bool wholesale = false;
    std::optional<ProductAmongDTO> productAmong;
    std::optional<ProductAmongDTO> exceptProductAmong;
    bool showAllProducts = false;
    // The picked items on "confirm"; never called when the dialog closes otherwise.
    std::function<void(QList<SalesProductItem>)> onConfirm;
};

// The product selector dialog: a searchable grid of the scope's products,
// a pick asks for a quantity and completes the product into the cart, and
// "confirm" hands the cart over when it stays within the maximum.
class ProductSelectorWidget : public QWidget {
    Q_OBJECT
public:
    ProductSelectorWidget(std::shared_ptr<ProductselectorController> controller, ProductSelectorArgs args,
                          QWidget *parent = nullptr);
    ~ProductSelectorWidget() override;

    // Opens the dialog with a controller of its own, registered until it
    // closes; completes when it closes.
    static QCoro::Task<> show(ProductSelectorArgs args);

    ProductPanelWidget *panel() const { return m_panel; }
    QLabel *summary() const { return m_summary; }
    AppInputField *searchField() const { return m_search; }
    ShoppingCartIconButton *cartButton() const { return m_cart; }
    const std::shared_ptr<ProductselectorController> &controller() const { return m_controller; }

    void confirm();
    QCoro::Task<> page(bool forward);
    // The selection summary: "Selected quantity:2.00 , Max Quantity:3".
    QString summaryText() const;

private:
    QWidget *buildSearchBar(bool mobile);
    QWidget *buildBottom(bool mobile);
    void showSelection();
    void pick(const MaterialInfoBrief &product);
    QCoro::Task<std::optional<double>> askQuantity(double remaining);

    std::shared_ptr<ProductselectorController> m_controller;
    ProductSelectorArgs m_args;
    ProductPanelWidget *m_panel = nullptr;
    QLabel *m_summary = nullptr;
    AppInputField *m_search = nullptr;
    ShoppingCartIconButton *m_cart = nullptr;
    QPropertyNotifier m_quantityWatch;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
