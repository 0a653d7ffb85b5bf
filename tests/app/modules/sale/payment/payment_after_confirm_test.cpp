/*
 * Follows one cash sale from the quick key through the confirm button to the closing of the result
 * page. The screen hands its request to save(), which keeps it and answers, and then the drawer
 * pulse and the receipt reach the printer simulator. The result page counts down on the fake
 * clock, and once it closes, afterPayment() runs and the request id is cleared. Receipt, request
 * and display messages are compared at the end, so the order of these outputs matters as well as
 * their content.
 */
#include "app/global_widgets/widget_window_test.h"

#include "app/modules/sale/payment/payment_test_support.h"
#include "config/config_x_service.h"
#include "data/model/sales/order_view_model.h"
#include "data/model/sales/payment_view_model.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "modules/sale/payment/payment_controller.h"
#include "modules/sale/payment/print_invoice/payment_print_process.h"
#include "modules/sale/payment/print_invoice/print_invoice_after_payment_widget.h"
#include "modules/sale/payment/screen_new_widget.h"

#include "common/service_locator.h"
#include "services/print/print_x_service.h"
#include "services/print/transport/printer_access.h"
#include "support/event_loop_wait.h"
#include "support/sales/test_display.h"
#include "support/task_probe.h"
#include "utils/text_tables.h"

#include "printer_sim_server.h"

namespace {
namespace payment_after_confirm_test {

// The receipt of the document the process was made for.
class ReceiptOfDocument : public InvoiceContentSource {
public:
    // Only borrows the counter, which belongs to the fixture: the printing side owns this object,
    // while the test reads the count later.
    ReceiptOfDocument(QString id, int *marks)
        : m_id(std::move(id))
        , m_marks(marks)
    {
    }
    QCoro::Task<PrintCommands> buildTemplateTicketContent() override
    {
        // The ESC/POS bytes reset the printer, print one line with the document's id and cut the
        // paper. The hex escape before the text ends at the R, which is no hex digit; a text
        // starting with A to F would be read as part of the escape.
        co_return PrintCommands(
            QList<QByteArray>{"\x1b\x40RECEIPT " + m_id.toLatin1() + "\n\n\x1d\x56\x01"}, 0);
    }
    QCoro::Task<QByteArray> buildTicketContentImg() override { co_return QByteArray(); }
    QCoro::Task<PrintCommands> buildGiftTicketTemplateContent() override
    {
        co_return PrintCommands();
    }
    QCoro::Task<QByteArray> buildGiftTicketContentImg() override { co_return QByteArray(); }
    QCoro::Task<ApiResponse<QString>> buildTemplateContent() override
    {
        co_return ApiResponse<QString>::failure(QStringLiteral("not here"));
    }
    QCoro::Task<std::optional<EmailModel>> buildShareContent() override { co_return std::nullopt; }
    QCoro::Task<> markInvoiceAsPrinted() override
    {
        // Counts the calls, so that a receipt marked twice is noticed as well as one never marked.
        ++*m_marks;
        co_return;
    }

private:
    QString m_id;
    int *m_marks;
};

// Gives an empty job list, so that the drawer and the receipt are the only two jobs to expect on
// the printer.
class NoJobList : public JobListContentSource {
public:
    QCoro::Task<QList<PrintFullContent>> buildFullTemplateTicketContent() override { co_return {}; }
    QCoro::Task<> markJobListAsPrinted() override { co_return; }
};

// A cash sale tapped and confirmed on the screen, with its own outputs: the
// drawer and the automatic receipt on the printer simulator, the customer
// display on its channel and the result page on the clock.
class PaymentAfterConfirmTest : public WidgetWindowTest {
public:
    void SetUp() override
    {
        AppDialog::setSheetAnimationMs(0);
        WidgetWindowTest::SetUp();
        ServiceLocator::put<ConfigXService>(std::make_shared<ConfigXService>());
        ConfigXService &config = configXService();
        // The simulator has to be listening before its port is passed to the printer setup on the
        // next line.
        ASSERT_TRUE(printer.listen());
        print = usePaymentReceiptPrinter(config, printer.port(), access);
        // The builders are shared beyond this fixture and this one captures the fixture itself, so
        // TearDown must put the defaults back before the object is gone.
        PaymentPrintBuilders::current().invoice = [this](std::optional<qint64>, QString id, bool) {
            return std::make_unique<ReceiptOfDocument>(id, &marks);
        };
        PaymentPrintBuilders::current().jobList = [](std::optional<qint64>, QString, bool) {
            return std::make_unique<NoJobList>();
        };
        payment = ServiceLocator::put<PaymentViewModel>(std::make_shared<PaymentViewModel>());
        ServiceLocator::put<OrderViewModel>(std::make_shared<OrderViewModel>());
        payment->settlementList = {paymentTestMethod("CASH", 3), paymentTestMethod("CHG", 1),
                                   paymentTestMethod("RND", 2)};
        payment->salesAmount = 18.4;
        // The balance is worked out from the sales amount, so this has to follow the assignment.
        payment->refreshBalance();
        controller = std::make_shared<PaymentController>();
        controller->onInit();
    }
    void TearDown() override
    {
        // The controller goes first, while the view models and services it uses are still
        // registered.
        controller.reset();
        PaymentConfirm::resetOutputs();
        PaymentPrintBuilders::current() = PaymentPrintBuilders::defaults();
        WidgetWindowTest::TearDown();
        ServiceLocator::remove<PaymentViewModel>();
        ServiceLocator::remove<OrderViewModel>();
        ServiceLocator::remove<PrintXService>();
        ServiceLocator::remove<ConfigXService>();
        AppDialog::setSheetAnimationMs(250);
    }
    // Keeps each request for the later checks and answers with the code on which the confirm goes
    // on to its outputs. A second request would show in the size of the list.
    QCoro::Task<ApiResponse<CommonActionResult>> save(SalesPaymentBillReq request)
    {
        requests << request;
        ApiResponse<CommonActionResult> response;
        response.code = QStringLiteral("1000");
        co_return response;
    }
    QCoro::Task<> afterPayment()
    {
        ++afterPayments;
        co_return;
    }
    // Searches the window on each call instead of keeping a pointer, since the page removes
    // itself. Null means it has not opened yet or has closed.
    PrintInvoiceAfterPaymentWidget *resultPage() const
    {
        return window.findChild<PrintInvoiceAfterPaymentWidget *>();
    }

    PrinterSimServer printer;
    PrinterAccess access;
    std::shared_ptr<PrintXService> print;
    std::shared_ptr<PaymentViewModel> payment;
    std::shared_ptr<PaymentController> controller;
    QList<SalesPaymentBillReq> requests;
    int afterPayments = 0;
    int marks = 0;
};

TEST_F(PaymentAfterConfirmTest, ACashSaleKicksTheDrawerPrintsItsReceiptAndTheResultPageClosesItself)
{
    TestDisplay display;
    // The cashier taps the quick key "20" on 18.40 due, then confirms.
    auto *screen = new ScreenNewWidget(
        controller, [this](SalesPaymentBillReq request) { return save(std::move(request)); },
        [this]() { return afterPayment(); });
    bool pageClosed = false;
    // The screen reports its closing through this hook, so the test can note it without having a
    // route to leave.
    screen->closePage = [&pageClosed] { pageClosed = true; };
    screen->setParent(&window);
    screen->setGeometry(window.rect());
    screen->show();
    FakeClock::drainEvents();
    AppButton *twenty = paymentCashKey(screen, QStringLiteral("20"));
    ASSERT_TRUE(twenty);
    tap(twenty);
    EXPECT_EQ(payment->paymentStepIndex.value(), 1);
    EXPECT_DOUBLE_EQ(controller->lastChange.value(), 1.6);
    // Messages sent up to now come from opening the screen and tapping the key. Their number is
    // kept so that the checks at the end skip them.
    const int shownBefore = int(display.envelopes().size());

    ASSERT_TRUE(screen->confirmButton());
    tap(screen->confirmButton());
    // The printer jobs arrive over a connection that the fake clock does not drive, so the test
    // waits in real time. Draining on each turn lets the screen's own work go on meanwhile.
    ASSERT_TRUE(spinUntil([&] {
        FakeClock::drainEvents();
        return resultPage() != nullptr && printer.jobs().size() >= 2;
    }));
    ASSERT_EQ(requests.size(), 1);
    const QString requestID = requests.first().paymentReq->requestID.value_or(QString());
    EXPECT_FALSE(requestID.isEmpty());
    // Reduces the tenders to code and amount, so one comparison fixes number, order and values.
    // The 20.00 received and the change of -1.60 add up to the 18.40 due.
    QList<std::pair<QString, double>> lines;
    for (const PaymentActivityDTO &line :
         requests.first().paymentReq->paymentItems.value_or(QList<PaymentActivityDTO>{}))
        lines.append({line.ssCode.value_or(QString()), JsonNumbers::orZero(line.payAmount)});
    EXPECT_EQ(lines, (QList<std::pair<QString, double>>{{"CASH", 20.0}, {"CHG", -1.6}}));

    // The drawer first, then the receipt of the saved bill, which is marked printed.
    ASSERT_EQ(printer.jobs().size(), 2);
    // ESC p is the drawer pulse. The receipt's first line then has to carry the id of the saved
    // request, which ties the paper to the booking.
    EXPECT_TRUE(printer.jobs()[0].bytes.startsWith("\x1b\x70"));
    EXPECT_EQ(printer.jobs()[1].decoded.lines().value(0), QStringLiteral("RECEIPT ") + requestID);
    EXPECT_EQ(marks, 1);

    const QString exit = Texts::lookup(QStringLiteral("exit"));
    EXPECT_EQ(resultPage()->exitButton()->text(), exit + QStringLiteral("(10)"));
    // Four of the ten seconds pass and leave 6. The further 6000 ms below use up the rest, and
    // only then may the page close and afterPayment() run.
    clock->advance(4000);
    EXPECT_EQ(resultPage()->exitButton()->text(), exit + QStringLiteral("(6)"));
    EXPECT_EQ(afterPayments, 0);
    clock->advance(6000);
    FakeClock::drainEvents();
    EXPECT_TRUE(pageClosed);
    EXPECT_EQ(resultPage(), nullptr);
    EXPECT_EQ(afterPayments, 1);
    // The id belongs to a bill that is now booked, so it must not be left for the next sale.
    EXPECT_FALSE(payment->paymentRequestID.has_value());

    // Paid while the page shows, idle once it has closed.
    ASSERT_TRUE(display.waitForEnvelopes(shownBefore + 2));
    QStringList codes = display.codes().mid(shownBefore);
    EXPECT_EQ(codes, (QStringList{QStringLiteral("20005"), QStringLiteral("20001")}));
    EXPECT_EQ(printer.jobs().size(), 2) << "nothing printed twice";
}

} // namespace payment_after_confirm_test
} // namespace
