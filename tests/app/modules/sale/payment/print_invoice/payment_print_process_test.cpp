#include "app/global_widgets/widget_window_test.h"

#include "config/config_x_service.h"
#include "data/model/sales/payment_view_model.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/form/app_dialog_form.h"
#include "global_widgets/input/app_input_field.h"
#include "modules/sale/payment/print_invoice/payment_print_process.h"

#include "common/service_locator.h"
#include "global_widgets/loading/app_loading.h"
#include "services/mail/mail_service.h"
#include "services/print/html/system_print_dialog.h"
#include "services/print/print_x_service.h"
#include "services/print/transport/printer_access.h"
#include "services/share/share_service.h"
#include "support/event_loop_wait.h"
#include "support/smtp_sink.h"
#include "support/task_probe.h"
#include "support/test_certificates.h"
#include "utils/text_tables.h"

#include "printer_sim_server.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {
namespace payment_print_process_test {

// What the stand-in builders were asked to do.
struct Ledger {
    // The mark counters grow for the whole test, so a test that runs several actions compares them
    // with values taken beforehand.
    int invoiceMarks = 0;
    int jobListMarks = 0;
    int invoicesMade = 0;
    QStringList documents;
    // Handed out as it stands by LedgerJobList. It is empty unless a test fills it, so a job list
    // then has no printer to go to.
    QList<PrintFullContent> jobListPrinters;
    EmailModel share;
    QString html = QStringLiteral("<html><body><h1>Invoice</h1></body></html>");
};

// The text comes first after the reset, so it is the first decoded line and a test can identify a
// job by it. A drawer job starts with ESC p instead of ESC @, which keeps the two apart. toLatin1
// limits the text to Latin-1 characters.
QByteArray ticketBytes(const QString &text)
{
    // ESC @, the text, feed and a partial cut.
    return QByteArray("\x1b\x40") + text.toLatin1() + "\n\n\x1d\x56\x01";
}

// Wraps the ticket in a list of one chunk, the form the command-mode builders return.
PrintCommands ticket(const QString &text)
{
    return PrintCommands(QList<QByteArray>{ticketBytes(text)}, 0);
}

// Puts the document id into each text it builds, so a printed line shows both the kind of content
// and the document it came from. The ledger is held by shared pointer because the process may be
// gone before the test reads the counts.
class LedgerInvoice : public InvoiceContentSource {
public:
    LedgerInvoice(std::shared_ptr<Ledger> ledger, QString id)
        : m_ledger(std::move(ledger))
        , m_id(std::move(id))
    {
    }
    QCoro::Task<PrintCommands> buildTemplateTicketContent() override
    {
        co_return ticket(QStringLiteral("RECEIPT ") + m_id);
    }
    // Stands for a rendered picture but is still text, so the simulated printer decodes it and
    // IMAGE in the line proves that the graphic path was taken.
    QCoro::Task<QByteArray> buildTicketContentImg() override
    {
        co_return ticketBytes(QStringLiteral("RECEIPT IMAGE ") + m_id);
    }
    QCoro::Task<PrintCommands> buildGiftTicketTemplateContent() override
    {
        co_return ticket(QStringLiteral("GIFT ") + m_id);
    }
    QCoro::Task<QByteArray> buildGiftTicketContentImg() override
    {
        co_return ticketBytes(QStringLiteral("GIFT IMAGE ") + m_id);
    }
    QCoro::Task<ApiResponse<QString>> buildTemplateContent() override
    {
        co_return ApiResponse<QString>::success(m_ledger->html);
    }
    // Copies the ledger's share content at the moment of the call. A test can therefore change
    // ledger->share between two actions on one process and have the second see the change.
    QCoro::Task<std::optional<EmailModel>> buildShareContent() override
    {
        std::optional<EmailModel> content = m_ledger->share;
        co_return content;
    }
    QCoro::Task<> markInvoiceAsPrinted() override
    {
        ++m_ledger->invoiceMarks;
        co_return;
    }

private:
    std::shared_ptr<Ledger> m_ledger;
    QString m_id;
};

class LedgerJobList : public JobListContentSource {
public:
    explicit LedgerJobList(std::shared_ptr<Ledger> ledger)
        : m_ledger(std::move(ledger))
    {
    }
    // The printers travel inside the content, which is why this path needs no default receipt
    // printer.
    QCoro::Task<QList<PrintFullContent>> buildFullTemplateTicketContent() override
    {
        co_return m_ledger->jobListPrinters;
    }
    QCoro::Task<> markJobListAsPrinted() override
    {
        ++m_ledger->jobListMarks;
        co_return;
    }

private:
    std::shared_ptr<Ledger> m_ledger;
};

class LedgerSlip : public PaymentSlipContentSource {
public:
    LedgerSlip(std::shared_ptr<Ledger> ledger, QString id)
        : m_ledger(std::move(ledger))
        , m_id(std::move(id))
    {
    }
    QCoro::Task<PrintCommands> buildTemplateTicketContent() override
    {
        co_return ticket(QStringLiteral("SLIP ") + m_id);
    }
    QCoro::Task<QByteArray> buildTicketContentImg() override
    {
        co_return ticketBytes(QStringLiteral("SLIP IMAGE ") + m_id);
    }
    QCoro::Task<ApiResponse<QString>> buildTemplateContent() override
    {
        // The failure text reaches the cashier unchanged, and the A4 test compares the message
        // with this literal rather than with a looked-up text.
        co_return ApiResponse<QString>::failure(QStringLiteral("print_template_not_found"));
    }
    QCoro::Task<std::optional<EmailModel>> buildShareContent() override { co_return std::nullopt; }

private:
    std::shared_ptr<Ledger> m_ledger;
    QString m_id;
};

// The system print dialog of a test: the PDF it is given lands in a file.
class FilePrintDialog : public SystemPrintDialog {
public:
    explicit FilePrintDialog(QString path)
        : m_path(std::move(path))
    {
    }
    QStringList printerNames() const override { return {QStringLiteral("A4 office printer")}; }
    // The layout is recorded before the file is opened, so layouts shows that the dialog was
    // reached even if writing fails. The file is a local of the coroutine and is closed, with its
    // data flushed, before the awaiting caller goes on.
    QCoro::Task<bool> print(QByteArray pdf, QPageLayout layout) override
    {
        layouts << layout;
        QFile file(m_path);
        if (!file.open(QIODevice::WriteOnly))
            co_return false;
        file.write(pdf);
        co_return true;
    }
    // One entry for each print call. Tests read an empty list as proof that nothing went to the
    // dialog.
    QList<QPageLayout> layouts;

private:
    QString m_path;
};

// Carries no port: that comes from the transport settings given to the print service in SetUp.
TicketPrinter networkPrinter()
{
    TicketPrinter printer;
    printer.address = QStringLiteral("127.0.0.1");
    printer.typePrinter = ExtraPrinterType::network;
    printer.mode = PrinterModeTypes::ESC;
    return printer;
}

// Sets up the world each print test needs: a fresh configuration, a listening printer, a print
// service aimed at it and builders that report to the ledger. A derived fixture must call this
// SetUp first, since it creates the folder and the ledger.
class PaymentPrintProcessTest : public WidgetWindowTest {
public:
    void SetUp() override
    {
        // Without animation a dialog opens and closes at once, so the polling helpers need not
        // wait for it. The setting is static and is put back in TearDown.
        AppDialog::setSheetAnimationMs(0);
        WidgetWindowTest::SetUp();
        // A fatal failure in SetUp skips the test body but still runs TearDown, so the clean-up
        // happens either way.
        ASSERT_TRUE(folder.isValid());
        // Must come before the first configXService() call below, which reads the registered
        // service.
        ServiceLocator::put<ConfigXService>(std::make_shared<ConfigXService>());
        configXService().printMode = PrintTicketMode::command;
        // The printer has to be listening before its port is read for the transport settings.
        ASSERT_TRUE(receipts.listen());
        print = ServiceLocator::put<PrintXService>(std::make_shared<PrintXService>());
        print->setPrinterAccess(&access);
        print->setTransportSettings({receipts.port(), {}});
        ledger = std::make_shared<Ledger>();
        // A reference to the builders in force, so these assignments change what every later
        // PaymentPrintProcess creates, not a local copy.
        PaymentPrintBuilders &builders = PaymentPrintBuilders::current();
        builders.invoice = [this](std::optional<qint64>, QString id, bool) {
            // Counts constructions, not prints. That lets a test show that two prints on one
            // process share a single invoice source.
            ++ledger->invoicesMade;
            ledger->documents << id;
            return std::make_unique<LedgerInvoice>(ledger, id);
        };
        builders.jobList = [this](std::optional<qint64>, QString, bool) {
            return std::make_unique<LedgerJobList>(ledger);
        };
        builders.paymentSlip = [this](QString id) {
            return std::make_unique<LedgerSlip>(ledger, id);
        };
    }
    void TearDown() override
    {
        // The builders installed in SetUp capture this fixture, so they must be gone before it is
        // destroyed.
        PaymentPrintBuilders::current() = PaymentPrintBuilders::defaults();
        // The dialog a test installs is a local of the test body, so its pointer must not stay
        // registered past the test.
        SystemPrintDialog::setInstance(nullptr);
        WidgetWindowTest::TearDown();
        ServiceLocator::remove<PrintXService>();
        // Registered by PaymentEmailTest alone, but removed here for both fixtures.
        ServiceLocator::remove<MailService>();
        ServiceLocator::remove<ConfigXService>();
        AppDialog::setSheetAnimationMs(250);
    }

    // Looks only at the topmost overlay and returns an empty string when there is none or it has
    // no label named "message". Callers poll it, so empty means that no message is up yet.
    QString shownMessage() const
    {
        OverlayEntry *entry = top();
        auto *label = entry ? entry->findChild<QLabel *>(QStringLiteral("message")) : nullptr;
        return label ? label->text() : QString();
    }
    // Runs an action to its end, answering the message dialog it shows; the
    // message is handed back.
    QString run(QCoro::Task<> action)
    {
        // The probe needs a task with a value, so finished() wraps the action in one that yields
        // true.
        TaskProbe<bool> probe(finished(std::move(action)));
        QString message;
        EXPECT_TRUE(spinUntil([&] {
            FakeClock::drainEvents();
            // Only the first message is answered: once message is filled, no further click is
            // made. An action that showed a second one would keep waiting until spinUntil gives up
            // and the expectation fails.
            if (!probe.done() && message.isEmpty() && !shownMessage().isEmpty()) {
                // The text is taken before the click, since confirming closes the dialog that owns
                // the label.
                message = shownMessage();
                QTest::mouseClick(top()->findChild<AppButton *>(QStringLiteral("confirm")),
                                  Qt::LeftButton);
            }
            return probe.done();
        }));
        return message;
    }
    // Takes the action by value, so it lives in this coroutine's frame for as long as it is
    // awaited. A reference could outlive the caller's temporary.
    static QCoro::Task<bool> finished(QCoro::Task<> action)
    {
        co_await std::move(action);
        co_return true;
    }
    QStringList printedFirstLines(const PrinterSimServer &printer) const
    {
        QStringList lines;
        // value(0) gives an empty string for a job with no decoded lines, where indexing would be
        // out of range.
        for (const PrinterSimServer::Job &job : printer.jobs())
            lines << job.decoded.lines().value(0);
        return lines;
    }
    int drawerKicks() const
    {
        int kicks = 0;
        // ESC p is the ESC/POS drawer pulse. The count covers each job since the printer was
        // created, not just those of the latest action.
        for (const PrinterSimServer::Job &job : receipts.jobs())
            kicks += job.bytes.startsWith("\x1b\x70") ? 1 : 0;
        return kicks;
    }

    QTemporaryDir folder;
    PrinterSimServer receipts;
    // Declared before print, which keeps a pointer to it: members are destroyed in reverse order,
    // so the fixture lets go of the service first.
    PrinterAccess access;
    std::shared_ptr<PrintXService> print;
    std::shared_ptr<Ledger> ledger;
};

// One request and its full outcome. message is a text key, with "" for no dialog, and marks is the
// growth expected in both the invoice and the job list counter. An empty printed with no drawer
// kick means that no job may arrive.
struct PrintCase {
    const char *name;
    PrintContentTypes type;
    int paymentType;
    bool printerConfigured;
    bool silence;
    QStringList printed;
    int drawerKicks;
    const char *message;
    int marks;
};

// Which content each request prints, on which printer, what it tells the
// cashier and what it marks printed.
TEST_F(PaymentPrintProcessTest, EachRequestPrintsItsContentOrSaysWhatIsMissing)
{
    // The rows with payment type 4 show how the source is chosen: a plain receipt prints "SLIP
    // REQ-1" from the request, while a gift receipt still prints "GIFT INV-9" from the invoice. Of
    // the rows that print, only receipts and slips mark anything; gift receipts and the drawer
    // leave both counters alone.
    const PrintCase cases[] = {
        {"receipt", PrintContentTypes::printTicket, 0, true, false, {"RECEIPT INV-9"}, 0, "", 1},
        {"receipt without printer",
         PrintContentTypes::printTicket,
         0,
         false,
         false,
         {},
         0,
         "should_config_printer",
         0},
        {"silent receipt without printer",
         PrintContentTypes::printTicket,
         0,
         false,
         true,
         {},
         0,
         "",
         0},
        {"gift receipt without printer",
         PrintContentTypes::printGiftTicket,
         0,
         false,
         false,
         {},
         0,
         "should_config_printer",
         0},
        {"drawer without printer",
         PrintContentTypes::drawer,
         0,
         false,
         false,
         {},
         0,
         "should_config_drawer",
         0},
        {"drawer", PrintContentTypes::drawer, 0, true, false, {}, 1, "", 0},
        {"gift receipt",
         PrintContentTypes::printGiftTicket,
         0,
         true,
         false,
         {"GIFT INV-9"},
         0,
         "",
         0},
        {"receivable payment slip",
         PrintContentTypes::printTicket,
         4,
         true,
         false,
         {"SLIP REQ-1"},
         0,
         "",
         1},
        {"receivable gift receipt from the invoice",
         PrintContentTypes::printGiftTicket,
         4,
         true,
         false,
         {"GIFT INV-9"},
         0,
         "",
         0},
    };
    for (const PrintCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The printer and the ledger live through all rows, so each row is judged by what it adds.
        // If two jobs are already there, its own start at index 2.
        const qsizetype before = receipts.jobs().size();
        const int marksBefore = ledger->invoiceMarks;
        const int jobListMarksBefore = ledger->jobListMarks;
        // Set in each row, in both directions, because the configuration also carries over from
        // the row before.
        configXService().defaultPrinter =
            c.printerConfigured ? std::optional<TicketPrinter>(networkPrinter()) : std::nullopt;
        PaymentPrintProcess process(std::nullopt, QStringLiteral("REQ-1"), QStringLiteral("INV-9"),
                                    false, c.paymentType, PrintTicketMode::command);
        const QString message = run(process.doPrintAction(c.type, std::nullopt, c.silence));
        EXPECT_EQ(message, QString::fromLatin1(c.message).isEmpty()
                               ? QString()
                               : Texts::lookup(QString::fromLatin1(c.message)));
        // Jobs arrive over a socket and may be decoded after the action has ended, so a row that
        // expects output waits for it. The others have nothing to wait for and are checked at
        // once.
        if (!c.printed.isEmpty() || c.drawerKicks > 0) {
            ASSERT_TRUE(spinUntil([&] { return receipts.jobs().size() > before; }));
        }
        QStringList lines;
        int kicks = 0;
        // Splits the new jobs into drawer pulses and tickets, so a pulse does not show up as a
        // printed line.
        for (qsizetype i = before; i < receipts.jobs().size(); ++i) {
            const PrinterSimServer::Job &job = receipts.jobs()[i];
            if (job.bytes.startsWith("\x1b\x70"))
                ++kicks;
            else
                lines << job.decoded.lines().value(0);
        }
        EXPECT_EQ(lines, c.printed);
        EXPECT_EQ(kicks, c.drawerKicks);
        EXPECT_EQ(ledger->invoiceMarks - marksBefore, c.marks);
        EXPECT_EQ(ledger->jobListMarks - jobListMarksBefore, c.marks);
        // No dialog may be left open, or the next row would find it on top and take it for its
        // own.
        EXPECT_EQ(top(), nullptr);
    }
}

TEST_F(PaymentPrintProcessTest, TheDocumentIsTheInvoiceWhenThereIsOneAndIsReadOnceAProcess)
{
    configXService().defaultPrinter = networkPrinter();
    {
        // With no invoice id the request id is the document. The process ends with this block, yet
        // the counts can still be read because the ledger is shared.
        PaymentPrintProcess process(std::nullopt, QStringLiteral("REQ-1"), std::nullopt, false, 0,
                                    PrintTicketMode::command);
        EXPECT_EQ(process.documentId(), QStringLiteral("REQ-1"));
        run(process.doPrintAction(PrintContentTypes::printTicket, std::nullopt));
        run(process.doPrintAction(PrintContentTypes::printGiftTicket, std::nullopt));
    }
    ASSERT_TRUE(spinUntil([&] { return receipts.jobs().size() == 2; }));
    EXPECT_EQ(printedFirstLines(receipts), (QStringList{"RECEIPT REQ-1", "GIFT REQ-1"}));
    // Two prints but one construction: the second action reuses the source the first one made.
    EXPECT_EQ(ledger->invoicesMade, 1);
    EXPECT_EQ(ledger->documents, QStringList{"REQ-1"});
}

TEST_F(PaymentPrintProcessTest, GraphicModePrintsTheRenderedPictureAsOneChunk)
{
    configXService().defaultPrinter = networkPrinter();
    // SetUp puts the configuration in command mode, so the image texts below show that the mode
    // passed to the process decides.
    PaymentPrintProcess process(std::nullopt, QStringLiteral("REQ-1"), QStringLiteral("INV-9"),
                                false, 0, PrintTicketMode::graphic);
    run(process.doPrintAction(PrintContentTypes::printTicket, std::nullopt));
    run(process.doPrintAction(PrintContentTypes::printGiftTicket, std::nullopt));
    ASSERT_TRUE(spinUntil([&] { return receipts.jobs().size() == 2; }));
    EXPECT_EQ(printedFirstLines(receipts),
              (QStringList{"RECEIPT IMAGE INV-9", "GIFT IMAGE INV-9"}));
}

TEST_F(PaymentPrintProcessTest, AFailedReceiptMarksNothingAndIsNotRetried)
{
    // The print service already holds this port, so the print tries to connect and finds nobody
    // listening.
    receipts.stopListening();
    configXService().defaultPrinter = networkPrinter();
    PaymentPrintProcess process(std::nullopt, QStringLiteral("REQ-1"), QStringLiteral("INV-9"),
                                false, 0, PrintTicketMode::command);
    const QString message =
        run(process.doPrintAction(PrintContentTypes::printTicket, std::nullopt));
    // The failure must not come as a message dialog, which would need an answer; it is looked for
    // on the toast below.
    EXPECT_TRUE(message.isEmpty()) << message.toStdString();
    EXPECT_EQ(ledger->invoiceMarks, 0);
    EXPECT_EQ(ledger->jobListMarks, 0);
    EXPECT_TRUE(receipts.jobs().isEmpty());
    // The cashier is told why on a toast that outlasts the print's loading.
    OverlayEntry *toast = AppLoading::current();
    ASSERT_NE(toast, nullptr);
    // Gathers the text of all labels and asks only that some text is there, so the wording of the
    // reason can change freely.
    QStringList texts;
    for (QLabel *label : toast->findChildren<QLabel *>())
        texts << label->text();
    EXPECT_FALSE(texts.join(QString()).trimmed().isEmpty());
    // The toast outlasts the action, so it is taken down here rather than left for the next test.
    AppLoading::dismiss();
}

// Job lists go to the printers their content names, a kitchen and a bar
// printer, with no receipt printer set up.
TEST_F(PaymentPrintProcessTest, JobListsPrintOnTheirOwnPrintersWithoutAReceiptPrinter)
{
    PrinterSimServer bar;
    // The transport settings hold one port for all printers, so the second printer listens on the
    // same port at another loopback address, 127.0.0.2.
    ASSERT_TRUE(bar.listen(receipts.port(), QHostAddress(QStringLiteral("127.0.0.2"))));
    configXService().defaultPrinter.reset();
    // Here port holds the connection kind, "network", and settings holds the address. The port
    // number still comes from the transport settings.
    const auto content = [](const char *port, const char *address, const char *text) {
        PrintFullContent c;
        c.id = QString::fromLatin1(text);
        c.name = QString::fromLatin1(text);
        c.port = QString::fromLatin1(port);
        c.settings = QString::fromLatin1(address);
        c.instructionSet = QStringLiteral("ESC");
        c.printCount = 1;
        c.printCommands = ticket(QString::fromLatin1(text));
        return c;
    };
    ledger->jobListPrinters = {content("network", "127.0.0.1", "KITCHEN T4"),
                               content("network", "127.0.0.2", "BAR T4")};
    PaymentPrintProcess process(std::nullopt, QStringLiteral("REQ-1"), QStringLiteral("INV-9"),
                                false, 0, PrintTicketMode::command);
    const QString message =
        run(process.doPrintAction(PrintContentTypes::printJoblist, std::nullopt));
    EXPECT_TRUE(message.isEmpty()) << message.toStdString();
    // The two printers are separate connections and may finish in either order, so both are
    // awaited together.
    ASSERT_TRUE(spinUntil([&] { return receipts.jobs().size() == 1 && bar.jobs().size() == 1; }));
    EXPECT_EQ(printedFirstLines(receipts), QStringList{"KITCHEN T4"});
    EXPECT_EQ(printedFirstLines(bar), QStringList{"BAR T4"});
    // Printing the job list by itself marks nothing, unlike a receipt, which raises this counter
    // by one.
    EXPECT_EQ(ledger->jobListMarks, 0);
}

// Asks pdfinfo for the page size and returns the rest of that line, such as "595 x 842 pts (A4)";
// the prefix is 10 characters long. The result is empty if the tool does not finish within 20 s or
// prints no such line, as for a missing file.
QString pageSizeOf(const QString &pdf)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    if (!info.waitForFinished(20000))
        return {};
    for (const QString &line : QString::fromUtf8(info.readAllStandardOutput()).split(u'\n'))
        if (line.startsWith(QLatin1String("Page size:")))
            return line.mid(10).trimmed();
    return {};
}

// The A4 invoice through the system print dialog, upright or across.
TEST_F(PaymentPrintProcessTest, TheA4InvoicePrintsAsAnA4Pdf)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
    const QString pdf = folder.filePath(QStringLiteral("invoice.pdf"));
    FilePrintDialog dialog(pdf);
    SystemPrintDialog::setInstance(&dialog);
    for (const bool landscape : {false, true}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        // Both passes write to the same path. Without this, a second pass that printed nothing
        // would be judged by the first one's file.
        QFile::remove(pdf);
        configXService().landscapeInvoiceEnable = landscape;
        PaymentPrintProcess process(std::nullopt, QStringLiteral("REQ-1"), QStringLiteral("INV-9"),
                                    false, 0, PrintTicketMode::command);
        const QString message =
            run(process.doPrintAction(PrintContentTypes::printA4, std::nullopt));
        EXPECT_TRUE(message.isEmpty()) << message.toStdString();
        const QString size = pageSizeOf(pdf);
        EXPECT_TRUE(size.contains(QLatin1String("(A4)"))) << size.toStdString();
        // "595 x 842 pts (A4)" is cut at the bracket, loses "pts" and splits at the x into 595 and
        // 842. Since 595 > 842 is false, the page is upright; across, the sides are swapped and
        // the comparison is true.
        const QStringList sides =
            size.section(u'(', 0, 0).remove(QStringLiteral("pts")).split(u'x');
        // Fatal, because the next check indexes both sides.
        ASSERT_EQ(sides.size(), 2);
        EXPECT_EQ(sides[0].trimmed().toDouble() > sides[1].trimmed().toDouble(), landscape)
            << size.toStdString();
        ASSERT_FALSE(dialog.layouts.isEmpty());
        EXPECT_EQ(dialog.layouts.last().orientation(),
                  landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    }
    EXPECT_EQ(ledger->invoiceMarks, 0);
    // A slip whose template is missing says so and prints nothing.
    dialog.layouts.clear();
    // Payment type 4 without an invoice makes the slip the document, and LedgerSlip has no A4
    // template to offer.
    PaymentPrintProcess slip(std::nullopt, QStringLiteral("REQ-1"), std::nullopt, false, 4,
                             PrintTicketMode::command);
    EXPECT_EQ(run(slip.doPrintAction(PrintContentTypes::printA4, std::nullopt)),
              QStringLiteral("print_template_not_found"));
    EXPECT_TRUE(dialog.layouts.isEmpty());
}

// Hands the file on as a platform's share sheet would.
class RecordingShare : public ShareService {
public:
    // Keeps the arguments for the test to compare and reports success, so the action ends as after
    // a completed share.
    QCoro::Task<bool> sharePdf(QByteArray bytes, QString fileName, QString subject) override
    {
        shared << std::make_tuple(bytes, fileName, subject);
        co_return true;
    }
    QList<std::tuple<QByteArray, QString, QString>> shared;
};

// Sharing hands the PDF on; the print layout prints the document's HTML as
// A4; content without a PDF does nothing.
TEST_F(PaymentPrintProcessTest, ShareHandsOnThePdfAndThePrintLayoutPrintsTheDocument)
{
    // The test keeps its own pointer, so it can read what was shared after handing the service to
    // the locator.
    auto share = std::make_shared<RecordingShare>();
    ServiceLocator::put<ShareService>(share);
    FilePrintDialog dialog(folder.filePath(QStringLiteral("layout.pdf")));
    SystemPrintDialog::setInstance(&dialog);
    ledger->share.subject = QStringLiteral("Your Invoice INV-9");
    ledger->share.fileName = QStringLiteral("Invoice-INV-9.pdf");
    ledger->share.pdfBytes = QByteArray("%PDF-1.4\n%%EOF");
    ledger->share.htmlContent = QStringLiteral("<html><body><h1>INV-9</h1></body></html>");
    PaymentPrintProcess process(std::nullopt, QStringLiteral("REQ-1"), QStringLiteral("INV-9"),
                                false, 0, PrintTicketMode::command);

    EXPECT_EQ(run(process.shareAction(false)), QString());
    ASSERT_EQ(share->shared.size(), 1);
    EXPECT_EQ(share->shared[0], std::make_tuple(ledger->share.pdfBytes, ledger->share.fileName,
                                                ledger->share.subject));
    // The flag picks the way out: false goes to the share service and leaves the print dialog
    // alone, true does the reverse.
    EXPECT_TRUE(dialog.layouts.isEmpty());

    EXPECT_EQ(run(process.shareAction(true)), QString());
    ASSERT_EQ(dialog.layouts.size(), 1);
    EXPECT_EQ(dialog.layouts[0].pageSize().id(), QPageSize::A4);
    QFile printed(folder.filePath(QStringLiteral("layout.pdf")));
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    EXPECT_TRUE(printed.readAll().startsWith("%PDF"));
    EXPECT_EQ(share->shared.size(), 1);

    // Only the PDF is cleared and the HTML stays, so the missing PDF alone stops both ways out,
    // even the one that prints from HTML. The counts below remain at one each.
    ledger->share.pdfBytes.clear();
    EXPECT_EQ(run(process.shareAction(false)), QString());
    EXPECT_EQ(run(process.shareAction(true)), QString());
    EXPECT_EQ(share->shared.size(), 1);
    EXPECT_EQ(dialog.layouts.size(), 1);
    EXPECT_FALSE(AppLoading::isShowing());
    // Removed here because the fixture's TearDown does not cover the share service.
    ServiceLocator::remove<ShareService>();
}

// Adds a local mail relay and complete mail content to the print fixture. The inherited TearDown
// removes the mail service again.
class PaymentEmailTest : public PaymentPrintProcessTest {
public:
    void SetUp() override
    {
        PaymentPrintProcessTest::SetUp();
        // Needs the temporary folder from the base SetUp. The certificates and the sink are then
        // moved into the fixture so that they outlive this function and last as long as the mails
        // are sent.
        SmtpTestRelay relay = startSmtpTestRelay(folder.path());
        certificates = std::move(relay.certificates);
        sink = std::move(relay.sink);
        ServiceLocator::put<MailService>(std::make_shared<MailService>(relay.settings));
        ledger->share.senderName = QStringLiteral("Café Ünicorn");
        // The middle entry is deliberately not an address, so a test can see it dropped while its
        // neighbours stay.
        ledger->share.replyTo =
            QStringLiteral("sales@cafe.example, not an address,accounts@cafe.example");
        ledger->share.subject = QStringLiteral("Your Invoice INV-9");
        ledger->share.htmlBody = QStringLiteral("<b>Dear Anna,</b>");
        ledger->share.pdfBytes = QByteArray("%PDF-1.4\n%stand-in\n%%EOF");
        ledger->share.fileName = QStringLiteral("Invoice-INV-9.pdf");
    }

    // Runs the e-mail action and types the address into its dialog.
    QString sendTo(std::optional<QString> preset, const QString &typed)
    {
        PaymentPrintProcess process(std::nullopt, QStringLiteral("REQ-1"), QStringLiteral("INV-9"),
                                    false, 0, PrintTicketMode::command);
        // Runs like run(), but has two kinds of dialog to answer: the address dialog first, then a
        // possible message.
        TaskProbe<bool> probe(finished(process.sendEmailAction(std::move(preset))));
        QString message;
        bool typedIn = false;
        EXPECT_TRUE(spinUntil(
            [&] {
                FakeClock::drainEvents();
                OverlayEntry *entry = top();
                auto *dialog = entry ? entry->findChild<EmailDialogWidget *>() : nullptr;
                // typedIn makes sure the dialog is handled once, though the polling may find it
                // again before it closes.
                if (dialog && !typedIn) {
                    typedIn = true;
                    // Read before the field is overwritten, so it shows what the action itself had
                    // filled in. If no dialog opens, the value from before stays.
                    presetShown = dialog->field()->findChild<QLineEdit *>()->text();
                    // An empty address stands for a cashier who cancels.
                    if (typed.isEmpty()) {
                        QTest::mouseClick(dialog->findChild<AppButton *>(QStringLiteral("cancel")),
                                          Qt::LeftButton);
                    } else {
                        dialog->field()->findChild<QLineEdit *>()->setText(typed);
                        QTest::mouseClick(dialog->findChild<AppButton *>(QStringLiteral("ok")),
                                          Qt::LeftButton);
                    }
                } else if (!dialog && message.isEmpty() && !shownMessage().isEmpty()) {
                    // Reached only when the address dialog is not on top, so its content is not
                    // mistaken for a message.
                    message = shownMessage();
                    QTest::mouseClick(top()->findChild<AppButton *>(QStringLiteral("confirm")),
                                      Qt::LeftButton);
                }
                return probe.done();
            },
            30000));
        return message;
    }

    std::unique_ptr<TestCertificates> certificates;
    std::unique_ptr<SmtpSink> sink;
    // What the address field held when the dialog opened, kept for the test to check after sendTo
    // returns.
    QString presetShown;
};

TEST_F(PaymentEmailTest, TheInvoiceReachesTheMailboxWithItsPdfAndNamedReplyToAddresses)
{
    const QString message =
        sendTo(QStringLiteral("anna@customer.example"), QStringLiteral("anna@customer.example"));
    EXPECT_EQ(presetShown, QStringLiteral("anna@customer.example"));
    EXPECT_EQ(message, QStringLiteral("Email successfully sent."));
    ASSERT_EQ(sink->messages().size(), 1);
    const Json mail = sink->parsed(0);
    EXPECT_EQ(mail["rcptTos"], Json::array({"anna@customer.example"}));
    EXPECT_EQ(mail["subject"], "Your Invoice INV-9");
    EXPECT_EQ(mail["from"], "Café Ünicorn <till@shop.example>");
    // The invalid middle address is left out; both keep the sender's name.
    EXPECT_EQ(mail["replyTo"],
              "Café Ünicorn <sales@cafe.example>, Café Ünicorn <accounts@cafe.example>");
    const QByteArray raw = sink->messages().first();
    // The sender's name has non-ASCII letters, so the raw header must carry it as an encoded word.
    // The parsed mail above shows it decoded.
    EXPECT_TRUE(raw.contains("Reply-To: =?UTF-8?")) << raw.left(800).toStdString();
    // The body comes first and the PDF second; the size is asserted because the checks below index
    // part 1.
    ASSERT_EQ(mail["parts"].size(), 2u);
    EXPECT_EQ(mail["parts"][1]["contentType"], "application/pdf");
    EXPECT_EQ(mail["parts"][1]["filename"], "Invoice-INV-9.pdf");
    // The attachment is compared byte for byte after decoding, so any change to the PDF on its way
    // would show.
    EXPECT_EQ(QByteArray::fromBase64(PosJson::toQString(mail["parts"][1]["data"]).toLatin1()),
              QByteArray("%PDF-1.4\n%stand-in\n%%EOF"));
}

TEST_F(PaymentEmailTest, AnInvalidPresetOrACancelledDialogSendsNothing)
{
    EXPECT_EQ(sendTo(QStringLiteral("anna@"), QStringLiteral("anna@customer.example")),
              Texts::lookup(QStringLiteral("email_validate_error")));
    // The incomplete preset never got into the address field, and the valid address offered for
    // typing was not used, as the empty sink below confirms.
    EXPECT_TRUE(presetShown.isEmpty());
    // A preset that is present but empty, unlike the std::nullopt used below; the empty typed text
    // then cancels the dialog.
    EXPECT_EQ(sendTo(QString(), QString()), QString());
    EXPECT_TRUE(sink->messages().isEmpty());
    // A payment slip's content has no Reply-To: the mail carries none.
    ledger->share.replyTo.clear();
    EXPECT_EQ(sendTo(std::nullopt, QStringLiteral("anna@customer.example")),
              QStringLiteral("Email successfully sent."));
    // One message after three calls: only the last of them sent anything.
    ASSERT_EQ(sink->messages().size(), 1);
    EXPECT_TRUE(sink->parsed(0)["replyTo"].is_null());
}

TEST(PaymentPrintReplyTo, EachValidAddressIsKeptUnderTheSenderName)
{
    struct Case {
        const char *replyTo;
        QStringList addresses;
    } cases[] = {
        {"", {}},
        {"a@shop.example", {"a@shop.example"}},
        {" a@shop.example , b@shop.example ", {"a@shop.example", "b@shop.example"}},
        {"a@shop.example,,evil\r\nBcc: x@y.example,b@shop.example",
         {"a@shop.example", "b@shop.example"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.replyTo);
        EmailModel content;
        content.senderName = QStringLiteral("Shop");
        content.replyTo = QString::fromLatin1(c.replyTo);
        QStringList addresses;
        for (const auto &[name, address] : PaymentPrintProcess::replyToMailboxes(content)) {
            EXPECT_EQ(name, QStringLiteral("Shop"));
            addresses << address;
        }
        // Comparing whole lists also checks that the addresses keep their order and lose the
        // spaces around them.
        EXPECT_EQ(addresses, c.addresses);
    }
}

} // namespace payment_print_process_test
} // namespace
