/*
 * Books a credit sale and a credit note through HomeController on the demo database, then checks
 * the stored rows and what the cloud simulator received. SetUp signs the manager in and wires the
 * controller to scripted panels, a scale and routes. A test picks the customer, sells one product
 * at a set price and calls creditSales; the request ID or bill key from that booking then leads to
 * its rows. The second fixture acts while the offset dialog is open, to show that pushes leave the
 * note at home until the dialog has closed.
 */
#include "support/sales/demo_shop_fixture.h"
#include "support/event_loop_wait.h"
#include "support/sales/sales_database.h"
#include "support/sales/sales_routes.h"
#include "support/sales/scripted_credit_panels.h"
#include "support/sales/scripted_scale.h"

#include "config/config_x_service.h"
#include "data/application/data_sync/data_base_sync_x_service.h"
#include "data/application/data_sync/data_sync_monitor_x_service.h"
#include "data/basic/customer_brief.h"
#include "data/business/ar_need_bill_local.h"
#include "data/business/sales_order_local.h"
#include "data/business/sales_payment_bill_local.h"
#include "data/model/loyalty/customer_item.h"
#include "dataservices/customer_data_service.h"
#include "dataservices/data_service_registrations.h"
#include "dataservices/sales_order_data_service.h"
#include "modules/sale/home/home_controller.h"
#include "modules/sale/home/more/credit_note_offset.h"
#include "services/sequence/service/sequence_service.h"
#include "utils/number_extensions.h"

#include <gtest/gtest.h>

namespace {
namespace home_credit_demo_test {

// Credit sales on the demo catalogue's D001, booked by the demo manager
// signed in through the terminal's own log-in; uploads go to the simulator.
class HomeCreditDemoTest : public DemoShopFixture {
protected:
    void SetUp() override
    {
        DemoShopFixture::SetUp();
        // A fatal failure in the base set-up only returns from that function, so it has to be
        // tested here before going on.
        if (HasFatalFailure())
            return;
        ServiceLocator::put<SequenceService>(std::make_shared<SequenceService>());
        ServiceLocator::put<DataSyncMonitorXService>(std::make_shared<DataSyncMonitorXService>());
        infraOptions().deviceSettings.machineSimpleFlag = QStringLiteral("T1");
        configXService().warehouseCode = QStringLiteral("WH-D001");
        // No rights are granted by hand in this fixture; the credit sale relies on those that the
        // sign-in brings.
        const ApiResponse<LoginResp> signedIn = SalesDatabase::signIn(QStringLiteral("manager"));
        ASSERT_TRUE(signedIn.isSuccess()) << signedIn.message.toStdString();
        home = std::make_shared<HomeController>();
        home->setDialogs(panels);
        home->setScale(scale);
        home->setNavigator(routes.navigator());
        home->state.warehouseCode = QStringLiteral("WH-D001");
    }
    void TearDown() override
    {
        // The controller goes first and its queued events are run off, so none of them is left for
        // the time after the base fixture is torn down.
        home.reset();
        FakeClock::drainEvents();
        DemoShopFixture::TearDown();
    }

    OrderViewModel &order() { return *home->orderModel; }
    bool scan(const QString &code) { return awaitTask(home->onScanBarCode(code, false)); }
    void settle()
    {
        FakeClock::drainEvents();
        awaitTask(waitForOrderChanges(home));
    }
    // Getting the lock proves that the change holding it has finished; the guard gives it back
    // when the coroutine ends. The pointer is taken by value so that the controller outlives the
    // wait.
    static QCoro::Task<> waitForOrderChanges(std::shared_ptr<HomeController> controller)
    {
        AsyncMutex::Guard guard = co_await controller->orderMutex.lock();
    }

    // The trade customer on 30 days, as the cashier picks it.
    void chooseCustomer(const QString &cusCode)
    {
        CustomerUniqueQuery query;
        query.cusCode = cusCode;
        const ApiResponse<CustomerBrief> found = awaitTask(CustomerDataService().queryUniqueCustomer(query));
        ASSERT_TRUE(found.data) << found.message.toStdString();
        // The selector is answered from the script, so the customer has to be looked up and queued
        // before it opens.
        panels->expect("customerSearch", CustomerItem::buildBriefToCustomerITem(*found.data));
        awaitTask(home->showCustomerSelectorAsync());
        ASSERT_EQ(order().cusCode.value(), cusCode);
    }

    // One plain product, its price changed by the manager to that amount.
    void sellOneAt(double price)
    {
        ASSERT_TRUE(scan(PosJson::toQString(SalesDatabase::demoProduct("plain").at("barcode"))));
        ASSERT_EQ(order().orderItemList.size(), 1);
        order().orderItemSelectedIndex = 0;
        awaitTask(home->changePrice(price));
        settle();
        ASSERT_TRUE(panels->scriptDone()) << panels->asks().join(u',').toStdString();
        ASSERT_DOUBLE_EQ(order().totalOfSum.value(), price);
    }

    // Reads the database file directly, so the checks do not depend on the data services that
    // wrote the rows.
    Json query(const QString &sql) const { return sqliteCli(dbFile(), sql); }

    // How often the simulator took the local document of that kind and key.
    static int received(const char *kind, const QString &key)
    {
        const QString wanted = QString::fromLatin1(kind) + QLatin1Char('|') + key;
        int count = 0;
        for (const Json &taken : CloudSimProcess::instance().admin("GET", QStringLiteral("receipts/datasync/local-datas")))
            if (PosJson::toQString(taken.at("key")) == wanted)
                count += int(taken.at("receipts").get<qint64>());
        return count;
    }

    // The terminal's upload of the sales documents.
    static QCoro::Task<ApiResponse<int>> pushDocuments()
    {
        // The service lives in the coroutine's frame and so stays alive until the awaited push is
        // done.
        DataBaseSyncXService sync;
        const QStringList tables{SalesOrderLocal::tableName(), ArNeedBillLocal::tableName(),
                                 SalesPaymentLocal::tableName()};
        co_return co_await sync.pushCustomData(tables);
    }

    std::shared_ptr<ScriptedCreditPanels> panels = std::make_shared<ScriptedCreditPanels>();
    std::shared_ptr<ScriptedScale> scale = std::make_shared<ScriptedScale>(false);
    std::shared_ptr<HomeController> home;
    SalesRoutes routes;
};

TEST_F(HomeCreditDemoTest, TheDemoManagerBooksADemoCustomersOrderOnAccount)
{
    EXPECT_TRUE(infraOptions().authSettings.userFunctions.value_or(QStringList()).contains(QStringLiteral("Pos_CreditSale")));
    chooseCustomer(QStringLiteral("C0005"));
    sellOneAt(45.00);
    // Read before the booking, because creditSales leaves a new order in its place.
    const QString orderId = order().clientOrderMainID.value_or(QString());

    ASSERT_TRUE(awaitTask(home->creditSales()));
    settle();

    // The result panel showed for the booking; no offset dialog.
    ASSERT_EQ(panels->results.size(), 1);
    EXPECT_TRUE(panels->offsets.isEmpty());
    // This one ID ties the records together: it is the request ID of the booking and also the
    // client ID of the invoice.
    const QString requestID = panels->results.first();
    ASSERT_FALSE(requestID.isEmpty());

    const Json booking = query(QStringLiteral("SELECT clientOrderMainID, buzType, jsonContent FROM "
                                              "xs_payment_activity WHERE requestID = '%1'")
                                   .arg(requestID));
    ASSERT_EQ(booking.size(), 1u);
    EXPECT_EQ(booking.at(0).at("buzType").get<qint64>(), 3);
    const QString soldId = PosJson::toQString(booking.at(0).at("clientOrderMainID"));
    // The order may have had no ID before it was booked; the one stored with the booking is then
    // used for the checks below.
    EXPECT_TRUE(orderId.isEmpty() || soldId == orderId);
    const Json request = PosJson::parse(PosJson::toQString(booking.at(0).at("jsonContent"))).at("paymentReq");
    // A sale on account takes no money, so the list of payments may be absent, null or empty, but
    // must not hold an entry.
    EXPECT_TRUE(!request.contains("paymentItems") || request.at("paymentItems").is_null() ||
                request.at("paymentItems").empty());
    EXPECT_DOUBLE_EQ(request.at("pointReward").get<double>(), 0);
    EXPECT_DOUBLE_EQ(request.at("pointUsed").get<double>(), 0);
    EXPECT_EQ(PosJson::toQString(request.at("operateUserCode")), QStringLiteral("manager"));
    EXPECT_EQ(PosJson::toQString(request.at("cusCode")), QStringLiteral("C0005"));

    const std::optional<SalesOrderLocal> sold = awaitTask(SalesOrderDataService().getByIdAsync(soldId)).data;
    ASSERT_TRUE(sold);
    // Status 1 marks a document as ready for the next push.
    EXPECT_EQ(sold->syncStatus.value_or(0), 1);
    EXPECT_EQ(sold->toDTO().value().creditSales, true);

    const Json bills = query(QStringLiteral("SELECT billCode, needType, jsonContent FROM ar_needbill WHERE "
                                            "clientNeedBillID = '%1'")
                                 .arg(requestID));
    ASSERT_EQ(bills.size(), 1u);
    EXPECT_EQ(PosJson::toQString(bills.at(0).at("billCode")), QStringLiteral("0210"));
    EXPECT_EQ(bills.at(0).at("needType").get<qint64>(), 1);
    const ArNeedBillDTO invoice = ArNeedBillDTO::fromJson(PosJson::parse(PosJson::toQString(bills.at(0).at("jsonContent"))));
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(invoice.billAmount), 45.00);
    // Nothing has been paid yet, so the open balance is still the full 45.00.
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(invoice.balance), 45.00);
    EXPECT_EQ(invoice.cusCode, QStringLiteral("C0005"));

    // A new walk-in order; the next one, paid in cash, is no credit sale.
    EXPECT_TRUE(order().orderItemList.isEmpty());
    // Customer and credit flag must both be back to their defaults, or the cash sale that follows
    // would inherit them.
    EXPECT_TRUE(order().isDefaultCustomer.value());
    EXPECT_EQ(order().creditSaleFlag.value(), 0);
    ASSERT_TRUE(scan(PosJson::toQString(SalesDatabase::demoProduct("plain").at("barcode"))));
    ASSERT_TRUE(awaitTask(home->showPayment()));
    // The payment route goes on after showPayment has returned, so its confirmation has to be
    // waited for.
    ASSERT_TRUE(spinUntil([this] { return routes.settled(); }));
    settle();
    ASSERT_EQ(routes.confirmations.size(), 1);
    EXPECT_TRUE(routes.confirmations.first().isSuccess()) << routes.confirmations.first().message.toStdString();
    // The cash order is found as the only one that is not the credit sale, hence the check for
    // exactly one row.
    const Json paid = query(QStringLiteral("SELECT clientOrderMainID FROM xs_order WHERE clientOrderMainID <> '%1'").arg(soldId));
    ASSERT_EQ(paid.size(), 1u);
    const std::optional<SalesOrderLocal> next =
        awaitTask(SalesOrderDataService().getByIdAsync(PosJson::toQString(paid.at(0).at("clientOrderMainID")))).data;
    ASSERT_TRUE(next);
    // Compares against true, so both an unset flag and false pass.
    EXPECT_NE(next->toDTO().value().creditSales, true);
    EXPECT_EQ(next->syncStatus.value_or(0), 1);
}

// The customer brings one back: the refund of the sold order is a credit
// note, held back from the upload while its offset dialog is open.
class HomeCreditNoteUploadTest : public HomeCreditDemoTest {
protected:
    // While the dialog is open: a push leaves the note and its booking
    // home; the offset against the sold order's invoice is booked.
    QCoro::Task<> whileOffsetOpen(CreditNoteOffsetDialog &dialog)
    {
        // Copied, because the test needs the note's key after the dialog is gone.
        note = dialog.creditNote;
        const ApiResponse<int> before = co_await pushDocuments();
        EXPECT_TRUE(before.isSuccess()) << before.message.toStdString();
        // An empty text means the offset was booked; otherwise it holds the reason.
        const QString failure = co_await dialog.offset->offset(dialog.creditNote, dialog.sale);
        EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
        // The offset pays the note down but does not release it.
        const ApiResponse<int> after = co_await pushDocuments();
        EXPECT_TRUE(after.isSuccess()) << after.message.toStdString();
        // Note and booking share one key and differ in kind. The sum is 0 only if neither of them
        // went up in either push.
        heldReceipts = received("4", note.clientNeedBillID.value_or(QString()))
                       + received("5", note.clientNeedBillID.value_or(QString()));
    }

    ArNeedBillDTO note;
    // Starts at -1 so that the test's check for 0 fails if the dialog hook never ran.
    int heldReceipts = -1;
};

TEST_F(HomeCreditNoteUploadTest, TheReleasedCreditNoteGoesUpOnceWithTheNextPush)
{
    chooseCustomer(QStringLiteral("C0005"));
    sellOneAt(45.00);
    ASSERT_TRUE(awaitTask(home->creditSales()));
    settle();
    const Json invoices = query(QStringLiteral("SELECT needBillCode, referMainCode FROM ar_needbill"));
    ASSERT_EQ(invoices.size(), 1u);
    // The invoice names the sold order by its code, which the return below needs as its reference.
    const QString soldCode = PosJson::toQString(invoices.at(0).at("referMainCode"));

    chooseCustomer(QStringLiteral("C0005"));
    sellOneAt(45.00);
    // The quantity is changed on the order model itself. Going through the controller's changeQty
    // would treat 1 to -1 as a void and append a pair of lines.
    order().changeOrderItem(order().orderItemList.first(), ChangeOrderTypeEnum::quantity,
                            OrderViewModel::LineChange{}.withQty(-1));
    ASSERT_DOUBLE_EQ(order().totalOfSum.value(), -45.00);
    order().referMainCode = soldCode;
    order().referBillCode = QStringLiteral("1220");
    // Must be in place before creditSales, which opens the dialog and runs the hook before it
    // returns.
    panels->onOffset = [this](CreditNoteOffsetDialog &dialog) { return whileOffsetOpen(dialog); };
    ASSERT_TRUE(awaitTask(home->creditSales()));
    settle();
    // A negative total brings up the offset dialog, which the plain sale in the other test does
    // not.
    ASSERT_EQ(panels->offsets.size(), 1);
    const QString key = note.clientNeedBillID.value_or(QString());
    ASSERT_FALSE(key.isEmpty());
    EXPECT_EQ(PosJson::toQString(query(QStringLiteral("SELECT billCode FROM ar_needbill WHERE clientNeedBillID = '%1'")
                                           .arg(key))
                                     .at(0)
                                     .at("billCode")),
              QStringLiteral("0220"));
    EXPECT_EQ(heldReceipts, 0);

    // "close" released the note and its booking; the next push takes both
    // up once, and a push after that sends them no more.
    ASSERT_TRUE(spinUntil([this, &key] {
        const Json rows = query(QStringLiteral("SELECT syncStatus FROM ar_needbill WHERE clientNeedBillID = '%1'").arg(key));
        return rows.size() == 1 && rows.at(0).at("syncStatus") == 1;
    }));
    // The first run sends both documents. The second must leave the counts at 1, which shows that
    // the push cleared their ready status.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        const ApiResponse<int> pushed = awaitTask(pushDocuments());
        EXPECT_TRUE(pushed.isSuccess()) << pushed.message.toStdString();
        EXPECT_EQ(received("4", key), 1);
        EXPECT_EQ(received("5", key), 1);
        const Json after = query(QStringLiteral("SELECT syncStatus FROM ar_needbill WHERE clientNeedBillID = '%1'").arg(key));
        ASSERT_EQ(after.size(), 1u);
        EXPECT_NE(after.at(0).at("syncStatus"), Json(1));
        const Json booking = query(QStringLiteral("SELECT syncStatus FROM xs_payment_activity WHERE requestID = '%1'").arg(key));
        ASSERT_EQ(booking.size(), 1u);
        EXPECT_NE(booking.at(0).at("syncStatus"), Json(1));
    }

    // The offset's invoice side went up with it; the note's side stays local.
    const Json sides = query(QStringLiteral("SELECT requestID, buzType, syncStatus FROM xs_payment_activity "
                                            "WHERE buzType IN (4, 6) ORDER BY buzType"));
    ASSERT_EQ(sides.size(), 2u);
    EXPECT_EQ(sides.at(0).at("syncStatus"), Json(0));
    EXPECT_EQ(received("5", PosJson::toQString(sides.at(0).at("requestID"))), 0);
    EXPECT_EQ(received("5", PosJson::toQString(sides.at(1).at("requestID"))), 1);
}

} // namespace home_credit_demo_test
} // namespace
