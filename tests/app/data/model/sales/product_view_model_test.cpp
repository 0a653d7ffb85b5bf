/*
 * Drives a ProductViewModel against an in-memory shop and checks its category levels, product
 * pages, outgoing filters and toasts. The fixture plugs two lambdas into the model: queryProducts
 * records the filter and computes an answer from it, and showToast records the text and its
 * duration. A test usually calls refreshLayout first, because the page sizes worked out there
 * decide how categories are split and how large a block of products is requested. It then loads,
 * pages or picks a category, and compares the model's lists with the filters and toasts recorded
 * so far.
 */
#include "data/model/sales/product_view_model.h"

#include "common/service_locator.h"
#include "config/config_x_service.h"
#include "support/await_task.h"
#include "utils/text_tables.h"

#include <gtest/gtest.h>

namespace {
namespace product_view_model_test {

// A null parent leaves parentCode unset, while "" sets it to an empty text. Both forms have to
// count as top level, and OrphansJoinTheTopLevel relies on being able to build either.
MaterialSortBrief category(const char *code, const char *parent = nullptr, const char *tree = "")
{
    MaterialSortBrief c;
    c.materialSortCode = QString::fromLatin1(code);
    if (parent)
        c.parentCode = QString::fromLatin1(parent);
    c.treeCode = QString::fromLatin1(tree);
    return c;
}

// A missing code becomes an empty entry instead of being skipped, so a comparison with the
// expected list also catches a category that has no code.
QStringList codesOf(const QList<MaterialSortBrief> &categories)
{
    QStringList codes;
    for (const MaterialSortBrief &c : categories)
        codes.append(c.materialSortCode.value_or(QString()));
    return codes;
}

QStringList codesOf(const QList<MaterialInfoBrief> &products)
{
    QStringList codes;
    for (const MaterialInfoBrief &p : products)
        codes.append(p.materialCode.value_or(QString()));
    return codes;
}

// A shop of `count` products answering the blocks the model asks for, or a
// failure while `failWith` is set.
struct FakeShop {
    int count = 0;
    QString failWith;
    // Holds one entry per request, failed ones included, so its size tells whether a page came
    // from the loaded products or needed a new fetch.
    QList<MaterialInfoFilter> filters;
};

// Both parameters are taken by value so that they live in the coroutine's frame; a reference could
// dangle if the task were resumed after the caller's arguments had gone.
QCoro::Task<ApiResponse<QList<MaterialInfoBrief>>> answer(std::shared_ptr<FakeShop> shop,
                                                          MaterialInfoFilter filter)
{
    // Recorded before the failure check, so a refused request still counts as a fetch.
    shop->filters.append(filter);
    if (!shop->failWith.isEmpty())
        co_return ApiResponse<QList<MaterialInfoBrief>>::failure(shop->failWith);
    const qint64 size = filter.pageSize.value_or(100);
    // pageIndex counts pages, not blocks. With a page size of 23 and 5 pages per fetch, index 0
    // covers P0 to P114 and index 5 starts at 115.
    const qint64 first = size * filter.pageIndex;
    // Capped at the shop's count. Once first reaches that count the loop below does not run, and
    // the answer is a success with an empty list, which is how the model learns that there is no
    // further page.
    const qint64 last = std::min<qint64>(first + size * filter.fetchPageCount, shop->count);
    QList<MaterialInfoBrief> products;
    for (qint64 i = first; i < last; ++i) {
        MaterialInfoBrief p;
        p.materialCode = QStringLiteral("P%1").arg(i);
        products.append(p);
    }
    co_return ApiResponse<QList<MaterialInfoBrief>>::success(products);
}

struct ShownToast {
    QString message;
    qint64 durationMs;
};

class ProductViewModelTest : public ::testing::Test {
protected:
    // Department and channel are put in place before any fetch, because the filter is expected to
    // carry them: D1 and C1 turn up again in TheFilterCarriesTheSearch.
    void SetUp() override
    {
        m_config = ServiceLocator::put<ConfigXService>(std::make_shared<ConfigXService>());
        m_config->deptCode = QStringLiteral("D1");
        m_config->bindChannels = QStringList{QStringLiteral("C1")};
        m_shop = std::make_shared<FakeShop>();
        // The lambda gets its own shared pointer, so the shop stays alive as long as the model
        // holds the callback, and tests can still change count and failWith through m_shop.
        auto shop = m_shop;
        m_model.queryProducts = [shop](MaterialInfoFilter filter) {
            return answer(shop, std::move(filter));
        };
        m_model.showToast = [this](const QString &message, qint64 duration) {
            m_toasts.append({message, duration});
        };
    }
    void TearDown() override { ServiceLocator::reset(); }

    QStringList toastTexts() const
    {
        QStringList texts;
        for (const ShownToast &t : m_toasts)
            texts.append(t.message);
        return texts;
    }

    std::shared_ptr<ConfigXService> m_config;
    std::shared_ptr<FakeShop> m_shop;
    // Declared before m_model and so destroyed after it: the model's showToast callback writes
    // into this list.
    QList<ShownToast> m_toasts;
    ProductViewModel m_model;
};

TEST_F(ProductViewModelTest, LayoutGivesTheGridSizes)
{
    // These are the sizes before any refreshLayout call; tests that skip the call page with them.
    EXPECT_EQ(m_model.categoryPageSize, 12);
    EXPECT_EQ(m_model.productPageSize, 23);
    struct Case {
        const char *name;
        int categoryColumns, categoryRows, productColumns, productRows;
        bool pageButtons;
        bool recognition;
        int categoryCells, categoryPageSize, productCells, productPageSize;
    };
    // Page buttons take cells away from the items. For categories 6 x 2 = 12 cells leave 9, for
    // products 5 x 5 = 25 leave 23, and the recognition button takes one more, leaving 22. Without
    // page buttons all 4 x 5 = 20 cells hold products. With no cells at all the product page size
    // stays at 1 instead of going below zero.
    const QList<Case> cases = {
        {"sales screen", 6, 2, 5, 5, true, false, 12, 9, 25, 23},
        {"with the recognition button", 6, 2, 5, 5, true, true, 12, 9, 25, 22},
        {"product selector", 0, 0, 4, 5, false, false, 0, 0, 20, 20},
        {"nothing to show", 0, 0, 0, 0, true, true, 0, 0, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Copied so that the callback left in the model does not refer to the case table, which is
        // destroyed before the model is.
        const bool recognition = c.recognition;
        m_model.recognitionEnabled = [recognition] { return recognition; };
        m_model.refreshLayout(c.categoryColumns, c.categoryRows, c.productColumns, c.productRows,
                              c.pageButtons);
        EXPECT_EQ(m_model.categoryCells.value(), c.categoryCells);
        EXPECT_EQ(m_model.categoryPageSize, c.categoryPageSize);
        EXPECT_EQ(m_model.productCells.value(), c.productCells);
        EXPECT_EQ(m_model.productPageSize, c.productPageSize);
        EXPECT_EQ(m_model.productColumns.value(), c.productColumns);
    }
    // Grids without cells still page and fetch.
    m_model.initCategoryList({category("A"), category("B")});
    // The layout of the last case, with no cells, is still in force. The visible category list is
    // empty, yet two categories count as two pages, so a page size of 0 must not be used as a
    // divisor.
    EXPECT_TRUE(m_model.categoryPageList.isEmpty());
    EXPECT_EQ(m_model.categoryPageCount, 2);
    m_shop->count = 3;
    awaitTask(m_model.initProductList());
    EXPECT_EQ(m_model.productPageList.size(), 1);
}

TEST_F(ProductViewModelTest, CategoriesPageWithinALevel)
{
    // The fifth argument is left at its default, which gives the page sizes with page buttons: 9
    // categories and 23 products.
    m_model.refreshLayout(6, 2, 5, 5);
    QList<MaterialSortBrief> top;
    for (int i = 0; i < 12; ++i) {
        MaterialSortBrief c;
        // Padded to two digits, giving C00 to C11. Twelve categories at 9 a page make two pages,
        // the second with C09, C10 and C11.
        c.materialSortCode = QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0'));
        top.append(c);
    }
    m_model.initCategoryList(top);
    EXPECT_EQ(m_model.categoryPageCount, 2);
    EXPECT_EQ(m_model.categoryPageList.size(), 9);

    m_model.nextCategoryPage();
    EXPECT_EQ(m_model.categoryPageIndex, 1);
    EXPECT_EQ(codesOf(m_model.categoryPageList), (QStringList{"C09", "C10", "C11"}));
    // Already on the last page: the index stays at 1 and a toast is shown instead.
    m_model.nextCategoryPage();
    EXPECT_EQ(m_model.categoryPageIndex, 1);
    m_model.priorCategoryPage();
    // The first step back reaches page 0; this one is refused and gives the second toast.
    m_model.priorCategoryPage();
    EXPECT_EQ(m_model.categoryPageIndex, 0);
    ASSERT_EQ(m_toasts.size(), 2);
    EXPECT_EQ(m_toasts[0].message, Texts::lookup(QStringLiteral("last_page")));
    EXPECT_EQ(m_toasts[1].message, Texts::lookup(QStringLiteral("first_page")));
    // Long enough to read.
    EXPECT_EQ(m_toasts[0].durationMs, 1500);
    EXPECT_EQ(m_toasts[1].durationMs, 1500);
}

TEST_F(ProductViewModelTest, OrphansJoinTheTopLevel)
{
    // A1 is left out because its parent A is in the list. LOST and LOST2 name parents that are
    // not, so they are shown at the top, but after the real top-level entries: B comes before LOST
    // although it was given later.
    m_model.initCategoryList({category("A"), category("A1", "A"), category("LOST", "GONE"),
                              category("B", ""), category("LOST2", "ALSO-GONE")});
    EXPECT_EQ(codesOf(m_model.levelCategories), (QStringList{"A", "B", "LOST", "LOST2"}));
}

TEST_F(ProductViewModelTest, ChoosingACategoryDescendsAndUpClimbsBack)
{
    const MaterialSortBrief food = category("FOOD", nullptr, "01");
    const MaterialSortBrief fruit = category("FRUIT", "FOOD", "0101");
    const MaterialSortBrief apples = category("APPLE", "FRUIT", "010101");
    m_model.initCategoryList({food, category("DRINK", nullptr, "02"), fruit,
                              category("BREAD", "FOOD", "0102"), apples});
    m_model.nextCategoryPage();
    m_shop->count = 5;

    // Choosing a category shows that category first and its direct children after it, in the order
    // given. Its tree code goes into the filter.
    awaitTask(m_model.fillAvailableProducts(food, std::nullopt));
    EXPECT_EQ(codesOf(m_model.levelCategories), (QStringList{"FOOD", "FRUIT", "BREAD"}));
    EXPECT_EQ(m_model.categoryPageIndex, 0);
    EXPECT_EQ(m_shop->filters.last().materialSortTreeCode, QStringLiteral("01"));

    awaitTask(m_model.fillAvailableProducts(fruit, std::nullopt));
    EXPECT_EQ(codesOf(m_model.levelCategories), (QStringList{"FRUIT", "APPLE"}));

    // No children: the level stays.
    awaitTask(m_model.fillAvailableProducts(apples, std::nullopt));
    EXPECT_EQ(codesOf(m_model.levelCategories), (QStringList{"FRUIT", "APPLE"}));
    EXPECT_EQ(m_shop->filters.last().materialSortTreeCode, QStringLiteral("010101"));

    // The climb starts from the level on screen and not from the last choice. APPLE was chosen
    // last, but the level is headed by FRUIT, whose parent is FOOD, so FOOD becomes current.
    awaitTask(m_model.superiorCategoryPage());
    EXPECT_EQ(m_model.currentCategory->materialSortCode, QStringLiteral("FOOD"));
    EXPECT_EQ(codesOf(m_model.levelCategories), (QStringList{"FOOD", "FRUIT", "BREAD"}));
    EXPECT_EQ(m_shop->filters.last().materialSortTreeCode, QStringLiteral("01"));

    awaitTask(m_model.superiorCategoryPage());
    // Above FOOD there is no parent: no category is current, the top level is back and the filter
    // carries no tree code.
    EXPECT_FALSE(m_model.currentCategory);
    EXPECT_EQ(codesOf(m_model.levelCategories), (QStringList{"FOOD", "DRINK"}));
    EXPECT_FALSE(m_shop->filters.last().materialSortTreeCode);

    // At the top there is nowhere to climb, so the shop must not be asked again.
    const qsizetype fetches = m_shop->filters.size();
    awaitTask(m_model.superiorCategoryPage());
    EXPECT_EQ(m_shop->filters.size(), fetches);
}

TEST_F(ProductViewModelTest, ProductsAreFetchedInBlocksAndPagedFromWhatIsLoaded)
{
    m_model.refreshLayout(6, 2, 5, 5);
    // Exactly one block, 5 pages of 23, so the first request loads everything and the next page
    // has to ask again to find out that it was the last.
    m_shop->count = 115;
    awaitTask(m_model.initProductList());
    ASSERT_EQ(m_shop->filters.size(), 1);
    EXPECT_EQ(m_model.loadedProducts.size(), 115);
    EXPECT_EQ(m_model.productPageCount, 5);
    EXPECT_EQ(codesOf(m_model.productPageList).first(), QStringLiteral("P0"));

    for (int page = 1; page < 5; ++page)
        awaitTask(m_model.nextProductPage());
    EXPECT_EQ(m_model.productPageIndex, 4);
    // Page 4 starts at 4 x 23 = 92, still served by the first request.
    EXPECT_EQ(codesOf(m_model.productPageList).first(), QStringLiteral("P92"));
    EXPECT_EQ(m_shop->filters.size(), 1);

    // The sixth page asks from product 115 and nothing comes.
    awaitTask(m_model.nextProductPage());
    ASSERT_EQ(m_shop->filters.size(), 2);
    EXPECT_EQ(m_shop->filters[1].pageIndex, 5);
    EXPECT_EQ(m_shop->filters[1].pageSize, 23);
    // An empty block leaves the page index and the visible products as they were.
    EXPECT_EQ(m_model.productPageIndex, 4);
    EXPECT_EQ(m_model.productPageList.size(), 23);
    EXPECT_EQ(toastTexts(), QStringList{Texts::lookup(QStringLiteral("last_page"))});

    for (int page = 0; page < 4; ++page)
        awaitTask(m_model.priorProductPage());
    awaitTask(m_model.priorProductPage());
    EXPECT_EQ(m_model.productPageIndex, 0);
    EXPECT_EQ(m_shop->filters.size(), 2);
    EXPECT_EQ(toastTexts().last(), Texts::lookup(QStringLiteral("first_page")));
}

TEST_F(ProductViewModelTest, AFetchPastTheLoadedBlockAppends)
{
    // 3 x 2 = 6 cells less the two page buttons give 4 products a page and 5 x 4 = 20 a block.
    m_model.refreshLayout(6, 2, 3, 2);
    m_shop->count = 30;
    awaitTask(m_model.initProductList());
    EXPECT_EQ(m_model.loadedProducts.size(), 20);
    for (int page = 1; page <= 5; ++page)
        awaitTask(m_model.nextProductPage());
    EXPECT_EQ(m_model.productPageIndex, 5);
    // Page 5 starts at product 20, just past the first block, so the remaining ten are fetched and
    // added behind it. Thirty products at 4 a page round up to 8 pages.
    EXPECT_EQ(m_model.loadedProducts.size(), 30);
    EXPECT_EQ(codesOf(m_model.productPageList), (QStringList{"P20", "P21", "P22", "P23"}));
    EXPECT_EQ(m_model.productPageCount, 8);
}

TEST_F(ProductViewModelTest, TheFilterCarriesTheSearch)
{
    m_model.refreshLayout(6, 2, 5, 5);
    m_shop->count = 2;
    awaitTask(m_model.initProductList());
    const MaterialInfoFilter grid = m_shop->filters.last();
    EXPECT_EQ(grid.showOnPos, true);
    EXPECT_EQ(grid.stopFlag, false);
    EXPECT_EQ(grid.deptCode, QStringLiteral("D1"));
    EXPECT_EQ(grid.salesChannels, QStringList{QStringLiteral("C1")});
    EXPECT_EQ(grid.channelIdentityCodes, QStringList{QStringLiteral("POS-SALE")});
    EXPECT_EQ(grid.fetchPageCount, 5);
    EXPECT_EQ(grid.pageSize, 23);
    EXPECT_FALSE(grid.materialCodes);

    awaitTask(m_model.fillAvailableProducts(std::nullopt, QStringLiteral("tea")));
    // A search text takes the showOnPos restriction off; the empty text further down brings it
    // back.
    EXPECT_FALSE(m_shop->filters.last().showOnPos);
    EXPECT_EQ(m_shop->filters.last().searchText, QStringLiteral("tea"));

    const QStringList recognised{QStringLiteral("M7"), QStringLiteral("M9")};
    awaitTask(m_model.showAIRecognizedProducts(recognised));
    // Recognised codes narrow the search already in force: the text "tea" is still sent with them.
    EXPECT_EQ(m_shop->filters.last().materialCodes, recognised);
    EXPECT_EQ(m_shop->filters.last().searchText, QStringLiteral("tea"));
    // A new search drops the recognition's restriction.
    awaitTask(m_model.fillAvailableProducts(std::nullopt, QString()));
    EXPECT_FALSE(m_shop->filters.last().materialCodes);
    EXPECT_EQ(m_shop->filters.last().showOnPos, true);
}

TEST_F(ProductViewModelTest, FailuresKeepWhatWasLoaded)
{
    m_model.refreshLayout(6, 2, 3, 2);
    // Twenty products fill exactly one block, pages 0 to 4, so the step to page 5 is the first to
    // need the shop again and the one that meets the failure.
    m_shop->count = 20;
    awaitTask(m_model.initProductList());
    for (int page = 1; page <= 4; ++page)
        awaitTask(m_model.nextProductPage());
    m_shop->failWith = QStringLiteral("database locked");
    awaitTask(m_model.nextProductPage());
    EXPECT_EQ(m_model.productPageIndex, 4);
    EXPECT_EQ(m_model.loadedProducts.size(), 20);
    EXPECT_EQ(codesOf(m_model.productPageList).first(), QStringLiteral("P16"));
    ASSERT_FALSE(m_toasts.isEmpty());
    // The shop's own message is shown unchanged.
    EXPECT_EQ(m_toasts.last().message, QStringLiteral("database locked"));

    // This model has no queryProducts, unlike the fixture's. Loading must end in a toast and not
    // in a call to the unset callback.
    ProductViewModel unset;
    QList<ShownToast> shown;
    unset.showToast = [&](const QString &message, qint64 duration) {
        shown.append({message, duration});
    };
    awaitTask(unset.initProductList());
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].message, Texts::lookup(QStringLiteral("init error")));
    EXPECT_EQ(shown[0].durationMs, 2000);
}

TEST_F(ProductViewModelTest, GridsHearEveryPageChange)
{
    m_model.refreshLayout(6, 2, 5, 5);
    int categoryHeard = 0;
    int productHeard = 0;
    // The returned notifiers have to be kept: a Qt property notifier stops listening when it is
    // destroyed. They are declared after the counters they write to, so they go first.
    auto categoryNotifier = m_model.categoryCells.addNotifier([&] { ++categoryHeard; });
    auto productNotifier = m_model.productCells.addNotifier([&] { ++productHeard; });
    m_model.initCategoryList({category("A")});
    EXPECT_EQ(categoryHeard, 2);
    m_shop->count = 50;
    awaitTask(m_model.initProductList());
    awaitTask(m_model.nextProductPage());
    // Four notifications for two calls, the load and the page step. The cell count is 25 at the
    // end as it was after refreshLayout, so listeners are told of a page change even though the
    // number they read is the same.
    EXPECT_EQ(productHeard, 4);
    EXPECT_EQ(m_model.productCells.value(), 25);
}

} // namespace product_view_model_test
} // namespace
