#include "support/sales/sales_home_fixture.h"

#include "api_server/data_service_api_handler.h"
#include "dataservices/material_info_data_service.h"
#include "services/price_calculator/service/price_calculator_api_handler.h"
#include "services/print_job/print_api_handler.h"
#include "services/promotion_calculator/service/sell_promotion_api_handler.h"
#include "services/sequence/service/sequence_api_handler.h"
#include "support/log_capture.h"
#include "support/loopback_node.h"

#include <gtest/gtest.h>

namespace {
namespace home_node_scan_test {

// The sales controller of a client terminal: every lookup, price and
// promotion goes to the shop's server node, here on loopback with the
// handlers a node registers, serving this process's database.
class HomeNodeScanTest : public SalesHomeFixture {
protected:
    void SetUp() override
    {
        SalesHomeFixture::SetUp();
        if (HasFatalFailure())
            return;
        // A client terminal knows its merchant and department.
        numberOrders();
        node.emplace();
        node->start({std::make_shared<PrintApiHandler>(), std::make_shared<SequenceApiHandler>(),
                     std::make_shared<PriceCalculatorApiHandler>(), std::make_shared<SellPromotionApiHandler>(),
                     std::make_shared<DataServiceApiHandler>()});
        node->useAsRemote(options());
    }
    void TearDown() override
    {
        home.reset();
        FakeClock::drainEvents();
        node.reset();
        SalesHomeFixture::TearDown();
    }

    std::optional<LoopbackNode> node;
};

TEST_F(HomeNodeScanTest, ScansThroughTheNodeAddPricedLines)
{
    // The lookup itself answers through the node as it does at home.
    MaterialBarcodeQuery query;
    query.barCode = QStringLiteral("9300000000011");
    query.deptCode = QStringLiteral("D1");
    query.channelIdentityCodes = QStringList{QStringLiteral("POS-SALE")};
    const ApiResponse<QList<MaterialChooseInfoDTO>> remote =
        awaitTask(MaterialInfoDataService().queryMaterialChooseByBarCode(query));
    ASSERT_TRUE(remote.isSuccess()) << remote.message.toStdString();
    EXPECT_EQ(remote.data.value_or(QList<MaterialChooseInfoDTO>()).size(), 1);
    ASSERT_EQ(options().providerType, ProviderTypes::remote);
    // A plain barcode, then the carton, then the plain one again.
    EXPECT_TRUE(scan(QStringLiteral("9300000000011")));
    EXPECT_TRUE(scan(QStringLiteral("9300000000028")));
    EXPECT_TRUE(scan(QStringLiteral("9300000000011")));
    EXPECT_TRUE(dialogs->asks().isEmpty()) << dialogs->asks().join(u',').toStdString();
    ASSERT_EQ(lines().size(), 3);
    EXPECT_EQ(lines()[0]->materialCode, QStringLiteral("SP1"));
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(lines()[0]->quantity), 1.0);
    EXPECT_NEAR(JsonNumbers::orZero(lines()[0]->price), 3.3, 0.00005);
    EXPECT_EQ(lines()[1]->unitCode, QStringLiteral("CTN"));
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(lines()[1]->unitRatio), 12.0);
    EXPECT_GT(JsonNumbers::orZero(lines()[1]->price), 0.0);
    EXPECT_EQ(home->orderModel->countVisibleLines(), 3);
}

// A lookup the node cannot answer fails the scan with the node's reason; it
// is not taken for a product that does not exist.
TEST_F(HomeNodeScanTest, AFailedLookupFailsWithTheNodesReason)
{
    sqliteCli(dbFile(), QStringLiteral("DROP TABLE ") + MaterialInfoBrief::tableName());
    LogCapture log;
    EXPECT_FALSE(scan(QStringLiteral("9300000000011")));
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_TRUE(dialogs->asks().isEmpty()) << dialogs->asks().join(u',').toStdString();
    const QStringList errors = log.texts(LogLevel::error);
    EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [](const QString &text) {
        return text.contains(QStringLiteral("no such table"));
    })) << log.text();
    EXPECT_EQ(dialogs->loadingDepth(), 0);
}

} // namespace home_node_scan_test
} // namespace
