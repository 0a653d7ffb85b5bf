/*
 * Takes pictures of the layout editor in eight scenes, each at five mixes of window size, theme
 * and language. shots() builds the list and the one parameterised case runs once for each entry.
 * The case fills a controller's state, opens the page over it, drives the controller into the
 * scene and hands the window to ScreenshotTool. The scenes from desktopForm on put dialogs on the
 * screen; the earlier ones run with scripted dialogs. The animation length and the registered
 * service outlast a case, so the end of the case puts them back.
 */
#include "app/modules/framework/custom_table/scripted_custom_table_dialogs.h"
#include "support/fake_clock.h"
#include "support/screenshot/screenshot_tool.h"

#include "common/service_locator.h"
#include "config/config_x_service.h"
#include "core/main_window.h"
#include "core/navigator.h"
#include "core/overlay_layer.h"
#include "global_widgets/dialog/app_dialog.h"
#include "modules/framework/custom_table/custom_table_controller.h"
#include "modules/framework/custom_table/custom_table_page.h"
#include "modules/framework/custom_table/custom_table_dialogs.h"
#include "core/guarded_zone.h"
#include "routes/app_routes.h"
#include "utils/text_tables.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <ostream>

namespace {
namespace custom_table_screenshot {

// The order carries meaning: the case compares with desktopForm, so a scene that shows a dialog
// belongs at or after it and a scene without one before it.
enum class Scene { empty, buttons, selection, range, desktopForm, pageName, productChoice, colour };

struct EditorShot {
    ScreenshotShot shot;
    Scene scene;
};

// gtest finds this by argument-dependent lookup and names a failing parameter by its shot instead
// of dumping its bytes.
void PrintTo(const EditorShot &shot, std::ostream *out)
{
    *out << shot.shot.name.toStdString();
}

// Position and size count grid cells, not pixels. Colours are eight hex digits with the alpha
// first, so the defaults are opaque white under opaque black text.
MenuPositionModel button(const char *title, qint64 left, qint64 top, qint64 width, qint64 height,
                         const char *background = "FFFFFFFF", const char *text = "FF000000")
{
    MenuPositionModel b;
    b.title = QString::fromUtf8(title);
    // Made from the title, so two buttons of the same title would also share their code.
    b.materialCode = QStringLiteral("M-") + b.title;
    b.left = left;
    b.top = top;
    b.width = width;
    b.height = height;
    b.fontSize = 18;
    b.backgroundColor = QString::fromLatin1(background);
    b.textColor = QString::fromLatin1(text);
    return b;
}

// A layout of 5 rows and 6 columns that mixes long and short titles with wide, tall and single
// cells. Cells count from 0, so Tea at column 5, row 4 fills the last one, and no two buttons
// overlap.
DesktopModel drinks()
{
    DesktopModel desktop;
    desktop.clientGroupID = QStringLiteral("g1");
    desktop.name = QStringLiteral("Drinks");
    desktop.row = 5;
    desktop.column = 6;
    MenuPageModel hot;
    hot.pageName = QStringLiteral("Hot drinks");
    hot.menuItems = {button("Flat white", 0, 0, 2, 1, "FFE8F0FE"), button("Long black", 2, 0, 1, 1),
                     button("Chai latte", 3, 0, 1, 2, "FFFFF4E5"), button("Hot chocolate with marshmallows", 0, 1, 2, 2),
                     button("Tea", 5, 4, 1, 1, "FF2E7D32", "FFFFFFFF")};
    MenuPageModel cold;
    cold.pageName = QStringLiteral("Cold");
    // The third page is added blank and gets its name through the list afterwards; it and "Cold"
    // stay without buttons.
    desktop.pageItems = {hot, cold, MenuPageModel()};
    desktop.pageItems[2].pageName = QStringLiteral("3");
    return desktop;
}

class CustomTableScreenshot : public ::testing::TestWithParam<EditorShot> {};

TEST_P(CustomTableScreenshot, TheEditorShowsWholeTextsOnScreen)
{
    const EditorShot &param = GetParam();
    ScopedFakeClock clock;
    // With no animation a sheet cannot be caught half open in the picture.
    AppDialog::setSheetAnimationMs(0);
    ServiceLocator::put<ConfigXService>(std::make_shared<ConfigXService>());
    configXService().deptCode = QStringLiteral("D001");
    MainWindow window;
    ScreenshotTool::prepare(&window, param.shot);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.navigator()->setTransitionDuration(0);
    // Relies on the order of Scene. A scripted object gets no answers here, so a question asked in
    // an earlier scene would count as closed.
    const bool onScreenDialogs = param.scene >= Scene::desktopForm;
    auto controller = std::make_shared<CustomTableController>(
        onScreenDialogs ? CustomTableDialogs::onScreen() : std::make_shared<ScriptedCustomTableDialogs>());
    std::vector<RouteEntry> routes;
    // The factory holds its own share of the controller, so the page it builds and this case work
    // on the same state.
    routes.push_back(makeRouteEntry(AppRoutes::customTable,
                                    [controller](const NoArguments &) -> QWidget * { return new CustomTablePage(controller); }));
    window.navigator()->setRoutes(std::move(routes));
    // The state is filled before the page is pushed, so the page is built over a finished layout.
    // The empty scene keeps the controller's initial state.
    if (param.scene != Scene::empty) {
        controller->state.desktops = {drinks(), DesktopModel()};
        controller->state.desktops[1].name = QStringLiteral("Bakery and sandwiches");
        controller->state.desktops[1].row = 7;
        controller->state.desktops[1].column = 6;
        controller->state.curDesktopIndex = 0;
        controller->state.curDesktopModel = controller->state.desktops[0];
    }
    window.navigator()->pushNamed({QString::fromLatin1(AppRoutes::customTable.name), NoArguments{}});
    FakeClock::drainEvents();
    auto *page = qobject_cast<CustomTablePage *>(window.navigator()->currentPage());
    ASSERT_NE(page, nullptr);
    // One event can post another, such as a layout request after a resize, so a single pass may
    // not settle the page.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    if (param.scene != Scene::empty)
        controller->selectPageMenu(0);
    if (param.scene == Scene::selection || param.scene == Scene::colour)
        controller->selectItem(0);
    if (param.scene == Scene::range) {
        // The drag starts 10 pixels inside column 2, row 2 and reaches column 4, row 3, over cells
        // that drinks() leaves free. No end is sent, so the picture shows the range while it is
        // still being drawn.
        controller->onRangeStart({controller->state.cellWidth * 2 + 10, controller->state.cellHeight * 2 + 10});
        controller->onRangeUpdate({controller->state.cellWidth * 4 + 30, controller->state.cellHeight * 3 + 40});
    }
    // The dialog tasks are started but not awaited: nobody answers them before the picture is
    // taken, so waiting here would block the case.
    switch (param.scene) {
    case Scene::desktopForm:
        GuardedZone::start(controller->showDesktopEditDialog());
        break;
    case Scene::pageName:
        GuardedZone::start(controller->showAddPageDialog(Texts::lookup(QStringLiteral("desktop.add_page_name")), 0));
        break;
    case Scene::productChoice: {
        QList<MaterialInfoBrief> products;
        for (const char *name : {"Latte", "Latte large", "Latte with oat milk"}) {
            MaterialInfoBrief product;
            product.materialName = QString::fromLatin1(name);
            // The size is read before the append, so the codes run from LAT-1 to LAT-3.
            product.identityCode = QStringLiteral("LAT-%1").arg(products.size() + 1);
            products.append(product);
        }
        GuardedZone::start(CustomTableDialogs::onScreen()->chooseProduct(products));
        break;
    }
    case Scene::colour:
        GuardedZone::start(controller->showMenuItemColorPicker(QStringLiteral("background")));
        break;
    default:
        break;
    }
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    ScreenshotTool::captureReadable(&window, param.shot, QStringLiteral("custom_table"), param.scene == Scene::selection);

    // Closing and draining come while the window and controller still exist, so whatever the
    // closing sets off does not run after them.
    window.overlays()->closeAll();
    FakeClock::drainEvents();
    ServiceLocator::remove<ConfigXService>();
    AppDialog::setSheetAnimationMs(250);
}

// Crosses both tables: 8 scenes by 5 sizes give 40 shots, the first named
// "custom_table/empty_1194x834".
std::vector<EditorShot> shots()
{
    const struct {
        Scene scene;
        const char *name;
    } scenes[] = {{Scene::empty, "empty"},
                  {Scene::buttons, "buttons"},
                  {Scene::selection, "selection"},
                  {Scene::range, "range"},
                  {Scene::desktopForm, "desktop_form"},
                  {Scene::pageName, "page_name"},
                  {Scene::productChoice, "product_choice"},
                  {Scene::colour, "colour"}};
    // Three entries share the size 1194 x 834, so the suffix also tells the theme or language;
    // without it their names would collide.
    const struct {
        QSize size;
        const char *suffix;
        const char *theme;
        const char *language;
    } sizes[] = {{{1194, 834}, "1194x834", "blue", "en"},
                 {{1920, 1080}, "1920x1080", "blue", "en"},
                 {{1194, 834}, "1194x834_dark", "dark", "en"},
                 {{1194, 834}, "1194x834_zh", "blue", "zh"},
                 {{1280, 800}, "1280x800", "blue", "en"}};
    std::vector<EditorShot> all;
    for (const auto &scene : scenes)
        for (const auto &size : sizes)
            all.push_back({{QStringLiteral("custom_table/%1_%2").arg(QLatin1String(scene.name), QLatin1String(size.suffix)),
                            size.size, QString::fromLatin1(size.theme), QString::fromLatin1(size.language)},
                           scene.scene});
    return all;
}

INSTANTIATE_TEST_SUITE_P(CustomTable, CustomTableScreenshot, ::testing::ValuesIn(shots()),
                         [](const ::testing::TestParamInfo<EditorShot> &info) {
                             // gtest allows only letters, digits and underscores in a test name,
                             // so the part with the slash goes: "custom_table/range_1280x800"
                             // becomes "range_1280x800".
                             QString name = info.param.shot.name;
                             return name.remove(QStringLiteral("custom_table/")).toStdString();
                         });

} // namespace custom_table_screenshot
} // namespace
