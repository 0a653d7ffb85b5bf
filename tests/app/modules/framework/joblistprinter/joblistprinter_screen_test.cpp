/*
 * Drives the printer administration screen through its buttons and its controller, and checks the
 * result in three places: the controller's state, the rows in the printer table and the messages
 * shown to the user. Test prints are followed further, to a simulated network printer or to a
 * recorded USB connection. Each test calls open() first, since the controller is looked up in the
 * service locator and is expected there only after the route has been pushed. Locations are added
 * before that, so that they exist when the screen loads.
 */
#include "app/modules/framework/printer/printer_screens_fixture.h"

#include "data/printer/printer_device_brief.h"
#include "data/printer/printer_location_brief.h"
#include "modules/framework/joblistprinter/joblistprinter_controller.h"
#include "modules/framework/joblistprinter/joblistprinter_page.h"
#include "routes/app_routes.h"
#include "utils/text_tables.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {
namespace joblistprinter_screen_test {

// A USB printer that keeps what it is sent.
class RecordingUsbConnection : public PrinterConnection {
public:
    // Keeps a reference to the caller's buffer, so the bytes can still be read after the
    // connection is destroyed. The buffer must outlive the connection.
    explicit RecordingUsbConnection(QByteArray &written)
        : m_written(written)
    {
    }
    QCoro::Task<bool> write(QByteArray bytes) override
    {
        m_written += bytes;
        co_return true;
    }
    void close() override {}

private:
    QByteArray &m_written;
};

class JoblistprinterScreenTest : public PrinterScreensFixture {
protected:
    void SetUp() override
    {
        PrinterScreensFixture::SetUp();
        // The lister is static and captures this fixture, so TearDown empties it before the
        // fixture goes. It returns m_usb as it is at the time of the call, so a test can plug in a
        // device after the screen is open.
        JoblistprinterController::setUsbLister([this] { return m_usb; });
    }
    void TearDown() override
    {
        JoblistprinterController::setUsbLister({});
        PrinterScreensFixture::TearDown();
    }

    void addLocation(const char *code, const char *name)
    {
        PrinterLocationBrief location;
        // Each location gets the next pid, starting at 1, so several can be added in one test
        // without clashing.
        location.pid = ++m_pid;
        location.locationCode = QString::fromLatin1(code);
        location.locationName = QString::fromLatin1(name);
        location.active = true;
        ASSERT_EQ(awaitTask(dbDataProvider().add<PrinterLocationBrief>(location)), 1);
    }

    void open()
    {
        navigator()->push(AppRoutes::joblistprinter, NoArguments{});
        FakeClock::drainEvents();
        ASSERT_NE(ServiceLocator::find<JoblistprinterController>(), nullptr);
        // Waits for a full fetch, so a test starts from a loaded list; the second drain delivers
        // the events which that fetch leaves behind.
        awaitTask(controller().fetchPrinters());
        FakeClock::drainEvents();
    }
    // Valid only after open(), which asserts that the controller is registered; the result of the
    // lookup is dereferenced unchecked.
    JoblistprinterController &controller() const { return *ServiceLocator::find<JoblistprinterController>(); }
    // The panel's mode as the mode table names it.
    QString mode() const
    {
        const JoblistprinterState &state = controller().state();
        // The order of the checks matters: without a current printer the other two fields say
        // nothing about the panel. While editing, only the selection tells a new printer from an
        // existing one.
        if (!state.currentPrinter.value())
            return QStringLiteral("closed");
        if (!state.isEditing)
            return QStringLiteral("showing");
        return state.selectedIndex == JoblistprinterState::noSelection ? QStringLiteral("adding")
                                                                        : QStringLiteral("editing");
    }
    Json storedRows()
    {
        // Reads the table directly, so a test sees what was really saved and not what the
        // controller holds. Sorting by name keeps the row order fixed.
        return rows(QStringLiteral("SELECT deviceId, name, model, port, settings, location, instructionSet, "
                                   "productId, vendorId, active, syncStatus FROM gy_printer_device ORDER BY name"));
    }
    QString success(const char *key) const
    {
        return Texts::lookup(QStringLiteral("success")) + QStringLiteral(": ") + Texts::lookup(QString::fromLatin1(key));
    }
    QString error(const QString &message) const
    {
        return Texts::lookup(QStringLiteral("error")) + QStringLiteral(": ") + message;
    }

    QList<TicketPrinter> m_usb;
    qint64 m_pid = 0;
};

TEST_F(JoblistprinterScreenTest, AddEditCancelAndDeleteFollowTheModesAndSayHowItWent)
{
    addLocation("K", "Kitchen");
    addLocation("B", "Bar");
    open();
    EXPECT_EQ(mode(), QStringLiteral("closed"));

    tap(QStringLiteral("joblistAdd"));
    EXPECT_EQ(mode(), QStringLiteral("adding"));
    ASSERT_FALSE(find(QStringLiteral("joblistDetail"))->isHidden());
    // Update and delete while adding only say so.
    controller().onUpdatePressed();
    EXPECT_EQ(takeSnack(), error(QStringLiteral("Please select a printer to update.")));
    awaitTask(controller().onDeletePressed());
    EXPECT_EQ(takeSnack(), error(QStringLiteral("Please select a printer to Delete.")));
    EXPECT_EQ(mode(), QStringLiteral("adding"));
    // The settings are asked for before the name.
    tap(QStringLiteral("joblist_save"));
    EXPECT_EQ(takeSnack(), error(QStringLiteral("Please input settings.")));
    type(QStringLiteral("joblistSettings"), QStringLiteral("127.0.0.1"));
    tap(QStringLiteral("joblist_save"));
    EXPECT_EQ(takeSnack(), error(QStringLiteral("Please input name.")));
    type(QStringLiteral("joblistName"), QStringLiteral("Grill"));
    tap(QStringLiteral("joblist_save"));
    // The tap only starts the save, so the test has to spin until the new printer is counted
    // before it looks at the message or the table.
    ASSERT_TRUE(spinUntil([&] { return controller().state().printerCount == 1; }));
    FakeClock::drainEvents();
    EXPECT_EQ(takeSnack(), success("printer.success_add_printer"));
    EXPECT_EQ(mode(), QStringLiteral("showing"));
    Json stored = storedRows();
    ASSERT_EQ(stored.size(), 1u);
    const QString id = PosJson::toQString(stored[0].at("deviceId"));
    // The pattern is that of a random UUID: the third group starts with the version digit 4 and
    // the fourth with 8, 9, a or b.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"))
                    .match(id)
                    .hasMatch())
        << id.toStdString();
    EXPECT_EQ(stored[0].at("model"), "tickerPrinter");
    EXPECT_EQ(stored[0].at("port"), "network");
    EXPECT_EQ(stored[0].at("settings"), "127.0.0.1");
    EXPECT_EQ(stored[0].at("instructionSet"), "ESC");
    // Nobody chose a location, so the new printer took the first one added, "K", although "Bar"
    // would come first by name. The row stores the code, while the state also carries the name
    // that belongs to it.
    EXPECT_EQ(stored[0].at("location"), "K");
    EXPECT_EQ(controller().state().printers.value().at(0).locationName, QStringLiteral("Kitchen"));

    // Edit, then cancel: the stored values come back.
    tap(QStringLiteral("joblist_update"));
    EXPECT_EQ(mode(), QStringLiteral("editing"));
    type(QStringLiteral("joblistName"), QStringLiteral("Fryer"));
    tap(QStringLiteral("joblist_cancel"));
    EXPECT_EQ(mode(), QStringLiteral("showing"));
    EXPECT_EQ(controller().state().currentPrinter.value()->name, QStringLiteral("Grill"));
    // Edit and save: the row is updated in place.
    tap(QStringLiteral("joblist_update"));
    type(QStringLiteral("joblistName"), QStringLiteral("Fryer"));
    controller().locationChanged(QStringLiteral("B"));
    tap(QStringLiteral("joblist_save"));
    // This wait may already consume the message, so the text is not checked for this save. The
    // next line waits for the mode itself, because the message can end the first wait before the
    // panel is back to showing.
    ASSERT_TRUE(spinUntil([&] { return !takeSnack().isEmpty() || mode() == QStringLiteral("showing"); }));
    spinUntil([&] { return mode() == QStringLiteral("showing"); });
    stored = storedRows();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].at("name"), "Fryer");
    EXPECT_EQ(stored[0].at("location"), "B");
    // The same id together with a single row shows that saving did not delete and recreate the
    // printer.
    EXPECT_EQ(PosJson::toQString(stored[0].at("deviceId")), id);
    // Discards any message still left from the update, so that it can't be mistaken for the one
    // about deleting.
    takeSnack();

    // Delete asks first; cancelling keeps the row.
    tap(QStringLiteral("joblist_delete"));
    OverlayEntry *ask = m_window->overlays()->topmost();
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->objectName(), QStringLiteral("confirmDialog"));
    ask->finish(false);
    FakeClock::drainEvents();
    EXPECT_EQ(storedRows().size(), 1u);
    tap(QStringLiteral("joblist_delete"));
    m_window->overlays()->topmost()->finish(true);
    ASSERT_TRUE(spinUntil([&] { return storedRows().empty(); }));
    // The row leaving the table and the controller's count are waited for separately, since the
    // state may follow the database later.
    spinUntil([&] { return controller().state().printerCount == 0; });
    EXPECT_EQ(takeSnack(), success("printer.success_delete_printer"));
    EXPECT_EQ(mode(), QStringLiteral("closed"));
}

TEST_F(JoblistprinterScreenTest, WithoutLocationsANewPrinterHasNone)
{
    open();
    controller().onAddPressed();
    EXPECT_FALSE(controller().state().currentPrinter.value()->location.has_value());
    EXPECT_TRUE(controller().locationChoices().isEmpty());
    controller().setSettingsText(QStringLiteral("127.0.0.1"));
    controller().setNameText(QStringLiteral("Grill"));
    awaitTask(controller().onSavePressed());
    const Json stored = storedRows();
    ASSERT_EQ(stored.size(), 1u);
    // A missing location is stored as null, not as an empty code.
    EXPECT_TRUE(stored[0].at("location").is_null());
}

TEST_F(JoblistprinterScreenTest, TestTicketsGoToTheNetworkPrinterAndUsbDevicesKeepTheirIds)
{
    open();
    controller().onAddPressed();
    controller().setSettingsText(QStringLiteral("127.0.0.1"));
    controller().setNameText(QStringLiteral("Grill"));
    awaitTask(controller().onSavePressed());
    takeSnack();
    const PrintResult printed = awaitWithClock(controller().onTestPressed());
    EXPECT_TRUE(printed.success) << printed.message.toStdString();
    const Json job = awaitJob(1);
    ASSERT_FALSE(job.is_null());
    const QStringList lines = PrinterSimProcess::linesOf(job);
    EXPECT_TRUE(lines.contains(QStringLiteral("Test Print"))) << m_printer->transcript(1).toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("1/3/2024 10:00:00")))
        << m_printer->transcript(1).toStdString();
    EXPECT_TRUE(m_printer->transcript(1).contains(QStringLiteral("[CUT full]")));
    // Only the part before the first colon is compared, so "success: some text" passes whatever
    // the text after it is.
    EXPECT_EQ(takeSnack().section(QLatin1Char(':'), 0, 0), Texts::lookup(QStringLiteral("success")));

    // A listed USB printer lends its ids to the record, not to a new row.
    TicketPrinter usb;
    usb.deviceName = QStringLiteral("Acme T88");
    usb.vendorId = QStringLiteral("04b8");
    usb.productId = QStringLiteral("0202");
    m_usb = {usb};
    controller().onAddPressed();
    // Switching the port to USB fills the discovered list from the lister. The device was given no
    // mode here, yet it is listed with ESC.
    controller().printerPortChange(ExtraPrinterType::usb);
    ASSERT_EQ(controller().state().discoveredPrinters.value().size(), 1);
    EXPECT_EQ(controller().state().discoveredPrinters.value().at(0).mode, PrinterModeTypes::ESC);
    controller().chooseDevice(controller().state().discoveredPrinters.value().at(0));
    EXPECT_EQ(controller().state().currentPrinter.value()->vendorId, QStringLiteral("04b8"));
    EXPECT_EQ(controller().state().currentPrinter.value()->productId, QStringLiteral("0202"));
    // For a USB printer the settings field holds the device name, where a network printer has its
    // address.
    EXPECT_EQ(controller().settingsText(), QStringLiteral("Acme T88"));
    // Its test print opens the device by those ids.
    QStringList opened;
    QByteArray written;
    // The opener captures two local variables by reference, so it is removed right after the
    // print. It notes the name and both ids in one string, and the single entry expected below
    // also proves that the device was opened just once.
    m_access.setUsbOpener([&](const QString &name, const QString &vendor, const QString &product) {
        opened << name + QLatin1Char('|') + vendor + QLatin1Char('|') + product;
        return std::make_unique<RecordingUsbConnection>(written);
    });
    const PrintResult tested = awaitWithClock(controller().onTestPressed());
    m_access.setUsbOpener({});
    EXPECT_TRUE(tested.success) << tested.message.toStdString();
    EXPECT_EQ(opened, QStringList{QStringLiteral("Acme T88|04b8|0202")});
    EXPECT_TRUE(written.contains("Test Print"));
    EXPECT_EQ(takeSnack().section(QLatin1Char(':'), 0, 0), Texts::lookup(QStringLiteral("success")));
    controller().setNameText(QStringLiteral("Label"));
    awaitTask(controller().onSavePressed());
    // "Grill" from the first half is still in the table, so the row is picked by name.
    const Json stored = rows(QStringLiteral("SELECT port, settings, vendorId, productId FROM gy_printer_device "
                                            "WHERE name = 'Label'"));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].at("port"), "usb");
    EXPECT_EQ(stored[0].at("settings"), "Acme T88");
    // The ids were present in the record during the test print, but the inserted row leaves them
    // null and keeps only the device name.
    EXPECT_TRUE(stored[0].at("vendorId").is_null());
    EXPECT_TRUE(stored[0].at("productId").is_null());
    // Choosing the port already set keeps the settings.
    controller().printerPortChange(ExtraPrinterType::usb);
    EXPECT_EQ(controller().state().currentPrinter.value()->settings, QStringLiteral("Acme T88"));
}

} // namespace joblistprinter_screen_test
} // namespace
