/*
 * Plays a cashier's work on the demo catalogue through the home controller, from signing in and
 * scanning to the upload of the paid order. Dialogs are answered from a script, and the route
 * fixture stands in for the payment and held-order screens. The long test is a single chain: each
 * step works on the order the previous one left, so line indexes, totals and counts hold only in
 * this sequence. The order's sync status follows the sale along, 0 when saved, 1 when paid and
 * another value once uploaded.
 */
#include "support/sales/demo_shop_fixture.h"
#include "support/product_catalogue.h"
#include "support/sales/sales_database.h"
#include "support/sales/scripted_sales_dialogs.h"
#include "support/sales/scripted_scale.h"
#include "support/sales/sales_routes.h"
#include "support/event_loop_wait.h"

#include "data/basic/customer_brief.h"
#include "data/basic/pay_con_brief.h"
#include "data/basic/settlement_brief.h"
#include "data/basic/ware_house_brief.h"
#include "data/business/ar_need_bill_local.h"
#include "data/business/sales_payment_bill_local.h"
#include "data/services/local_storage_service.h"
#include "data/application/data_sync/data_base_sync_x_service.h"
#include "data/application/data_sync/data_sync_monitor_x_service.h"
#include "dataservices/customer_data_service.h"
#include "dataservices/sales_order_data_service.h"
#include "services/sequence/service/sequence_service.h"

#include "config/config_x_service.h"
#include "data/business/sales_order_local.h"
#include "data/products/product_among_dto.h"
#include "data/products/sell_promotion_dto.h"
#include "dataservices/data_service_registrations.h"
#include "modules/sale/home/home_controller.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {
namespace home_demo_sale_test {

// The sales controller on the demo catalogue's D001, as a cashier signed in
// through the terminal's log-in finds it.
class HomeDemoSaleTest : public DemoShopFixture {
protected:
    void SetUp() override
    {
        DemoShopFixture::SetUp();
        // A fatal failure in the base set-up only ends that function, so it has to be asked for
        // here before a controller is built on a shop that may not be ready.
        if (HasFatalFailure())
            return;
        home = std::make_shared<HomeController>();
        home->setDialogs(dialogs);
        home->setScale(scale);
    }
    void TearDown() override
    {
        // The order matters: the controller goes first, then the events still queued are run, and
        // only then does the base take down what they may still need.
        home.reset();
        FakeClock::drainEvents();
        DemoShopFixture::TearDown();
    }

    std::shared_ptr<ScriptedSalesDialogs> dialogs = std::make_shared<ScriptedSalesDialogs>();
    std::shared_ptr<ScriptedScale> scale = std::make_shared<ScriptedScale>(false);
    std::shared_ptr<HomeController> home;
    SalesRoutes routes;
};

// Both scans must add their lines without a single prompt, at the prices and units the catalogue
// gives for each barcode.
TEST_F(HomeDemoSaleTest, ADemoCashierScansAPlainAndACartonBarcodeAtDemoPrices)
{
    const ApiResponse<LoginResp> signedIn = SalesDatabase::signIn();
    ASSERT_TRUE(signedIn.isSuccess()) << signedIn.message.toStdString();
    EXPECT_TRUE(infraOptions().authSettings.logined);

    const Json plain = SalesDatabase::demoProduct("plain");
    const Json carton = SalesDatabase::demoProduct("carton");
    // The copy kept its products through the set-up, in the department.
    const Json owner = sqliteCli(dbFile(), QStringLiteral("SELECT useDeptCode FROM gy_materialinfo WHERE "
                                                          "materialCode = '%1'")
                                               .arg(PosJson::toQString(plain.at("materialCode"))));
    ASSERT_EQ(owner.size(), 1u);
    EXPECT_EQ(owner.at(0).value("useDeptCode", Json()), Json("D001"));
    // The warehouse is set in the settings and in the controller's state, because a scan without
    // one would stop to ask for it, as the next test shows.
    configXService().warehouseCode = QStringLiteral("WH-D001");
    home->state.warehouseCode = QStringLiteral("WH-D001");
    ASSERT_TRUE(awaitTask(home->onScanBarCode(PosJson::toQString(plain.at("barcode")), false)));
    ASSERT_TRUE(awaitTask(home->onScanBarCode(PosJson::toQString(carton.at("barcode")), false)));
    // On failure the names of the unexpected prompts are printed, which tells at once what the
    // scan stopped for.
    EXPECT_TRUE(dialogs->asks().isEmpty()) << dialogs->asks().join(u',').toStdString();
    const QList<OrderLine> lines = home->orderModel->orderItemList;
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0]->materialCode, PosJson::toQString(plain.at("materialCode")));
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(lines[0]->price), plain.at("price").get<double>());
    EXPECT_EQ(lines[1]->materialCode, PosJson::toQString(carton.at("materialCode")));
    EXPECT_EQ(lines[1]->unitCode, QStringLiteral("CTN"));
    // The carton line records 12 units to the carton, while its price is the one listed for the
    // carton barcode itself.
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(lines[1]->unitRatio), 12.0);
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(lines[1]->price), carton.at("price").get<double>());
}

// The whole sale as a new cashier tries it on the demo catalogue, without
// views: the dialogs answered from the script, the payment screen played by
// the route fixture, the upload to the simulator.
TEST_F(HomeDemoSaleTest, AWholeSaleFromTheFirstScanToTheUpload)
{
    // Needed here and not in the test above, since this sale is saved and must receive an order
    // number.
    ServiceLocator::put<SequenceService>(std::make_shared<SequenceService>());
    infraOptions().deviceSettings.machineSimpleFlag = QStringLiteral("T1");
    ASSERT_TRUE(SalesDatabase::signIn().isSuccess());
    home->setNavigator(routes.navigator());
    const Json plain = SalesDatabase::demoProduct("plain");
    const Json carton = SalesDatabase::demoProduct("carton");
    const auto code = [](const Json &product, const char *key) { return PosJson::toQString(product.at(key)); };
    const auto scan = [this](const QString &barcode) { return awaitTask(home->onScanBarCode(barcode, false)); };
    // Used to the end of the test, across hold, recall and payment. This relies on the controller
    // refilling the same model for a new order and not replacing the object.
    OrderViewModel &order = *home->orderModel;

    // The first scan asks for the warehouse; the till keeps it in three places.
    dialogs->expect("message", {}, QStringLiteral("warehouse_not_config"));
    // The demo shop's list is answered with index 0, which is WH-D001.
    dialogs->expect("select", 0);
    scan(code(plain, "barcode"));
    FakeClock::drainEvents();
    // The choice may be answered only after the scan has returned, so the test waits for the code
    // to appear. That scan adds no line and is repeated below.
    ASSERT_TRUE(spinUntil([this] { return !home->state.warehouseCode.value().isEmpty(); }));
    EXPECT_EQ(home->state.warehouseCode.value(), QStringLiteral("WH-D001"));
    EXPECT_EQ(configXService().warehouseCode, QStringLiteral("WH-D001"));
    EXPECT_EQ(awaitTask(LocalStorageService::getWarehouseCode()), QStringLiteral("WH-D001"));
    EXPECT_TRUE(order.orderItemList.isEmpty());

    // A plain and a carton barcode at the demo prices.
    ASSERT_TRUE(scan(code(plain, "barcode")));
    ASSERT_TRUE(scan(code(carton, "barcode")));
    ASSERT_EQ(order.orderItemList.size(), 2);
    EXPECT_NEAR(JsonNumbers::orZero(order.orderItemList[0]->price), plain.at("price").get<double>(), 0.005);
    EXPECT_NEAR(JsonNumbers::orZero(order.orderItemList[1]->price), carton.at("price").get<double>(), 0.005);
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(order.orderItemList[1]->unitRatio), 12.0);

    // Two taps on the carton's product in its own unit make one line of 2.
    home->state.allowConsolidate = true;
    const std::optional<MaterialInfoBrief> cartonProduct = awaitTask(home->fetchProductByItemCode(code(carton, "materialCode")));
    ASSERT_TRUE(cartonProduct);
    const std::optional<QList<MaterialUnitBrief>> cartonUnits =
        awaitTask(home->fetchMaterialUnit(code(carton, "materialCode")));
    ASSERT_TRUE(cartonUnits);
    // Searched by ratio and not by position or unit name. A unit without a ratio reads as 0 and is
    // passed over; if several had the ratio 1, the last would be taken.
    std::optional<MaterialUnitBrief> single;
    for (const MaterialUnitBrief &unit : *cartonUnits)
        if (unit.unitRatio.value_or(0) == 1.0)
            single = unit;
    ASSERT_TRUE(single);
    // Its units are offered at each tap; the single one is taken.
    dialogs->expect("unit", single);
    EXPECT_TRUE(awaitTask(home->onProductSelected(cartonProduct, std::nullopt, std::nullopt)));
    dialogs->expect("unit", single);
    EXPECT_TRUE(awaitTask(home->onProductSelected(cartonProduct, std::nullopt, std::nullopt)));
    // The two taps merge with each other but not with the scanned carton, which is the same
    // product in another unit. That leaves plain, carton and single.
    ASSERT_EQ(order.orderItemList.size(), 3);
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(order.orderItemList[2]->quantity), 2.0);
    // Merging is switched off again so that the scans below do not join lines that are already
    // there.
    home->state.allowConsolidate = false;

    // Two snacks earn the third free; adding it uses the grant up.
    QList<Json> snacks;
    {
        // The catalogue file lies in the same directory as the simulator's store, so its place is
        // worked out from the store's path.
        QFile file(QFileInfo(CloudSimProcess::instance().storePath()).absoluteDir().filePath(
            QStringLiteral("demo_products.json")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        for (const Json &product : PosJson::parse(file.readAll()))
            if (product.value("kind", std::string()) == "snack")
                snacks.append(product);
    }
    // The offer needs two snacks and each is scanned once, so a catalogue with more or fewer would
    // not fit the steps below.
    ASSERT_EQ(snacks.size(), 2);
    ASSERT_TRUE(scan(code(snacks[0], "barcode")));
    ASSERT_TRUE(scan(code(snacks[1], "barcode")));
    EXPECT_TRUE(order.promotionFreeItemToAdd.value());
    // The checks run from the outside in, since each part may be missing and first() must not be
    // called on an empty list.
    ASSERT_TRUE(order.rewardResult && order.rewardResult->rewards && !order.rewardResult->rewards->isEmpty());
    // A copy, so the ids used below do not depend on what happens to rewardResult when the order
    // is priced again.
    const SellPromotionRewardItemDTO grant = order.rewardResult->rewards->first();
    // Put together by hand the way a chosen product would arrive: the product, one of its units
    // and the department's material record, then the ids that tie it to the grant.
    SalesProductItem free;
    free.materialInfo = *awaitTask(home->fetchProductByItemCode(code(snacks[0], "materialCode")));
    const std::optional<QList<MaterialUnitBrief>> units = awaitTask(home->fetchMaterialUnit(code(snacks[0], "materialCode")));
    ASSERT_TRUE(units && !units->isEmpty());
    free.unit = units->first();
    const std::optional<MaterialAttach> attach =
        awaitTask(home->fetchProductOne(QString::fromLatin1(SalesDatabase::deptCode), code(snacks[0], "materialCode")));
    ASSERT_TRUE(attach && attach->materials && !attach->materials->isEmpty());
    free.material = attach->materials->first();
    free.sellKind = 2;
    // The line carries the reward's id as text; a reward without an id would give "0".
    free.rewardId = QString::number(grant.rewardBuzId.value_or(0));
    free.promotionId = grant.sellPromotionID;
    awaitTask(home->addPromotionRewardItem(free));
    EXPECT_FALSE(order.promotionFreeItemToAdd.value());
    EXPECT_EQ(order.orderItemList.last()->sellKind, 2);

    // The plain line: 5, then 3 (a void pair), a 10 % discount, then a void.
    order.orderItemSelectedIndex = 0;
    // changeQty() works on the selected line. The index is set before every step because a change
    // may move the selection.
    awaitTask(home->changeQty(5));
    order.orderItemSelectedIndex = 0;
    awaitTask(home->changeQty(3));
    // After 5 became 3 the live line is still at index 0, so the discount that follows reaches it
    // and not a void entry.
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(order.orderItemList[0]->quantity), 3.0);
    order.orderItemSelectedIndex = 0;
    dialogs->expect("select", 1);
    awaitTask(home->discount(10));
    // The argument is a percentage and is stored as such: 10 gives a rate of 10.0.
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(order.orderItemList[0]->deductRate), 10.0);
    // Visible lines are counted and not the list's size, because voided entries stay in the list.
    const int liveBefore = order.countVisibleLines();
    order.orderItemSelectedIndex = 1;
    dialogs->expect("confirm", true, QStringLiteral("void_item_message"));
    awaitTask(home->voidItem());
    EXPECT_EQ(order.countVisibleLines(), liveBefore - 1);

    // Customer C0005 re-prices every live line.
    CustomerDataService customers;
    // The customer is read from the shop's own table, so the price level expected on the order can
    // be compared with the stored one.
    CustomerUniqueQuery query;
    query.cusCode = QStringLiteral("C0005");
    const ApiResponse<CustomerBrief> found = awaitTask(customers.queryUniqueCustomer(query));
    ASSERT_TRUE(found.data) << found.message.toStdString();
    dialogs->expect("customerSearch", CustomerItem::buildBriefToCustomerITem(*found.data));
    awaitTask(home->showCustomerSelectorAsync());
    EXPECT_EQ(order.cusCode.value(), QStringLiteral("C0005"));
    // A customer without a price level is expected to put 0 on the order.
    EXPECT_EQ(order.priceID.value(), found.data->priceID.value_or(0));

    // A manual hold counts 1; the hold button on the empty order recalls it.
    const double heldTotal = order.totalOfSum.value();
    // Holding takes the order off the screen, which is why its total was noted just before.
    ASSERT_TRUE(awaitTask(home->holdSales(1)));
    awaitTask(home->holdOrderCount());
    EXPECT_EQ(home->state.heldOrderCount.value(), 1);
    SalesOrderDataService orders;
    // The query is built with the same argument as the hold, so it finds the order that was just
    // put away.
    const ApiResponse<QList<SalesOrderMainDTO>> held = awaitTask(orders.querySalesOrdersAsync(home->heldOrderQuery(1)));
    ASSERT_TRUE(held.data && held.data->size() == 1);
    // Queued before the button is pressed, since the held-order screen is played by the route
    // fixture and takes its choice from here.
    routes.heldChoices.push_back(held.data->first());
    EXPECT_TRUE(awaitTask(home->onHoldOrders()));
    EXPECT_EQ(routes.opened, QStringList{QStringLiteral("/holdorder")});
    EXPECT_NEAR(order.totalOfSum.value(), heldTotal, 0.005);
    EXPECT_EQ(home->state.heldOrderCount.value(), 0);

    // Pay: saved as "1220" at sync status 0, then paid through "/payment".
    ASSERT_TRUE(awaitTask(home->balanceOrder()));
    // The id and the number are copied now, because payment puts a new order into the model while
    // the checks below still ask for this one.
    const QString id = order.clientOrderMainID.value();
    const QString number = order.orderCode.value();
    const ApiResponse<SalesOrderLocal> saved = awaitTask(orders.getByIdAsync(id));
    ASSERT_TRUE(saved.data);
    EXPECT_EQ(saved.data->billCode, QStringLiteral("1220"));
    // 0 is the expected value here, so the fallback is -1; with 0 a missing status would pass.
    EXPECT_EQ(saved.data->syncStatus.value_or(-1), 0);
    EXPECT_FALSE(number.isEmpty());
    EXPECT_TRUE(awaitTask(home->showPayment()));
    ASSERT_TRUE(spinUntil([this] { return routes.settled(); }));
    FakeClock::drainEvents();
    ASSERT_EQ(routes.confirmations.size(), 1);
    EXPECT_TRUE(routes.confirmations.first().isSuccess()) << routes.confirmations.first().message.toStdString();
    // The same row is read once more: payment moves its status from 0 to 1 and must keep the order
    // number.
    const ApiResponse<SalesOrderLocal> paid = awaitTask(orders.getByIdAsync(id));
    ASSERT_TRUE(paid.data);
    EXPECT_EQ(paid.data->syncStatus.value_or(-1), 1);
    EXPECT_EQ(paid.data->orderCode, number);
    EXPECT_EQ(sqliteCount(dbFile(), ArNeedBillLocal::tableName()), 1);

    // A new walk-in order, and the upload takes the sale to the cloud once.
    EXPECT_TRUE(order.orderItemList.isEmpty());
    EXPECT_TRUE(order.isDefaultCustomer.value());
    // Counts the requests the simulator has logged whose body contains the order's id. An entry
    // without a body reads as empty text and is not counted.
    const auto requestsNaming = [&id] {
        int count = 0;
        for (const Json &entry : CloudSimProcess::instance().admin("GET", QStringLiteral("requests")))
            if (PosJson::toQString(entry.value("body", Json(""))).contains(id))
                ++count;
        return count;
    };
    ServiceLocator::put<DataSyncMonitorXService>(std::make_shared<DataSyncMonitorXService>());
    DataBaseSyncXService sync;
    // Only the order table is pushed, so a result of 1 stands for this sale and does not include
    // the bill booked with it.
    const QStringList salesTables{SalesOrderLocal::tableName()};
    const ApiResponse<int> pushed = awaitTask(sync.pushCustomData(salesTables));
    EXPECT_TRUE(pushed.isSuccess()) << pushed.message.toStdString();
    EXPECT_EQ(pushed.data.value_or(0), 1) << pushed.message.toStdString();
    // One upload may take more than one request, so the test asks only for some and keeps the
    // number to compare after the second run.
    const int sent = requestsNaming();
    EXPECT_GT(sent, 0);
    const ApiResponse<SalesOrderLocal> uploaded = awaitTask(orders.getByIdAsync(id));
    ASSERT_TRUE(uploaded.data);
    // Checks only that the status has left 1. The fallback of 1 makes a missing status fail.
    EXPECT_NE(uploaded.data->syncStatus.value_or(1), 1);
    // Nothing is left waiting: a second run sends it no more.
    EXPECT_EQ(awaitTask(sync.pushCustomData(salesTables)).data.value_or(-1), 0);
    // An unchanged count shows that the second run sent nothing about this order, which its result
    // of 0 alone would not prove.
    EXPECT_EQ(requestsNaming(), sent);
}

} // namespace home_demo_sale_test
} // namespace
