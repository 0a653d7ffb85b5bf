#pragma once

#include "common/api_response.h"
#include "core/screen_controller_base.h"
#include "data/model/sales/product_view_model.h"
#include "data/products/product_among_dto.h"
#include "dataservices/model/material_attach.h"
#include "modules/sale/productselector/productselector_state.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class SalesDialogs;
class SalesScale;

// The product selector dialog's controller: its own product pages over the
// reward's product scope, and the cart of picked items. Registered in the
// service locator while the dialog is open.
class ProductselectorController : public ScreenControllerBase {
    Q_OBJECT
public:
    static constexpr int productRows = 5;

    ProductselectorController();
    ~ProductselectorController() override;

    ProductselectorState state;
    // Its own, so that paging here leaves the sales screen's grid alone.
    std::shared_ptr<ProductViewModel> productViewModel;
    std::optional<ProductAmongDTO> productAmong;
    std::optional<ProductAmongDTO> exceptProductAmong;
    bool showAllProducts = false;
    int productColumns = 5;

    void setDialogs(std::shared_ptr<SalesDialogs> dialogs) { m_dialogs = std::move(dialogs); }
    void setScale(std::shared_ptr<SalesScale> scale) { m_scale = std::move(scale); }
    SalesDialogs &dialogs();
    SalesScale &scale();

    void onReady() override;
    void initLayout(bool mobile);
    QCoro::Task<bool> refreshProducts();
    QCoro::Task<ApiResponse<QList<MaterialInfoBrief>>> filterMaterialInfos(MaterialInfoFilter filter);
    QCoro::Task<> searchProduct(QString text);

    // The quantity keypad for at most the remaining quantity; the typed
    // quantity (2 decimals, 0 when none) on "ok", nothing on "exit".
    using QuantityInput = std::function<QCoro::Task<std::optional<double>>(double remaining)>;
    QuantityInput onShowQtyInputDialog;

    // The pick of one product: nothing while the cart is over the maximum;
    // else its variants and units, the quantity keypad, then the selection
    // flow into the cart.
    QCoro::Task<> pickProduct(MaterialInfoBrief product, std::optional<double> discountRate, double maxQuantity);
    QCoro::Task<bool> onProductSelected(MaterialInfoBrief product, std::optional<double> discountRate,
                                        double remaining);
    QCoro::Task<std::optional<MaterialAttach>> fetchProductOne(QString deptCode, QString materialCode);

    void addSalesProductItem(SalesProductItem item);
    void clacSalesProductItems();
    void clearSalesProductItems();
    // A cart entry's new quantity; 0 or below removes the entry, so no
    // reward line can come out negative.
    void setItemQuantity(int index, double quantity);
    void removeItem(int index);
    // Whether the cart is within the maximum (at four places).
    bool withinMaximum(double maxQuantity) const;

private:
    std::shared_ptr<SalesDialogs> m_dialogs;
    std::shared_ptr<SalesScale> m_scale;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
