#pragma once

#include "common/api_response.h"
#include "data/products/material_info_brief.h"
#include "data/products/material_sort_brief.h"
#include "dataservices/model/material_info_filter.h"

#include <QList>
#include <QObject>
#include <QProperty>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// The category grid and the product grid of the sales screen, page by page.
// Products come in blocks of five pages through the owner's query and are
// kept, so paging back fetches nothing. The grids listen to categoryCells and
// productCells, which are set one up and back after every page change.
class ProductViewModel : public QObject {
    Q_OBJECT
public:
    using ProductQuery =
        std::function<QCoro::Task<ApiResponse<QList<MaterialInfoBrief>>>(MaterialInfoFilter)>;
    using Toast = std::function<void(const QString &message, qint64 durationMs)>;

    static constexpr qint64 kPageToastMs = 1500;
    static constexpr qint64 kErrorToastMs = 2000;
    static constexpr qint64 kFetchPageCount = 5;

    explicit ProductViewModel(QObject *parent = nullptr);

    ProductQuery queryProducts;
    // Where the model's messages go; nothing is shown without it.
    Toast showToast;
    // Whether the image-recognition button takes a cell of the product grid.
    std::function<bool()> recognitionEnabled;

    QProperty<int> categoryCells{15};
    QProperty<int> productCells{15};
    int categoryColumns = 6;
    int categoryPageSize = 12;
    QProperty<int> productColumns{6};
    int productPageSize = 23;
    int categoryPageCount = 0;
    int categoryPageIndex = 0;
    std::optional<MaterialSortBrief> currentCategory;
    std::optional<QString> searchText;
    std::optional<QStringList> materialCodes;
    QList<MaterialSortBrief> allCategories;
    QList<MaterialSortBrief> levelCategories;
    QList<MaterialSortBrief> categoryPageList;
    int productPageCount = 0;
    int productPageIndex = 0;
    QList<MaterialInfoBrief> loadedProducts;
    QList<MaterialInfoBrief> productPageList;

    void refreshLayout(int categoryColumnCount, int categoryRows, int productColumnCount,
                       int productRows, bool needPageButton = true);
    void initCategoryList(const QList<MaterialSortBrief> &categories);
    QCoro::Task<> initProductList();
    QCoro::Task<> fillAvailableProducts(std::optional<MaterialSortBrief> category,
                                        std::optional<QString> text);
    QCoro::Task<> showAIRecognizedProducts(QStringList codes);
    void resetSearchCondition(std::optional<MaterialSortBrief> category,
                              std::optional<QString> text);
    void nextCategoryPage();
    void priorCategoryPage();
    QCoro::Task<> superiorCategoryPage();
    QCoro::Task<> nextProductPage();
    QCoro::Task<> priorProductPage();

private:
    void resetCategoryPageCount();
    void resetCategoryPageList();
    QCoro::Task<> doAddAvailableProducts();
    // Fetches when the page is not loaded yet, unless called by the fetch.
    QCoro::Task<> resetProductPageList(bool mayFetch = true);
    MaterialInfoFilter buildFilter() const;
    void notifyCategoryGrid();
    void notifyProductGrid();
    void toast(const QString &message, qint64 durationMs) const;
};
