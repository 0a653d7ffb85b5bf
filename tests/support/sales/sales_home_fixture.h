/*
 * Builds a small shop in a test database and a sales controller running against it, so that a test
 * can scan items and inspect the resulting order. SetUp gathers the table definitions, starts the
 * base fixture, seeds catalogue, shop and configuration, and creates the controller last, because
 * makeHome copies the warehouse out of that configuration. Tests then drive the controller with
 * scan, read the outcome through order and lines, and call settle when order changes may still be
 * waiting. The dialogs and the scale are shared with the controller, so a test scripts them on the
 * fixture's own objects.
 */
#pragma once

#include "plugin_infrastructure/dataservices/data_service_fixture.h"

#include "config/config_x_service.h"
#include "data/products/dept_product_sales_channel_brief.h"
#include "dataservices/data_service_registrations.h"
#include "data/products/material_brief.h"
#include "data/products/material_info_brief.h"
#include "data/products/material_unit_brief.h"
#include "data/business/cash_declaration_req.h"
#include "data/business/sales_order_local.h"
#include "data/basic/pay_con_brief.h"
#include "data/basic/settlement_brief.h"
#include "data/basic/ware_house_brief.h"
#include "data/business/ar_need_bill_local.h"
#include "data/business/sales_payment_bill_local.h"
#include "data/products/product_among_dto.h"
#include "data/products/sell_promotion_dto.h"
#include "modules/sale/home/home_controller.h"
#include "services/sequence/service/sequence_service.h"
#include "support/product_catalogue.h"
#include "support/sales/scripted_sales_dialogs.h"
#include "support/sales/scripted_scale.h"

#include <QSignalSpy>

// A sales controller on its own database of a small shop (department D1,
// tax 10 % on top): "SP1" milk 3.00 by the piece ("9300000000011") and by
// the carton of 12 ("9300000000028"); "SP2" tea 2.00 stored with a leading
// 0 ("0930000000035", identity "TEA-BAG"); "SP3" apples 5.00 a kilo, weighed
// (tare 0.005, "9300000000042"); "SP4" a shirt in red and blue
// ("9300000000059" on both); "SP5" a bag at 0.00 ("9300000000066"). It
// sells from warehouse "WH1" ("Main store"; "WH2" is the back room). The
// controller answers its dialogs from the script and weighs on the scripted
// scale.
class SalesHomeFixture : public DataServiceFixture {
public:
    void SetUp() override
    {
        // This assigns instead of appending, so whatever a test put into moreTableDefines before
        // SetUp is lost. That is why a test hands its own tables over in extraTableDefines.
        moreTableDefines = ProductCatalogue::tableDefines();
        for (const TableDefine &define : ProductCatalogue::pricingTableDefines())
            moreTableDefines.push_back(define);
        // Empty promotion tables: the promotion pass succeeds with no rewards.
        for (const TableDefine &define :
             {SellPromotionDTO::tableDefine(), SellPromotionConditionRuleDTO::tableDefine(),
              SellPromotionRewardDTO::tableDefine(), SellPromotionAmongItemDTO::tableDefine()})
            moreTableDefines.push_back(define);
        moreTableDefines.push_back(SalesOrderLocal::tableDefine());
        moreTableDefines.push_back(CashDeclarationReq::tableDefine());
        // The warehouses, the payment methods and what a payment books.
        for (const TableDefine &define :
             {WareHouseBrief::tableDefine(), SettlementBrief::tableDefine(), PayConBrief::tableDefine(),
              ArNeedBillLocal::tableDefine(), SalesPaymentLocal::tableDefine()})
            moreTableDefines.push_back(define);
        for (const TableDefine &define : extraTableDefines)
            moreTableDefines.push_back(define);
        // The list of tables has to be complete by this call, as nothing is added to it
        // afterwards.
        DataServiceFixture::SetUp();
        // attachSql may hold several statements, so it is cut at each semicolon and the pieces run
        // one by one. A definition without any gives one empty piece, and a closing semicolon
        // leaves an empty last one; both are skipped. A semicolon inside a quoted literal would
        // also be cut.
        for (const TableDefine &define : moreTableDefines)
            for (const QString &index : define.attachSql.value_or(QString()).split(QLatin1Char(';')))
                if (!index.trimmed().isEmpty())
                    awaitTask(dbDataProvider().executeSql(index));
        registerTableDataServices(dataServiceManager());
        ProductCatalogue::seed();
        ProductCatalogue::seedPricing();
        seedShop();
        // A new service object replaces the registered one, so settings changed by an earlier test
        // do not carry over. The warehouse must be set before makeHome, which copies it into the
        // controller's state once; changing the configuration later does not update that copy.
        ServiceLocator::put<ConfigXService>(std::make_shared<ConfigXService>());
        ConfigXService &config = configXService();
        config.deptCode = QStringLiteral("D1");
        config.allowConsolidate = false;
        config.warehouseCode = QStringLiteral("WH1");
        config.warehouseName = QStringLiteral("Main store");
        makeHome();
    }

    void TearDown() override
    {
        // The controller goes first, while the database and services it uses still stand. Draining
        // the events next lets work it left in the queue finish before the base fixture takes its
        // part down.
        home.reset();
        FakeClock::drainEvents();
        DataServiceFixture::TearDown();
    }

    // Controller: HomeController, or a test's subclass of it.
    template<typename Controller = HomeController> void makeHome()
    {
        // Replaces the current controller, so a test may call makeHome again for a subclass or a
        // fresh start. The new one gets the same dialogs and scale, including script steps that
        // are still unused.
        home = std::make_shared<Controller>();
        home->setDialogs(dialogs);
        home->setScale(scale);
        // As the controller's start takes it from the configuration.
        home->state.warehouseCode = configXService().warehouseCode.value_or(QString());
        home->state.warehouseName = configXService().warehouseName.value_or(QString());
        // The spy is bound to one controller object, so it is made anew here and its count starts
        // again at zero.
        focusRequests = std::make_unique<QSignalSpy>(home.get(), &HomeController::scannerFocusRequested);
    }

    // Stored orders are numbered as terminal M1 of department D1 numbers them.
    static void numberOrders()
    {
        // SetUp does not call this, so a test that needs numbered orders calls it itself. It
        // changes the shared options() in place.
        ServiceLocator::put<SequenceService>(std::make_shared<SequenceService>());
        options().merchantID = QStringLiteral("M1");
        options().deptCode = QStringLiteral("D1");
        options().deviceSettings.machineSimpleFlag = QStringLiteral("M1");
    }

    // Follows home and its current orderModel on each call, so both must be set. Call it again
    // after an action that may replace the model instead of keeping the reference.
    OrderViewModel &order() { return *home->orderModel; }
    // Returns the list by value: adding or removing entries in the result leaves the order's own
    // list alone.
    QList<OrderLine> lines() { return order().orderItemList; }

    // Returns once the scan handler has finished, dialogs included, so their answers have to be
    // scripted before the call.
    bool scan(const QString &code) { return awaitTask(home->onScanBarCode(code, false)); }

    // Delivers what is queued, then waits until every order change that
    // asked for the lock so far has run.
    void settle()
    {
        // The order matters: queued work must run first to ask for the lock, and only then does
        // the wait line up behind it. Waiting first would miss changes whose events had not yet
        // been delivered.
        FakeClock::drainEvents();
        awaitTask(waitForOrderChanges(home));
    }
    // Takes the shared pointer by value so that the coroutine itself keeps the controller, and
    // with it the mutex, alive while it is suspended. The guard has no other use than being
    // acquired and is released when the coroutine ends.
    static QCoro::Task<> waitForOrderChanges(std::shared_ptr<HomeController> controller)
    {
        AsyncMutex::Guard guard = co_await controller->orderMutex.lock();
    }

    static void seedShop()
    {
        // Gives the columns the products have in common; entries in extra are merged last and win
        // over them. For "SP2" the identityCode starts as "SP2" and ends as "TEA-BAG", while "SP3"
        // has its unit changed from "EA" to "KG".
        auto product = [](const char *code, const char *name, double price, Json extra = Json::object()) {
            Json row = {{"materialCode", code},      {"identityCode", code},   {"materialName", name},
                        {"materialSortCode", "S1"},  {"hsUnitCode", "EA"},     {"hsUnitRatio", 1.0},
                        {"consultSalePrice", price}, {"wholeSalePrice", price}, {"allowDiscount", 1},
                        {"gstRate", 10.0},           {"useDeptCode", "D1"},    {"stopFlag", 0},
                        {"isDeleted", 0}};
            row.update(extra);
            return row;
        };
        storeRows<MaterialInfoBrief>(Json::array({
            product("SP1", "Milk", 3.00, {{"costPrice", 2.0}}),
            product("SP2", "Tea", 2.00, {{"identityCode", "TEA-BAG"}}),
            product("SP3", "Apples", 5.00,
                    {{"scalable", 1}, {"tareWeight", 0.005}, {"hsUnitCode", "KG"}}),
            product("SP4", "Shirt", 20.00, {{"isColor", 1}}),
            product("SP5", "Bag", 0.00),
        }));
        // Each product has at least one row here, also when it comes in no colours. "SP4" has two,
        // so its code alone does not settle which variant is meant.
        storeRows<MaterialBrief>(Json::array({
            {{"matInCode", "SP1-V"}, {"materialCode", "SP1"}},
            {{"matInCode", "SP2-V"}, {"materialCode", "SP2"}},
            {{"matInCode", "SP3-V"}, {"materialCode", "SP3"}},
            {{"matInCode", "SP4-R"}, {"materialCode", "SP4"}, {"colorCode", "R"}, {"colorName", "Red"}},
            {{"matInCode", "SP4-B"}, {"materialCode", "SP4"}, {"colorCode", "B"}, {"colorName", "Blue"}},
            {{"matInCode", "SP5-V"}, {"materialCode", "SP5"}},
        }));
        // The ratio counts base units: one "CTN" of "SP1" stands for 12 "EA". Each product has
        // exactly one row with isHSUnit set, and its unit code matches the product's hsUnitCode.
        auto unit = [](const char *product, const char *code, double ratio, const char *barcode,
                       bool hs) {
            return Json{{"materialCode", product}, {"unitCode", code}, {"unitName", code},
                        {"unitRatio", ratio},      {"barCode", barcode}, {"isHSUnit", hs ? 1 : 0}};
        };
        storeRows<MaterialUnitBrief>(Json::array({
            unit("SP1", "EA", 1, "9300000000011", true),
            unit("SP1", "CTN", 12, "9300000000028", false),
            unit("SP2", "EA", 1, "0930000000035", true),
            unit("SP3", "KG", 1, "9300000000042", true),
            unit("SP4", "EA", 1, "9300000000059", true),
            unit("SP5", "EA", 1, "9300000000066", true),
        }));
        // These rows carry product codes under relationType 2. SalesGridFixture adds rows with
        // relationType 1 to the same table for its category codes, so the type tells the two
        // apart.
        Json channels = Json::array();
        for (const char *code : {"SP1", "SP2", "SP3", "SP4", "SP5"})
            channels.push_back({{"relationCode", code},
                                {"channelCode", "C1"},
                                {"channelIdentityCode", "POS-SALE"},
                                {"relationType", 2},
                                {"showOnDisplay", 1},
                                {"stopFlag", 0}});
        storeRows<DeptProductSalesChannelBrief>(channels);
        storeRows<WareHouseBrief>(Json::array({
            {{"wareHouseCode", "WH1"}, {"wareHouseName", "Main store"}},
            {{"wareHouseCode", "WH2"}, {"wareHouseName", "Back room"}, {"positionEnabled", true}},
        }));
    }

    // Converts each element of a JSON array to T and expects the database to report as many rows
    // added as were given. The ASSERT leaves only this function, so the caller goes on after a
    // failure; a derived SetUp has to check HasFatalFailure, as SalesGridFixture does.
    template<typename T> static void storeRows(const Json &rows)
    {
        QList<T> records;
        for (const Json &row : rows)
            records.append(T::fromJson(row));
        ASSERT_EQ(awaitTask(dbDataProvider().template addList<T>(records)), int(records.size()));
    }

    // Tables a test needs beside the shop's, set before SetUp.
    std::vector<TableDefine> extraTableDefines;
    // As a member, the fake clock is in place from the fixture's construction, before SetUp, until
    // after TearDown.
    ScopedFakeClock clock{QDateTime(QDate(2024, 3, 5), QTime(11, 0), Qt::UTC)};
    std::shared_ptr<ScriptedSalesDialogs> dialogs = std::make_shared<ScriptedSalesDialogs>();
    std::shared_ptr<ScriptedScale> scale = std::make_shared<ScriptedScale>(false);
    // Null until SetUp reaches makeHome and again after TearDown, so the helpers that use it work
    // only in between.
    std::shared_ptr<HomeController> home;
    std::unique_ptr<QSignalSpy> focusRequests;
};
