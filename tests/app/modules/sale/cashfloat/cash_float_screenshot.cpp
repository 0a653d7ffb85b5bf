#include "support/fake_clock.h"
#include "support/screenshot/screenshot_tool.h"
#include "support/task_probe.h"

#include "common/service_locator.h"
#include "config/config_x_service.h"
#include "core/main_window.h"
#include "core/overlay_layer.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/input/app_input_field.h"
#include "modules/sale/cashfloat/widgets/cash_input_form.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <ostream>

namespace {
namespace cash_float_screenshot {

enum class Scene { calculator, calculatorCounted };

struct CashShot {
    ScreenshotShot shot;
    Scene scene;
};

void PrintTo(const CashShot &shot, std::ostream *out)
{
    *out << shot.shot.name.toStdString();
}

class CashFloatScreenshot : public ::testing::TestWithParam<CashShot> {};

TEST_P(CashFloatScreenshot, TheDialogShowsWholeTextsOnScreen)
{
    const CashShot &param = GetParam();
    ScopedFakeClock clock;
    AppDialog::setSheetAnimationMs(0);
    ServiceLocator::put<ConfigXService>(std::make_shared<ConfigXService>());
    MainWindow window;
    ScreenshotTool::prepare(&window, param.shot);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    TaskProbe<std::optional<Decimal>> calculator(CashInputForm::show());
    FakeClock::drainEvents();
    auto *form = window.findChild<CashInputForm *>(QStringLiteral("CashInputForm"));
    ASSERT_NE(form, nullptr);
    if (param.scene == Scene::calculatorCounted) {
        for (const auto &[index, count] : {std::pair{0, "4"}, {4, "12"}, {6, "1"}, {8, "3"}, {10, "25"}})
            form->countField(index)->edit()->setText(QString::fromLatin1(count));
    }
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    QDir().mkpath(ScreenshotTool::folder() + QStringLiteral("/cash"));
    const QString path = ScreenshotTool::capture(&window, param.shot);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(QImage(path).size(), ScreenshotTool::pictureSize(&window, param.shot));
    ScreenshotTool::expectReadable(&window, false);

    window.overlays()->closeAll();
    FakeClock::drainEvents();
    ServiceLocator::remove<ConfigXService>();
    AppDialog::setSheetAnimationMs(250);
}

std::vector<CashShot> shots()
{
    const struct {
        Scene scene;
        const char *name;
    } scenes[] = {{Scene::calculator, "calculator"}, {Scene::calculatorCounted, "calculator_counted"}};
    const struct {
        QSize size;
        const char *suffix;
        const char *theme;
        const char *language;
        qreal ratio = 1;
    } sizes[] = {{{1194, 834}, "1194x834", "blue", "en"},
                 {{1920, 1080}, "1920x1080", "blue", "en"},
                 {{1194, 834}, "1194x834_dark", "dark", "en"},
                 {{1920, 1080}, "1920x1080_dark", "dark", "en"},
                 {{1194, 834}, "1194x834_zh", "blue", "zh"},
                 // A phone of 720 x 1280 pixels at a ratio of 2.
                 {{360, 640}, "720x1280_2x", "blue", "en", 2}};
    std::vector<CashShot> all;
    for (const auto &scene : scenes)
        for (const auto &size : sizes)
            all.push_back({{QStringLiteral("cash/%1_%2").arg(QLatin1String(scene.name), QLatin1String(size.suffix)),
                            size.size, QString::fromLatin1(size.theme), QString::fromLatin1(size.language),
                            size.ratio},
                           scene.scene});
    return all;
}

INSTANTIATE_TEST_SUITE_P(Cash, CashFloatScreenshot, ::testing::ValuesIn(shots()),
                         [](const ::testing::TestParamInfo<CashShot> &info) {
                             QString name = info.param.shot.name;
                             return name.remove(QStringLiteral("cash/")).toStdString();
                         });

} // namespace cash_float_screenshot
} // namespace
