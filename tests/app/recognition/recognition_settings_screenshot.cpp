/*
 * Opens the recognition plugin's settings in the main window at a wide and a narrow size, saves a
 * picture of each and measures the controls. The engine is replaced by a stub that never runs, and
 * storage is reset before the window is made. An address is refused before the capture, so the
 * error is in the picture as well.
 */
#include "support/screenshot/screenshot_tool.h"

#include "core/main_window.h"
#include "plugin_recognition.h"

#include "config/storage.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {
namespace recognition_settings_screenshot {

class RecognitionSettingsScreenshot : public ::testing::TestWithParam<ScreenshotShot> {};

// Reports a program that is absent and never starts, so no real process is launched. stop answers
// true at once.
class IdleEngine final : public EngineSupervisor {
public:
    bool programExists() const override { return false; }
    bool isRunning(const RecognitionLog &) override { return false; }
    bool start(QString *) override { return false; }
    std::pair<QString, QString> output() const override { return {}; }
    QCoro::Task<bool> stop(RecognitionLog) override { co_return true; }
};

TEST_P(RecognitionSettingsScreenshot, ThePanelFitsAndItsControlsTakeAFinger)
{
    const ScreenshotShot &shot = GetParam();
    Storage::resetForTests();
    MainWindow window;
    ScreenshotTool::prepare(&window, shot);
    PluginRecognition::Options options;
    options.supervisor = std::make_shared<IdleEngine>();
    PluginRecognition plugin(options);
    plugin.config(&window);
    // The refusal shows too.
    window.findChild<QLineEdit *>()->setText(QStringLiteral("300.1.1.1"));
    for (QPushButton *button : window.findChildren<QPushButton *>())
        if (button->text() == QLatin1String("Save"))
            button->click();

    QDir().mkpath(ScreenshotTool::folder() + QStringLiteral("/recognition"));
    ASSERT_FALSE(ScreenshotTool::capture(&window, shot).isEmpty());
    for (QWidget *control : window.findChildren<QWidget *>()) {
        if (!qobject_cast<QPushButton *>(control) && !qobject_cast<QLineEdit *>(control) && !qobject_cast<QCheckBox *>(control))
            continue;
        // The control's own origin is mapped to window coordinates, because its geometry is
        // relative to its parent.
        const QRect inWindow(control->mapTo(&window, QPoint()), control->size());
        EXPECT_TRUE(window.rect().contains(inWindow));
        EXPECT_GE(control->height(), 44) << "too small for a finger";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Recognition, RecognitionSettingsScreenshot,
    ::testing::Values(ScreenshotShot{QStringLiteral("recognition/settings_1280x800"), QSize(1280, 800)},
                      ScreenshotShot{QStringLiteral("recognition/settings_390x844"), QSize(390, 844)}),
    [](const ::testing::TestParamInfo<ScreenshotShot> &info) {
        // A slash is not allowed in a GoogleTest name, so recognition/settings_390x844 becomes
        // recognition_settings_390x844.
        QString name = info.param.name;
        return name.replace(QLatin1Char('/'), QLatin1Char('_')).toStdString();
    });

} // namespace recognition_settings_screenshot
} // namespace
