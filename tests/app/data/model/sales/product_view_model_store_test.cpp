/*
 * Runs the product view model against real local tables instead of a canned list, to check paging
 * and search together. The fixture creates and seeds the tables, queryStored connects the model's
 * query hook to the data service, and the test compares the product codes on each page.
 */
#include "data/model/sales/product_view_model.h"

#include "config/config_x_service.h"
#include "dataservices/data_service_registrations.h"
#include "dataservices/material_info_data_service.h"
#include "plugin_infrastructure/dataservices/data_service_fixture.h"
#include "support/product_catalogue.h"
#include "utils/text_tables.h"

#include <gtest/gtest.h>

namespace {
namespace product_view_model_store_test {

// Awaits the query instead of handing its task back: products lives in this coroutine's frame and
// must outlast the query that uses it.
QCoro::Task<ApiResponse<QList<MaterialInfoBrief>>> queryStored(MaterialInfoFilter filter)
{
    MaterialInfoDataService products;
    co_return co_await products.queryMaterialInfos(std::move(filter));
}

QStringList codesOf(const QList<MaterialInfoBrief> &products)
{
    QStringList codes;
    // A product without a code still adds an entry, so it shows up as a mismatch and isn't lost.
    for (const MaterialInfoBrief &p : products)
        codes.append(p.materialCode.value_or(QString()));
    return codes;
}

// The grid over the terminal's own product tables.
class ProductViewModelStoreTest : public DataServiceFixture {
protected:
    // The order counts: the base fixture comes first, then the tables and the services over them,
    // and only then the seed data.
    void SetUp() override
    {
        DataServiceFixture::SetUp();
        awaitTask(InfrastructureStartup::initDatabase(false, ProductCatalogue::tableDefines()));
        registerTableDataServices(dataServiceManager());
        ProductCatalogue::seed();
        m_config = ServiceLocator::put<ConfigXService>(std::make_shared<ConfigXService>());
        m_config->deptCode = QStringLiteral("D1");
        m_config->bindChannels = QStringList{QStringLiteral("C1")};
    }

    std::shared_ptr<ConfigXService> m_config;
};

// M2 is missing from the initial grid but the search for red finds it. With this layout a page
// holds one product, so the two matches fill pages 0 and 1.
TEST_F(ProductViewModelStoreTest, TheGridShowsOnlyShownProductsAndASearchFindsTheRest)
{
    ProductViewModel model;
    model.queryProducts = &queryStored;
    QStringList toasts;
    model.showToast = [&](const QString &message, qint64) { toasts.append(message); };
    model.refreshLayout(6, 2, 3, 1);

    awaitTask(model.initProductList());
    EXPECT_EQ(codesOf(model.productPageList), QStringList{QStringLiteral("M1")});

    awaitTask(model.fillAvailableProducts(std::nullopt, QStringLiteral("red")));
    EXPECT_EQ(codesOf(model.loadedProducts), (QStringList{"M1", "M2"}));
    EXPECT_EQ(codesOf(model.productPageList), QStringList{QStringLiteral("M1")});
    awaitTask(model.nextProductPage());
    EXPECT_EQ(codesOf(model.productPageList), QStringList{QStringLiteral("M2")});
    awaitTask(model.nextProductPage());
    // Going past the last page leaves the index where it was and raises the single toast.
    EXPECT_EQ(model.productPageIndex, 1);
    EXPECT_EQ(toasts, QStringList{Texts::lookup(QStringLiteral("last_page"))});
}

} // namespace product_view_model_store_test
} // namespace
