/*
 * Drives the ticket printer page through the application's routes with real clicks and key
 * strokes, then checks the controller's choice, what the printer simulator received and what was
 * stored. A test first sets up its devices, stored setting or transport, then calls open(), then
 * taps and types. open() keeps the pushed route's pending answer in m_result, which completes once
 * the page is left. Two static device listers are pointed at the fixture's own members for each
 * test and cleared again in TearDown.
 */
#include "app/modules/framework/dialog_probe.h"
#include "app/modules/framework/printer/printer_screens_fixture.h"

#include "core/snack_bar.h"
#include "data/services/local_storage_service.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/input/app_input_field.h"
#include "modules/framework/printer/printer_controller.h"
#include "modules/framework/printer/printer_page.h"
#include "routes/app_routes.h"
#include "services/print/print_x_service.h"
#include "services/print/transport/printer_access.h"
#include "support/printer_sim/printer_sim_process.h"
#include "utils/text_tables.h"

#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

namespace {
namespace printer_screen_test {

class PrinterScreenTest : public PrinterScreensFixture {
protected:
    // The base comes first, as it brings up the services and the simulator. Both listers read the
    // members at the moment they are called, so a test may fill m_usb or m_paired any time before
    // the listing it wants to affect.
    void SetUp() override
    {
        PrinterScreensFixture::SetUp();
        PrinterController::setUsbLister([this] { return m_usb; });
        PrinterController::setPairedLister([this]() -> QCoro::Task<std::optional<QList<QVariantMap>>> {
            co_return m_paired;
        });
    }
    void TearDown() override
    {
        // The listers are static and hold this fixture's address. gtest destroys the fixture after
        // TearDown, so a lister left in place would read a dead object when the next suite lists
        // devices.
        PrinterController::setUsbLister({});
        PrinterController::setPairedLister({});
        PrinterScreensFixture::TearDown();
    }

    // Reads the whole setting, replaces only the printer's JSON and writes it back, so the other
    // settings keep their values. Call it before open() when the page should start from that
    // printer.
    void storePrinter(const TicketPrinter &printer)
    {
        LocalSetting setting = awaitTask(LocalStorageService::getLocalSetting());
        setting.ticketPrinterInfo = PosJson::dump(printer.toJson());
        LocalStorageService::setLocalSetting(setting);
    }

    // Pushes the printer route and returns once the page has settled. Without arguments the page
    // has only the stored setting to start from. A second call replaces m_result, so read the
    // first answer before opening again.
    void open(PrinterArgs args = {})
    {
        m_result = std::make_unique<TaskProbe<std::optional<TicketPrinter>>>(
            navigator()->push(AppRoutes::printer, std::move(args)));
        FakeClock::drainEvents();
        ASSERT_NE(page(), nullptr);
        // The condition is never true, so this runs the event loop for its full limit. That gives
        // listings started by the page time to finish before the test looks at them.
        spinUntil([] { return false; }, 50);
        FakeClock::drainEvents();
    }
    // Null whenever another kind of page is on top, which open() uses to tell that the route
    // really led here.
    PrinterPage *page() { return qobject_cast<PrinterPage *>(navigator()->currentPage()); }
    // Dereferences what the locator finds, so it is only for use while a printer page's controller
    // is registered, that is after open().
    PrinterController &controller() const { return *ServiceLocator::find<PrinterController>(); }
    // Gives each device as "name|address" in listing order. A missing part becomes empty, so a USB
    // printer without an address reads "Acme T80|".
    QStringList devices() const
    {
        QStringList names;
        for (const TicketPrinter &device : controller().state().devices.value())
            names << device.deviceName.value_or(QString()) + QLatin1Char('|') + device.address.value_or(QString());
        return names;
    }

    QStringList m_usb;
    // Stays without a value until a test fills it, which is a different answer from an empty list.
    std::optional<QList<QVariantMap>> m_paired;
    std::unique_ptr<TaskProbe<std::optional<TicketPrinter>>> m_result;
};

TEST_F(PrinterScreenTest, ANetworkTestTicketPrintsCentredWithTheTimeAndOkStoresThePrinter)
{
    // The clock is set in UTC but the ticket shows local time. Starting from a local 10:15:30 and
    // converting keeps the expected text the same in every time zone; the 250 milliseconds must
    // not show on the ticket.
    m_clock->setNow(QDateTime(QDate(2026, 12, 29), QTime(10, 15, 30, 250), Qt::LocalTime).toUTC());
    open();
    // Nothing stored: USB, listed, nothing chosen.
    EXPECT_EQ(controller().state().printerType.value(), ExtraPrinterType::usb);
    EXPECT_FALSE(controller().selectedPrinter().has_value());

    tap(QStringLiteral("printerType_network"));
    type(QStringLiteral("printerAddress"), QStringLiteral("127.0.0.1"));
    // Typing alone chooses the printer: there is no confirming step between the key strokes and
    // selectedPrinter().
    ASSERT_TRUE(controller().selectedPrinter().has_value());
    EXPECT_EQ(controller().selectedPrinter()->address, QStringLiteral("127.0.0.1"));
    // A typed port is stored with the printer; the print port stays the deployment's.
    type(QStringLiteral("printerPort"), QStringLiteral("9300"));
    tap(QStringLiteral("printTestTicket"));
    SnackBar *snack = awaitPrintSnack();
    ASSERT_NE(snack, nullptr);
    const Json job = m_printer->awaitJob(1);
    ASSERT_FALSE(job.is_null());
    const QStringList lines = PrinterSimProcess::linesOf(job);
    // value() on a list gives an empty string past the end, so the count is checked first and the
    // transcript is shown when lines are missing.
    ASSERT_GE(lines.size(), 2) << m_printer->transcript(1).toStdString();
    EXPECT_EQ(lines.value(0), QStringLiteral("Test Print"));
    EXPECT_EQ(job.at("events").at(0).at("align"), 1);
    EXPECT_EQ(lines.value(1), QStringLiteral("29/12/2026 10:15:30"));
    // endsWith rather than contains: the cut has to be the last thing sent, or the paper would be
    // cut before the ticket is complete.
    EXPECT_TRUE(m_printer->transcript(1).trimmed().endsWith(QStringLiteral("[CUT full]")))
        << m_printer->transcript(1).toStdString();
    EXPECT_EQ(snack->title(), Texts::lookup(QStringLiteral("success")));

    // Ok has to deliver the printer to three places, checked in turn below: the route's answer,
    // the running configuration's default printer and the local setting that outlives the page.
    tap(QStringLiteral("printerOk"));
    ASSERT_TRUE(spinUntil([&] { return m_result->done(); }));
    ASSERT_TRUE(m_result->value().has_value());
    EXPECT_EQ(m_result->value()->address, QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(configXService().defaultPrinter.has_value());
    EXPECT_EQ(configXService().defaultPrinter->address, QStringLiteral("127.0.0.1"));
    const LocalSetting stored = awaitTask(LocalStorageService::getLocalSetting());
    EXPECT_EQ(stored.ticketPrinterName, QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(stored.ticketPrinterInfo.has_value());
    // The stored JSON holds its numbers as strings. The network kind chosen above comes out as
    // "2", and the typed port 9300 is kept although the job itself went to the simulator's port.
    const Json info = PosJson::parse(*stored.ticketPrinterInfo);
    EXPECT_EQ(info.at("typePrinter"), "2");
    EXPECT_EQ(info.at("mode"), "0");
    EXPECT_EQ(info.at("port"), "9300");
}

TEST_F(PrinterScreenTest, AStoredLabelPrinterPrintsTheTestLabelThenTheCut)
{
    TicketPrinter label;
    label.deviceName = QStringLiteral("127.0.0.1");
    label.address = QStringLiteral("127.0.0.1");
    label.port = QStringLiteral("9100");
    label.typePrinter = ExtraPrinterType::network;
    // This mode is what turns the label setting on when the page opens, and it selects the label
    // language the transcript is checked for.
    label.mode = PrinterModeTypes::TSPL;
    storePrinter(label);
    open();
    EXPECT_EQ(controller().state().printerType.value(), ExtraPrinterType::network);
    EXPECT_TRUE(controller().state().isLabelPrinter.value());
    EXPECT_EQ(find<AppInputField>(QStringLiteral("printerAddress"))->text(), QStringLiteral("127.0.0.1"));
    tap(QStringLiteral("printTestTicket"));
    // This test does not wait for a snack bar, so awaitJob has to move the clock on itself until
    // the job's file appears.
    const Json job = awaitJob(1);
    ASSERT_FALSE(job.is_null());
    const QString transcript = m_printer->transcript(1);
    EXPECT_TRUE(transcript.contains(QStringLiteral("[LABEL TSPL"))) << transcript.toStdString();
    EXPECT_TRUE(transcript.contains(QStringLiteral("@140,60 Test Print"))) << transcript.toStdString();
    EXPECT_TRUE(transcript.contains(QStringLiteral("@50,120 This is a test label")));
    EXPECT_TRUE(transcript.contains(QStringLiteral("@50,90 1/3/2024 10:00:00"))) << transcript.toStdString();
    // The cut follows the label's own commands (the simulator reads it as bytes
    // outside the label language).
    EXPECT_TRUE(transcript.section(QStringLiteral("This is a test label"), 1).contains(QStringLiteral("[UNKNOWN")));
    // Every printer typed while the label setting is on is a label printer.
    type(QStringLiteral("printerAddress"), QStringLiteral("127.0.0.9"));
    EXPECT_EQ(controller().selectedPrinter()->mode, PrinterModeTypes::TSPL);
}

TEST_F(PrinterScreenTest, ARefusedConnectionShowsTheErrorWithTheTransportsText)
{
    // Listening and closing again yields a port number that the system just handed out and that
    // nobody listens on any more, so connecting to it is refused at once instead of running into a
    // timeout.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 nobody = closed.serverPort();
    closed.close();
    // Replaces the simulator's port that the fixture's SetUp had put in place, so it has to come
    // before the print.
    m_print->setTransportSettings({nobody, QString()});
    open();
    tap(QStringLiteral("printerType_network"));
    type(QStringLiteral("printerAddress"), QStringLiteral("127.0.0.1"));
    tap(QStringLiteral("printTestTicket"));
    // This wait leaves the process clock still, so the error has to come up without help from any
    // timed pause.
    SnackBar *snack = awaitSnack();
    ASSERT_NE(snack, nullptr);
    EXPECT_EQ(snack->title(), Texts::lookup(QStringLiteral("error")));
    EXPECT_EQ(snack->message(), QStringLiteral("connect fail"));
}

TEST_F(PrinterScreenTest, ATestTicketWithNoPrinterChosenAsksForOne)
{
    open();
    tap(QStringLiteral("printerType_network"));
    // No address typed: no printer is chosen, so nothing can print.
    ASSERT_FALSE(controller().selectedPrinter().has_value());
    tap(QStringLiteral("printTestTicket"));
    OverlayEntry *dialog = DialogProbe::awaitDialog(m_window->overlays(), QStringLiteral("messageDialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(DialogProbe::messageOf(dialog), Texts::lookup(QStringLiteral("should_config_printer")));
    // The dialog is answered before looking for a job, so the check also covers that confirming it
    // does not start a print.
    dialog->finish(true);
    FakeClock::drainEvents();
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("jobs/job-1.json"))));
}

TEST_F(PrinterScreenTest, ListedPrintersAreChosenAgainByNameAndAddress)
{
    // USB: listed as ESC printers, the stored one chosen again by its name.
    m_usb = {QStringLiteral("Acme T80"), QStringLiteral("Acme T88")};
    TicketPrinter usb;
    usb.deviceName = QStringLiteral("Acme T88");
    usb.typePrinter = ExtraPrinterType::usb;
    // Deliberately not the ESC mode the listing gives: the name alone must be enough to find the
    // printer again.
    usb.mode = PrinterModeTypes::CPCL;
    open(PrinterArgs{usb});
    EXPECT_EQ(devices(), (QStringList{QStringLiteral("Acme T80|"), QStringLiteral("Acme T88|")}));
    for (const TicketPrinter &device : controller().state().devices.value())
        EXPECT_EQ(device.mode, PrinterModeTypes::ESC);
    ASSERT_TRUE(controller().selectedPrinter().has_value());
    EXPECT_EQ(controller().selectedPrinter()->deviceName, QStringLiteral("Acme T88"));
    EXPECT_EQ(page()->findChildren<QWidget *>(QStringLiteral("printerDevice")).size(), 2);
    // Leaves the first page, so that the second open() builds its state from the new arguments and
    // not from the USB choice.
    navigator()->back();
    FakeClock::drainEvents();

    // Bluetooth: a second listing adds no duplicate; name and address choose.
    m_paired = QList<QVariantMap>{
        {{"name", "HM-A300 label"}, {"address", "00:11:22:33:44:55"}},
        {{"name", "Kitchen"}, {"address", "00:11:22:33:44:66"}},
        {{"name", "Kitchen"}, {"address", "00:11:22:33:44:77"}},
    };
    // Two paired printers are called "Kitchen", so the name alone would fit the one ending in 66
    // as well; only the address picks the one ending in 77.
    TicketPrinter paired;
    paired.deviceName = QStringLiteral("Kitchen");
    paired.address = QStringLiteral("00:11:22:33:44:77");
    paired.typePrinter = ExtraPrinterType::bluetooth;
    open(PrinterArgs{paired});
    // Opening has already listed the paired devices, so this is the second listing: three entries
    // must remain, not six.
    awaitTask(controller().btScan());
    EXPECT_EQ(devices(), (QStringList{QStringLiteral("HM-A300 label|00:11:22:33:44:55"),
                                      QStringLiteral("Kitchen|00:11:22:33:44:66"),
                                      QStringLiteral("Kitchen|00:11:22:33:44:77")}));
    // The paired entries carry just a name and an address, so the modes checked here are worked
    // out by the controller: CPCL for the HM-A300, ESC for a "Kitchen".
    EXPECT_EQ(controller().state().devices.value().at(0).mode, PrinterModeTypes::CPCL);
    EXPECT_EQ(controller().state().devices.value().at(1).mode, PrinterModeTypes::ESC);
    EXPECT_EQ(controller().state().devices.value().at(2).isBle, true);
    ASSERT_TRUE(controller().selectedPrinter().has_value());
    EXPECT_EQ(controller().selectedPrinter()->address, QStringLiteral("00:11:22:33:44:77"));
}

TEST_F(PrinterScreenTest, FieldsAndKindsChooseAsTheCashierTypes)
{
    open();
    tap(QStringLiteral("printerType_network"));
    // An unfinished address is taken as it stands, so the choice follows every key stroke and "10"
    // is already a printer.
    type(QStringLiteral("printerAddress"), QStringLiteral("10"));
    EXPECT_EQ(controller().selectedPrinter()->address, QStringLiteral("10"));
    // A cleared port counts as 9100.
    type(QStringLiteral("printerPort"), QStringLiteral("9"));
    // Typing an empty text only clears the field. The "9" typed before makes that a real change,
    // so 9100 must come from the clearing and not from the value the page opened with.
    type(QStringLiteral("printerPort"), QString());
    EXPECT_EQ(controller().selectedPrinter()->port, QStringLiteral("9100"));

    // BUILD-IN chooses the terminal's own printer and hides the list.
    tap(QStringLiteral("printerType_buildin"));
    ASSERT_TRUE(controller().selectedPrinter().has_value());
    EXPECT_EQ(controller().selectedPrinter()->typePrinter, ExtraPrinterType::buildin);
    EXPECT_EQ(controller().selectedPrinter()->deviceName, QStringLiteral("BUILD-IN"));
    // isHidden() is true only for a widget that was hidden itself, so this does not pass merely
    // because a parent is not shown.
    EXPECT_TRUE(find(QStringLiteral("printerDevices"))->isHidden());

    // Closing without "ok" answers nothing and stores nothing.
    navigator()->back();
    FakeClock::drainEvents();
    // An answer that is there but empty differs from one still pending, so done() is checked
    // before value() is read.
    ASSERT_TRUE(m_result->done());
    EXPECT_FALSE(m_result->value().has_value());
    EXPECT_FALSE(awaitTask(LocalStorageService::getLocalSetting()).ticketPrinterInfo.has_value());
}

} // namespace printer_screen_test
} // namespace
