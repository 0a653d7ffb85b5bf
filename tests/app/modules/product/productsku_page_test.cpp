/*
 * Checks the SKU list page from the outside: by its scroll bar, its pull to refresh, its model's
 * cells and the queries that reach the simulator. open() pushes the route and returns once the
 * first rows are in the model, and each test starts from there. One test follows the paging to its
 * end and back to page 1, the other changes figures in the simulator and reads them after a
 * refresh. Products are reset in SetUp(), before a page can ask for them.
 */
#include "app/modules/framework/login_area_fixture.h"

#include "global_widgets/pull_to_refresh/pull_to_refresh.h"
#include "modules/product/productsku/productsku_controller.h"
#include "modules/product/productsku/productsku_page.h"
#include "routes/app_routes.h"
#include "utils/number_extensions.h"

#include <QScrollBar>
#include <QTableView>

#include <gtest/gtest.h>

namespace {
namespace productsku_page_test {

// "/productsku" over the SKUs of the simulator's 60 uniform products of
// D001, in pages of 50.
class ProductSkuPageTest : public LoginAreaFixture {
protected:
    void SetUp() override
    {
        LoginAreaFixture::SetUp();
        sim().resetProducts(60);
        infraOptions().authSettings.logined = true;
    }

    void TearDown() override
    {
        infraOptions().authSettings.logined = false;
        LoginAreaFixture::TearDown();
    }

    // Counts the SKU page queries in the simulator's request log. The count is a running one, so
    // the tests compare it with the number of pages asked for so far.
    qsizetype pageQueries() const
    {
        qsizetype count = 0;
        for (const Json &entry : CloudSimProcess::instance().admin("GET", QStringLiteral("requests")))
            if (PosJson::toQString(entry.at("path")) == QLatin1String("/api/material/sku/query-pager"))
                ++count;
        return count;
    }

    // Uses EXPECT_TRUE because ASSERT_TRUE cannot stand in a function that returns a value. After
    // a failed wait the result can be null, so callers assert it before use. The push is held in a
    // member, as it has to outlive this call.
    ProductSkuPage *open()
    {
        m_opened = std::make_unique<TaskProbe<std::optional<NoResult>>>(navigator()->push(AppRoutes::productsku));
        EXPECT_TRUE(spinUntil([this] {
            auto *page = qobject_cast<ProductSkuPage *>(navigator()->currentPage());
            return page && page->model()->rowCount() > 0;
        }));
        return qobject_cast<ProductSkuPage *>(navigator()->currentPage());
    }

    // An invalid variant and an empty string both come back as "", so an empty cell is compared
    // with "".
    static QString cell(const ProductSkuPage *page, int row, int column)
    {
        return page->model()->data(page->model()->index(row, column), Qt::DisplayRole).toString();
    }

    std::unique_ptr<TaskProbe<std::optional<NoResult>>> m_opened;
};

TEST_F(ProductSkuPageTest, ScrollingToTheEndLoadsEachPageOnceAndAShortPageEndsTheList)
{
    ProductSkuPage *page = open();
    ASSERT_TRUE(page);
    auto controller = ServiceLocator::find<ProductSkuController>();
    EXPECT_EQ(page->model()->rowCount(), 50);
    // The state holds the page to ask for next, so it reads 2 once page 1 is loaded.
    EXPECT_EQ(controller->state.pageIndex.value(), 2);
    EXPECT_EQ(pageQueries(), 1);

    // Each end of the list asks for the next page once, even when it is
    // signalled twice while that page is on its way; a page shorter than
    // 50 ends the list.
    m_window->show();
    // The scroll bar has a range only after the table is laid out at a size too small for 50 rows.
    page->table()->resize(800, 400);
    FakeClock::drainEvents();
    QScrollBar *bar = page->table()->verticalScrollBar();
    int pages = 1;
    // The bound of 40 stops a list that never reports its end from looping forever.
    while (!controller->pages().ended() && pages < 40) {
        const int before = page->model()->rowCount();
        ASSERT_GT(bar->maximum(), 0);
        bar->setValue(bar->maximum());
        // A scroll bar signals only a changed value, so one step back is needed before the maximum
        // can signal a second time.
        bar->setValue(bar->maximum() - 1);
        bar->setValue(bar->maximum());
        // Waiting for more rows alone could hang: a last page may be empty and add none.
        ASSERT_TRUE(spinUntil([&] { return page->model()->rowCount() > before || controller->pages().ended(); }));
        ++pages;
        EXPECT_EQ(pageQueries(), pages);
    }
    ASSERT_TRUE(controller->pages().ended());
    const int total = page->model()->rowCount();
    // The last page is short, so the total stays below full pages. With 120 SKUs, for example,
    // there would be 3 pages, 120 is below 150, and the next index would be 4.
    EXPECT_LT(total, pages * 50);
    EXPECT_EQ(controller->state.pageIndex.value(), pages + 1);

    // Ended: the end asks for nothing more.
    bar->setValue(0);
    // Coming from 0 makes this a real change of value, so the end is signalled again.
    bar->setValue(bar->maximum());
    FakeClock::drainEvents();
    EXPECT_EQ(pageQueries(), pages);

    // Pulling down starts again at page 1, without the rows twice.
    TaskProbe<bool> refreshed([](PullToRefresh *pull) -> QCoro::Task<bool> {
        co_await pull->refresh();
        co_return true;
    }(page->pull()));
    ASSERT_TRUE(spinUntil([&] { return refreshed.done(); }));
    EXPECT_EQ(page->model()->rowCount(), 50);
    EXPECT_EQ(controller->state.pageIndex.value(), 2);
    EXPECT_EQ(pageQueries(), pages + 1);
}

TEST_F(ProductSkuPageTest, FiguresShowTwoDecimalsAndUnsetOnesAnEmptyCell)
{
    ProductSkuPage *page = open();
    ASSERT_TRUE(page);
    const MaterialSkuInfoDTO first = ServiceLocator::find<ProductSkuController>()->state.skuInfoList.value().first();
    sim().admin("POST", QStringLiteral("rows/sku-stocks"),
                Json{{"matInCode", first.matInCode.value_or(QString()).toStdString()},
                     {"deptCode", "D001"},
                     {"onHandQuantity", 3},
                     {"availableQuantity", 2.5}});
    // The product's purchase price unset.
    for (Json product : sim().admin("GET", QStringLiteral("rows/material-infos")))
        if (product.at("materialCode") == first.materialCode.value_or(QString()).toStdString()) {
            product["consultPurchasePrice"] = nullptr;
            sim().admin("POST", QStringLiteral("rows/material-infos"), product);
        }
    // The pull widget is passed as an argument because the lambda object is gone after this
    // statement, while a coroutine keeps its parameters in its own frame.
    TaskProbe<bool> refreshed([](PullToRefresh *pull) -> QCoro::Task<bool> {
        co_await pull->refresh();
        co_return true;
    }(page->pull()));
    ASSERT_TRUE(spinUntil([&] { return refreshed.done(); }));
    EXPECT_EQ(cell(page, 0, 8), "3.00");
    EXPECT_EQ(cell(page, 0, 11), "2.50");
    EXPECT_EQ(cell(page, 0, 9), "");
    EXPECT_EQ(cell(page, 0, 10), "");
    EXPECT_EQ(cell(page, 0, 4), "");
    const MaterialSkuInfoDTO sku = ServiceLocator::find<ProductSkuController>()->state.skuInfoList.value().first();
    // The price is dereferenced below, so a missing one has to end the test here.
    ASSERT_TRUE(sku.consultSalePrice.has_value());
    EXPECT_EQ(cell(page, 0, 5), NumberDisplay::toMoneyString(*sku.consultSalePrice));
    EXPECT_EQ(page->model()->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), "Moren单位");
}

} // namespace productsku_page_test
} // namespace
