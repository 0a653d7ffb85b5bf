/*
 * Opens the payment plug-in's status dialog or its network settings dialog over a real main window
 * and checks the result at 1280x800 and at 390x844. Each parameter row joins a screenshot
 * description with the flag that picks the dialog. The host is installed before a dialog opens,
 * and the visible buttons and labels are measured against the window after the capture.
 */
#include "support/fake_clock.h"
#include "support/screenshot/screenshot_tool.h"

#include "common/status_dialog.h"
#include "core/main_window.h"
#include "modules/sale/payment/app_payment_ui_host.h"
#include "vendors/linkly/linkly_provider.h"
#include "widgets/network_settings_dialog.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <ostream>

namespace {
namespace app_payment_dialogs_screenshot {

struct HostShot {
    ScreenshotShot shot;
    bool settings;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// HostShot. Failures then show the shot's name instead of raw bytes.
void PrintTo(const HostShot &shot, std::ostream *out)
{
    *out << shot.shot.name.toStdString();
}

class AppPaymentDialogsScreenshot : public ::testing::TestWithParam<HostShot> {};

// The plug-in's own dialogs in the cashier window's frame.
TEST_P(AppPaymentDialogsScreenshot, TheDialogFitsTheCashierWindow)
{
    const HostShot &param = GetParam();
    ScopedFakeClock clock;
    MainWindow window;
    ScreenshotTool::prepare(&window, param.shot);
    payment::setPaymentUiHost(&AppPaymentUiHost::instance());

    payment::StatusDialog status;
    // Declared outside the branch so that the dialog is still alive when the capture and the
    // checks run.
    std::unique_ptr<payment::NetworkSettingsDialog> settings;
    if (param.settings) {
        settings = std::make_unique<payment::NetworkSettingsDialog>(
            QStringLiteral("Linkly"), QStringLiteral("192.168.1.20"), QStringLiteral("2011"),
            [](const QString &, int) {});
        settings->open(&window);
    } else {
        status.open(&window, payment::linkly::LinklyProvider::waitingText);
        status.updateDisplayUI(payment::linkly::LinklyProvider::checkingText, true, true,
                               [] {}, [] {});
    }
    const QString path = ScreenshotTool::capture(&window, param.shot);
    ASSERT_FALSE(path.isEmpty());
    for (QPushButton *button : window.findChildren<QPushButton *>()) {
        if (!button->isVisible())
            continue;
        // The corner is mapped into window coordinates first, since a nested button's own geometry
        // is relative to its parent.
        EXPECT_TRUE(window.rect().contains(QRect(button->mapTo(&window, QPoint()), button->size())))
            << button->text().toStdString();
        EXPECT_GE(button->height(), 44) << button->text().toStdString();
    }
    for (QLabel *label : window.findChildren<QLabel *>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        EXPECT_TRUE(window.rect().contains(QRect(label->mapTo(&window, QPoint()), label->size())))
            << label->text().toStdString();
        // A label lower than the height its text needs at its present width would be drawn with
        // lines cut off.
        EXPECT_GE(label->height(), label->heightForWidth(label->width()))
            << "cut: " << label->text().toStdString();
    }
    payment::setPaymentUiHost(nullptr);
}

const QSize s_desktop(1280, 800);
const QSize s_phone(390, 844);

INSTANTIATE_TEST_SUITE_P(
    Payment, AppPaymentDialogsScreenshot,
    ::testing::Values(HostShot{{"app_payment_checking_desktop", s_desktop}, false},
                      HostShot{{"app_payment_checking_phone", s_phone}, false},
                      HostShot{{"app_payment_settings_desktop", s_desktop}, true},
                      HostShot{{"app_payment_settings_phone", s_phone}, true}),
    [](const ::testing::TestParamInfo<HostShot> &info) {
        // GoogleTest accepts only letters, digits and underscores here, and the names must differ
        // from each other.
        return info.param.shot.name.toStdString();
    });

} // namespace app_payment_dialogs_screenshot
} // namespace
