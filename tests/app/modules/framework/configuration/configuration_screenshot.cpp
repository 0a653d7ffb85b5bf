/*
 * Renders the configuration screen in a matrix of scenes and window sizes and hands each result to
 * the screenshot tool. A parameter pairs a general shot with a scene; the scene decides which
 * state fill() writes into the controller and which dialog is opened over the page. The controller
 * is filled before the page is built, so the page starts from complete state. ConfigXService and
 * the sheet animation time are shared by the whole process, so the test sets them before it makes
 * its window and undoes them after the capture.
 */
#include "app/modules/framework/configuration/recording_configuration_dialogs.h"
#include "support/fake_clock.h"
#include "support/screenshot/screenshot_matrix.h"

#include "common/service_locator.h"
#include "config/config_x_service.h"
#include "core/guarded_zone.h"
#include "core/main_window.h"
#include "core/navigator.h"
#include "core/overlay_layer.h"
#include "global_widgets/dialog/app_dialog.h"
#include "modules/framework/configuration/configuration_controller.h"
#include "modules/framework/configuration/configuration_page.h"
#include "modules/framework/configuration/picker_color_widget.h"
#include "modules/framework/configuration/widgets/cctv_dialog.h"
#include "modules/framework/configuration/widgets/device_bind_widget.h"
#include "modules/framework/configuration/widgets/node_pairing_dialog.h"
#include "routes/app_routes.h"
#include "utils/text_tables.h"

#include <QDir>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <ostream>

namespace {
namespace configuration_screenshot {

// Several scenes share one state and differ in what happens later: sideMenuEnd is sideMenu
// scrolled down, while cctv and pairing are sideMenu under a dialog. colour uses the options state
// with the picker open, apart from the shown display.
enum class Scene { fromLogin, sideMenu, sideMenuEnd, options, colour, registerNode, registerClient, cctv, pairing };

struct ConfigurationShot {
    ScreenshotShot shot;
    Scene scene;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ConfigurationShot. Without it a failing parameter is printed as raw bytes.
void PrintTo(const ConfigurationShot &shot, std::ostream *out)
{
    *out << shot.shot.name.toStdString();
}

// What a loaded screen holds, without its loads.
void fill(ConfigurationController &c, Scene scene)
{
    ConfigurationState &s = c.state;
    // Both registration scenes count as coming from the login too, so fromLogin is true for three
    // scenes in all.
    const bool registering = scene == Scene::registerNode || scene == Scene::registerClient;
    s.fromLogin = scene == Scene::fromLogin || registering;
    s.ready = true;
    s.deptName = QStringLiteral("Main street shop");
    s.machineId = QStringLiteral("T01");
    s.bindChannelNames = QStringLiteral("Counter,Delivery");
    s.themeName = Texts::lookup("blue");
    s.printMode = PrintTicketMode::graphic;
    s.autoPrintTicket = true;
    c.texts.serverAddress = QStringLiteral("https://cloud.example.com");
    c.texts.merchant = QStringLiteral("M10086");
    c.texts.ticketPrinterName = QStringLiteral("Network 192.168.1.50");
    c.initFontSize();
    s.desktopItems = {{QString(), QString()}, {QStringLiteral("g1"), QStringLiteral("Drinks")}};
    if (registering) {
        s.deptItems = {{QString(), QString()}, {QStringLiteral("D001"), QStringLiteral("Main street shop")},
                       {QStringLiteral("D002"), QStringLiteral("Harbour market")}};
        s.selectedDeptCode = QStringLiteral("D001");
        s.machineItems = {{QString(), Texts::lookup("please_select_item")}, {QStringLiteral("T09"), QStringLiteral("T09")}};
        // Replaces the T01 set above, so that the chosen machine is one of machineItems.
        s.machineId = QStringLiteral("T09");
        s.salesChannels = {{QStringLiteral("C1"), QStringLiteral("Counter")}, {QStringLiteral("C2"), QStringLiteral("Delivery")},
                           {QStringLiteral("C3"), QStringLiteral("Online orders")}};
        // One channel of three is selected, so the picture holds chosen and unchosen ones.
        s.selectedChannels = {s.salesChannels[0]};
        s.serverNodeItems = {{QString(), Texts::lookup("please_select_item")},
                             {QStringLiteral("DEV-1"), QStringLiteral("POS-01(192.168.1.10:19527)")}};
        s.serverNodeDeviceId = QStringLiteral("DEV-1");
        // Inside this branch the scene is one of the two registration scenes, so exactly one of
        // these two flags is true.
        s.asServerNode = scene == Scene::registerNode;
        s.connectToServerNode = scene == Scene::registerClient;
        c.texts.machineIP = QStringLiteral("192.168.1.20");
    }
    // Card terminals in use, two screens, the display on the second.
    GuardedZone::start(c.refreshEftPosTypes());
    c.chooseEftPosType(QStringLiteral("11"));
    s.hasEftPosSettlement = true;
    s.qrPayType = 1;
    s.displayItems = {{QString(), QString()}, {QStringLiteral("1"), QStringLiteral("1")}, {QStringLiteral("2"), QStringLiteral("2")}};
    s.displayId = QStringLiteral("2");
    // The options scene has display 2 chosen but none shown; in the other scenes both fields agree
    // on 2.
    s.shownDisplayId = scene == Scene::options ? QString() : QStringLiteral("2");
    if (scene == Scene::options || scene == Scene::colour) {
        s.asServerNode = true;
        s.machineIP = QStringLiteral("192.168.1.20");
        s.lockPrintTimeEnable = true;
        s.closingCashInEnable = true;
        s.customMenuEnable = true;
        // Has to be a key of desktopItems above; g1 is the entry named Drinks.
        s.customMenuDesktopId = QStringLiteral("g1");
        // The value is read as ARGB, with FF in front for full opacity. The colour scene hands the
        // same value to the picker as its start.
        s.homeProductBackground = QColor::fromRgba(0xFFE8F0FE);
        s.hasNewVersion = true;
    }
}

class ConfigurationScreenshot : public ::testing::TestWithParam<ConfigurationShot> {};

TEST_P(ConfigurationScreenshot, TheScreenShowsWholeTextsOnScreen)
{
    const ConfigurationShot &param = GetParam();
    // Declared first and so destroyed last: the window and the controller are gone before the
    // clock is.
    ScopedFakeClock clock;
    // Without an animation a dialog stands at its final place at once, and the capture can't catch
    // it half open.
    AppDialog::setSheetAnimationMs(0);
    ServiceLocator::put<ConfigXService>(std::make_shared<ConfigXService>());
    MainWindow window;
    ScreenshotTool::prepare(&window, param.shot);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.navigator()->setTransitionDuration(0);
    // These dialogs merely write down what they are asked, so nothing the controller says can
    // cover the page. The dialogs in the pictures are opened directly further down.
    auto controller = std::make_shared<ConfigurationController>(std::make_shared<RecordingConfigurationDialogs>());
    fill(*controller, param.scene);
    std::vector<RouteEntry> routes;
    // The lambda holds its own shared pointer, so the route keeps the filled controller alive and
    // the page is built over that very object.
    routes.push_back(makeRouteEntry(AppRoutes::configuration, [controller](const ConfigurationArgs &) -> QWidget * {
        return new ConfigurationPage(controller);
    }));
    window.navigator()->setRoutes(std::move(routes));
    window.navigator()->pushNamed({QString::fromLatin1(AppRoutes::configuration.name), ConfigurationArgs{}});
    FakeClock::drainEvents();
    ASSERT_NE(qobject_cast<ConfigurationPage *>(window.navigator()->currentPage()), nullptr);
    // Dialogs are started without being awaited, because the capture has to happen while they are
    // open. The scene conditions exclude one another, so at most one dialog opens.
    if (param.scene == Scene::colour)
        GuardedZone::start(PickerColorWidget::showPicker(controller->state.homeProductBackground));
    if (param.scene == Scene::cctv)
        GuardedZone::start(CctvDialog::show({QStringLiteral("C:/Program Files/CCTV/client.exe"), QStringLiteral("10.0.0.8"),
                                             QStringLiteral("3"), QStringLiteral("admin"), QString()},
                                            true));
    if (param.scene == Scene::pairing)
        GuardedZone::start(NodePairingDialog::show(
            QStringLiteral("node1:3f6c0a9e51b2d4c7e8f90a1b2c3d4e5f60718293a4b5c6d7e8f9012a3b4c5d6e:"
                           "Zq3kV8mN2xR7tY1uW5oP9sL4dF6gH0jK2lA8cB3vE1n")));
    if (param.scene == Scene::registerNode || param.scene == Scene::registerClient)
        GuardedZone::start(AppDialog::show(new DeviceBindWidget(controller.get())));
    // Handling one event can post others, such as layout requests, so a single round may leave the
    // page unfinished.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    // The foot of the page: the display, plug-in, support and version rows.
    if (param.scene == Scene::sideMenuEnd) {
        auto *scroll = window.findChild<QScrollArea *>(QStringLiteral("configurationScroll"));
        ASSERT_NE(scroll, nullptr);
        // The scroll range is known once the page has been laid out, so this has to follow the
        // event rounds above. One more round then applies the new position.
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
    }
    ScreenshotTool::captureReadable(&window, param.shot, QStringLiteral("configuration"), true);

    // Open dialogs are closed and their events drained while the window, the controller and the
    // service still exist.
    window.overlays()->closeAll();
    FakeClock::drainEvents();
    ServiceLocator::remove<ConfigXService>();
    // The animation time is static and would otherwise stay at zero for later tests in the same
    // process.
    AppDialog::setSheetAnimationMs(250);
}

// Called while GoogleTest registers the tests, outside any test body, so it must not need a window
// or a registered service.
std::vector<ConfigurationShot> shots()
{
    const struct {
        Scene screen;
        const char *name;
    } scenes[] = {{Scene::fromLogin, "from_login"},
                  {Scene::sideMenu, "side_menu"},
                  {Scene::sideMenuEnd, "side_menu_end"},
                  {Scene::options, "options"},
                  {Scene::colour, "colour"},
                  {Scene::registerNode, "register_node"},
                  {Scene::registerClient, "register_client"},
                  {Scene::cctv, "cctv"},
                  {Scene::pairing, "pairing"}};
    const struct {
        QSize size;
        const char *suffix;
        const char *theme;
        const char *language;
        // Rows that leave the ratio out get 1. A row with 2 gives its size in logical pixels, so
        // 360 x 640 covers 720 x 1280 device pixels.
        qreal ratio = 1;
    } sizes[] = {{{1194, 834}, "1194x834", "blue", "en"},
                 {{720, 1280}, "720x1280", "blue", "en"},
                 // A phone of 720 x 1280 pixels at a ratio of 2: the phone layout.
                 {{360, 640}, "720x1280_2x", "blue", "en", 2},
                 {{1194, 834}, "1194x834_dark", "dark", "en"},
                 {{1194, 834}, "1194x834_zh", "blue", "zh"},
                 {{1280, 800}, "1280x800", "blue", "en"},
                 {{1920, 1080}, "1920x1080", "blue", "en"},
                 {{390, 844}, "390x844", "blue", "en"}};
    return screenshotMatrix<ConfigurationShot>(QStringLiteral("configuration"), scenes, sizes);
}

INSTANTIATE_TEST_SUITE_P(Configuration, ConfigurationScreenshot, ::testing::ValuesIn(shots()),
                         [](const ::testing::TestParamInfo<ConfigurationShot> &info) {
                             // GoogleTest accepts letters, digits and underscores in a parameter
                             // name, so the prefix with its slash has to go. remove() changes the
                             // string in place, hence the copy. What is left must be unique across
                             // the matrix.
                             QString name = info.param.shot.name;
                             return name.remove(QStringLiteral("configuration/")).toStdString();
                         });

} // namespace configuration_screenshot
} // namespace
