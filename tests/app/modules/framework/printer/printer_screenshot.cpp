/*
 * Renders the ticket printer page and the job list printer page in several window sizes, saves
 * each as a picture and checks that its texts can be read. Each parameter names a scene; the test
 * builds the controller state for it, pushes the page into a real main window, lets it settle and
 * captures it. The configuration service and the static USB lister are shared by the whole
 * process, so they are set before the page is built and taken away at the end.
 */
#include "support/event_loop_wait.h"
#include "support/fake_clock.h"
#include "support/screenshot/screenshot_tool.h"

#include "config/config_x_service.h"
#include "core/main_window.h"
#include "core/navigator.h"
#include "modules/framework/joblistprinter/joblistprinter_controller.h"
#include "modules/framework/joblistprinter/joblistprinter_page.h"
#include "modules/framework/printer/printer_controller.h"
#include "modules/framework/printer/printer_page.h"

#include "common/service_locator.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {
namespace printer_screenshot {

// The two joblist scenes share one setup and differ only in whether editing has been started.
enum class Scene { ticketNetwork, ticketUsb, joblistShowing, joblistEditing };

struct PrinterShot {
    // Serves as picture name and as gtest parameter name, so it must be unique and hold only
    // letters, digits and underscores.
    QString name;
    QSize size;
    Scene scene;
    QString language = QStringLiteral("en");
};

class PrinterScreenshot : public ::testing::TestWithParam<PrinterShot> {};

PrinterDeviceBrief jobPrinter(const char *id, const char *name, const char *port, const char *settings,
                              const char *location)
{
    PrinterDeviceBrief printer;
    printer.deviceId = QString::fromLatin1(id);
    printer.name = QString::fromLatin1(name);
    printer.model = QStringLiteral("tickerPrinter");
    printer.port = QString::fromLatin1(port);
    printer.settings = QString::fromLatin1(settings);
    printer.locationName = QString::fromLatin1(location);
    printer.instructionSet = QStringLiteral("ESC");
    printer.active = true;
    return printer;
}

// The two printer screens as a cashier sees them, with their own rows.
TEST_P(PrinterScreenshot, ThePrinterScreensFitTheWindow)
{
    const PrinterShot &shot = GetParam();
    ScopedFakeClock clock;
    ServiceLocator::put<ConfigXService>(std::make_shared<ConfigXService>());
    MainWindow window;
    const ScreenshotShot base{QStringLiteral("printer/") + shot.name, shot.size, QStringLiteral("blue"),
                              shot.language};
    ScreenshotTool::prepare(&window, base);
    // Without a transition the pushed page is in its final place at once, and the capture cannot
    // catch it half way.
    window.navigator()->setTransitionDuration(0);
    // Fixed names keep the USB pictures the same on every machine, whatever is plugged in.
    PrinterController::setUsbLister(
        [] { return QStringList{QStringLiteral("EPSON TM-T88V"), QStringLiteral("Star TSP143")}; });
    QWidget *page = nullptr;
    // Both controllers are made for every scene, but only the one handed to the page ends up in
    // the picture.
    auto ticket = std::make_shared<PrinterController>();
    auto joblist = std::make_shared<JoblistprinterController>();
    switch (shot.scene) {
    case Scene::ticketNetwork: {
        TicketPrinter network;
        network.deviceName = QStringLiteral("192.168.1.40");
        network.address = QStringLiteral("192.168.1.40");
        network.port = QStringLiteral("9100");
        network.typePrinter = ExtraPrinterType::network;
        network.mode = PrinterModeTypes::ESC;
        page = new PrinterPage(ticket, PrinterArgs{network});
        break;
    }
    case Scene::ticketUsb: {
        TicketPrinter usb;
        // Has to equal one of the lister's names above, as a USB printer is found again in the
        // list by its name.
        usb.deviceName = QStringLiteral("Star TSP143");
        usb.typePrinter = ExtraPrinterType::usb;
        page = new PrinterPage(ticket, PrinterArgs{usb});
        break;
    }
    case Scene::joblistShowing:
    case Scene::joblistEditing: {
        // The state is filled before the page is built, so the page shows these rows from the
        // start. The first one, "Grill", is the one opened, with index 0 to match.
        JoblistprinterState &state = joblist->state();
        state.printers = QList<PrinterDeviceBrief>{
            jobPrinter("a", "Grill", "network", "192.168.1.41", "Kitchen"),
            jobPrinter("b", "Bar", "network", "192.168.1.42", "Bar"),
            jobPrinter("c", "Labels", "usb", "Star TSP143", "Kitchen")};
        state.printerCount = 3;
        joblist->initState(state.printers.value().at(0), 0);
        if (shot.scene == Scene::joblistEditing)
            joblist->onUpdatePressed();
        page = new JoblistprinterPage(joblist);
        break;
    }
    }
    window.navigator()->pushPage(QStringLiteral("/printer"), page);
    FakeClock::drainEvents();
    // Never true, so the event loop runs for the whole limit and late layout and listings are done
    // before the capture.
    spinUntil([] { return false; }, 100);
    // The shot's name starts with "printer/", so the picture goes into a subfolder that has to
    // exist first.
    QDir().mkpath(ScreenshotTool::folder() + QStringLiteral("/printer"));
    const QString path = ScreenshotTool::capture(&window, base);
    ASSERT_FALSE(path.isEmpty());
    ScreenshotTool::expectReadable(&window, true);

    // The lister is static and would otherwise go on feeding these two names to later tests in the
    // same process.
    PrinterController::setUsbLister({});
    ServiceLocator::remove<ConfigXService>();
}

// Both ticket scenes are taken wide and upright, and the USB one also in Chinese; the job list is
// taken wide only. The last argument names each test after its shot, so a single one can be picked
// with a filter.
INSTANTIATE_TEST_SUITE_P(
    Printer, PrinterScreenshot,
    ::testing::Values(
        PrinterShot{QStringLiteral("ticket_network_1194x834"), QSize(1194, 834), Scene::ticketNetwork},
        PrinterShot{QStringLiteral("ticket_network_720x1280"), QSize(720, 1280), Scene::ticketNetwork},
        PrinterShot{QStringLiteral("ticket_usb_1194x834"), QSize(1194, 834), Scene::ticketUsb},
        PrinterShot{QStringLiteral("ticket_usb_720x1280"), QSize(720, 1280), Scene::ticketUsb},
        PrinterShot{QStringLiteral("ticket_usb_zh_1194x834"), QSize(1194, 834), Scene::ticketUsb,
                    QStringLiteral("zh")},
        PrinterShot{QStringLiteral("joblist_showing_1194x834"), QSize(1194, 834), Scene::joblistShowing},
        PrinterShot{QStringLiteral("joblist_editing_1194x834"), QSize(1194, 834), Scene::joblistEditing}),
    [](const ::testing::TestParamInfo<PrinterShot> &info) { return info.param.name.toStdString(); });

} // namespace printer_screenshot
} // namespace
