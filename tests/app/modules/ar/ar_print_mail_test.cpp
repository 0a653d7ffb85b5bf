/*
 * Prints and mails invoices and closings through their controllers and pages, then compares the
 * printer simulator's jobs and the mail sink's messages with the expected texts. SetUp starts both
 * helpers and registers the services that use them; the tests add templates and bills, then
 * trigger an action from a menu, a button or the controller. The drive loop carries an action
 * along by answering the dialogs that come up and moving the fake clock on, and it notes addresses
 * and messages on the way. An entry of a choice menu must therefore be named in chosenEntry before
 * the loop runs.
 */
#include "app/modules/ar/ar_cloud_fixture.h"

#include "data/basic/supplier_brief.h"
#include "data/basic/text_template_brief.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/form/app_dialog_form.h"
#include "global_widgets/input/app_input_field.h"
#include "modules/ar/arclose/arclose_controller.h"
#include "modules/ar/arclose/history/arclose_history_controller.h"
#include "modules/ar/arclose/history/arclose_history_page.h"
#include "modules/ar/arclose/history/widgets/arclose_history_screen_widget.h"
#include "modules/ar/arneed/arneed_list_controller.h"
#include "modules/ar/arneed/arneed_list_page.h"
#include "routes/app_routes.h"
#include "utils/text_tables.h"
#include "services/mail/mail_service.h"
#include "support/printer_sim/printer_sim_tickets.h"
#include "support/smtp_sink.h"
#include "utils/number_extensions.h"

#include <QBuffer>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
namespace ar_print_mail_test {

using namespace ar_test;

// The invoice and closing screens' print and mail actions, on the printer
// simulator and a mail sink behind STARTTLS.
class ArPrintMailTest : public ArCloudFixture {
public:
    void SetUp() override
    {
        // Rows of both types are stored in these tables later, so the definitions have to be in
        // place when the base SetUp runs.
        extraTableDefines = {TextTemplateBrief::tableDefine(), SupplierBrief::tableDefine()};
        ArCloudFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(folder.isValid());
        // The supplier linked to department D1 is the shop itself: its name heads the printed
        // receipt and stands in the subject of the closing's mail.
        storeRows<SupplierBrief>(Json::array({{{"supplierCode", "S-D1"},
                                               {"supplierName", "Harbour Deli"},
                                               {"linkAsDeptCode", "D1"},
                                               {"address", "1 Pier St"}}}));
        startPrinter();
        startMail();
        configXService().printMode = PrintTicketMode::command;
    }

    void TearDown() override
    {
        // The page's pending task goes first, then the services, then the sink and the printer
        // they talk to, and last the base fixture with the window.
        pageRoute.reset();
        ServiceLocator::remove<MailService>();
        ServiceLocator::remove<PrintXService>();
        sink.reset();
        printer.reset();
        ArCloudFixture::TearDown();
    }

    void startPrinter()
    {
        // The simulator writes its jobs to this folder, and driveUntilPrinted watches the same one
        // for the numbered files.
        printer = std::make_unique<PrinterSimProcess>(folder.filePath(QStringLiteral("jobs")));
        ASSERT_TRUE(printer->start());
        printTicketsOn(*printer, access);
    }

    void startMail()
    {
        SmtpTestRelay relay = startSmtpTestRelay(folder.filePath(QStringLiteral("mail")));
        // The relay is a local, so certificates and sink are moved into members to live on after
        // this method; the settings are left in it for the mail service.
        certificates = std::move(relay.certificates);
        sink = std::move(relay.sink);
        ServiceLocator::put<MailService>(std::make_shared<MailService>(relay.settings));
    }

    void storeTemplate(const char *code, qint64 type, const QString &text)
    {
        // The one code serves as template code and identity code. In these tests type 1 goes with
        // an HTML text and type 4 with a JSON list of print commands.
        storeRows<TextTemplateBrief>(Json::array({{{"templateCode", code},
                                                   {"identityCode", code},
                                                   {"templateType", type},
                                                   {"templateText", text.toStdString()}}}));
    }

    OverlayEntry *topEntry() const
    {
        // A finished entry counts as none, so that a dialog already answered and about to go is
        // not clicked a second time.
        OverlayEntry *top = window->overlays()->topmost();
        return top && !top->isFinished() ? top : nullptr;
    }

    // Runs the action to its end. The e-mail dialog it opens shows its preset
    // address and is confirmed as it stands; each message is kept and
    // confirmed; the printer's pauses pass on the fake clock.
    void run(QCoro::Task<> action)
    {
        // The probe takes over the task, and the loop polls it; awaiting the action directly would
        // leave no one to answer its dialogs.
        TaskProbe<bool> probe(finished(std::move(action)));
        drive([&probe] { return probe.done(); });
    }
    // Takes at most one step a turn and then reports false, so that events are processed and the
    // click can take effect before the next look. The wait itself runs on real time, up to 60
    // seconds, while the app's timers run on the fake clock.
    void drive(const std::function<bool()> &done)
    {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // Events are drained before the condition is tested, so work already finished is
                // seen in this turn and no further dialog is touched.
                FakeClock::drainEvents();
                if (done())
                    return true;
                if (OverlayEntry *entry = topEntry()) {
                    if (entry->findChild<QWidget *>(QStringLiteral("choices"))) {
                        // The buttons carry translated labels, so the key in chosenEntry is looked
                        // up before it is compared. If no label matches, nothing is clicked and
                        // the loop runs into its time limit.
                        for (AppButton *choice : entry->findChildren<AppButton *>(QStringLiteral("choice")))
                            if (choice->settings().text == Texts::lookup(chosenEntry))
                                QTest::mouseClick(choice, Qt::LeftButton);
                        return false;
                    }
                    if (auto *mail = entry->findChild<EmailDialogWidget *>()) {
                        // The address is noted before the click, as the dialog may be gone after
                        // it. Nothing is typed, so the mail goes to whatever was preset.
                        presets.append(mail->field()->findChild<QLineEdit *>()->text());
                        QTest::mouseClick(mail->findChild<AppButton *>(QStringLiteral("ok")), Qt::LeftButton);
                        return false;
                    }
                    if (entry->objectName() == QStringLiteral("messageDialog")) {
                        const auto *label = entry->findChild<QLabel *>(QStringLiteral("message"));
                        shown.append(label ? label->text() : QString());
                        QTest::mouseClick(entry->findChild<AppButton *>(QStringLiteral("confirm")), Qt::LeftButton);
                        return false;
                    }
                }
                // Reached when no dialog that the loop knows is on top. The clock moves by one
                // print delay a turn, and only if a timer is waiting, so pauses between print
                // commands pass without real waiting.
                if (clock.clock().pendingTimers() > 0)
                    clock.clock().advance(PrintCommands::defaultDelayMs);
                return false;
            },
            60000));
    }

    // The app's page of that route, opened with those arguments once its
    // controller has loaded what loaded asks for; the controller keeps its
    // messages.
    template<typename Page, typename Controller, typename Args>
    std::pair<Page *, std::shared_ptr<Controller>> openAppPage(const Route<Args> &route, const Args &arguments,
                                                                std::function<bool(const Controller &)> loaded)
    {
        useAppRoute(route.name);
        // The probe is kept in a member because the task of a pushed page stays open as long as
        // the page does.
        pageRoute = std::make_unique<TaskProbe<std::optional<NoResult>>>(window->navigator()->push(route, arguments));
        auto *page = qobject_cast<Page *>(window->navigator()->currentPage());
        EXPECT_TRUE(page) << route.name;
        // The controller may not be registered yet when the wait begins, so a missing one counts
        // as not loaded. The busy indicator must be gone too, or the test's first tap would not
        // reach the page.
        EXPECT_TRUE(waitUntil([&loaded] {
            const auto found = ServiceLocator::find<Controller>();
            return found && loaded(*found) && !AppLoading::isShowing();
        }));
        // This method returns a value, so it cannot use the ASSERT macros. Page or controller can
        // therefore be null in the result, and callers assert both before they go on.
        std::shared_ptr<Controller> controller = ServiceLocator::find<Controller>();
        if (controller)
            controller->showMessage = keepMessage();
        return {page, controller};
    }

    // Until the printer has written that job and the print action has taken
    // its busy indicator down: a tap while it shows reaches nothing.
    void driveUntilPrinted(int number)
    {
        const QString jobFile = folder.filePath(QStringLiteral("jobs/job-%1.json").arg(number));
        // The file alone is not enough: it can be there while the indicator is still up, and the
        // next menu tap would be lost.
        drive([&jobFile] { return QFile::exists(jobFile) && !AppLoading::isShowing(); });
    }

    QStringList printedLines(int number) const
    {
        // A missing job is returned as a line of its own, so a failed comparison says which job
        // was awaited. Empty lines at the end are cut off, as a test compares the text and not the
        // feed after it.
        const Json job = printer->awaitJob(number);
        if (job.is_null())
            return {QStringLiteral("no job %1").arg(number)};
        QStringList lines = PrinterSimProcess::linesOf(job);
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    std::function<QCoro::Task<>(QString)> keepMessage()
    {
        // Messages that a controller reports through this callback go to messages and open no
        // dialog. Those that do appear as dialogs are confirmed by the drive loop and go to shown.
        return [this](QString text) -> QCoro::Task<> {
            messages.append(text);
            co_return;
        };
    }

    // The dialog offered the customer's own address, and one mail went there
    // with its PDF; the mail as the sink parsed it.
    Json expectMailedToTheCustomer(const char *subject)
    {
        // Presets are compared as a whole list, so a dialog opened by an earlier action in the
        // same test would fail here as well.
        EXPECT_EQ(presets, QStringList{QStringLiteral("ap@harbour.test")});
        EXPECT_EQ(sink->messages().size(), 1) << shown.join(u'|').toStdString();
        // Without a mail there is nothing to parse. The null returned lets a caller that needs the
        // content stop first.
        if (sink->messages().isEmpty())
            return nullptr;
        const Json mail = sink->parsed(0);
        EXPECT_EQ(mail["rcptTos"], Json::array({"ap@harbour.test"}));
        EXPECT_EQ(mail["subject"], subject);
        // A PDF file begins with these characters. With no PDF part the bytes are empty, so this
        // check covers a missing attachment too.
        EXPECT_TRUE(attachedPdf(mail).startsWith("%PDF"));
        EXPECT_TRUE(shown.contains(QStringLiteral("Email successfully sent."))) << shown.join(u'|').toStdString();
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
        return mail;
    }

    static QByteArray attachedPdf(const Json &mail)
    {
        // The type must match exactly, and the first such part is taken. Its data is base64 text
        // in the parsed mail and is decoded here.
        for (const Json &part : mail["parts"])
            if (part.value("contentType", Json()) == "application/pdf")
                return QByteArray::fromBase64(PosJson::toQString(part["data"]).toLatin1());
        return {};
    }

    // The decoded text of the mail's part of that type.
    static QString partText(const Json &mail, const char *contentType)
    {
        // Just the start of the type is compared, so text/html is also found when parameters such
        // as a charset follow it.
        for (const Json &part : mail["parts"])
            if (PosJson::toQString(part.value("contentType", Json(""))).startsWith(QLatin1String(contentType)))
                return QString::fromUtf8(QByteArray::fromBase64(PosJson::toQString(part["data"]).toLatin1()));
        return {};
    }

    // The PDF's words as a reader finds them, page after page.
    static QString pdfText(const QByteArray &pdf)
    {
        // The buffer is declared before the document, so it is destroyed after it; the document
        // reads from this device and must not outlive it.
        QBuffer source;
        source.setData(pdf);
        source.open(QIODevice::ReadOnly);
        QPdfDocument document;
        document.load(&source);
        // Loading from a device may go on after load returns, so page count and texts are read
        // once the status has left Loading.
        EXPECT_TRUE(QTest::qWaitFor([&document] { return document.status() != QPdfDocument::Status::Loading; }, 10000));
        QStringList pages;
        for (int page = 0; page < document.pageCount(); ++page)
            pages.append(document.getAllText(page).text());
        return pages.join(u'\n');
    }

    // Declared first among the members and so destroyed last, after the printer and the sink that
    // have their folders in it.
    QTemporaryDir folder;
    PrinterAccess access;
    std::unique_ptr<PrinterSimProcess> printer;
    std::unique_ptr<TestCertificates> certificates;
    std::unique_ptr<SmtpSink> sink;
    // The addresses found in e-mail dialogs and the texts of confirmed message dialogs, in the
    // order in which they came up over the whole test.
    QStringList presets;
    QStringList shown;
    // The menu entry a choice dialog is answered with.
    QString chosenEntry;
    std::unique_ptr<TaskProbe<std::optional<NoResult>>> pageRoute;
};

TEST_F(ArPrintMailTest, AnOpenedInvoicesReceiptPrintsAndItsMailCarriesThePdfToTheCustomer)
{
    // With 30 of 100 paid, the receipt has to show 70 as the amount due. The template stored next
    // serves the PDF of the mail, not the printed receipt, whose lines are checked further down
    // without it.
    putCloudBills(Json::array({invoice("X1", "INV-P1", 100, 30, {{"referBillCode", "0200"}})}));
    storeTemplate("app-receipt", 1,
                  QStringLiteral("<html><body><h1>{{ mainData.pageTitle }}</h1><p>{{ mainData.billNumber }}</p></body></html>"));
    ArNeedListArgs arguments;
    arguments.showType = ArNeedListShowType::CustomerInvoices;
    arguments.cusCode = QStringLiteral("C0005");
    arguments.cusName = QStringLiteral("Harbour Trading");
    arguments.clientCusID = QStringLiteral("CC5");
    const auto [page, controller] = openAppPage<ArNeedListPage, ArNeedListController>(
        AppRoutes::arneed, arguments, [](const ArNeedListController &list) { return list.state.needCount.value() == 1; });
    ASSERT_TRUE(page && controller);
    awaitTask(controller->selectRow(0));
    ASSERT_TRUE(controller->state.isFromCloud.value());
    FakeClock::drainEvents();

    // The page's menu: "Print Receipt", then "Email".
    chosenEntry = QStringLiteral("print_invoice_receipt");
    tap(page->menuButton());
    driveUntilPrinted(1);
    const QStringList lines = printedLines(1);
    for (const char *expected : {"Harbour Deli", "TAX INVOICE", "Invoice No.:INV-P1", "TOTAL:$100.00", "PAID:$30.00",
                                 "Due Amount:$70.00", "Customer: Harbour Trading"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(expected))) << expected << " in " << lines.join(u'|').toStdString();
    EXPECT_TRUE(printer->transcript(1).contains(QStringLiteral("[CUT")));

    chosenEntry = QStringLiteral("email");
    tap(page->menuButton());
    // The mail can reach the sink before the success message has been shown and confirmed, and the
    // checks after this need both, so the loop waits for both.
    drive([this] { return !sink->messages().isEmpty() && shown.contains(QStringLiteral("Email successfully sent.")); });
    expectMailedToTheCustomer("Your Invoice INV-P1");
}

TEST_F(ArPrintMailTest, AShownClosingPrintsItsPaymentTicketAndMailsTheA4)
{
    // The closing is put straight into the cloud as already done: one invoice of 150 paid in full
    // with one cash activity of 150, so its balance is 0.
    sim().admin("POST", QStringLiteral("rows/ar-closes"),
                Json::array({{{"$dept", "D1"},
                              {"requestID", "RQ-H1"},
                              {"closeBillID", 5001},
                              {"closeBillCode", "AC-5001"},
                              {"personCode", "A"},
                              {"personName", "Ann"},
                              {"machineID", "POS-1"},
                              {"deptCode", "D1"},
                              {"cusCode", "C0005"},
                              {"cusName", "Harbour Trading"},
                              {"billDate", "2024-03-05"},
                              {"localBillTime", "2024-03-05T10:15:00.000"},
                              {"billAmount", 150},
                              {"totalBalance", 0},
                              {"items", Json::array({{{"itemType", 1}, {"needBillCode", "INV-1"}, {"needAmount", 150},
                                                      {"payAmount", 150}, {"closeBalance", 150}, {"needBalance", 0},
                                                      {"needBillDate", "2024-03-05T00:00:00"}}})},
                              {"payActivityList", Json::array({{{"payActivityCode", "PA-1"}, {"ssCode", "CASH"},
                                                                {"ssName", "Cash"}, {"payAmount", 150},
                                                                {"billDate", "2024-03-05T10:15:00"}}})}}}));
    // This gives one line with the title and one for each matched bill. The cut adds no text, so
    // the ticket of this closing has exactly two lines.
    storeTemplate("pos-payment-receipt-v2", 4, QStringLiteral(R"({"commands": [
        {"type": "text", "content": "{{pageTitle}}"},
        {"type": "loop", "dataPath": "matchNeedList", "template": [
            {"type": "text", "content": "{{item.needBillCode}} {{item.payAmount}}"}]},
        {"type": "cutPaper"}]})"));
    storeTemplate("app-paymentslip-v2", 1, QStringLiteral("<p>{{ mainData.pageTitle }} {{ mainData.cusName }}</p>"));
    auto controller = std::make_shared<ArCloseHistoryController>();
    controller->showMessage = keepMessage();
    controller->start(ArCloseHistoryArgs{QStringLiteral("C0005")});
    awaitTask(controller->fetchRecordList());
    ASSERT_EQ(controller->state.recordList.size(), 1);

    // Nothing shown yet: nothing printed or mailed.
    run(controller->doPrintAction(PrintContentTypes::printTicket));
    run(controller->sendEmailAction());
    EXPECT_TRUE(presets.isEmpty());
    EXPECT_TRUE(sink->messages().isEmpty());

    // The detail's own button prints the ticket.
    ArCloseHistoryScreenWidget screen(controller);
    screen.resize(1194, 700);
    screen.show();
    awaitTask(controller->selectRow(0));
    FakeClock::drainEvents();
    // The button is looked up after the selection and the drained events, as the detail has no
    // closing to print before that.
    auto *print = screen.detail()->findChild<AppButton *>(QStringLiteral("print"));
    ASSERT_TRUE(print && print->isVisible());
    tap(print);
    driveUntilPrinted(1);
    EXPECT_EQ(printedLines(1).join(u'|').toStdString(),
              "PAYMENT RECEIPT|INV-1 " + NumberDisplay::toMoneyString(150.0).toStdString());

    run(controller->sendEmailAction());
    expectMailedToTheCustomer("Harbour Deli Payment Receipt");
}

TEST_F(ArPrintMailTest, AClosingPaidOnThePaymentScreenIsListedWithItsNoteItsDetailPrintsTheTicketAndMailsTheA4)
{
    putCloudBills(Json::array({invoice("X1", "INV-1", 100, 0), invoice("X2", "INV-2", 50, 0)}));
    storeTemplate("pos-payment-receipt-v2", 4, QStringLiteral(R"({"commands": [
        {"type": "text", "content": "{{pageTitle}}"},
        {"type": "loop", "dataPath": "matchNeedList", "template": [
            {"type": "text", "content": "{{item.needBillCode}} {{item.payAmount}}"}]},
        {"type": "cutPaper"}]})"));
    // The loop writes one paragraph per matched bill, and the last paragraph gives the amount
    // paid, so the text taken out of the PDF can be checked for both invoices and the sum.
    storeTemplate("app-paymentslip-v2", 1,
                  QStringLiteral("<h1>{{ mainData.pageTitle }}</h1><p>{{ mainData.cusName }} {{ mainData.cusCode }}</p>"
                                 "{% for item in mainData.matchNeedList %}<p>{{ item.needBillCode }} {{ item.payAmount }}</p>"
                                 "{% endfor %}<p>Paid {{ mainData.paymentAmount }}</p>"));
    useRealPaymentScreens();
    auto closing = std::make_shared<ArCloseController>();
    closing->navigator = window->navigator();
    closing->showMessage = keepMessage();
    ArCloseArgs arguments;
    arguments.cusCode = QStringLiteral("C0005");
    arguments.cusName = QStringLiteral("Harbour Trading");
    closing->start(arguments);
    awaitTask(closing->fetchData());
    ASSERT_EQ(closing->closeItems.size(), 2);
    // Both invoices are ticked, 100 + 50, and 150 is what the payment screen must ask for.
    closing->onItemToggle(0);
    closing->onItemToggle(1);
    // onConfirm stays open until the payment screen is done, so it is held in a probe while the
    // cash is tendered.
    TaskProbe<bool> paying(finished(closing->onConfirm()));
    ASSERT_TRUE(waitUntil([this] { return paymentScreen() != nullptr; }));
    const std::shared_ptr<PaymentViewModel> payment = ServiceLocator::get<PaymentViewModel>();
    EXPECT_DOUBLE_EQ(payment->salesAmount.value(), 150.0);
    EXPECT_EQ(payment->paymentType, 4);
    ASSERT_TRUE(payment->paymentRequestID);
    // Read before tendering, to be compared afterwards with the note, the close and the history
    // record, which must all carry it.
    const std::string requestId = payment->paymentRequestID->toStdString();
    tenderCash(150);
    ASSERT_TRUE(waitUntil([&paying] { return paying.done(); })) << messages.join(u'|').toStdString();

    // The note first, then the close under the note's request id.
    QStringList order;
    // The simulator's request log is filtered to the two paths. Comparing the whole list checks
    // the order and also that neither was sent twice.
    for (const Json &entry : sim().admin("GET", QStringLiteral("requests"))) {
        const QString path = PosJson::toQString(entry.at("path"));
        if (path == QLatin1String("/api/arpaymentnote/batch-save") || path == QLatin1String("/api/arclose"))
            order.append(path);
    }
    EXPECT_EQ(order, (QStringList{"/api/arpaymentnote/batch-save", "/api/arclose"}));
    const QList<Json> notes = sentBodies(QStringLiteral("/api/arpaymentnote/batch-save"));
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes.first().at("buzType"), 4);
    EXPECT_EQ(notes.first().at("requestID"), requestId);
    EXPECT_EQ(sentBodies(QStringLiteral("/api/arclose")).first().at("requestID"), requestId);
    // A closing that went through must leave nothing of the two invoices to close again.
    EXPECT_TRUE(closing->closeItems.isEmpty());

    // This controller is made by hand for the printing; the page opened further down brings its
    // own, which is found through the locator.
    auto history = std::make_shared<ArCloseHistoryController>();
    history->showMessage = keepMessage();
    history->start(ArCloseHistoryArgs{QStringLiteral("C0005")});
    awaitTask(history->fetchRecordList());
    ASSERT_EQ(history->state.recordList.size(), 1);
    EXPECT_EQ(history->state.recordList.first().requestID, QString::fromStdString(requestId));
    awaitTask(history->selectRow(0));
    run(history->doPrintAction(PrintContentTypes::printTicket));
    // One line for each of the two invoices with the amount paid on it, not the 150 of the closing
    // as a whole.
    EXPECT_EQ(printedLines(1).join(u'|').toStdString(), "PAYMENT RECEIPT|INV-1 " + NumberDisplay::toMoneyString(100.0).toStdString()
                                                           + "|INV-2 " + NumberDisplay::toMoneyString(50.0).toStdString());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();

    // On the history page, the menu's "Email" sends the A4 of the closing
    // shown to the customer as its PDF, with the greeting naming the amount
    // paid, and no Reply-To.
    const auto [page, shownHistory] = openAppPage<ArCloseHistoryPage, ArCloseHistoryController>(
        AppRoutes::arclosehistory, ArCloseHistoryArgs{QStringLiteral("C0005")},
        [](const ArCloseHistoryController &shown) { return shown.state.recordList.size() == 1; });
    ASSERT_TRUE(page && shownHistory);
    QTableView *table = page->findChild<ArCloseHistoryScreenWidget *>()->table();
    tap(table->viewport(), table->visualRect(table->model()->index(0, 0)).center());
    // The detail is loaded after the tap. The e-mail action works on the closing shown, so the
    // menu must wait until the detail has the id of the first record and the indicator is gone.
    ASSERT_TRUE(waitUntil([&shownHistory] {
        return shownHistory->state.recordDetail.requestID == shownHistory->state.recordList.first().requestID
               && !AppLoading::isShowing();
    }));
    chosenEntry = QStringLiteral("email");
    tap(page->menuButton());
    drive([this] { return !sink->messages().isEmpty() && shown.contains(QStringLiteral("Email successfully sent.")); });
    const Json mail = expectMailedToTheCustomer("Harbour Deli Payment Receipt");
    // The mail is null when none arrived, and the parts read below would then not exist.
    ASSERT_FALSE(mail.is_null());
    const QString pdf = pdfText(attachedPdf(mail));
    for (const QString &expected : {QStringLiteral("PAYMENT RECEIPT"), QStringLiteral("Harbour Trading C0005"),
                                    QStringLiteral("INV-1 ") + NumberDisplay::toMoneyString(100.0),
                                    QStringLiteral("INV-2 ") + NumberDisplay::toMoneyString(50.0),
                                    QStringLiteral("Paid ") + NumberDisplay::toMoneyString(150.0)})
        EXPECT_TRUE(pdf.contains(expected)) << expected.toStdString() << " in " << pdf.toStdString();
    const QString body = partText(mail, "text/html");
    EXPECT_TRUE(body.startsWith(QStringLiteral("<b>Dear Harbour Trading,</b>"))) << body.toStdString();
    // The full stop and space after the amount are part of the check, so a longer number that
    // merely starts with the same digits would not pass.
    EXPECT_TRUE(body.contains(QStringLiteral("amounting to ") + NumberDisplay::toMoneyString(150.0) + QStringLiteral(". ")))
        << body.toStdString();
    EXPECT_TRUE(mail["replyTo"].is_null());
    // The name has the local time to the minute, read from the app's clock: 5 March 2024 at 10:15
    // gives payment050320241015.pdf. The list comparison below also makes sure that there is
    // exactly one PDF.
    const std::string fileName = "payment" + Clock::instance().nowLocal().toString(QStringLiteral("ddMMyyyyHHmm")).toStdString() + ".pdf";
    QStringList attached;
    for (const Json &part : mail["parts"])
        if (part.value("contentType", Json()) == "application/pdf")
            attached.append(PosJson::toQString(part["filename"]));
    EXPECT_EQ(attached, QStringList{QString::fromStdString(fileName)});
}

} // namespace ar_print_mail_test
} // namespace
