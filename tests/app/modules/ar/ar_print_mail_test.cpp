#include "app/modules/ar/ar_cloud_fixture.h"

#include "data/basic/supplier_brief.h"
#include "data/basic/text_template_brief.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/form/app_dialog_form.h"
#include "global_widgets/input/app_input_field.h"
#include "modules/ar/arclose/arclose_controller.h"
#include "modules/ar/arclose/history/arclose_history_controller.h"
#include "modules/ar/arclose/history/widgets/arclose_history_screen_widget.h"
#include "modules/ar/arneed/arneed_list_controller.h"
#include "modules/ar/arneed/arneed_list_page.h"
#include "routes/app_routes.h"
#include "utils/text_tables.h"
#include "services/mail/mail_service.h"
#include "support/printer_sim/printer_sim_tickets.h"
#include "support/smtp_sink.h"
#include "utils/number_extensions.h"

#include <QLineEdit>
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
        extraTableDefines = {TextTemplateBrief::tableDefine(), SupplierBrief::tableDefine()};
        ArCloudFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(folder.isValid());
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
        pageRoute.reset();
        ServiceLocator::remove<MailService>();
        ServiceLocator::remove<PrintXService>();
        sink.reset();
        printer.reset();
        ArCloudFixture::TearDown();
    }

    void startPrinter()
    {
        printer = std::make_unique<PrinterSimProcess>(folder.filePath(QStringLiteral("jobs")));
        ASSERT_TRUE(printer->start());
        printTicketsOn(*printer, access);
    }

    void startMail()
    {
        SmtpTestRelay relay = startSmtpTestRelay(folder.filePath(QStringLiteral("mail")));
        certificates = std::move(relay.certificates);
        sink = std::move(relay.sink);
        ServiceLocator::put<MailService>(std::make_shared<MailService>(relay.settings));
    }

    void storeTemplate(const char *code, qint64 type, const QString &text)
    {
        storeRows<TextTemplateBrief>(Json::array({{{"templateCode", code},
                                                   {"identityCode", code},
                                                   {"templateType", type},
                                                   {"templateText", text.toStdString()}}}));
    }

    OverlayEntry *topEntry() const
    {
        OverlayEntry *top = window->overlays()->topmost();
        return top && !top->isFinished() ? top : nullptr;
    }

    // Runs the action to its end. The e-mail dialog it opens shows its preset
    // address and is confirmed as it stands; each message is kept and
    // confirmed; the printer's pauses pass on the fake clock.
    void run(QCoro::Task<> action)
    {
        TaskProbe<bool> probe(finished(std::move(action)));
        drive([&probe] { return probe.done(); });
    }
    void drive(const std::function<bool()> &done)
    {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                FakeClock::drainEvents();
                if (done())
                    return true;
                if (OverlayEntry *entry = topEntry()) {
                    if (entry->findChild<QWidget *>(QStringLiteral("choices"))) {
                        for (AppButton *choice : entry->findChildren<AppButton *>(QStringLiteral("choice")))
                            if (choice->settings().text == Texts::lookup(chosenEntry))
                                QTest::mouseClick(choice, Qt::LeftButton);
                        return false;
                    }
                    if (auto *mail = entry->findChild<EmailDialogWidget *>()) {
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
                if (clock.clock().pendingTimers() > 0)
                    clock.clock().advance(PrintCommands::defaultDelayMs);
                return false;
            },
            60000));
    }

    QStringList printedLines(int number) const
    {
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
        return [this](QString text) -> QCoro::Task<> {
            messages.append(text);
            co_return;
        };
    }

    // The dialog offered the customer's own address, and one mail went there
    // with its PDF.
    void expectMailedToTheCustomer(const char *subject)
    {
        EXPECT_EQ(presets, QStringList{QStringLiteral("ap@harbour.test")});
        ASSERT_EQ(sink->messages().size(), 1) << shown.join(u'|').toStdString();
        const Json mail = sink->parsed(0);
        EXPECT_EQ(mail["rcptTos"], Json::array({"ap@harbour.test"}));
        EXPECT_EQ(mail["subject"], subject);
        QByteArray pdf;
        for (const Json &part : mail["parts"])
            if (part.value("contentType", Json()) == "application/pdf")
                pdf = QByteArray::fromBase64(PosJson::toQString(part["data"]).toLatin1());
        EXPECT_TRUE(pdf.startsWith("%PDF"));
        EXPECT_TRUE(shown.contains(QStringLiteral("Email successfully sent."))) << shown.join(u'|').toStdString();
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    }

    QTemporaryDir folder;
    PrinterAccess access;
    std::unique_ptr<PrinterSimProcess> printer;
    std::unique_ptr<TestCertificates> certificates;
    std::unique_ptr<SmtpSink> sink;
    QStringList presets;
    QStringList shown;
    // The menu entry a choice dialog is answered with.
    QString chosenEntry;
    std::unique_ptr<TaskProbe<std::optional<NoResult>>> pageRoute;
};

TEST_F(ArPrintMailTest, AnOpenedInvoicesReceiptPrintsAndItsMailCarriesThePdfToTheCustomer)
{
    putCloudBills(Json::array({invoice("X1", "INV-P1", 100, 30, {{"referBillCode", "0200"}})}));
    storeTemplate("app-receipt", 1,
                  QStringLiteral("<html><body><h1>{{ mainData.pageTitle }}</h1><p>{{ mainData.billNumber }}</p></body></html>"));
    useAppRoute(AppRoutes::arneed.name);
    ArNeedListArgs arguments;
    arguments.showType = ArNeedListShowType::CustomerInvoices;
    arguments.cusCode = QStringLiteral("C0005");
    arguments.cusName = QStringLiteral("Harbour Trading");
    arguments.clientCusID = QStringLiteral("CC5");
    pageRoute = std::make_unique<TaskProbe<std::optional<NoResult>>>(window->navigator()->push(AppRoutes::arneed, arguments));
    auto *page = qobject_cast<ArNeedListPage *>(window->navigator()->currentPage());
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitUntil([] {
        const auto found = ServiceLocator::find<ArNeedListController>();
        return found && found->state.needCount.value() == 1 && !AppLoading::isShowing();
    }));
    const auto controller = ServiceLocator::get<ArNeedListController>();
    controller->showMessage = keepMessage();
    awaitTask(controller->selectRow(0));
    ASSERT_TRUE(controller->state.isFromCloud.value());
    FakeClock::drainEvents();

    // The page's menu: "Print Receipt", then "Email".
    chosenEntry = QStringLiteral("print_invoice_receipt");
    tap(page->menuButton());
    const QString jobFile = folder.filePath(QStringLiteral("jobs/job-1.json"));
    drive([&jobFile] { return QFile::exists(jobFile); });
    const QStringList lines = printedLines(1);
    for (const char *expected : {"Harbour Deli", "TAX INVOICE", "Invoice No.:INV-P1", "TOTAL:$100.00", "PAID:$30.00",
                                 "Due Amount:$70.00", "Customer: Harbour Trading"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(expected))) << expected << " in " << lines.join(u'|').toStdString();
    EXPECT_TRUE(printer->transcript(1).contains(QStringLiteral("[CUT")));

    chosenEntry = QStringLiteral("email");
    tap(page->menuButton());
    drive([this] { return !sink->messages().isEmpty() && shown.contains(QStringLiteral("Email successfully sent.")); });
    expectMailedToTheCustomer("Your Invoice INV-P1");
}

TEST_F(ArPrintMailTest, AShownClosingPrintsItsPaymentTicketAndMailsTheA4)
{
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
    auto *print = screen.detail()->findChild<AppButton *>(QStringLiteral("print"));
    ASSERT_TRUE(print && print->isVisible());
    tap(print);
    const QString jobFile = folder.filePath(QStringLiteral("jobs/job-1.json"));
    drive([&jobFile] { return QFile::exists(jobFile); });
    EXPECT_EQ(printedLines(1).join(u'|').toStdString(),
              "PAYMENT RECEIPT|INV-1 " + NumberDisplay::toMoneyString(150.0).toStdString());

    run(controller->sendEmailAction());
    expectMailedToTheCustomer("Harbour Deli Payment Receipt");
}

TEST_F(ArPrintMailTest, AClosingPaidOnThePaymentScreenIsListedWithItsNoteAndItsDetailPrintsTheTicket)
{
    putCloudBills(Json::array({invoice("X1", "INV-1", 100, 0), invoice("X2", "INV-2", 50, 0)}));
    storeTemplate("pos-payment-receipt-v2", 4, QStringLiteral(R"({"commands": [
        {"type": "text", "content": "{{pageTitle}}"},
        {"type": "loop", "dataPath": "matchNeedList", "template": [
            {"type": "text", "content": "{{item.needBillCode}} {{item.payAmount}}"}]},
        {"type": "cutPaper"}]})"));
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
    closing->onItemToggle(0);
    closing->onItemToggle(1);
    TaskProbe<bool> paying(finished(closing->onConfirm()));
    ASSERT_TRUE(waitUntil([this] { return paymentScreen() != nullptr; }));
    const std::shared_ptr<PaymentViewModel> payment = ServiceLocator::get<PaymentViewModel>();
    EXPECT_DOUBLE_EQ(payment->salesAmount.value(), 150.0);
    EXPECT_EQ(payment->paymentType, 4);
    ASSERT_TRUE(payment->paymentRequestID);
    const std::string requestId = payment->paymentRequestID->toStdString();
    tenderCash(150);
    ASSERT_TRUE(waitUntil([&paying] { return paying.done(); })) << messages.join(u'|').toStdString();

    // The note first, then the close under the note's request id.
    QStringList order;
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
    EXPECT_TRUE(closing->closeItems.isEmpty());

    auto history = std::make_shared<ArCloseHistoryController>();
    history->showMessage = keepMessage();
    history->start(ArCloseHistoryArgs{QStringLiteral("C0005")});
    awaitTask(history->fetchRecordList());
    ASSERT_EQ(history->state.recordList.size(), 1);
    EXPECT_EQ(history->state.recordList.first().requestID, QString::fromStdString(requestId));
    awaitTask(history->selectRow(0));
    run(history->doPrintAction(PrintContentTypes::printTicket));
    EXPECT_EQ(printedLines(1).join(u'|').toStdString(), "PAYMENT RECEIPT|INV-1 " + NumberDisplay::toMoneyString(100.0).toStdString()
                                                           + "|INV-2 " + NumberDisplay::toMoneyString(50.0).toStdString());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

} // namespace ar_print_mail_test
} // namespace
