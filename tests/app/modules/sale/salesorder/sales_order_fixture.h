/*
 * Supplies sales-order tests with rows to read and a controller to read them. SalesOrderRows
 * builds JSON with defaults, lets the caller override keys, turns it into local records through
 * the DTOs and inserts them, checking the count for orders and bills. It is all static, so
 * fixtures with another base can use it too. SalesOrderFixture joins it to the sales window and
 * owns a controller, which lists nothing until a test has stored its rows and fetched.
 */
#pragma once

#include "app/modules/sale/sales_window_fixture.h"

#include "config/infrastructure_options.h"
#include "data/basic/customer_brief.h"
#include "data/basic/return_reason_brief.h"
#include "data/business/ar_need_bill_local.h"
#include "data/business/sales_order_local.h"
#include "modules/sale/salesorder/sales_order_controller.h"
#include "routes/app_pages.h"
#include "startup/infra_global.h"

// Stored orders of department D1, their bills and customers, as the
// sales-order screen reads them.
struct SalesOrderRows {
    // The tables the screen reads beside the shop's.
    static std::vector<TableDefine> tables()
    {
        return {CustomerBrief::tableDefine(), ReturnReasonBrief::tableDefine()};
    }

    // An order of D1 made today; `extra` replaces or adds keys.
    static Json orderRow(const char *id, const char *code, const char *time, Json extra = Json::object())
    {
        // The defaults form a consistent, fully paid order: 3 × 20 for Milk plus 1 × 10 for Tea
        // gives 70, all of it paid on one bill, and the tax of 6.36 is 70 / 11, the share of a 10
        // percent rate included in the price.
        Json row = {{"clientOrderMainID", id},   {"orderCode", code},     {"deptCode", "D1"},
                    {"cancelFlag", false},       {"holdOrderFlag", 0},    {"orderType", 1},
                    {"billDate", "2024-03-05"},  {"localBillTime", time}, {"makeTime", "2024-03-05T09:00:00.000Z"},
                    {"makerName", "Ann"},        {"machineID", "M1"},     {"cusCode", "C1"},
                    {"cusName", "Bea Brown"},    {"billCode", "1220"},    {"totalFAmount", 70.0},
                    {"totalBillAmount", 70.0},   {"totalGSTAmount", 6.36}, {"eAccountedCount", 1},
                    {"eAccountedAmount", 70.0},  {"ePayAmount", 70.0},    {"initPaidAmount", 70.0},
                    {"items", Json::array({lineRow(1, "Milk", 3, 20), lineRow(2, "Tea", 1, 10)})}};
        // The merge is shallow and recalculates nothing. A given "items" replaces both lines,
        // while a changed total leaves the lines at 60 and 10.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            row[it.key()] = it.value();
        return row;
    }

    static Json lineRow(qint64 subId, const char *name, double quantity, double price, Json extra = Json::object())
    {
        // The name also serves as both material codes. Amounts are worked out from the arguments
        // before `extra` is applied, so overriding "quantity" there leaves "billAmount" as it was.
        Json line = {{"orderSubID", subId},         {"materialCode", name},  {"matInCode", name},
                     {"materialName", name},        {"unitName", "EA"},      {"quantity", quantity},
                     {"billPrice", price},          {"price", price},        {"billAmount", quantity * price},
                     {"fAmount", quantity * price}, {"gstRate", 10.0},       {"voidFlag", false}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            line[it.key()] = it.value();
        return line;
    }

    static void storeOrders(const Json &rows)
    {
        QList<SalesOrderLocal> stored;
        for (const Json &row : rows)
            stored.append(SalesOrderLocal::fromDTO(SalesOrderMainDTO::fromJson(row)));
        // A row that was not inserted fails here, rather than later as an order missing from the
        // list.
        ASSERT_EQ(awaitTask(dbDataProvider().addList<SalesOrderLocal>(stored)), int(stored.size()));
    }

    // A receivable bill of the order with its payment activities.
    static void storeBill(const char *billCode, const char *orderCode, Json extra = Json::object())
    {
        // The ID is derived from the bill code, INV-1 giving B-INV-1, so different codes give
        // different IDs. "referMainCode" links the bill to its order.
        Json bill = {{"clientNeedBillID", QStringLiteral("B-%1").arg(QString::fromLatin1(billCode)).toStdString()},
                     {"needBillCode", billCode},
                     {"deptCode", "D1"},
                     {"referBillCode", "1220"},
                     {"referMainCode", orderCode},
                     {"cusCode", "C1"},
                     {"billAmount", 70.0},
                     {"ePayAmount", 70.0},
                     {"localBillTime", "2024-03-05T10:05:00.000"},
                     {"billDate", "2024-03-05"}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            bill[it.key()] = it.value();
        ASSERT_EQ(awaitTask(dbDataProvider().addList<ArNeedBillLocal>(
                      {ArNeedBillLocal::fromDTO(ArNeedBillDTO::fromJson(bill))})),
                  1);
    }

    static void storeCustomer(const char *code, const char *name, Json extra = Json::object())
    {
        // A customer stored with code C1 matches the "cusCode" that orderRow uses by default.
        Json row = {{"clientCusID", QStringLiteral("CID-%1").arg(QString::fromLatin1(code)).toStdString()},
                    {"cusCode", code},
                    {"cusName", name},
                    {"email", "bea@example.com"},
                    {"cellTel", "0400000000"}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            row[it.key()] = it.value();
        SalesHomeFixture::storeRows<CustomerBrief>(Json::array({row}));
    }

    // The app's own row of a route, without its log-in guard.
    static RouteEntry appRoute(const char *name)
    {
        for (const RouteEntry &entry : AppPages::routes())
            if (entry.name == QLatin1String(name)) {
                // The guard is removed from a copy, so the entry in the app's table keeps its own.
                RouteEntry found = entry;
                found.middlewares.clear();
                return found;
            }
        // Fatal assertions need a void function, so an unknown name is recorded as a failure and
        // an empty entry is returned.
        ADD_FAILURE() << "no route " << name;
        return {};
    }

    // A list of `Controller` on `navigator`, read for 5 March 2024.
    template<typename Controller>
    static std::shared_ptr<Controller> listed(std::shared_ptr<ScriptedSalesDialogs> dialogs, Navigator *navigator)
    {
        // Both ends of the range are the same moment, 08:00, yet the tests expect orders of 10:00
        // and 11:00, so the range has to work by whole days.
        const QDateTime day(QDate(2024, 3, 5), QTime(8, 0));
        auto controller = std::make_shared<Controller>();
        controller->setDialogs(std::move(dialogs));
        controller->setNavigator(navigator);
        controller->state.startDate = day;
        controller->state.endDate = day;
        // Comes last because the dates, the dialogs and the navigator must be in place when the
        // reading starts.
        awaitTask(controller->fetchData());
        return controller;
    }

    static void storeReasons()
    {
        // One reason for each case: R1 belongs to D1, R2 names no department, R3 is stopped and R4
        // belongs to another department.
        SalesHomeFixture::storeRows<ReturnReasonBrief>(Json::array({
            {{"reasonCode", "R1"}, {"reason", "Damaged"}, {"deptCode", "D1"}, {"stopFlag", false}},
            {{"reasonCode", "R2"}, {"reason", "Wrong size"}, {"stopFlag", false}},
            {{"reasonCode", "R3"}, {"reason", "Stopped"}, {"deptCode", "D1"}, {"stopFlag", true}},
            {{"reasonCode", "R4"}, {"reason", "Elsewhere"}, {"deptCode", "D2"}, {"stopFlag", false}},
        }));
    }
};

// The rows on the shop's database in a shown window, and a controller that
// answers its messages from the script.
class SalesOrderFixture : public SalesWindowFixture, public SalesOrderRows {
public:
    void SetUp() override
    {
        // Has to be set before the base SetUp runs, which is where the extra tables are taken up.
        extraTableDefines = tables();
        SalesWindowFixture::SetUp();
        infraOptions().authSettings.userFunctions =
            QStringList{QStringLiteral("Pos_Refund"), QStringLiteral("Pos_CheckOut")};
        // Made after the base SetUp and given its dialogs. No navigator is set here, so a fixture
        // that opens routes must set one itself.
        controller = std::make_shared<SalesOrderController>();
        controller->setDialogs(dialogs);
    }

    void TearDown() override
    {
        // The controller is released before the base takes down what it works on.
        controller.reset();
        SalesWindowFixture::TearDown();
    }

    // Positions match the rows of the list, so an index found here can go to selectOrder. An order
    // without a code adds an empty string to keep the positions aligned.
    QStringList listedCodes() const
    {
        QStringList codes;
        for (const SalesOrderMainDTO &order : controller->state.orders.value())
            codes.append(order.orderCode.value_or(QString()));
        return codes;
    }

    std::shared_ptr<SalesOrderController> controller;
};
