/*
 * Exercises the lay-by list at three levels: the query built from plain inputs, the controller
 * that lists stored orders and pays one, and the page on top of that controller. The fixture
 * stores three orders and gives the controller scripted dialogs, a recording navigator and a
 * notice handler, so a payment run can be judged by its traces in them. List, filters and
 * selection live in the controller's state, which the page shares with the assertions. Orders have
 * to be fetched before one can be selected, and selected before showPayment.
 */
#include "app/modules/sale/salesorder/sales_order_fixture.h"
#include "support/sales/sales_routes.h"

#include "core/user_notice.h"
#include "data/model/sales/order_view_model.h"
#include "data/model/sales/payment_view_model.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/input/app_input_field.h"
#include "modules/sale/laybyorder/unpaid_sale_order_controller.h"
#include "modules/sale/laybyorder/unpaid_sale_order_page.h"
#include "modules/sale/laybyorder/widgets/unpaid_sale_order_screen_widget.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListView>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {
namespace unpaid_sale_order_test {

// Lay-by orders of D1: fully invoiced, partly invoiced, nothing invoiced yet.
class UnPaidSaleOrderTest : public SalesOrderFixture {
protected:
    void SetUp() override
    {
        SalesOrderFixture::SetUp();
        numberOrders();
        layBy = std::make_shared<UnPaidSaleOrderController>();
        layBy->setDialogs(dialogs);
        // Both ends carry 08:00 of the same day, while the orders are from 10:00, 11:00 and 12:00.
        // They are still expected in the list, so the range counts whole days and not times.
        layBy->state.startDate = QDateTime(QDate(2024, 3, 5), QTime(8, 0));
        layBy->state.endDate = QDateTime(QDate(2024, 3, 5), QTime(8, 0));
        routes = std::make_unique<SalesRoutes>();
        layBy->setNavigator(routes->navigator());
        // The handler captures this fixture but is bound outside it, so TearDown has to unbind it.
        // Otherwise a later notice would append to a destroyed list.
        UserNotice::bind([this](QString text) -> QCoro::Task<> {
            notices.append(text);
            co_return;
        });
        storeCustomer("C1", "Bea Brown", {{"memberCode", "M-7"}, {"customerId", "77"}});
        storeCustomer("C2", "Ann Lee");
        storeCustomer("C3", "Cid Moss");
        // Left to invoice are 100 - 100 = 0 for L-A, 100 - 40 = 60 for L-B and 50 - 0 = 50 for
        // L-C. The tests below rest on these three amounts.
        storeOrders(Json::array({
            layByRow("L-A", "LB-000001", "2024-03-05T10:00:00.000", 100.0, 100.0, {{"cusCode", "C2"}, {"cusName", "Ann Lee"}}),
            layByRow("L-B", "LB-000002", "2024-03-05T11:00:00.000", 100.0, 40.0,
                     {{"expireDate", "2024-06-30T00:00:00.000"}}),
            layByRow("L-C", "LB-000003", "2024-03-05T12:00:00.000", 50.0, 0.0, {{"cusCode", "C3"}, {"cusName", "Cid Moss"}}),
        }));
    }

    void TearDown() override
    {
        UserNotice::bind({});
        // Routes and controller are released while the base fixture still stands, so their
        // destructors run before the base takes down its own set-up.
        routes.reset();
        layBy.reset();
        SalesOrderFixture::TearDown();
    }

    // The invoiced amount goes into the accounted, paid and initially paid fields alike, so a row
    // never contradicts itself. The count follows from it: 40 gives 1, 0 gives 0.
    static Json layByRow(const char *id, const char *code, const char *time, double total, double invoiced,
                         Json extra = Json::object())
    {
        Json changes = {{"totalFAmount", total},       {"totalBillAmount", total},
                        {"eAccountedAmount", invoiced}, {"eAccountedCount", invoiced > 0 ? 1 : 0},
                        {"ePayAmount", invoiced},       {"initPaidAmount", invoiced},
                        {"items", Json::array({lineRow(1, "Bed", 1, total)})}};
        // The extra keys are written last, so they replace a default of the same name or add a new
        // one such as expireDate.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            changes[it.key()] = it.value();
        return orderRow(id, code, time, changes);
    }

    // Sorted, so that expectations don't depend on the order of the listing. An order without a
    // code would show up as an empty text.
    QStringList codes() const
    {
        QStringList listed;
        for (const SalesOrderMainDTO &order : layBy->state.orders.value())
            listed.append(order.orderCode.value_or(QString()));
        std::sort(listed.begin(), listed.end());
        return listed;
    }

    // Finds the row by its code, since its position is not fixed by the tests. A code that is not
    // listed selects nothing and leaves the earlier selection as it was.
    void select(const QString &code)
    {
        const QList<SalesOrderMainDTO> orders = layBy->state.orders.value();
        for (int i = 0; i < orders.size(); ++i)
            if (orders.at(i).orderCode == code)
                layBy->selectOrder(i);
    }

    std::shared_ptr<UnPaidSaleOrderController> layBy;
    std::unique_ptr<SalesRoutes> routes;
    QStringList notices;
};

// The query is built by a static method from plain inputs, so this test needs neither fixture nor
// stored orders. The values compared with constants must stay the same whatever the filters say.
TEST(UnPaidSaleOrderQueryTest, TheQueryCarriesTheListsFiltersOnly)
{
    struct Case {
        const char *name;
        QString cusCode;
        QString customerText;
        bool pending;
        std::optional<QString> searchText;
    };
    const Case cases[] = {
        {"no filters", {}, {}, false, std::nullopt},
        {"pending only", {}, {}, true, std::nullopt},
        {"a typed name, trimmed", {}, QStringLiteral("  Ann "), false, QStringLiteral("Ann")},
        {"blanks are no name", QStringLiteral("C1"), QStringLiteral("   "), true, std::nullopt},
    };
    for (const Case &c : cases) {
        UnPaidSaleOrderController::QueryInputs inputs;
        inputs.deptCode = QStringLiteral("D1");
        inputs.cusCode = c.cusCode;
        inputs.customerText = c.customerText;
        inputs.startDate = QDate(2024, 3, 1);
        inputs.endDate = QDate(2024, 3, 5);
        inputs.onlyPendingOrders = c.pending;
        const SalesOrderQC query = UnPaidSaleOrderController::salesOrderQuery(inputs);
        EXPECT_EQ(query.onlyAccountingEnabled, c.pending) << c.name;
        EXPECT_EQ(query.searchText, c.searchText) << c.name;
        EXPECT_EQ(query.cusCode, c.cusCode) << c.name;
        EXPECT_EQ(query.orderDateStart, QStringLiteral("2024-03-01")) << c.name;
        EXPECT_EQ(query.orderDateEnd, QStringLiteral("2024-03-05")) << c.name;
        EXPECT_EQ(query.deptCode, QStringLiteral("D1")) << c.name;
        EXPECT_EQ(query.viewAllOrder, true) << c.name;
        EXPECT_EQ(query.notIncludeUnChecked, true) << c.name;
        EXPECT_EQ(query.holdOrderFlag, 0) << c.name;
        // Unset and false are equally good here: the pending filter travels in
        // onlyAccountingEnabled, not in this field.
        EXPECT_FALSE(query.onlyUnpaidOrders.value_or(false)) << c.name;
        EXPECT_FALSE(query.priceMin || query.priceMax || query.settlementCode) << c.name;
    }
}

// One controller is fetched three times with changed filters, so each fetch must replace the list
// and not add to it.
TEST_F(UnPaidSaleOrderTest, PendingOnlyHidesTheFullyInvoicedAndANameFilters)
{
    awaitTask(layBy->fetchData());
    EXPECT_EQ(codes(), (QStringList{"LB-000001", "LB-000002", "LB-000003"}));
    layBy->state.onlyPendingOrders = true;
    awaitTask(layBy->fetchData());
    EXPECT_EQ(codes(), (QStringList{"LB-000002", "LB-000003"}));
    // Kept in a local list because begin and end must come from the same container.
    const QList<SalesOrderMainDTO> orders = layBy->state.orders.value();
    const auto partly = std::find_if(orders.begin(), orders.end(),
                                     [](const SalesOrderMainDTO &o) { return o.orderCode == QStringLiteral("LB-000002"); });
    ASSERT_NE(partly, orders.end());
    EXPECT_EQ(NumberDisplay::toMoneyString(UnPaidSaleOrderController::toInvoice(*partly)), QStringLiteral("$60.00"));
    // The pending filter has to go first: Ann's only order is LB-000001, which is fully invoiced
    // and would stay hidden.
    layBy->state.onlyPendingOrders = false;
    layBy->state.customerText = QStringLiteral("Ann");
    awaitTask(layBy->fetchData());
    EXPECT_EQ(codes(), (QStringList{"LB-000001"}));
    EXPECT_TRUE(dialogs->asks().isEmpty()) << dialogs->asks().join(QLatin1Char(',')).toStdString();
}

TEST_F(UnPaidSaleOrderTest, TheRestOfAnOrderIsPaidWithoutACouponStepAndItsRowFollowsIt)
{
    awaitTask(layBy->fetchData());
    select(QStringLiteral("LB-000001"));
    // The expected dialog is scripted before the call that raises it.
    dialogs->expect(QStringLiteral("message"), {}, QStringLiteral("order_has_paid"));
    EXPECT_FALSE(awaitTask(layBy->showPayment())) << "nothing is left to invoice";
    EXPECT_TRUE(routes->opened.isEmpty());

    // A member with coupons still pays at "/payment": a lay-by has no coupon step.
    routes->payOnPayment = false;
    select(QStringLiteral("LB-000002"));
    // The step is preset to coupon so that finding confirm afterwards proves showPayment sets it
    // itself.
    layBy->paymentViewModel->paymentStep = PaymentStepEnum::coupon;
    // The result is true although the payment page leaves the order unpaid, so it must not be read
    // as "paid".
    ASSERT_TRUE(awaitTask(layBy->showPayment()));
    EXPECT_EQ(routes->opened, (QStringList{"/payment"}));
    EXPECT_DOUBLE_EQ(layBy->paymentViewModel->salesAmount.value(), 100.0);
    EXPECT_DOUBLE_EQ(layBy->paymentViewModel->paidAmount.value(), 40.0);
    EXPECT_FALSE(layBy->paymentViewModel->isRefund);
    EXPECT_EQ(layBy->paymentViewModel->paymentStep, PaymentStepEnum::confirm);
    EXPECT_TRUE(layBy->orderViewModel->orderItemList.isEmpty()) << "left unpaid, the order model is cleared";
    EXPECT_TRUE(dialogs->scriptDone());

    // Paid for real: the stored order is invoiced in full and the row, found
    // again by its id after the listing, shows it.
    routes->payOnPayment = true;
    // No new select here: the selection has to survive the unpaid attempt. The amount paid is the
    // rest, 100 - 40 = 60.
    ASSERT_TRUE(awaitTask(layBy->showPayment()));
    ASSERT_TRUE(waitUntil([this] { return routes->settled(); }));
    ASSERT_EQ(routes->confirmations.size(), 1);
    EXPECT_TRUE(routes->confirmations.first().isSuccess()) << routes->confirmations.first().message.toStdString();
    EXPECT_DOUBLE_EQ(routes->paidAmounts.first(), 60.0);
    const QList<SalesOrderMainDTO> orders = layBy->state.orders.value();
    // Checked before at(), which requires an index within the list.
    ASSERT_LT(layBy->state.selectedIndex.value(), orders.size());
    const SalesOrderMainDTO &shown = orders.at(layBy->state.selectedIndex.value());
    EXPECT_EQ(shown.orderCode, QStringLiteral("LB-000002"));
    EXPECT_TRUE(consideredAsZero(UnPaidSaleOrderController::toInvoice(shown)))
        << JsonNumbers::orZero(shown.eAccountedAmount);
}

TEST_F(UnPaidSaleOrderTest, TheRightIsReadSilentlyAndAskedForOnThePress)
{
    // Only another right is granted, and it is set before the fetch after which checkOutAllowed is
    // read.
    infraOptions().authSettings.userFunctions = QStringList{QStringLiteral("Pos_Refund")};
    awaitTask(layBy->fetchData());
    EXPECT_FALSE(layBy->state.checkOutAllowed.value());
    EXPECT_TRUE(notices.isEmpty()) << "no message before the press";
    // This order has 50 left to invoice, so the refusal can't come from an order that is already
    // settled.
    select(QStringLiteral("LB-000003"));
    EXPECT_FALSE(awaitTask(layBy->showPayment()));
    EXPECT_EQ(notices, (QStringList{Texts::lookup(QStringLiteral("no_permission"))}));
    EXPECT_TRUE(routes->opened.isEmpty());
}

TEST_F(UnPaidSaleOrderTest, ThePageListsAtOnceOnTheBoxButNotOnADate)
{
    auto *page = new UnPaidSaleOrderPage(layBy);
    // The stack takes ownership of the page, which is why it is never deleted here.
    window->pages()->addWidget(page);
    window->pages()->setCurrentWidget(page);
    FakeClock::drainEvents();
    awaitTask(layBy->fetchData());
    UnPaidSaleOrderScreenWidget *screen = page->screen();
    EXPECT_EQ(screen->list()->model()->rowCount(), 3);
    ASSERT_NE(page->paymentAction(), nullptr);
    EXPECT_TRUE(page->paymentAction()->isVisibleTo(page));

    // Nobody calls fetchData after this click, so going from 3 rows to 2 shows that the box itself
    // starts the listing.
    screen->pendingBox()->click();
    ASSERT_TRUE(waitUntil([screen] { return screen->list()->model()->rowCount() == 2; }));

    // The start now lies a day after the end. The events are processed to give an unwanted listing
    // its chance to run before the rows are counted again.
    layBy->state.startDate = QDateTime(QDate(2024, 3, 6), QTime(8, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(screen->list()->model()->rowCount(), 2) << "a picked date waits for the search";

    QLineEdit *edit = screen->customerField()->findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, QStringLiteral("Cid"));
    // The date goes back first, or the search would run on a range that starts after its end. The
    // box is still ticked, so "Cid" narrows the 2 pending rows to 1.
    layBy->state.startDate = QDateTime(QDate(2024, 3, 5), QTime(8, 0));
    screen->searchButton()->click();
    ASSERT_TRUE(waitUntil([screen] { return screen->list()->model()->rowCount() == 1; }));
    EXPECT_EQ(layBy->state.orders.value().first().orderCode, QStringLiteral("LB-000003"));

    // visualRect answers in viewport coordinates, so the click must go to the viewport and not to
    // the list widget.
    const QRect row = screen->list()->visualRect(screen->list()->model()->index(0, 0));
    QTest::mouseClick(screen->list()->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(layBy->state.selectedIndex.value(), 0);
    EXPECT_EQ(layBy->state.selectedOrderId.value(), QStringLiteral("L-C"));
}

} // namespace unpaid_sale_order_test
} // namespace
