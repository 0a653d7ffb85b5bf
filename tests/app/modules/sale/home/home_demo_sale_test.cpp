#include "plugin_infrastructure/dataservices/data_service_fixture.h"
#include "support/product_catalogue.h"
#include "support/sales/sales_database.h"
#include "support/sales/scripted_sales_dialogs.h"
#include "support/sales/scripted_scale.h"

#include "config/config_x_service.h"
#include "data/business/sales_order_local.h"
#include "data/products/product_among_dto.h"
#include "data/products/sell_promotion_dto.h"
#include "dataservices/data_service_registrations.h"
#include "modules/sale/home/home_controller.h"

#include <gtest/gtest.h>

namespace {
namespace home_demo_sale_test {

QString ean13(qint64 number)
{
    const QString digits = QString::number(number).rightJustified(12, QLatin1Char('0'));
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += digits.at(i).digitValue() * (i % 2 ? 3 : 1);
    return digits + QString::number((10 - sum % 10) % 10);
}

// The sales controller on the demo catalogue's D001, as a cashier signed in
// through the terminal's log-in finds it.
class HomeDemoSaleTest : public DataServiceFixture {
protected:
    void SetUp() override
    {
        moreTableDefines = ProductCatalogue::tableDefines();
        for (const TableDefine &define : ProductCatalogue::pricingTableDefines())
            moreTableDefines.push_back(define);
        for (const TableDefine &define :
             {SellPromotionDTO::tableDefine(), SellPromotionConditionRuleDTO::tableDefine(),
              SellPromotionRewardDTO::tableDefine(), SellPromotionAmongItemDTO::tableDefine(),
              SalesOrderLocal::tableDefine()})
            moreTableDefines.push_back(define);
        DataServiceFixture::SetUp();
        std::vector<TableDefine> defines{SyncTestRow::tableDefine()};
        defines.insert(defines.end(), moreTableDefines.begin(), moreTableDefines.end());
        SalesDatabase::useIn(dbFile(), clock.clock(), defines);
        if (HasFatalFailure())
            return;
        registerTableDataServices(dataServiceManager());
        ServiceLocator::put<ConfigXService>(std::make_shared<ConfigXService>());
        configXService().deptCode = QString::fromLatin1(SalesDatabase::deptCode);
        home = std::make_shared<HomeController>();
        home->setDialogs(dialogs);
        home->setScale(scale);
    }
    void TearDown() override
    {
        home.reset();
        FakeClock::drainEvents();
        DataServiceFixture::TearDown();
    }

    // The simulator's price of a product's unit.
    static double simUnitPrice(const char *material, const char *unit)
    {
        const Json rows = CloudSimProcess::instance().admin("GET", QStringLiteral("rows/material-unit-prices"));
        for (const Json &row : rows)
            if (row.value("materialCode", std::string()) == material && row.value("unitCode", std::string()) == unit
                && row.value("deptCode", Json()).is_null())
                return row.at("consultSalePrice").get<double>();
        ADD_FAILURE() << "no price of " << material << ' ' << unit;
        return -1;
    }

    ScopedFakeClock clock{QDateTime(QDate(2024, 3, 5), QTime(11, 0), Qt::UTC)};
    std::shared_ptr<ScriptedSalesDialogs> dialogs = std::make_shared<ScriptedSalesDialogs>();
    std::shared_ptr<ScriptedScale> scale = std::make_shared<ScriptedScale>(false);
    std::shared_ptr<HomeController> home;
};

TEST_F(HomeDemoSaleTest, ADemoCashierScansAPlainAndACartonBarcodeAtDemoPrices)
{
    const ApiResponse<LoginResp> signedIn = SalesDatabase::signIn();
    ASSERT_TRUE(signedIn.isSuccess()) << signedIn.message.toStdString();
    EXPECT_TRUE(infraOptions().authSettings.logined);

    ASSERT_TRUE(awaitTask(home->onScanBarCode(ean13(930000000008LL), false)));
    ASSERT_TRUE(awaitTask(home->onScanBarCode(ean13(940000000006LL), false)));
    EXPECT_TRUE(dialogs->asks().isEmpty()) << dialogs->asks().join(u',').toStdString();
    const QList<OrderLine> lines = home->orderModel->orderItemList;
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0]->materialCode, QStringLiteral("P000008"));
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(lines[0]->price), simUnitPrice("P000008", "EA"));
    EXPECT_EQ(lines[1]->materialCode, QStringLiteral("P000006"));
    EXPECT_EQ(lines[1]->unitCode, QStringLiteral("CTN"));
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(lines[1]->unitRatio), 12.0);
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(lines[1]->price), simUnitPrice("P000006", "CTN"));
}

} // namespace home_demo_sale_test
} // namespace
