/*
 * Feeds two paged grids, categories and products, from which products are picked. The categories
 * are held in full, narrowed to one level and cut into pages locally, while products are queried
 * in blocks, appended to loadedProducts and sliced from there. Paging past the loaded products
 * triggers the next query, and a query that brings nothing sets the page index back. refreshLayout
 * supplies the page sizes the rest relies on, so it has to run before the lists are filled.
 */
#include "product_view_model.h"

#include "config/config_x_service.h"
#include "utils/text_tables.h"

#include <QSet>

#include <algorithm>

namespace {

// Rounds up: 10 items at 4 a page make 3 pages, and no items make 0. A page size below 1 counts as
// 1, which avoids a division by zero.
int pagesOf(qsizetype count, int pageSize)
{
    const int size = std::max(pageSize, 1);
    return int((count + size - 1) / size);
}

QString codeOf(const MaterialSortBrief &category)
{
    return category.materialSortCode.value_or(QString());
}

QString parentOf(const MaterialSortBrief &category)
{
    return category.parentCode.value_or(QString());
}

} // namespace

ProductViewModel::ProductViewModel(QObject *parent)
    : QObject(parent)
{
}

// Sets the sizes alone; pages already cut stay as they are until the reset methods run. A category
// grid of 6 by 2 has 12 cells and shows 9 categories a page.
void ProductViewModel::refreshLayout(int categoryColumnCount, int categoryRows,
                                     int productColumnCount, int productRows, bool needPageButton)
{
    categoryColumns = categoryColumnCount;
    productColumns = productColumnCount;
    categoryCells = categoryColumnCount * categoryRows;
    // Three cells hold the up, previous and next buttons; a grid without
    // cells shows no categories rather than a page of negative size.
    categoryPageSize = std::max(categoryCells.value() - 3, 0);
    productCells = productColumnCount * productRows;
    // The paging buttons take two cells and the recognition button one: 5 columns by 4 rows give
    // 20 cells, 18 products with paging, and 17 when recognition is on as well.
    int size = needPageButton ? productCells.value() - 2 : productCells.value();
    if (recognitionEnabled && recognitionEnabled())
        --size;
    // A fetch needs a page of at least one product.
    productPageSize = std::max(size, 1);
}

void ProductViewModel::initCategoryList(const QList<MaterialSortBrief> &categories)
{
    allCategories = categories;
    // Has to precede the page list, which slices the levelCategories built here.
    resetCategoryPageCount();
    resetCategoryPageList();
}

QCoro::Task<> ProductViewModel::initProductList()
{
    co_await fillAvailableProducts(std::nullopt, std::nullopt);
}

QCoro::Task<> ProductViewModel::fillAvailableProducts(std::optional<MaterialSortBrief> category,
                                                      std::optional<QString> text)
{
    resetSearchCondition(std::move(category), std::move(text));
    // The loaded products belong to the previous condition and the query appends, so the list and
    // the page index must start anew together.
    loadedProducts.clear();
    productPageIndex = 0;
    co_await doAddAvailableProducts();
}

// The codes stay in force until resetSearchCondition drops them, so fetching further pages asks
// for the same products.
QCoro::Task<> ProductViewModel::showAIRecognizedProducts(QStringList codes)
{
    materialCodes = std::move(codes);
    loadedProducts.clear();
    productPageIndex = 0;
    co_await doAddAvailableProducts();
}

void ProductViewModel::resetSearchCondition(std::optional<MaterialSortBrief> category,
                                            std::optional<QString> text)
{
    currentCategory = std::move(category);
    searchText = std::move(text);
    materialCodes.reset();
}

void ProductViewModel::nextCategoryPage()
{
    if (categoryPageIndex < categoryPageCount - 1) {
        ++categoryPageIndex;
        resetCategoryPageList();
    } else {
        toast(Texts::lookup(QStringLiteral("last_page")), kPageToastMs);
    }
}

void ProductViewModel::priorCategoryPage()
{
    if (categoryPageIndex < 1) {
        toast(Texts::lookup(QStringLiteral("first_page")), kPageToastMs);
        return;
    }
    --categoryPageIndex;
    resetCategoryPageList();
}

QCoro::Task<> ProductViewModel::superiorCategoryPage()
{
    if (!currentCategory)
        co_return;
    // Goes up from the level on display, not from the selected category. A level starts with its
    // own category, so with A, A1 and A2 shown and the childless A1 selected, the parent of A is
    // looked up. If none is found, the top level is shown.
    const QString parent = levelCategories.isEmpty() ? QString() : parentOf(levelCategories.first());
    const auto found = std::find_if(allCategories.cbegin(), allCategories.cend(),
                                    [&](const MaterialSortBrief &c) { return codeOf(c) == parent; });
    std::optional<MaterialSortBrief> above;
    if (found != allCategories.cend())
        above = *found;
    currentCategory = above;
    categoryPageIndex = 0;
    resetCategoryPageCount();
    resetCategoryPageList();
    co_await fillAvailableProducts(std::move(above), std::nullopt);
}

// Moves on without checking for an end, because the number of products beyond the loaded ones is
// unknown. resetProductPageList fetches when the page lies past them, and doAddAvailableProducts
// takes the step back if nothing comes.
QCoro::Task<> ProductViewModel::nextProductPage()
{
    ++productPageIndex;
    co_await resetProductPageList();
}

QCoro::Task<> ProductViewModel::priorProductPage()
{
    if (productPageIndex < 1) {
        toast(Texts::lookup(QStringLiteral("first_page")), kPageToastMs);
        co_return;
    }
    --productPageIndex;
    co_await resetProductPageList();
}

void ProductViewModel::resetCategoryPageCount()
{
    levelCategories.clear();
    if (currentCategory) {
        // The open category leads its own level, before its children; superiorCategoryPage relies
        // on it being first.
        levelCategories.append(*currentCategory);
        const QString code = codeOf(*currentCategory);
        for (const MaterialSortBrief &category : std::as_const(allCategories)) {
            if (category.parentCode == code)
                levelCategories.append(category);
        }
    } else {
        // At the top level, A without a parent and C with an unknown parent X are listed, A first;
        // B under A is reached through A.
        QSet<QString> codes;
        codes.reserve(allCategories.size());
        for (const MaterialSortBrief &category : std::as_const(allCategories)) {
            if (category.materialSortCode)
                codes.insert(*category.materialSortCode);
        }
        for (const MaterialSortBrief &category : std::as_const(allCategories)) {
            if (parentOf(category).isEmpty())
                levelCategories.append(category);
        }
        // Categories whose parent is not among them would be out of reach.
        for (const MaterialSortBrief &category : std::as_const(allCategories)) {
            const QString parent = parentOf(category);
            if (!parent.isEmpty() && !codes.contains(parent))
                levelCategories.append(category);
        }
    }
    categoryPageCount = pagesOf(levelCategories.size(), categoryPageSize);
}

void ProductViewModel::resetCategoryPageList()
{
    categoryPageList.clear();
    // With 20 categories at 9 a page, index 2 covers 18 up to 20 and shows two. An index past the
    // end, or a page size of 0, leaves the page empty.
    const qsizetype start = qsizetype(categoryPageIndex) * categoryPageSize;
    const qsizetype end = std::min(start + categoryPageSize, levelCategories.size());
    if (start >= 0 && start < end)
        categoryPageList = levelCategories.mid(start, end - start);
    notifyCategoryGrid();
}

MaterialInfoFilter ProductViewModel::buildFilter() const
{
    const ConfigXService &config = configXService();
    MaterialInfoFilter filter;
    filter.deptCode = config.deptCode;
    filter.stopFlag = false;
    // A search also finds the products the grid does not show by themselves.
    if (!searchText || searchText->isEmpty())
        filter.showOnPos = true;
    filter.searchText = searchText;
    if (currentCategory)
        filter.materialSortTreeCode = currentCategory->treeCode;
    filter.fetchPageCount = kFetchPageCount;
    filter.pageSize = productPageSize;
    // The page on display is also the position of the fetch. The result is appended, so the loaded
    // products have to end just before this page.
    filter.pageIndex = productPageIndex;
    filter.salesChannels = config.bindChannels;
    filter.channelIdentityCodes = QStringList(QStringLiteral("POS-SALE"));
    filter.materialCodes = materialCodes;
    return filter;
}

QCoro::Task<> ProductViewModel::doAddAvailableProducts()
{
    if (!currentCategory) {
        resetCategoryPageCount();
        resetCategoryPageList();
    } else {
        const QString code = codeOf(*currentCategory);
        const bool hasChildren =
            std::any_of(allCategories.cbegin(), allCategories.cend(),
                        [&](const MaterialSortBrief &c) { return c.parentCode == code; });
        // A category with children opens its own level from the first page. One without keeps the
        // level and page it was picked from, and the grid is only notified.
        if (hasChildren) {
            categoryPageIndex = 0;
            resetCategoryPageCount();
            resetCategoryPageList();
        } else {
            notifyCategoryGrid();
        }
    }

    if (!queryProducts) {
        toast(Texts::lookup(QStringLiteral("init error")), kErrorToastMs);
        co_return;
    }
    MaterialInfoFilter filter = buildFilter();
    // The sales page may close, and its model go, while the query runs.
    const QPointer<ProductViewModel> self(this);
    const ApiResponse<QList<MaterialInfoBrief>> answer = co_await queryProducts(std::move(filter));
    if (!self)
        co_return;
    if (answer.isSuccess()) {
        if (answer.data && !answer.data->isEmpty()) {
            // Earlier blocks are kept, so going back a page needs no new query.
            loadedProducts.append(*answer.data);
        } else if (productPageIndex > 0) {
            // Undoes the step of nextProductPage. With 34 products loaded at 17 a page, index 2
            // starts at 34 and causes a fetch; if that is empty, index 1 is shown again. An empty
            // first page gives no message, just an empty grid.
            --productPageIndex;
            toast(Texts::lookup(QStringLiteral("last_page")), kPageToastMs);
        }
    } else {
        if (productPageIndex > 0)
            --productPageIndex;
        toast(answer.message, kErrorToastMs);
    }
    // Counts the pages loaded so far, so it can grow with a later fetch.
    productPageCount = pagesOf(loadedProducts.size(), productPageSize);
    // Fetching is barred here: if the answer did not reach the current page, the two methods would
    // otherwise keep calling each other.
    co_await resetProductPageList(false);
}

// Cuts the current page out of the loaded products. If the page lies past them and no fetch is
// allowed, the previous page stays and the grid is only notified.
QCoro::Task<> ProductViewModel::resetProductPageList(bool mayFetch)
{
    if (loadedProducts.isEmpty()) {
        productPageList.clear();
        notifyProductGrid();
        co_return;
    }
    const qsizetype start = qsizetype(productPageIndex) * productPageSize;
    const qsizetype end = std::min(start + productPageSize, loadedProducts.size());
    if (start < end) {
        productPageList = loadedProducts.mid(start, end - start);
    } else if (mayFetch) {
        // The fetch builds the page itself.
        co_await doAddAvailableProducts();
        co_return;
    }
    notifyProductGrid();
}

// A new page usually leaves the cell count as it was, so the count is changed and restored to make
// its observers redraw. They must cope with seeing one cell too many for a moment.
void ProductViewModel::notifyCategoryGrid()
{
    const int cells = categoryCells.value();
    categoryCells = cells + 1;
    categoryCells = cells;
}

void ProductViewModel::notifyProductGrid()
{
    const int cells = productCells.value();
    productCells = cells + 1;
    productCells = cells;
}

// The callback is optional; without one the message is dropped.
void ProductViewModel::toast(const QString &message, qint64 durationMs) const
{
    if (showToast)
        showToast(message, durationMs);
}
