/*
 * Shows that a payment repeated after its answer was lost goes out under the same request id and
 * leaves one stored bill. Opening the payment route builds a placeholder page and queues pay(),
 * which adds a cash tender and calls the controller's payment twice. Both calls save through
 * lossySave(), which runs the real save but turns the first success into a failure. As pay() runs
 * apart from the test body, it leaves its results in members, and the test waits for m_done and
 * the return to the tabs before reading them.
 */
#include "support/sales/sales_home_fixture.h"

#include "app/modules/sale/payment/payment_test_support.h"
#include "core/navigator.h"
#include "core/overlay_layer.h"
#include "modules/sale/payment/payment_controller.h"
#include "routes/app_routes.h"

#include "core/guarded_zone.h"
#include "support/cloud_sim/cloud_sim_fixture.h"
#include "support/event_loop_wait.h"
#include "support/sqlite_cli.h"

#include <QLabel>
#include <QStackedWidget>

#include <gtest/gtest.h>

namespace {
namespace payment_booked_once_test {

// The sales screen hands a sale to the real payment controller, whose first
// save is stored but answers a failure, as when the reply is lost; the
// cashier confirms again.
class PaymentBookedOnceTest : public SalesHomeFixture {
protected:
    void SetUp() override
    {
        SalesHomeFixture::SetUp();
        numberOrders();
        CloudSimProcess &sim = CloudSimProcess::instance();
        sim.resetProducts(1);
        options().gantroServerAddress = sim.baseUrl();
        options().merchantID = sim.merchant();
        // Cash has to come out as the first method, because pay() takes the one at index 0 for its
        // tender.
        storeRows<SettlementBrief>(Json::array({
            {{"ssCode", "CASH"}, {"ssName", "Cash"}, {"kind", 3}, {"defaultMethod", true}},
            {{"ssCode", "CHG"}, {"ssName", "Change"}, {"kind", 1}},
        }));
        storeRows<PayConBrief>(Json::array({
            {{"payConCode", "PC0"},
             {"payConName", "Cash sale"},
             {"isDefault", true},
             {"paymentNoteType", 1}},
        }));
        infraOptions().authSettings.userFunctions = QStringList{QStringLiteral("Pos_CheckOut")};
        quietPaymentOutputs();

        // The stack, the overlay layer and the navigator are children of the window, which deletes
        // them, so the members are plain pointers.
        m_pages = new QStackedWidget(&m_window);
        m_navigator = new Navigator(m_pages, new OverlayLayer(&m_window), &m_window);
        m_navigator->setTransitionDuration(0);
        std::vector<RouteEntry> routes;
        routes.push_back(makeRouteEntry(Route<>{"/tabs"}, [](const NoArguments &) -> QWidget * {
            return new QLabel(QStringLiteral("/tabs"));
        }));
        routes.push_back(
            makeRouteEntry(AppRoutes::payment, [this](const PaymentArgs &args) -> QWidget * {
                auto *page = new QLabel(QStringLiteral("/payment"));
                // The call is queued so that pay() starts after this builder has returned its page
                // to the navigator. The arguments are copied into the lambda because the reference
                // may not outlast the builder, and the guarded pointer turns null if the page is
                // deleted first.
                QMetaObject::invokeMethod(
                    m_navigator,
                    [this, args, page = QPointer<QWidget>(page)] {
                        GuardedZone::start(pay(args, page));
                    },
                    Qt::QueuedConnection);
                return page;
            }));
        m_navigator->setRoutes(std::move(routes));
        // The payment page opens above this route, so removing it leads back to the tabs, which
        // the test waits for.
        m_navigator->offAllNamed(RouteSettings{QStringLiteral("/tabs"), {}});
        home->setNavigator(m_navigator);
    }
    void TearDown() override
    {
        // Undoes the quiet outputs chosen in SetUp, which would otherwise stay in force for later
        // tests.
        PaymentConfirm::resetOutputs();
        SalesHomeFixture::TearDown();
    }

    // Both parameters are taken by value, so the coroutine's frame keeps them alive while the save
    // is awaited.
    QCoro::Task<ApiResponse<CommonActionResult>> lossySave(OnPaymentConfirm save,
                                                           SalesPaymentBillReq request)
    {
        // The id is noted before the request is moved into the save.
        m_requestIds << request.paymentReq->requestID.value_or(QString());
        ApiResponse<CommonActionResult> stored = co_await save(std::move(request));
        // The list holds one id only during the first try. A real failure of that try passes
        // through unchanged, so the made-up answer appears only when the bill has in fact been
        // stored.
        if (m_requestIds.size() == 1 && stored.isSuccess())
            co_return ApiResponse<CommonActionResult>::failure(
                QStringLiteral("The reply did not arrive"));
        co_return stored;
    }

    QCoro::Task<> pay(PaymentArgs args, QPointer<QWidget> page)
    {
        auto controller = std::make_shared<PaymentController>();
        controller->onInit();
        const std::shared_ptr<PaymentViewModel> payment = controller->paymentViewModel;
        const SettlementBrief cash = payment->settlementList.value(0);
        // A single cash tender for the whole remaining amount covers the bill, so no change is
        // due.
        controller->addPayment(payment->remainingDue.value(), cash, std::nullopt, 0, 0,
                               std::nullopt, std::nullopt);
        payment->refreshBalance();
        const OnPaymentConfirm save = args.onPaymentConfirm;
        OnPaymentConfirm lossy = [this, save](SalesPaymentBillReq request) {
            return lossySave(save, std::move(request));
        };
        m_first = co_await controller->payment(nullptr, lossy, args.onAfterPayment);
        // Tenders and id are read between the two tries, because a successful second one may clear
        // them.
        m_tendersAfterFailure = int(payment->paymentActivityList.size());
        m_idAfterFailure = payment->paymentRequestID.value_or(QString());
        m_second = co_await controller->payment(nullptr, lossy, args.onAfterPayment);
        m_done = true;
        // The page may have gone while the payments were awaited, so it is removed only if it
        // still exists.
        if (page)
            m_navigator->removePage(page);
    }

    // Counts the rows in the database file through the SQLite command line, so the result does not
    // rest on the view models under test. A bill booked twice under one id would give 2.
    int storedPayments(const QString &requestID) const
    {
        const Json rows = sqliteCli(dbFile(), QStringLiteral("SELECT requestID FROM ") +
                                                  SalesPaymentLocal::tableDefine().tableName);
        int count = 0;
        for (const Json &row : rows)
            count += row.value("requestID", std::string()) == requestID.toStdString() ? 1 : 0;
        return count;
    }

    QWidget m_window;
    QStackedWidget *m_pages = nullptr;
    Navigator *m_navigator = nullptr;
    QStringList m_requestIds;
    // Both results start as the opposite of what the test expects, so a pay() that never ran
    // cannot pass.
    bool m_first = true;
    bool m_second = false;
    bool m_done = false;
    int m_tendersAfterFailure = 0;
    QString m_idAfterFailure;
};

TEST_F(PaymentBookedOnceTest, ARetryAfterALostReplySendsTheSameIdAndBooksTheBillOnce)
{
    scan(QStringLiteral("9300000000011"));
    ASSERT_TRUE(awaitTask(home->showPayment()));
    ASSERT_TRUE(spinUntil(
        [this] { return m_done && m_navigator->currentRoute() == QStringLiteral("/tabs"); }));
    settle();
    EXPECT_FALSE(m_first);
    EXPECT_TRUE(m_second);
    // The tender is still there after the failure, so the cashier can confirm again without
    // entering it anew.
    EXPECT_EQ(m_tendersAfterFailure, 1);
    // Stops the test here if a try is missing, since the lines below index both ids.
    ASSERT_EQ(m_requestIds.size(), 2);
    EXPECT_FALSE(m_requestIds[0].isEmpty());
    EXPECT_EQ(m_requestIds[1], m_requestIds[0]);
    EXPECT_EQ(m_idAfterFailure, m_requestIds[0]);
    EXPECT_EQ(storedPayments(m_requestIds[0]), 1);
}

} // namespace payment_booked_once_test
} // namespace
