/*
 * Runs tenders of kinds 6 and 8 through the payment controller, which settles them with items
 * chosen on a second page. The fixture registers that page as a bare label and records the
 * arguments it opens with; send() starts the controller's task, closes the page with a list or
 * with nothing, and returns the task's result. The tests then read the same tender object, since
 * the controller changes it in place. Controller, tests and request builder share one registered
 * PaymentViewModel.
 */
#include "app/global_widgets/widget_window_test.h"

#include "config/config_x_service.h"
#include "core/navigator.h"
#include "data/model/sales/order_view_model.h"
#include "data/model/sales/payment_view_model.h"
#include "modules/sale/payment/payment_controller.h"
#include "routes/app_routes.h"

#include "common/service_locator.h"
#include "support/task_probe.h"
#include "utils/number_extensions.h"

#include <QLabel>

namespace {
namespace payment_outstanding_test {

SettlementBrief accountMethod(qint64 kind)
{
    SettlementBrief m;
    m.ssCode = QStringLiteral("AR%1").arg(kind);
    m.ssName = QStringLiteral("Account");
    m.kind = kind;
    m.linkToDevice = 0;
    return m;
}

ArCloseItemDTO item(const char *code, qint64 id, std::optional<double> amount)
{
    ArCloseItemDTO i;
    i.needBillCode = QString::fromLatin1(code);
    i.needBillID = id;
    // Without an amount payAmount keeps its default, so a case can hold an item whose amount was
    // never set.
    if (amount)
        i.payAmount = *amount;
    i.itemType = ArCloseItemTypes::credit;
    return i;
}

// The payment screen with "/aroutstanding" as a fixture page that the test
// closes with the items a cashier would pick.
class PaymentOutstandingTest : public WidgetWindowTest {
public:
    void SetUp() override
    {
        WidgetWindowTest::SetUp();
        ServiceLocator::put<ConfigXService>(std::make_shared<ConfigXService>());
        payment = ServiceLocator::put<PaymentViewModel>(std::make_shared<PaymentViewModel>());
        ServiceLocator::put<OrderViewModel>(std::make_shared<OrderViewModel>());
        payment->settlementList = {accountMethod(6), accountMethod(8)};
        payment->cusCode = QStringLiteral("C-77");
        payment->cusName = QStringLiteral("Harbour Cafe");
        // With no transition to wait for, send() can check the current route after a single drain
        // of the events.
        window.navigator()->setTransitionDuration(0);
        std::vector<RouteEntry> routes;
        routes.push_back(makeRouteEntry(Route<>{"/payment"}, [](const NoArguments &) -> QWidget * {
            return new QLabel(QStringLiteral("payment"));
        }));
        routes.push_back(makeRouteEntry(AppRoutes::aroutstanding,
                                        [this](const ArOutstandingArgs &args) -> QWidget * {
                                            // Each opening appends its arguments, so a test can
                                            // count the openings as well as read them. The builder
                                            // captures the fixture, so the routes must not be used
                                            // once the fixture is gone.
                                            opened << args;
                                            return new QLabel(QStringLiteral("outstanding"));
                                        }));
        window.navigator()->setRoutes(std::move(routes));
        // This page lies under the outstanding page, so back() has somewhere to return to.
        window.navigator()->pushNamed({QStringLiteral("/payment"), {}});
        FakeClock::drainEvents();
        controller = std::make_shared<PaymentController>();
        controller->onInit();
    }
    void TearDown() override
    {
        // The controller goes first, while the window and the registered models still exist.
        controller.reset();
        WidgetWindowTest::TearDown();
        ServiceLocator::remove<PaymentViewModel>();
        ServiceLocator::remove<OrderViewModel>();
        ServiceLocator::remove<ConfigXService>();
    }

    // Sends the tender and closes the page with chosen (or without a value).
    bool send(const PaymentTender &tender, std::optional<QList<ArCloseItemDTO>> chosen)
    {
        // The task cannot finish yet: the first drain takes it as far as opening the page, where
        // it waits for the page's result.
        TaskProbe<bool> sent(controller->sendPaymentActivity(&window, tender));
        FakeClock::drainEvents();
        EXPECT_EQ(window.navigator()->currentRoute(), QStringLiteral("/aroutstanding"));
        // No value and an empty list are two different ways to close the page, and both must reach
        // the controller as such.
        if (chosen)
            window.navigator()->back(*chosen);
        else
            window.navigator()->back();
        FakeClock::drainEvents();
        EXPECT_TRUE(sent.done());
        // The value is read only from a finished task; a stuck one fails the check above and
        // counts as false here.
        return sent.done() && sent.value();
    }
    PaymentTender tender(qint64 kind, double amount)
    {
        // Adds the tender directly and opens no page, so a test can inspect the pending tender
        // before send() starts the settling.
        return controller->addPayment(amount, accountMethod(kind), std::nullopt, 0, 0, std::nullopt,
                                      std::nullopt);
    }
    // Flattens the sub-tenders to amount, bill code and bill ID, so that one comparison covers
    // number, order and content. Missing values become 0, an empty string and 0, and a tender
    // without sub-tenders gives an empty list.
    static QList<std::tuple<double, QString, qint64>> subsOf(const PaymentTender &tender)
    {
        QList<std::tuple<double, QString, qint64>> subs;
        for (const PaymentActivityDTO &sub :
             tender->subActivities.value_or(std::vector<PaymentActivityDTO>{}))
            subs.append({JsonNumbers::orZero(sub.payAmount),
                         sub.referRefundNeedBillCode.value_or(QString()),
                         sub.referRefundNeedBillID.value_or(0)});
        return subs;
    }

    std::shared_ptr<PaymentViewModel> payment;
    std::shared_ptr<PaymentController> controller;
    QList<ArOutstandingArgs> opened;
};

// amount is what the tender asks for and total is what it holds after the choice. They differ when
// the items cover less: 10.0 is asked in the last case and 0.1 remains.
struct OutstandingCase {
    const char *name;
    qint64 kind;
    double amount;
    QList<ArCloseItemDTO> items;
    QList<std::tuple<double, QString, qint64>> subs;
    double total;
};

// Items pay the tender back with the opposite sign, a refund's keep theirs.
TEST_F(PaymentOutstandingTest, ChosenItemsBecomeSignedSubTenders)
{
    // With kind 6 the items -30.0 and -12.5 become 30.0 and 12.5, together 42.5. With kind 8 and a
    // tender of -42.5 they stay negative. An item without amount still gives a sub-tender, of 0.0.
    const OutstandingCase cases[] = {
        {"credit notes on a sale",
         6,
         42.5,
         {item("CN-1", 11, -30.0), item("CN-2", 12, -12.5)},
         {{30.0, "CN-1", 11}, {12.5, "CN-2", 12}},
         42.5},
        {"credit notes on a refund",
         8,
         -42.5,
         {item("CN-1", 11, -30.0), item("CN-2", 12, -12.5)},
         {{-30.0, "CN-1", 11}, {-12.5, "CN-2", 12}},
         -42.5},
        {"an item without amount",
         6,
         10.0,
         {item("CN-3", 13, std::nullopt), item("CN-4", 14, -0.1)},
         {{0.0, "CN-3", 13}, {0.1, "CN-4", 14}},
         0.1},
    };
    for (const OutstandingCase &c : cases) {
        SCOPED_TRACE(c.name);
        // All cases run in one fixture, so the previous tender and recorded opening must go before
        // the counts below mean anything.
        payment->paymentActivityList.clear();
        opened.clear();
        const PaymentTender t = tender(c.kind, c.amount);
        // The tender has to start out pending, or the later check that it no longer is would prove
        // nothing.
        ASSERT_TRUE(t->isPending.value_or(false));
        EXPECT_TRUE(send(t, c.items));
        ASSERT_EQ(opened.size(), 1);
        EXPECT_DOUBLE_EQ(opened[0].toPayAmount, c.amount);
        EXPECT_EQ(opened[0].cusCode, QStringLiteral("C-77"));
        EXPECT_EQ(opened[0].cusName, QStringLiteral("Harbour Cafe"));
        EXPECT_TRUE(opened[0].cloud);
        EXPECT_EQ(subsOf(t), c.subs);
        EXPECT_DOUBLE_EQ(JsonNumbers::orZero(t->payAmount), c.total);
        EXPECT_FALSE(t->isPending.value_or(true));
        for (const PaymentActivityDTO &sub : *t->subActivities) {
            // Each sub-tender carries the method code of its parent but no surcharge or special
            // charge of its own.
            EXPECT_EQ(sub.ssCode, t->ssCode);
            EXPECT_EQ(JsonNumbers::orZero(sub.surcharge), 0);
            EXPECT_EQ(JsonNumbers::orZero(sub.specialCharge), 0);
        }
    }
}

TEST_F(PaymentOutstandingTest, SavedLinesAreTheSubTenders)
{
    // The sale equals the tender, so the chosen items cover it to the cent.
    payment->salesAmount = 42.5;
    const PaymentTender t = tender(6, 42.5);
    ASSERT_TRUE(send(t, QList<ArCloseItemDTO>{item("CN-1", 11, -30.0), item("CN-2", 12, -12.5)}));
    QString failure;
    const SalesPaymentBillReq request = PaymentConfirm::buildPaymentRequest(*payment, &failure);
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    QList<std::pair<double, QString>> lines;
    for (const PaymentActivityDTO &line :
         request.paymentReq->paymentItems.value_or(QList<PaymentActivityDTO>{}))
        lines.append({JsonNumbers::orZero(line.payAmount),
                      line.referRefundNeedBillCode.value_or(QString())});
    // The parent's 42.5 must not appear beside its parts: a third line would count the same money
    // twice.
    EXPECT_EQ(lines, (QList<std::pair<double, QString>>{{30.0, "CN-1"}, {12.5, "CN-2"}}));
}

TEST_F(PaymentOutstandingTest, ALeftPageOrNoChoiceKeepsTheTenderPending)
{
    // One tender goes through both refusals in turn, so the first must leave it fit to be sent
    // again.
    const PaymentTender t = tender(8, 20.0);
    EXPECT_FALSE(send(t, std::nullopt));
    EXPECT_TRUE(t->isPending.value_or(false));
    EXPECT_FALSE(send(t, QList<ArCloseItemDTO>{}));
    EXPECT_TRUE(t->isPending.value_or(false));
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(t->payAmount), 20.0);
    // The list must stay unset, not merely empty.
    EXPECT_FALSE(t->subActivities.has_value());
    // A second tender of the method is refused.
    TaskProbe<PaymentTender> again(controller->newPayment(accountMethod(8), 5.0));
    FakeClock::drainEvents();
    ASSERT_TRUE(again.done());
    // A refusal is a task that finishes with a null tender, not one that keeps waiting.
    EXPECT_FALSE(again.value());
    window.overlays()->closeAll();
    FakeClock::drainEvents();
}

} // namespace payment_outstanding_test
} // namespace
