#pragma once

#include "core/paged_list.h"
#include "core/screen_controller_base.h"
#include "dataservices/model/material_price_change_request.h"
#include "dataservices/model/material_sku_unit_price_query.h"
#include "modules/product/productinfo/productinfo_state.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

struct ProductInfoArgs;

// "/productinfo": one SKU's details and stock from the cloud, its product's
// unit prices from the terminal with their editing, and its sales history
// from the cloud, page by page.
class ProductInfoController : public ScreenControllerBase {
    Q_OBJECT
public:
    // The two price columns of a unit row.
    enum class PriceField { sales, wholesale };

    static constexpr const char *changePricePermission = "Pos_ChangeProductPrice";

    ProductInfoState state;
    // The route's two codes; empty ones count as absent.
    std::optional<QString> matInCode;
    std::optional<QString> materialCode;

    void setArguments(const ProductInfoArgs &arguments);

    // The three loads side by side, each reporting its own failure.
    void onReady() override;
    void onClose() override;

    QCoro::Task<> fetchMaterialSKUInfo();
    QCoro::Task<> fetchMaterialSkuPrice();
    // The next history page; nothing while one is on its way or after the last.
    QCoro::Task<> loadMore();
    // Empties the history and loads page 1 again.
    QCoro::Task<> refresh();
    const PagedList &pages() const { return m_pages; }

    // Whether the logged-in user may change prices.
    static bool canChangePrice();
    void startEditing();
    // Leaves editing and reloads the prices, dropping what was typed.
    QCoro::Task<> cancelEditing();
    // A price input's text: a number of at least 0 is taken, an empty text is
    // 0, anything else keeps the row's last price. The row changes in place,
    // so nothing rebuilds while the user types. Answers whether it was taken.
    bool setPrice(int row, PriceField field, const QString &text);
    QCoro::Task<> savePriceCommit();
    bool saving() const { return *m_saving; }

    QString getIncludeGstTitle() const;

    // The price query of the route's codes.
    MaterialSkuUnitPriceQuery priceQuery() const;
    // The price change of the rows as they are now.
    MaterialPriceChangeRequest priceChange() const;

private:
    QCoro::Task<> fetchProductSalesList(PagedList::Request request);

    PagedList m_pages;
    std::shared_ptr<bool> m_saving = std::make_shared<bool>(false);
};
