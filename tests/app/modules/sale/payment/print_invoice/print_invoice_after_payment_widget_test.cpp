/*
 * Drives the result page shown after a payment, with a fake clock, a recorded print callback and a
 * printer route. The fixture builds a cash payment of 20.00 for 18.40, and open() starts the page
 * as a coroutine whose probe completes when the page has closed. Taps, clock steps and navigator
 * results then act on the page, while the label texts, the recorded print types and the config
 * service show the outcome. Config values are set before open(), and events are drained before
 * results are read.
 */
#include "app/global_widgets/widget_window_test.h"

#include "config/config_x_service.h"
#include "data/model/sales/payment_view_model.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "modules/sale/payment/print_invoice/print_invoice_after_payment_widget.h"
#include "core/navigator.h"
#include "routes/app_routes.h"

#include "common/service_locator.h"
#include "core/guarded_zone.h"
#include "support/task_probe.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"

#include <QLabel>

namespace {
namespace print_invoice_after_payment_widget_test {

// Stands in for real printing: the type is noted as its integer value, so a test can compare the
// order of requests as strings. There is nothing to await; co_return is what makes this a
// coroutine returning the task the callback needs.
QCoro::Task<> recordPrint(QStringList *printed, PrintContentTypes type)
{
    *printed << QString::number(int(type));
    co_return;
}

class ResultPageTest : public WidgetWindowTest {
public:
    void SetUp() override
    {
        // The duration is static and outlives the test, so TearDown sets it back to 250. At 0 a
        // sheet opens and closes without clock steps that would disturb the countdown.
        AppDialog::setSheetAnimationMs(0);
        WidgetWindowTest::SetUp();
        // A new service for each test, so the lock settings and default printer written by one do
        // not leak into the next.
        ServiceLocator::put<ConfigXService>(std::make_shared<ConfigXService>());
        payment.salesAmount = 18.4;
        auto cash = std::make_shared<PaymentActivityDTO>();
        cash->ssCode = QStringLiteral("CASH");
        cash->ssName = QStringLiteral("Cash");
        cash->payAmount = 20.0;
        cash->change = 1.6;
        cash->paymentFlag = 3;
        payment.paymentActivityList << cash;
        // The balance is derived from the fields and tenders, so this has to follow the edits
        // above. The refund test calls it again after changing a tender.
        payment.refreshBalance();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the base is torn down while the config service is still
        // registered.
        WidgetWindowTest::TearDown();
        ServiceLocator::remove<ConfigXService>();
        AppDialog::setSheetAnimationMs(250);
    }
    std::unique_ptr<TaskProbe<bool>> open()
    {
        // The lambda captures nothing and takes pointers as parameters on purpose. Parameters are
        // copied into the coroutine frame, whereas captures would live in the temporary lambda
        // object, which is gone once this statement ends but before the page closes.
        auto probe = std::make_unique<TaskProbe<bool>>(
            [](const PaymentViewModel *p, QStringList *printed) -> QCoro::Task<bool> {
                co_await PrintInvoiceAfterPaymentWidget::show(
                    *p,
                    [printed](PrintContentTypes type, std::optional<TicketPrinter>) {
                        return recordPrint(printed, type);
                    },
                    {});
                // Reached only after show() has finished, so done() on the probe means that the
                // page has closed.
                co_return true;
            }(&payment, &printed));
        FakeClock::drainEvents();
        return probe;
    }
    PrintInvoiceAfterPaymentWidget *page() const
    {
        // Null once the page is gone, which the tests use as their check that it closed.
        return window.findChild<PrintInvoiceAfterPaymentWidget *>();
    }
    QString shown(const char *name) const
    {
        // A missing page, a missing label and an empty label all give an empty string, so
        // comparing with QString() means "not shown" in any of these forms.
        auto *label = page() ? page()->findChild<QLabel *>(QString::fromLatin1(name)) : nullptr;
        return label ? label->text() : QString();
    }

    // The open page's coroutine holds the addresses of these two members, so they must outlive the
    // probe.
    PaymentViewModel payment;
    QStringList printed;
};

TEST_F(ResultPageTest, WithThePrintLockTheExitCountsDownAndThePageClosesItself)
{
    configXService().lockPrintTimeEnable = true;
    configXService().lockPrintTime = 10;
    auto closed = open();
    ASSERT_TRUE(page());
    const QString exit = Texts::lookup(QStringLiteral("exit"));
    EXPECT_EQ(page()->exitButton()->text(), exit + QStringLiteral("(10)"));
    // Three of the ten seconds pass, leaving 7; the 7000 ms further down use up exactly the rest.
    clock->advance(3000);
    EXPECT_EQ(page()->exitButton()->text(), exit + QStringLiteral("(7)"));

    // A message over the page: the automatic return still closes the page.
    GuardedZone::start(AppDialog::showMessageDialog(QStringLiteral("Printer is out of paper")));
    FakeClock::drainEvents();
    clock->advance(7000);
    FakeClock::drainEvents();
    EXPECT_TRUE(closed->done());
    EXPECT_FALSE(page());
    ASSERT_TRUE(top()) << "the message stays for the cashier";
    EXPECT_EQ(top()->findChild<QLabel *>(QStringLiteral("message"))->text(),
              QStringLiteral("Printer is out of paper"));
}

TEST_F(ResultPageTest, WithoutThePrintLockThePageStaysUntilExit)
{
    configXService().lockPrintTimeEnable = false;
    auto closed = open();
    ASSERT_TRUE(page());
    EXPECT_EQ(page()->exitButton()->text(), Texts::lookup(QStringLiteral("exit")));
    // A full minute, six times the countdown of the locked case, must not close the page.
    clock->advance(60000);
    EXPECT_FALSE(closed->done());
    tap(page()->findChild<AppButton *>(QStringLiteral("printReceipt")));
    tap(page()->findChild<AppButton *>(QStringLiteral("printGift")));
    EXPECT_EQ(printed, (QStringList{QString::number(int(PrintContentTypes::printTicket)),
                                    QString::number(int(PrintContentTypes::printGiftTicket))}));
    tap(page()->exitButton());
    EXPECT_TRUE(closed->done());
}

TEST_F(ResultPageTest, ChangeHidesTheBalanceAndARefundNegatesTheTenders)
{
    auto first = open();
    // 20.00 paid for 18.40 leaves 1.60 of change, and with change present the balance label stays
    // empty.
    EXPECT_EQ(shown("resultChange"), NumberDisplay::toMoneyString(1.6));
    EXPECT_EQ(shown("resultBalance"), QString());
    EXPECT_EQ(shown("tenderAmounts"), NumberDisplay::toMoneyString(20));
    tap(page()->exitButton());

    // Without change the balance row takes its place. The tender is now 10.00 plus 5.00 cash out,
    // and the refund flag turns both amounts negative in the display.
    payment.paymentActivityList.first()->change.reset();
    payment.paymentActivityList.first()->payAmount = 10.0;
    payment.paymentActivityList.first()->cashOut = 5.0;
    payment.isRefund = true;
    payment.refreshBalance();
    auto second = open();
    EXPECT_EQ(shown("resultChange"), QString());
    EXPECT_EQ(shown("resultBalance"), NumberDisplay::toMoneyString(payment.dueAmount()));
    const QString amounts = shown("tenderAmounts");
    // One label holds both parts, the tender first and the cash out behind its own caption, hence
    // a prefix check followed by a search.
    EXPECT_TRUE(amounts.startsWith(NumberDisplay::toMoneyString(-10))) << qPrintable(amounts);
    EXPECT_TRUE(amounts.contains(Texts::lookup(QStringLiteral("cash_out")) + u':' + NumberDisplay::toMoneyString(-5)));
    tap(page()->exitButton());
}

// The printer icon opens the printer set-up with the configured printer; the
// one saved there becomes the default and prints the receipt, leaving it
// prints nothing.
TEST_F(ResultPageTest, AChosenPrinterBecomesTheDefaultAndPrintsTheReceipt)
{
    QList<PrinterArgs> asked;
    window.navigator()->setTransitionDuration(0);
    std::vector<RouteEntry> routes;
    // Gives the navigator a route beneath the printer page. Removing the printer page would be
    // refused if it were the last route left.
    routes.push_back(makeRouteEntry(Route<>{"/payment"}, [](const NoArguments &) -> QWidget * {
        return new QLabel(QStringLiteral("payment"));
    }));
    // The builder runs once per opening, so the size of the list counts how often the set-up was
    // opened.
    routes.push_back(makeRouteEntry(AppRoutes::printer, [&asked](const PrinterArgs &args) -> QWidget * {
        asked << args;
        return new QLabel(QStringLiteral("printer"));
    }));
    window.navigator()->setRoutes(std::move(routes));
    window.navigator()->pushNamed({QStringLiteral("/payment"), {}});
    FakeClock::drainEvents();
    TicketPrinter front;
    front.address = QStringLiteral("10.0.0.5");
    configXService().defaultPrinter = front;
    auto closed = open();
    ASSERT_TRUE(page());

    tap(page()->findChild<AppButton *>(QStringLiteral("choosePrinter")));
    ASSERT_EQ(asked.size(), 1);
    ASSERT_TRUE(asked[0].defaultPrinter);
    EXPECT_EQ(asked[0].defaultPrinter->address, front.address);
    // Removed without a result, which is leaving the set-up without saving: no print, and the
    // default stays as it was.
    window.navigator()->removePage(window.navigator()->currentPage());
    FakeClock::drainEvents();
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_EQ(configXService().defaultPrinter->address, front.address);

    tap(page()->findChild<AppButton *>(QStringLiteral("choosePrinter")));
    ASSERT_EQ(asked.size(), 2);
    TicketPrinter back;
    back.address = QStringLiteral("10.0.0.6");
    // The second argument is the route's result, here the saved printer. It replaces the default
    // and triggers one receipt.
    window.navigator()->removePage(window.navigator()->currentPage(), back);
    FakeClock::drainEvents();
    EXPECT_EQ(printed, QStringList{QString::number(int(PrintContentTypes::printTicket))});
    ASSERT_TRUE(configXService().defaultPrinter);
    EXPECT_EQ(configXService().defaultPrinter->address, back.address);
    // Printing from the set-up does not end the page; the exit button still does.
    EXPECT_FALSE(closed->done());
    tap(page()->exitButton());
    EXPECT_TRUE(closed->done());
}

} // namespace print_invoice_after_payment_widget_test
} // namespace
