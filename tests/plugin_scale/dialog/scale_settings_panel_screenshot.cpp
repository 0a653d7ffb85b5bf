#include "support/screenshot/screenshot_tool.h"
#include "support/temp_folder_fixture.h"

#include "core/main_window.h"
#include "dialog/scale_settings_panel.h"
#include "plugin_scale.h"

#include "config/storage.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QPushButton>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include <ostream>

namespace {
namespace scale_settings_panel_screenshot {

struct PanelShot {
    ScreenshotShot shot;
    // Choosing a port shows the connect and save buttons.
    bool portChosen;
};

void PrintTo(const PanelShot &shot, std::ostream *out)
{
    *out << shot.shot.name.toStdString();
}

class ScaleSettingsPanelScreenshot : public TempFolderFixture,
                                     public ::testing::WithParamInterface<PanelShot> {
protected:
    void SetUp() override
    {
        TempFolderFixture::SetUp();
        Storage::resetForTests();
    }
    void TearDown() override
    {
        Storage::resetForTests();
        TempFolderFixture::TearDown();
    }
};

TEST_P(ScaleSettingsPanelScreenshot, ThePanelFitsTheWindowWithItsButtons)
{
    const PanelShot &param = GetParam();
    MainWindow window;
    ScreenshotTool::prepare(&window, param.shot);
    PluginScale plugin;
    QCoro::waitFor(plugin.settingsReady());
    const QVariantList scales = QCoro::waitFor(plugin.scaleList());
    QVariantList ports = QCoro::waitFor(plugin.portList());
    ScaleSettingsPanel *panel = ScaleSettingsPanel::show(&plugin, &window, scales, ports);
    ASSERT_NE(panel, nullptr);
    if (param.portChosen) {
        panel->scaleBox()->setCurrentIndex(1);
        panel->portBox()->setCurrentIndex(1);
    }

    const QString path = ScreenshotTool::capture(&window, param.shot);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(QImage(path).size(), param.shot.size * window.devicePixelRatio());
    // Every shown button lies inside the window, where a finger reaches it.
    for (QPushButton *button : panel->findChildren<QPushButton *>()) {
        if (!button->isVisible())
            continue;
        const QRect inWindow(button->mapTo(&window, QPoint(0, 0)), button->size());
        EXPECT_TRUE(window.rect().contains(inWindow)) << qPrintable(button->text());
    }
    delete panel;
    QCoreApplication::processEvents();
}

INSTANTIATE_TEST_SUITE_P(
    Scale, ScaleSettingsPanelScreenshot,
    ::testing::Values(
        PanelShot{{QStringLiteral("scale_settings_blue"), QSize(1194, 834)}, false},
        PanelShot{{QStringLiteral("scale_settings_port_blue"), QSize(1194, 834)}, true},
        PanelShot{{QStringLiteral("scale_settings_phone"), QSize(540, 960)}, true}),
    [](const ::testing::TestParamInfo<PanelShot> &info) {
        return info.param.shot.name.toStdString();
    });

} // namespace scale_settings_panel_screenshot
} // namespace
