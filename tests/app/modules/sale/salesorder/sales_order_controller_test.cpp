/*
 * Runs the sales order controller against rows stored in the test database, from building the
 * query through listing and selecting to handing over a refund order. A test stores its rows,
 * awaits fetchData(), picks a row with selectOrder() and, for refunds, enters refund mode with
 * toRefundPage(true) before entering quantities; buildRefundModel() then turns those entries into
 * an order. The controller keeps its state between these calls, so their order matters. Messages
 * are scripted on the dialogs object before the call that raises them and checked afterwards with
 * scriptDone(). The closing tests refund many generated orders and compare the sums with what was
 * paid.
 */
#include "app/modules/sale/salesorder/sales_order_fixture.h"
#include "support/sales/paid_order_builder.h"

#include "data/infrastructure/cctv_launcher.h"
#include "modules/sale/salesorder/widgets/refundable_amounts.h"
#include "data/model/sales/order_view_model.h"
#include "data/model/sales/payment_view_model.h"
#include "utils/number_extensions.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace {
namespace sales_order_controller_test {

using Inputs = SalesOrderController::QueryInputs;

// The controller's fields are not involved: the query is built from the inputs alone, so the test
// needs no database or fixture.
TEST(SalesOrderQueryTest, TheQueryComesFromTheFiltersAndTexts)
{
    struct Case {
        const char *name;
        // The inputs are filled by position: department, search text, first and last day, lower
        // and upper price as typed, settlement code, and the unpaid-only switch.
        Inputs inputs;
        QString searchText;
        std::optional<double> priceMin;
        std::optional<double> priceMax;
    };
    const QDate day(2024, 3, 5);
    const std::vector<Case> cases{
        {"blanks only", {"D1", "   ", day, day, "", "", std::nullopt, false}, "", std::nullopt, std::nullopt},
        {"letters send no bound", {"D1", " SO-1 ", day, day, "abc", "12.5", QString(), true}, "SO-1", std::nullopt, 12.5},
        {"both bounds", {"D1", "", day, day.addDays(2), "1", "99.90", QStringLiteral("CASH"), false}, "", 1.0, 99.9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const SalesOrderQC query = SalesOrderController::salesOrderQuery(c.inputs);
        // Surrounding blanks are dropped, so " SO-1 " searches for "SO-1" and a text of blanks
        // searches for nothing.
        EXPECT_EQ(query.searchText, c.searchText);
        // Text that is no number must leave the bound out. "abc" read as 0 would look like a lower
        // bound the user never set.
        EXPECT_EQ(JsonNumbers::toDouble(query.priceMin), c.priceMin);
        EXPECT_EQ(JsonNumbers::toDouble(query.priceMax), c.priceMax);
        // Passed through as it stands: no value and an empty code are different inputs and must
        // stay different in the query.
        EXPECT_EQ(query.settlementCode, c.inputs.settlementCode);
        EXPECT_EQ(query.onlyUnpaidOrders, c.inputs.onlyUnpaidOrders);
        EXPECT_EQ(query.orderDateStart, c.inputs.startDate.toString(Qt::ISODate));
        EXPECT_EQ(query.orderDateEnd, c.inputs.endDate.toString(Qt::ISODate));
        EXPECT_EQ(query.deptCode, QStringLiteral("D1"));
        // These settings do not depend on the inputs, so the same values are expected for each
        // case.
        EXPECT_EQ(query.viewAllOrder, true);
        EXPECT_EQ(query.cancelFlag, false);
        EXPECT_EQ(query.onlyAccountingEnabled, false);
        EXPECT_EQ(query.notIncludeUnChecked, true);
        EXPECT_EQ(query.holdOrderFlag, 0);
        EXPECT_FALSE(query.closeState.has_value());
    }
}

// A method is left out for its kind, for link 7, or for being stopped, and one reason is enough:
// the last but one row is an ordinary method that is merely stopped. Kinds 0 and 3 are offered,
// and so is link 8. A method with neither kind nor link is offered too, so missing values must not
// count as a reason.
TEST(SalesOrderQueryTest, MethodChoicesSkipChangeRoundingCashOutAndDeposit)
{
    struct Case {
        std::optional<qint64> kind;
        std::optional<qint64> link;
        bool stopped;
        bool offered;
    };
    for (const Case &c : std::vector<Case>{{0, 0, false, true},   {3, 2, false, true},  {1, 0, false, false},
                                           {2, 0, false, false},  {4, 0, false, false}, {5, 0, false, false},
                                           {7, 0, false, false},  {9, 0, false, false}, {0, 7, false, false},
                                           {0, 8, false, true},   {0, 0, true, false},  {std::nullopt, std::nullopt, false, true}}) {
        SettlementBrief method;
        method.kind = c.kind;
        method.linkToDevice = c.link;
        method.stopFlag = c.stopped;
        EXPECT_EQ(SalesOrderController::offeredAsFilter(method), c.offered)
            << c.kind.value_or(-1) << '/' << c.link.value_or(-1) << '/' << c.stopped;
    }
}

// Adds nothing to the fixture; it gives the listing and selection tests a suite name of their own.
class SalesOrderControllerTest : public SalesOrderFixture {};

// The selection is tied to the order's id, not to its row, and has to survive a new listing.
TEST_F(SalesOrderControllerTest, TheSelectionFollowsItsOrderAcrossListings)
{
    storeOrders(Json::array({orderRow("C-A", "SO-000001", "2024-03-05T10:00:00.000"),
                             orderRow("C-B", "SO-000002", "2024-03-05T11:00:00.000")}));
    storeCustomer("C1", "Bea Brown");
    awaitTask(controller->fetchData());
    // The newest order comes first, so row 1 is the earlier C-A.
    ASSERT_EQ(listedCodes(), (QStringList{"SO-000002", "SO-000001"}));
    awaitTask(controller->selectOrder(1));
    EXPECT_EQ(controller->state.selectedOrderId.value(), QStringLiteral("C-A"));

    controller->searchText = QStringLiteral("SO-000001");
    awaitTask(controller->fetchData());
    ASSERT_EQ(listedCodes(), (QStringList{"SO-000001"}));
    EXPECT_EQ(controller->state.selectedIndex.value(), 0) << "the row moved, the selection with it";

    controller->searchText = QStringLiteral("SO-000002");
    awaitTask(controller->fetchData());
    // When the new listing lacks the selected order, only the row index is cleared. The order
    // itself stays selected, so its details remain available.
    EXPECT_EQ(controller->state.selectedIndex.value(), SalesOrderState::noSelection);
    ASSERT_TRUE(controller->state.selectedOrder.value());
    EXPECT_EQ(controller->state.selectedOrder.value()->clientOrderMainID, QStringLiteral("C-A"));
}

// Both listings are started before either is awaited, and the newer one is awaited first.
// Whichever answer arrives last, the list must match the text typed last.
TEST_F(SalesOrderControllerTest, AnOlderListingNeverReplacesANewerOne)
{
    storeOrders(Json::array({orderRow("C-A", "SO-000001", "2024-03-05T10:00:00.000"),
                             orderRow("C-B", "SO-000002", "2024-03-05T11:00:00.000")}));
    controller->searchText = QStringLiteral("SO-000001");
    QCoro::Task<> older = controller->fetchData();
    controller->searchText = QStringLiteral("SO-000002");
    QCoro::Task<> newer = controller->fetchData();
    awaitTask(std::move(newer));
    // The older task is still awaited to its end, so a late overwrite would show in the checks
    // below and no task outlives the test.
    awaitTask(std::move(older));
    EXPECT_EQ(listedCodes(), (QStringList{"SO-000002"}));
    EXPECT_EQ(controller->state.orderCount.value(), 1);
}

TEST_F(SalesOrderControllerTest, RightsAreReadSilentlyAtEachListing)
{
    // The user holds the refund right only, so the check-out right is the one that would call for
    // a prompt if rights were not read silently.
    infraOptions().authSettings.userFunctions = QStringList{QStringLiteral("Pos_Refund")};
    storeOrders(Json::array({orderRow("C-A", "SO-000001", "2024-03-05T10:00:00.000",
                                      {{"ePayAmount", 0.0}, {"initPaidAmount", 0.0}, {"eAccountedCount", 0}})}));
    storeCustomer("C1", "Bea Brown");
    awaitTask(controller->fetchData());
    // Listing twice shows that reading the rights again raises no prompt either.
    awaitTask(controller->fetchData());
    EXPECT_TRUE(controller->state.refundAllowed.value());
    EXPECT_FALSE(controller->state.checkOutAllowed.value());
    EXPECT_TRUE(dialogs->asks().isEmpty()) << dialogs->asks().join(QLatin1Char(',')).toStdString();
    // Whether payment or refund is offered depends on the selected order as well as on the rights,
    // so a row is chosen first.
    awaitTask(controller->selectOrder(0));
    EXPECT_FALSE(controller->paymentOffered()) << "an unpaid order, but no right to take payment";
    EXPECT_FALSE(controller->refundOffered()) << "nothing invoiced yet";
}

// The first selection fills customer, bills and payments; the second meets an order whose customer
// is not stored and must leave none of those values behind.
TEST_F(SalesOrderControllerTest, ASelectionLoadsTheBillsAndNeverKeepsThePreviousCustomer)
{
    // The second order is newer and is therefore listed at row 0. Its customer C9 is not stored,
    // while the first order belongs to C1.
    storeOrders(Json::array({orderRow("C-A", "SO-000001", "2024-03-05T10:00:00.000"),
                             orderRow("C-B", "SO-000002", "2024-03-05T11:00:00.000",
                                      {{"cusCode", "C9"}, {"cusName", "Gone"}, {"totalFAmount", 40.0}})}));
    storeCustomer("C1", "Bea Brown", {{"memberCode", "M-7"}});
    Json cash = {{"ssCode", "CASH"}, {"ssName", "Cash"}, {"payAmount", 50.0}, {"paymentFlag", 3}};
    Json change = {{"ssCode", "CASH"}, {"ssName", "Cash"}, {"payAmount", -1.5}, {"paymentFlag", 1}};
    Json card = {{"ssCode", "CARD"}, {"payAmount", 21.5}, {"paymentFlag", 3}, {"surcharge", 1.0}};
    storeBill("INV-1", "SO-000001",
              {{"eSurcharge", 1.0}, {"eSpecialCharge", 0.5}, {"eRoundingAmount", -0.02},
               {"payActivities", Json::array({cash, change, card})}});
    awaitTask(controller->fetchData());
    awaitTask(controller->selectOrder(1));
    // A reference, so the checks after the second selection read the current state and not a
    // snapshot of the first.
    const SalesOrderState &state = controller->state;
    ASSERT_TRUE(state.selectedCustomer.value());
    EXPECT_EQ(state.selectedCustomer.value()->memberCode, QStringLiteral("M-7"));
    EXPECT_EQ(state.needBills.value().size(), 1);
    // The change counts as a payment entry here, but not in the paid amount below: 50 + 21.5 =
    // 71.5, without the -1.5.
    EXPECT_EQ(state.paymentCount.value(), 3);
    EXPECT_DOUBLE_EQ(state.paidAmount.value(), 71.5);
    EXPECT_DOUBLE_EQ(state.surchargeAmount.value(), 1.0);
    EXPECT_DOUBLE_EQ(state.specialChargeAmount.value(), 0.5);
    EXPECT_DOUBLE_EQ(state.roundingAmount.value(), -0.02);
    EXPECT_DOUBLE_EQ(state.totalAmount.value(), 71.5);
    EXPECT_EQ(state.orderItemCount.value(), 2);

    // The message has to be scripted before the selection that raises it.
    dialogs->expect(QStringLiteral("message"), {}, QStringLiteral("customer_not_exist"));
    awaitTask(controller->selectOrder(0));
    EXPECT_TRUE(dialogs->scriptDone());
    EXPECT_FALSE(state.selectedCustomer.value()) << "the earlier order's customer stayed";
    EXPECT_TRUE(state.needBills.value().isEmpty());
    EXPECT_EQ(state.paymentCount.value(), 0);
    EXPECT_TRUE(controller->payActivities.isEmpty());
    // Without a bill the total is the order's own totalFAmount.
    EXPECT_DOUBLE_EQ(state.totalAmount.value(), 40.0);
    // The loading display must be closed again on this path too, where the customer lookup ends in
    // a message.
    EXPECT_EQ(dialogs->loadingDepth(), 0);
}

// Records what it was asked to start.
class RecordingLauncher : public CctvLauncher {
public:
    // Starts no process. The result is whatever the test put into started, which lets it play a
    // failed launch.
    bool start(const QString &program, const QStringList &arguments) override
    {
        // The parameters hide the fields of the same name, so this-> is needed for the values to
        // be kept.
        this->program = program;
        this->arguments = arguments;
        return started;
    }
    QString program;
    QStringList arguments;
    bool started = true;
};

// The argument list is positional: an added, dropped or swapped entry changes the meaning of those
// after it, so the whole list is compared once.
TEST_F(SalesOrderControllerTest, TheCctvClientGetsItsNineArgumentsAndAFailureHidesThem)
{
    auto launcher = std::make_shared<RecordingLauncher>();
    // The current launcher is shared beyond this test, so it is swapped here and reset in the last
    // line.
    CctvLauncher::setCurrent(launcher);
    ConfigXService &config = configXService();
    config.cctvClientPath = QStringLiteral("/opt/cctv/client");
    config.cctvIP = QStringLiteral("10.0.0.9");
    config.cctvUser = QStringLiteral("viewer");
    config.cctvPassword = QStringLiteral("s3cret-pass");
    config.cctvID = QStringLiteral("4");
    SalesOrderMainDTO order = SalesOrderMainDTO::fromJson(
        orderRow("C-A", "SO-000001", "", {{"makeTime", "2024-03-05T13:07:00.000Z"}, {"cctvID", "12"}}));
    // Without a local bill time the order's makeTime is used; 13:07 UTC reaches the client as
    // 14:07 without the zone mark.
    order.localBillTime.reset();
    controller->callCCTVVideo(order);
    EXPECT_EQ(launcher->program, QStringLiteral("/opt/cctv/client"));
    EXPECT_EQ(launcher->arguments,
              (QStringList{"DH", "10.0.0.9", "viewer", "s3cret-pass", "300", "1", "1", "2024-03-05T14:07:00.000", "12"}));

    // A local bill time takes precedence over makeTime. It is passed on with a space in place of
    // the T and without milliseconds.
    order.localBillTime = QStringLiteral("2024-03-05T10:20:30.000");
    // An order without a camera id sends "0", not the id from the configuration; in the first call
    // the order's own 12 was sent, not the configured 4.
    order.cctvID.reset();
    // The launcher still records the arguments of a failed start, so they can be checked together
    // with the message shown.
    launcher->started = false;
    controller->callCCTVVideo(order);
    EXPECT_EQ(launcher->arguments.at(7), QStringLiteral("2024-03-05 10:20:30"));
    EXPECT_EQ(launcher->arguments.at(8), QStringLiteral("0"));
    ASSERT_EQ(dialogs->snackBars.size(), 1);
    EXPECT_TRUE(dialogs->snackBars.first().startsWith(QStringLiteral("CCTV: Error launching EXE: ")));
    EXPECT_FALSE(dialogs->snackBars.first().contains(QStringLiteral("s3cret"))) << "the password was shown";
    // Takes the recording launcher out again, so later tests in the same process do not end up
    // with it.
    CctvLauncher::setCurrent(nullptr);
}

// Code 1220 is the one buildRefundModel() puts on a refund of a sales order, as a later test
// shows. With another code or none, a reference left from an earlier refund must be dropped.
TEST_F(SalesOrderControllerTest, OnlyARefundOfASalesOrderKeepsTheCardRefundsReference)
{
    struct Case {
        std::optional<QString> referBillCode;
        bool kept;
    };
    for (const Case &c : std::vector<Case>{{QStringLiteral("1220"), true}, {std::nullopt, false}, {QStringLiteral("1230"), false}}) {
        // Set anew for each case, because the case before may have cleared it.
        home->paymentModel->refundOrderNo = QStringLiteral("C-OLD");
        order().referBillCode = c.referBillCode;
        awaitTask(home->initPaymentModel());
        EXPECT_EQ(home->paymentModel->refundOrderNo.has_value(), c.kept) << c.referBillCode.value_or("none").toStdString();
    }
}

class SalesOrderRefundTest : public SalesOrderFixture {
protected:
    // Selects the one stored order and enters refund mode.
    void enterRefund(Json order)
    {
        // The customer and the reasons are stored before the controller runs: a selection with an
        // unknown customer raises a message, and the reasons are loaded for the refund page.
        storeOrders(Json::array({order}));
        storeCustomer("C1", "Bea Brown", {{"memberCode", "M-7"}, {"priceID", 3}});
        storeReasons();
        // The order of these calls matters: selectOrder() takes a row of the fetched list, and
        // toRefundPage() works on the selected order.
        awaitTask(controller->fetchData());
        awaitTask(controller->selectOrder(0));
        awaitTask(controller->toRefundPage(true));
    }

    // Takes a position among the refundable lines, not an index into the items. With a void line
    // in the middle the positions are {0, 2}, so position 1 is item 2. The result is a copy: call
    // it again after the controller changed something.
    SalesOrderItemDTO line(int position) const
    {
        const QList<int> positions = controller->refundLinePositions();
        return controller->state.selectedOrder.value()->items->at(positions.at(position));
    }
};

// Of 3 bought and 1 returned, 2 are left. A higher quantity is refused with a message and leaves
// the line as it was.
TEST_F(SalesOrderRefundTest, TheKeypadTakesWhatIsLeftToRefund)
{
    storeBill("INV-1", "SO-000001");
    // The void line sits between the other two, so a mix-up of refund positions and item indexes
    // would show.
    enterRefund(orderRow("C-A", "SO-000001", "2024-03-05T10:00:00.000",
                         {{"items", Json::array({lineRow(1, "Milk", 3, 20, {{"eReturnStockQuantity", 1.0}}),
                                                 lineRow(2, "Void", 1, 5, {{"voidFlag", true}}),
                                                 lineRow(3, "Tea", 1, 10)})}}));
    EXPECT_EQ(controller->state.refundItemIndex.value(), SalesOrderState::noSelection);
    EXPECT_EQ(controller->returnReasonTexts.keys(), (QStringList{"R1", "R2"}));
    EXPECT_EQ(controller->refundLinePositions(), (QList<int>{0, 2}));

    // Without a chosen row the entry is ignored, and no message is raised.
    awaitTask(controller->confirmRefundQuantity(1.0));
    EXPECT_FALSE(line(0).refundQuantity.has_value()) << "no row was chosen";

    controller->selectRefundLine(0);
    dialogs->expect(QStringLiteral("message"), {}, QStringLiteral("refund_qty_not_returnable"));
    awaitTask(controller->confirmRefundQuantity(2.5));
    // The message names the quantity asked for, not the one still left.
    EXPECT_EQ(dialogs->lastMessageArgs, (QStringList{NumberDisplay::toQuantityString(2.5)}));
    EXPECT_FALSE(line(0).refundQuantity.has_value());

    awaitTask(controller->confirmRefundQuantity(2.0));
    EXPECT_EQ(line(0).refundQuantity, 2.0);
    // The amount follows the entered quantity: 2 x 20 = 40.
    EXPECT_DOUBLE_EQ(line(0).refundableAmount.value_or(0), 40.0);
    EXPECT_EQ(JsonNumbers::orZero(line(0).sharedDiscountAmt), 0.0);

    // An empty entry removes the quantity, while an entered 0 is kept as 0. The fallback of -1
    // below tells the two apart.
    awaitTask(controller->confirmRefundQuantity(std::nullopt));
    EXPECT_FALSE(line(0).refundQuantity.has_value());
    awaitTask(controller->confirmRefundQuantity(0.0));
    EXPECT_EQ(line(0).refundQuantity.value_or(-1), 0.0);
    EXPECT_TRUE(dialogs->scriptDone());
}

// The refund order is a new order with its own line numbers and negative quantities. It is tied to
// the sale by the order code, the bill's code and each line's referSubID.
TEST_F(SalesOrderRefundTest, TheRefundOrderTakesTheNetPricesAndPointsBackToItsLines)
{
    storeBill("INV-1", "SO-000001");
    // The line ids 4, 7 and 9 differ from any row number, so a reference filled from the position
    // would be noticed.
    enterRefund(orderRow(
        "C-A", "SO-000001", "2024-03-05T10:00:00.000",
        {{"totalBillAmount", 72.5},
         {"totalFAmount", 67.5},
         {"ePayAmount", 67.5},
         {"initPaidAmount", 67.5},
         {"items",
          Json::array({lineRow(4, "Milk", 3, 20, {{"deductAmount", 6.0}, {"fAmount", 54.0}}),
                       lineRow(7, "Apples", 0.5, 5, {{"scalable", true}, {"serialItems", Json::array({{{"serialNumber", "X"}}})}}),
                       lineRow(9, "Tea", 1, 10, {{"sharedDiscountAmt", 1.0}})})}}));
    controller->selectRefundLine(0);
    awaitTask(controller->confirmRefundQuantity(2.0));
    controller->chooseReason(0, QStringLiteral("R1"));
    // An empty code stands for a sheet closed without a choice, and must not erase the reason
    // chosen just before.
    controller->chooseReason(0, QString());
    controller->selectRefundLine(1);
    // More decimals than a weight carries; the refund line below must hold 0.123.
    awaitTask(controller->confirmRefundQuantity(0.1234));
    EXPECT_EQ(line(0).returnReason, QStringLiteral("Damaged")) << "a cancelled sheet keeps the reason";

    std::shared_ptr<OrderViewModel> handed;
    // The callback has to be set before the build. It must receive the same model object that the
    // call returns, not a second one.
    controller->closeWithRefund = [&](std::shared_ptr<OrderViewModel> model) { handed = std::move(model); };
    const std::shared_ptr<OrderViewModel> model = awaitTask(controller->buildRefundModel());
    ASSERT_TRUE(model);
    EXPECT_EQ(handed, model);
    EXPECT_EQ(model->referBillCode, QStringLiteral("1220"));
    EXPECT_EQ(model->referMainCode, QStringLiteral("SO-000001"));
    EXPECT_EQ(model->originalEntityCode, QStringLiteral("INV-1"));
    EXPECT_EQ(model->cusName.value(), QStringLiteral("Bea Brown"));
    EXPECT_EQ(model->memberCode.value(), QStringLiteral("M-7"));
    EXPECT_EQ(model->priceID.value(), 3);
    // The payment side gets the original order's client id, while referMainCode above carries its
    // order code.
    EXPECT_EQ(controller->paymentViewModel->refundOrderNo, QStringLiteral("C-A"));
    // Tea got no quantity and is left out, so the two lines are renumbered 1 and 2.
    ASSERT_EQ(model->orderItemList.size(), 2);
    const SalesOrderItemDTO &milk = *model->orderItemList.at(0);
    EXPECT_EQ(milk.orderSubID, 1);
    EXPECT_EQ(milk.referSubID, 4);
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(milk.quantity), -2.0);
    // The discount is folded into the price: 3 x 20 less 6 is 54, so 18 a unit and 36 for two.
    // That is why deductAmount must be 0, or the 6 would come off twice.
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(milk.billPrice), 18.0);
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(milk.billAmount), -36.0);
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(milk.deductAmount), 0.0);
    EXPECT_EQ(milk.rReasonCode, QStringLiteral("R1"));
    // What was returned from the original line and its serial numbers and client line id belong to
    // the sale, so the new lines start without them.
    EXPECT_EQ(JsonNumbers::orZero(milk.eReturnStockQuantity), 0.0);
    const SalesOrderItemDTO &apples = *model->orderItemList.at(1);
    EXPECT_EQ(apples.orderSubID, 2);
    EXPECT_EQ(apples.referSubID, 7);
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(apples.quantity), -0.123);
    EXPECT_FALSE(apples.serialItems.has_value());
    EXPECT_FALSE(apples.clientOrderSubID.has_value());
}

TEST_F(SalesOrderRefundTest, ARefundNeverGivesBackMoreThanWasPaid)
{
    // A lay-by of 500 with 100 paid: 150 is refused, 100 passes.
    storeBill("INV-1", "SO-000001", {{"billAmount", 500.0}, {"ePayAmount", 100.0}});
    enterRefund(orderRow("C-A", "SO-000001", "2024-03-05T10:00:00.000",
                         {{"totalBillAmount", 500.0},
                          {"totalFAmount", 500.0},
                          {"ePayAmount", 100.0},
                          {"initPaidAmount", 100.0},
                          {"items", Json::array({lineRow(1, "Sofa", 10, 50)})}}));
    controller->selectRefundLine(0);
    awaitTask(controller->confirmRefundQuantity(3.0));
    dialogs->expect(QStringLiteral("message"), {}, QStringLiteral("refund_cannot_be_larger_than_paid"));
    EXPECT_FALSE(awaitTask(controller->buildRefundModel()));
    EXPECT_TRUE(dialogs->scriptDone());
    // A refused refund leaves the page and the chosen row in place, so a lower quantity can simply
    // be entered and tried again.
    awaitTask(controller->confirmRefundQuantity(2.0));
    EXPECT_TRUE(awaitTask(controller->buildRefundModel()));
}

// Entries made on the refund page must not survive leaving it, or an abandoned refund would
// reappear on the next visit.
TEST_F(SalesOrderRefundTest, LeavingAndEnteringAgainStartsFromTheStoredOrder)
{
    storeBill("INV-1", "SO-000001");
    enterRefund(orderRow("C-A", "SO-000001", "2024-03-05T10:00:00.000"));
    controller->selectRefundLine(1);
    awaitTask(controller->confirmRefundQuantity(1.0));
    awaitTask(controller->toRefundPage(false));
    awaitTask(controller->toRefundPage(true));
    EXPECT_EQ(controller->state.refundItemIndex.value(), SalesOrderState::noSelection);
    EXPECT_FALSE(line(1).refundQuantity.has_value());
    // The unit price is worked out again on entering, so only the entered quantity is gone.
    EXPECT_DOUBLE_EQ(line(1).refundablePrice.value_or(0), 10.0);
    EXPECT_FALSE(awaitTask(controller->buildRefundModel())) << "no line to refund: nothing happens";
}

// Orders whose coupon, shared by billed amounts, would take more off a
// deeply discounted line than the line was sold for. Every order is refunded
// line by line in every order of its lines: no refund is below 0, together
// they never pass what was paid beside the coupon, and all of them give it.
TEST_F(SalesOrderRefundTest, DeepDiscountsAndCouponsRefundLineByLineWithinWhatWasPaid)
{
    // The coupon payment is found through the stored method, so without this row the coupon would
    // not be deducted from the lines.
    storeRows<SettlementBrief>(Json::array({PaidOrderBuilder::couponMethod()}));
    storeCustomer("C1", "Bea Brown");
    storeReasons();
    struct Line {
        double quantity;
        double price;
        double discount = 0;
        bool scale = false;
        bool isVoid = false;
    };
    // The amounts leave very little on some lines. In the last case the lines are worth 1 + 4 +
    // 0.5 = 5.50 after discount, and the coupon of 5.49 leaves a single cent to refund.
    const struct {
        const char *name;
        std::vector<Line> lines;
        double coupon;
    } cases[] = {
        {"10.00 with 9.00 off beside 10.00, a coupon of 4.00", {{1, 10, 9}, {1, 10}}, 4},
        {"two lines sold for little, a void line between",
         {{2, 15, 28}, {1, 20}, {1, 7, 0, false, true}, {3, 4.99, 14}},
         9},
        {"one cent left on a line, the rest shared in halves", {{1, 5, 4.99}, {1, 5}, {2, 2.5}}, 9},
        {"a weighed line nearly given away", {{0.75, 12, 8.5, true}, {2, 3}}, 5},
        {"no line goes below 0: shared by billed amounts", {{3, 10}, {1, 10}}, 4.44},
        {"the coupon takes all but a cent", {{1, 6, 5}, {2, 2}, {1, 0.5}}, 5.49},
    };
    int round = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Makes a fresh builder on each call, so returns noted for one sequence of refunds do not
        // carry over to the next.
        const auto build = [&](const QString &code) {
            PaidOrderBuilder built(QStringLiteral("C-%1").arg(code), code);
            for (const Line &line : c.lines) {
                if (line.isVoid)
                    built.voidLine(line.quantity, line.price);
                else if (line.scale)
                    built.scaleLine(line.quantity, line.price, line.discount);
                else
                    built.line(line.quantity, line.price, line.discount);
            }
            built.coupon(c.coupon);
            return built;
        };
        // Line ids count from 1 and include the void lines, which are only left out of the
        // refunds. The list starts in ascending order, as std::next_permutation needs to reach
        // each sequence before it returns false.
        std::vector<qint64> refundOrder;
        for (size_t i = 0; i < c.lines.size(); ++i)
            if (!c.lines[i].isVoid)
                refundOrder.push_back(qint64(i + 1));
        // The coupon is not money to give back. Decimal keeps the sums exact, so the final
        // comparison can ask for equality instead of closeness.
        const Decimal paid = Decimal::fromDouble(build(QStringLiteral("X")).paidAmount()) - Decimal::fromDouble(c.coupon);
        do {
            // A new order code per sequence, so a failure names the one it happened in.
            const QString code = QStringLiteral("SO-%1").arg(++round, 6, 10, QLatin1Char('0'));
            SCOPED_TRACE(code.toStdString());
            PaidOrderBuilder built = build(code);
            Decimal given;
            for (const qint64 subId : refundOrder) {
                // The tables are emptied and the order is stored again before each refund, now
                // with the returns so far. The list then holds this order alone, which
                // selectOrder(0) relies on.
                awaitTask(dbDataProvider().executeSql(QStringLiteral("DELETE FROM ") + SalesOrderLocal::tableName()));
                awaitTask(dbDataProvider().executeSql(QStringLiteral("DELETE FROM ") + ArNeedBillLocal::tableName()));
                built.store();
                awaitTask(controller->fetchData());
                awaitTask(controller->selectOrder(0));
                awaitTask(controller->toRefundPage(true));
                const QList<int> positions = controller->refundLinePositions();
                // The position is looked up by line id because void lines shift the positions; -1
                // means the line is not offered for refund.
                int position = -1;
                for (int p = 0; p < positions.size(); ++p)
                    if (line(p).orderSubID == subId)
                        position = p;
                ASSERT_GE(position, 0);
                // The whole quantity sold, so each line is refunded in one go.
                const double quantity = JsonNumbers::orZero(line(position).quantity);
                controller->selectRefundLine(position);
                awaitTask(controller->confirmRefundQuantity(quantity));
                const std::shared_ptr<OrderViewModel> model = awaitTask(controller->buildRefundModel());
                ASSERT_TRUE(model) << "line " << subId << " refused";
                ASSERT_EQ(model->orderItemList.size(), 1);
                // Refund lines carry negative amounts; the sign is turned for the sums. Zero is
                // allowed, since a coupon can use up a line's net amount.
                const Decimal amount = -Decimal::fromDouble(JsonNumbers::orZero(model->orderItemList.at(0)->billAmount));
                EXPECT_GE(amount, Decimal()) << "line " << subId << ": " << amount.toString().toStdString();
                given += amount;
                // Checked after each refund and not just at the end, because a refund that is too
                // high could be hidden by a later one that is too low.
                EXPECT_LE(given, paid) << "after line " << subId << ": " << given.toString().toStdString();
                // Noted in the builder, so the next store() writes the order with this line
                // already returned.
                built.returned(subId, quantity);
            }
            // The last refund must bring the sum to exactly what was paid: a cent lost in sharing
            // the coupon would show here.
            EXPECT_EQ(given, paid) << given.toString().toStdString();
        } while (std::next_permutation(refundOrder.begin(), refundOrder.end()));
    }
    EXPECT_TRUE(dialogs->scriptDone());
}

// Random paid orders (coupons, discounts, void and scale lines, lay-bys),
// each refunded in random parts until nothing is left or four refunds were
// made; what each refund order gives back is summed per line.
TEST_F(SalesOrderRefundTest, RandomPartialRefundsStayWithinEachLineAndWhatTheOrderWasPaid)
{
    storeRows<SettlementBrief>(Json::array({PaidOrderBuilder::couponMethod()}));
    storeCustomer("C1", "Bea Brown");
    storeReasons();
    // A fixed seed keeps the run repeatable. An added or moved draw shifts the ones after it and
    // so changes the orders that follow, including whether the counts at the end are reached.
    std::mt19937 random(20240305);
    const auto uniform = [&random](double low, double high) { return std::uniform_real_distribution<>(low, high)(random); };
    const auto chance = [&random](double p) { return std::bernoulli_distribution(p)(random); };
    int refunds = 0;
    int refused = 0;
    for (int round = 0; round < 40; ++round) {
        const QString code = QStringLiteral("SO-%1").arg(round + 1, 6, 10, QLatin1Char('0'));
        PaidOrderBuilder built(QStringLiteral("C-%1").arg(round + 1), code);
        const int lines = 1 + int(random() % 5);
        // Up to half a line's amount off, in cents.
        const auto discountOf = [&](double quantity, double price) {
            // Rounded down to cents, so the discount cannot pass half of the line's amount.
            return chance(0.4) ? std::floor(uniform(0, quantity * price / 2) * 100) / 100 : 0.0;
        };
        for (int i = 0; i < lines; ++i) {
            const double price = std::round(uniform(0.5, 40) * 100) / 100;
            const int kind = int(random() % 3);
            // The last line is never void: drawn as kind 2 it becomes an ordinary line, so an
            // order has at least one line to refund.
            if (kind == 2 && i < lines - 1) {
                built.voidLine(1 + int(random() % 3), price);
            } else if (kind == 1) {
                // Weights have three decimals, rounded before use so that the discount is based on
                // the stored weight.
                const double weight = NumberRounding::toPrecision(uniform(0.05, 2.5), 3);
                built.scaleLine(weight, price, discountOf(weight, price));
            } else {
                const int quantity = 1 + int(random() % 4);
                built.line(quantity, price, discountOf(quantity, price));
            }
        }
        const double total = built.total();
        // A coupon of at most half the order, shared by billed amounts.
        if (chance(0.5))
            built.coupon(std::floor(uniform(0, std::min(total / 2, 10.0)) * 100) / 100);
        // Makes a lay-by in some orders, paid with anything up to the total but no less than the
        // coupon, which is itself part of the payment.
        if (chance(0.3))
            built.paid(std::max(built.couponAmount(), std::round(uniform(0, total) * 100) / 100));
        const double paid = built.paidAmount();

        // Kept by the original line id across the attempts: cap is what a line may give back in
        // total, given what it gave so far, and returned the quantity taken back so far.
        std::map<qint64, double> cap, given, returned;
        for (int attempt = 0; attempt < 4; ++attempt) {
            awaitTask(dbDataProvider().executeSql(QStringLiteral("DELETE FROM ") + SalesOrderLocal::tableName()));
            awaitTask(dbDataProvider().executeSql(QStringLiteral("DELETE FROM ") + ArNeedBillLocal::tableName()));
            // These are running totals per line, not the parts of the last refund, and they have
            // to be set before the order is stored.
            for (const auto &[subId, quantity] : returned)
                built.returned(subId, quantity);
            built.store();
            awaitTask(controller->fetchData());
            // Makes sure that row 0 is the order just stored.
            ASSERT_EQ(listedCodes(), QStringList{code});
            awaitTask(controller->selectOrder(0));
            awaitTask(controller->toRefundPage(true));
            const QList<int> positions = controller->refundLinePositions();
            bool any = false;
            double asked = 0;
            for (int position = 0; position < positions.size(); ++position) {
                // A copy from before the entry below, so the amount read from it is that of the
                // line and not of the chosen refund.
                const SalesOrderItemDTO shown = line(position);
                const qint64 subId = shown.orderSubID.value_or(0);
                // Taken on the first attempt only, while nothing has been returned yet; later the
                // line may show less.
                if (attempt == 0)
                    cap[subId] = shown.refundableAmount.value_or(0);
                const double left = RefundableAmounts::refundableQuantity(shown);
                // Parts of weights can leave a tiny rest in floating point, which counts as
                // nothing left. The check also keeps the modulo below from dividing by zero on
                // whole quantities.
                if (consideredAsZero(left) || chance(0.4))
                    continue;
                // Weighed lines get a weight in steps of 0.001, others a whole number from 1 to
                // what is left.
                double quantity = shown.scalable ? std::round(uniform(0.001, left) * 1000) / 1000
                                                 : double(1 + int(random() % int(std::round(left))));
                // Taking the rest in one go makes it more likely that lines are completed, where
                // the last part has to absorb the rounding.
                if (chance(0.3))
                    quantity = left;
                controller->selectRefundLine(position);
                awaitTask(controller->confirmRefundQuantity(quantity));
                // Read back from the controller instead of trusting the drawn number, so asked
                // holds the amount the controller itself set.
                if (line(position).refundQuantity.value_or(0) > 0) {
                    any = true;
                    asked += line(position).refundableAmount.value_or(0);
                }
            }
            // Uses up the attempt: no lines were drawn or nothing is left, and there is nothing to
            // build.
            if (!any)
                continue;
            // Refused exactly when this refund and what was given before pass the payment.
            double before = 0;
            for (const auto &[subId, amount] : given)
                before += amount;
            // With 60 given back and 45 asked for on a payment of 100, the sum of 105 is refused.
            // Rounding to cents and the small tolerance keep floating-point noise from turning an
            // exact match into a refusal.
            const bool over = NumberRounding::toMoney(before + asked) > paid + 1e-9;
            if (over)
                dialogs->expect(QStringLiteral("message"), {}, QStringLiteral("refund_cannot_be_larger_than_paid"));
            const std::shared_ptr<OrderViewModel> model = awaitTask(controller->buildRefundModel());
            // Works in both directions: a refund that is too high must be refused, and one that
            // fits must not be.
            ASSERT_EQ(bool(model), !over);
            if (!model) {
                ++refused;
                // A refused refund changes neither given nor returned, so the next attempt starts
                // from the same stored order.
                continue;
            }
            ++refunds;
            for (const OrderLine &refund : model->orderItemList) {
                // The refund's own line numbers start again at 1, so the sums have to be kept by
                // the id that points back to the sold line.
                const qint64 subId = refund->referSubID.value_or(0);
                given[subId] += -JsonNumbers::orZero(refund->billAmount);
                // Taken from the refund order rather than from the drawn quantity, so the next
                // attempt starts from what was really taken back.
                returned[subId] += -JsonNumbers::orZero(refund->quantity);
            }
        }
        double all = 0;
        for (const auto &[subId, amount] : given) {
            // The parts of a line may not add up to more than it offered before the first refund,
            // even when each part was rounded on its own.
            EXPECT_LE(NumberRounding::toMoney(amount), NumberRounding::toMoney(cap[subId]) + 1e-9)
                << code.toStdString() << " line " << subId;
            all += amount;
        }
        // Holds for the order as a whole, lay-bys included, where the lines together may be worth
        // more than was paid.
        EXPECT_LE(NumberRounding::toMoney(all), paid + 1e-9) << code.toStdString();
        // Checked per order, so an expected refusal that never came is reported in the round it
        // belongs to.
        EXPECT_TRUE(dialogs->scriptDone());
    }
    // The seed makes both kinds of outcome.
    EXPECT_GT(refunds, 10);
    EXPECT_GT(refused, 0);
}

} // namespace sales_order_controller_test
} // namespace
