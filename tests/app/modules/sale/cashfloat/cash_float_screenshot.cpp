/*
 * Takes screenshots of the cash dialogs in a real main window, one for each combination handed to
 * the parameterized test. A scene decides which dialog opens and what is typed into it, while the
 * shot carries the size, theme and language. The dialogs are coroutines that stay suspended while
 * open, so probes hold their tasks and the event queue is drained between steps. Clock, animation
 * time and services are set before the window exists and put back after the overlays have closed.
 */
#include "support/fake_clock.h"
#include "support/screenshot/screenshot_matrix.h"
#include "support/screenshot/screenshot_tool.h"
#include "support/task_probe.h"

#include "common/service_locator.h"
#include "config/config_x_service.h"
#include "config/infrastructure_options.h"
#include "core/main_window.h"
#include "core/overlay_layer.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/input/app_input_field.h"
#include "modules/sale/cashfloat/cashfloat_controller.h"
#include "modules/sale/cashfloat/widgets/cash_float_form.h"
#include "modules/sale/cashfloat/widgets/cash_float_history.h"
#include "modules/sale/cashfloat/widgets/cash_input_form.h"

#include <QDir>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

namespace {
namespace cash_float_screenshot {

// The first two scenes open the calculator. The rest open the float form, and dayList then puts
// the history on top of it.
enum class Scene { calculator, calculatorCounted, floatIn, floatOut, floatLocked, dayList };

struct CashShot {
    ScreenshotShot shot;
    Scene scene;
};

// GoogleTest finds this by its name and argument type, and prints the shot's name instead of the
// raw bytes of the struct.
void PrintTo(const CashShot &shot, std::ostream *out)
{
    *out << shot.shot.name.toStdString();
}

// Wraps the dialog in a task that returns a bool, so that form and history fit in the same list of
// probes. It finishes once the dialog's own task has finished.
QCoro::Task<bool> formShown()
{
    co_await CashFloatForm::show();
    co_return true;
}

// The controller is held by reference across the suspension, so it must outlive the open list.
QCoro::Task<bool> listShown(CashfloatController &controller)
{
    co_await CashFloatHistoryWidget::show(controller);
    co_return true;
}

// One of the two amounts is zero in each row used here: 0 and 20 is money out, 150 and 0 is money
// in.
CashFloatReq entry(const char *at, const char *user, const char *machine, double in, double out)
{
    CashFloatReq row;
    row.opDate = QString::fromLatin1(at);
    row.opUser = QString::fromLatin1(user);
    row.machineID = QString::fromLatin1(machine);
    row.cashIn = JsonNumber(in);
    row.cashOut = JsonNumber(out);
    return row;
}

class CashFloatScreenshot : public ::testing::TestWithParam<CashShot> {};

TEST_P(CashFloatScreenshot, TheDialogShowsWholeTextsOnScreen)
{
    const CashShot &param = GetParam();
    // A fixed time keeps dates and times shown by the dialogs the same from run to run.
    ScopedFakeClock clock(QDateTime(QDate(2024, 3, 5), QTime(11, 0), Qt::UTC));
    // Without the sheet animation the capture can't catch a dialog halfway through its movement.
    // The setting is static, so the end of the test sets it to 250 again.
    AppDialog::setSheetAnimationMs(0);
    ServiceLocator::put<ConfigXService>(std::make_shared<ConfigXService>());
    // A manager, who may open the drawer.
    ServiceLocator::put<InfrastructureOptions>(std::make_shared<InfrastructureOptions>())->authSettings.userFunctions =
        QStringList{QStringLiteral("Pos_ManualOpenDrawer")};
    MainWindow window;
    ScreenshotTool::prepare(&window, param.shot);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Declared after the window, so the probes are destroyed before it. The tasks must be kept
    // while their dialogs are open, and dayList holds two at once.
    std::vector<std::unique_ptr<TaskProbe<bool>>> opened;
    // Kept apart from the others because the calculator's task yields an optional Decimal instead
    // of a bool.
    std::unique_ptr<TaskProbe<std::optional<Decimal>>> calculator;
    CashFloatForm *form = nullptr;
    if (param.scene == Scene::calculator || param.scene == Scene::calculatorCounted) {
        calculator = std::make_unique<TaskProbe<std::optional<Decimal>>>(CashInputForm::show());
    } else {
        opened.push_back(std::make_unique<TaskProbe<bool>>(formShown()));
        // Lets the form be created, as the lookup on the next line would otherwise find nothing.
        FakeClock::drainEvents();
        form = window.findChild<CashFloatForm *>(QStringLiteral("CashFloatForm"));
        ASSERT_NE(form, nullptr);
    }
    FakeClock::drainEvents();
    switch (param.scene) {
    case Scene::calculator:
        break;
    case Scene::calculatorCounted: {
        auto *counting = window.findChild<CashInputForm *>(QStringLiteral("CashInputForm"));
        ASSERT_NE(counting, nullptr);
        // Pairs of field index and typed count, for example 12 in field 4. The fields in between
        // are left alone, so the picture shows filled and untouched rows together.
        for (const auto &[index, count] : {std::pair{0, "4"}, {4, "12"}, {6, "1"}, {8, "3"}, {10, "25"}})
            counting->countField(index)->edit()->setText(QString::fromLatin1(count));
        break;
    }
    case Scene::floatIn:
        form->amountField()->edit()->setText(QStringLiteral("50.00"));
        form->notesField()->edit()->setText(QStringLiteral("Change for the day"));
        break;
    case Scene::floatOut:
    case Scene::floatLocked:
        // A real click, so the form switches direction through its own handling. The floatIn scene
        // needs none and keeps the direction the form opens with.
        QTest::mouseClick(form->findChild<QWidget *>(QStringLiteral("cash_float_out")), Qt::LeftButton);
        form->amountField()->edit()->setText(QStringLiteral("20.00"));
        form->notesField()->edit()->setText(QStringLiteral("To the safe"));
        // As the form stands once its entry is stored without a printer.
        if (param.scene == Scene::floatLocked)
            form->controller().stored = true;
        break;
    case Scene::dayList:
        // The list is put into the controller's state before the history opens on that same
        // controller. The rows run from latest to earliest and mix users, machines and directions.
        form->controller().state.cashFloatList = QList<CashFloatReq>{
            entry("2024-03-05T16:40:12.000", "ADA", "M1", 0, 20),
            entry("2024-03-05T12:05:00.000", "BEN", "M2", 150, 0),
            entry("2024-03-05T08:30:45.000", "ADA", "M1", 50, 0)};
        opened.push_back(std::make_unique<TaskProbe<bool>>(listShown(form->controller())));
        break;
    }
    // Handling one event can post another, such as a layout followed by a paint, so several rounds
    // run before the capture.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    ScreenshotTool::captureReadable(&window, param.shot, QStringLiteral("cash"), false);

    // The dialogs close and their pending events run while the services are still registered;
    // removing the services first would take them away from code that is still finishing.
    window.overlays()->closeAll();
    FakeClock::drainEvents();
    ServiceLocator::remove<InfrastructureOptions>();
    ServiceLocator::remove<ConfigXService>();
    AppDialog::setSheetAnimationMs(250);
}

std::vector<CashShot> shots()
{
    const struct {
        Scene screen;
        const char *name;
    } scenes[] = {{Scene::calculator, "calculator"},   {Scene::calculatorCounted, "calculator_counted"},
                  {Scene::floatIn, "float_in"},         {Scene::floatOut, "float_out"},
                  {Scene::floatLocked, "float_locked"}, {Scene::dayList, "float_day_list"}};
    const struct {
        QSize size;
        const char *suffix;
        const char *theme;
        const char *language;
        // Rows that leave the ratio out get 1. The size is in logical pixels, so 360 x 640 at 2
        // gives the 720 x 1280 in the suffix.
        qreal ratio = 1;
    } sizes[] = {{{1194, 834}, "1194x834", "blue", "en"},
                 {{1920, 1080}, "1920x1080", "blue", "en"},
                 {{1194, 834}, "1194x834_dark", "dark", "en"},
                 {{1920, 1080}, "1920x1080_dark", "dark", "en"},
                 {{1194, 834}, "1194x834_zh", "blue", "zh"},
                 // A phone of 720 x 1280 pixels at a ratio of 2.
                 {{360, 640}, "720x1280_2x", "blue", "en", 2}};
    return screenshotMatrix<CashShot>(QStringLiteral("cash"), scenes, sizes);
}

// Test names may hold only letters, digits and underscores, so the "cash/" prefix with its slash
// is removed.
INSTANTIATE_TEST_SUITE_P(Cash, CashFloatScreenshot, ::testing::ValuesIn(shots()),
                         [](const ::testing::TestParamInfo<CashShot> &info) {
                             // A copy, because remove changes the string in place and the
                             // parameter is const.
                             QString name = info.param.shot.name;
                             return name.remove(QStringLiteral("cash/")).toStdString();
                         });

} // namespace cash_float_screenshot
} // namespace
