/*
 * Draws the Supay dialogs into a test window at desktop and phone size, captures each as a picture
 * and checks that the buttons fit. Each parameter pairs a picture name and size with a dialog
 * state, and the switch brings the window into that state through the calls the dialogs themselves
 * offer. The dialogs reach the window through a global host, so the host is set before they are
 * built and cleared after they are gone.
 */
#include "support/fake_clock.h"
#include "support/payment_sim/payment_window_host.h"
#include "support/screenshot/screenshot_tool.h"

#include "vendors/supay/supay_dialogs.h"
#include "vendors/supay/supay_provider.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <ostream>

namespace {
namespace supay_dialogs_screenshot {

using namespace payment::supay;

enum class Dialog { scan, scanEmpty, progress, timeout, startFailed, settings, settingsEmpty };

struct DialogShot {
    ScreenshotShot shot;
    Dialog dialog;
};

// GoogleTest finds this overload through the argument's namespace and prints the picture's name
// for a failing case instead of the struct's raw bytes.
void PrintTo(const DialogShot &shot, std::ostream *out)
{
    *out << shot.shot.name.toStdString();
}

class SupayDialogsScreenshot : public ::testing::TestWithParam<DialogShot> {};

TEST_P(SupayDialogsScreenshot, TheDialogFitsTheWindow)
{
    const DialogShot &param = GetParam();
    ScopedFakeClock clock;
    QWidget window;
    ScreenshotTool::prepare(&window, param.shot);
    window.resize(param.shot.size);
    PaymentWindowHost host(&window);
    payment::setPaymentUiHost(&host);
    {
        // The inner scope destroys the provider and both dialogs while the host is still
        // registered; only then is the global pointer to this local host cleared.
        SupayProvider provider;
        SupayScanDialog scan([](const QString &) {}, [] {});
        SupaySettingsDialog settings(QStringLiteral("10086"), [](const QString &) {});
        switch (param.dialog) {
        case Dialog::scan:
        case Dialog::scanEmpty:
            scan.open(&window);
            if (param.dialog == Dialog::scanEmpty)
                scan.submit();
            break;
        case Dialog::progress:
            provider.showDisplayUI(&window);
            break;
        case Dialog::timeout:
            provider.showDisplayUI(&window);
            // This changes the progress dialog already on screen, so showDisplayUI() has to come
            // first.
            provider.updateDisplayUI(SupayProvider::timeoutText, false, true, {}, [] {});
            break;
        case Dialog::startFailed:
            provider.showDisplayUI(&window);
            provider.updateDisplayUI(SupayProvider::startFailedText, false, true, {}, [] {});
            break;
        case Dialog::settings:
        case Dialog::settingsEmpty:
            settings.open(&window);
            if (param.dialog == Dialog::settingsEmpty) {
                // The dialog was built with 10086 as its value, so the field is emptied before
                // save() can meet an empty one.
                settings.field()->clear();
                settings.save();
            }
            break;
        }
        const QString path = ScreenshotTool::capture(&window, param.shot);
        ASSERT_FALSE(path.isEmpty());
        expectButtonsFit(window);
    }
    payment::setPaymentUiHost(nullptr);
}

const QSize s_desktop(1280, 800);
const QSize s_phone(390, 844);

INSTANTIATE_TEST_SUITE_P(
    Supay, SupayDialogsScreenshot,
    ::testing::Values(DialogShot{{"payment_supay_scan_desktop", s_desktop}, Dialog::scan},
                      DialogShot{{"payment_supay_scan_phone", s_phone}, Dialog::scan},
                      DialogShot{{"payment_supay_scan_empty_phone", s_phone}, Dialog::scanEmpty},
                      DialogShot{{"payment_supay_progress_desktop", s_desktop}, Dialog::progress},
                      DialogShot{{"payment_supay_progress_phone", s_phone}, Dialog::progress},
                      DialogShot{{"payment_supay_timeout_phone", s_phone}, Dialog::timeout},
                      DialogShot{{"payment_supay_start_failed_phone", s_phone},
                                 Dialog::startFailed},
                      DialogShot{{"payment_supay_settings_desktop", s_desktop}, Dialog::settings},
                      DialogShot{{"payment_supay_settings_phone", s_phone}, Dialog::settings},
                      DialogShot{{"payment_supay_settings_empty_phone", s_phone},
                                 Dialog::settingsEmpty}),
    [](const ::testing::TestParamInfo<DialogShot> &info) {
        // GoogleTest allows only letters, digits and underscores here and needs each name to be
        // unique, so a new picture name must keep to both.
        return info.param.shot.name.toStdString();
    });

} // namespace supay_dialogs_screenshot
} // namespace
