/*
 * Takes one picture for each listed pair of payment dialog state and window size. The test
 * installs a host for a bare window, brings the chosen dialog into its state through the dialog's
 * own calls, captures the window and then checks the buttons in it. The status dialog serves the
 * waiting, retry, checking, offline and progress states, while the settings dialogs are built only
 * when asked for. No terminal is contacted, since the texts and values are passed in directly.
 */
#include "support/fake_clock.h"
#include "support/payment_sim/window_ui_host.h"
#include "support/screenshot/screenshot_tool.h"

#include "common/status_dialog.h"
#include "vendors/adyen/adyen_provider.h"
#include "vendors/adyen/adyen_settings_dialog.h"
#include "vendors/linkly/linkly_provider.h"
#include "widgets/network_settings_dialog.h"

#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <ostream>

namespace {
namespace payment_dialogs_screenshot {

using payment::linkly::LinklyProvider;

using WindowHost = WindowUiHost;

// Names the state to be brought about, not a dialog class: several values lead to the same class
// with other texts or flags. A new value needs a case in the switch and an entry in the list at
// the end.
enum class Dialog {
    waiting,
    retryPrompt,
    checking,
    offline,
    settings,
    settingsInvalid,
    fiservWaiting,
    fiservSettings,
    adyenProgress,
    adyenCancelling,
    adyenSettings
};

// Pairs a state with a picture name and window size, so that one state can be taken at several
// sizes.
struct DialogShot {
    ScreenshotShot shot;
    Dialog dialog;
};

// GoogleTest finds this function through the argument's namespace and uses it to print the
// parameter. Without it a failure would show the raw bytes of the struct.
void PrintTo(const DialogShot &shot, std::ostream *out)
{
    *out << shot.shot.name.toStdString();
}

class PaymentDialogsScreenshot : public ::testing::TestWithParam<DialogShot> {};

TEST_P(PaymentDialogsScreenshot, TheDialogFitsTheWindow)
{
    const DialogShot &param = GetParam();
    ScopedFakeClock clock;
    QWidget window;
    ScreenshotTool::prepare(&window, param.shot);
    window.resize(param.shot.size);
    WindowHost host(&window);
    payment::setPaymentUiHost(&host);

    // All three are declared outside the switch, so the dialog opened in a case is still alive at
    // the capture. They come after the window and the host and are therefore destroyed before
    // them.
    payment::StatusDialog status;
    std::unique_ptr<payment::NetworkSettingsDialog> settings;
    std::unique_ptr<payment::adyen::AdyenSettingsDialog> adyenSettings;
    using payment::adyen::AdyenProvider;
    switch (param.dialog) {
    case Dialog::adyenProgress:
        status.open(&window, AdyenProvider::txnText);
        break;
    case Dialog::adyenCancelling:
        status.open(&window, AdyenProvider::txnText);
        // Here the cancel offer is withdrawn from a dialog that is already open, as happens once a
        // cancel is under way. The Fiserv case withdraws it before opening.
        status.setCancelOffered(false);
        status.updateDisplayUI(AdyenProvider::cancellingText, true, false);
        break;
    case Dialog::adyenSettings:
        // The last two texts are the current choices and match values in the lists, not labels.
        // The terminal is the second entry, so the picture shows a selection that is not simply
        // the first one. The "Not Set" entry carries an empty value.
        adyenSettings = std::make_unique<payment::adyen::AdyenSettingsDialog>(
            QList<payment::adyen::AdyenSettingsDialog::Choice>{
                {"V400m-324688179", "V400m-324688179"},
                {"P400Plus-275039202", "P400Plus-275039202"},
                {"Not Set", ""}},
            QList<payment::adyen::AdyenSettingsDialog::Choice>{
                {"Live AU", "https://live-au.example.test"},
                {"Live APSE", "https://live-apse.example.test"}},
            "https://live-au.example.test", "P400Plus-275039202",
            [](const QString &, const QString &) {});
        adyenSettings->open(&window);
        break;
    case Dialog::waiting:
        status.open(&window, LinklyProvider::waitingText);
        break;
    case Dialog::retryPrompt:
        status.open(&window, LinklyProvider::waitingText);
        // The empty callbacks are enough, because no button is pressed before the capture. The
        // offline case passes none at all.
        status.updateDisplayUI(
            LinklyProvider::retryText, false, true, [] {}, [] {});
        break;
    case Dialog::checking:
        status.open(&window, LinklyProvider::waitingText);
        status.updateDisplayUI(
            LinklyProvider::checkingText, true, true, [] {}, [] {});
        break;
    case Dialog::offline:
        status.open(&window, LinklyProvider::waitingText);
        status.updateDisplayUI(LinklyProvider::offlineText, false, false);
        break;
    case Dialog::fiservWaiting:
        // No buttons: the terminal leads the cashier.
        status.setCancelOffered(false);
        status.open(&window, LinklyProvider::waitingText);
        break;
    case Dialog::fiservSettings:
        // The dialog is opened and not saved, so the port of 0 is only displayed as given and the
        // callback does nothing.
        settings = std::make_unique<payment::NetworkSettingsDialog>(
            QStringLiteral("Fiserv"), QStringLiteral("127.0.0.1"), QStringLiteral("0"),
            [](const QString &, int) {});
        settings->open(&window);
        break;
    case Dialog::settings:
    // Both states start from the same good values. Only the invalid one goes on to overwrite the
    // fields.
    case Dialog::settingsInvalid:
        settings = std::make_unique<payment::NetworkSettingsDialog>(
            QStringLiteral("Linkly"), QStringLiteral("192.168.1.20"), QStringLiteral("2011"),
            [](const QString &, int) {});
        settings->open(&window);
        if (param.dialog == Dialog::settingsInvalid) {
            // The address has three parts instead of four and the port is above 65535, so both
            // fields are wrong at once. Calling save() directly has the dialog judge them as it
            // would for the user, and the picture shows the outcome.
            settings->hostField()->setText(QStringLiteral("192.168.1"));
            settings->portField()->setText(QStringLiteral("70000"));
            settings->save();
        }
        break;
    }
    const QString path = ScreenshotTool::capture(&window, param.shot);
    ASSERT_FALSE(path.isEmpty());
    // Runs after the capture, so a picture exists to look at even when a button turns out too
    // small.
    expectButtonsFitFingers(window);
    // The host lives on this stack frame, so the global pointer must be cleared before the test
    // returns.
    payment::setPaymentUiHost(nullptr);
}

const QSize s_desktop(1280, 800);
const QSize s_phone(390, 844);

// Eleven states give nineteen pictures: eight are taken at both sizes, while the offline, invalid
// settings and cancelling states are taken on the phone only, where space is tightest.
INSTANTIATE_TEST_SUITE_P(
    Payment, PaymentDialogsScreenshot,
    ::testing::Values(DialogShot{{"payment_linkly_waiting_desktop", s_desktop}, Dialog::waiting},
                      DialogShot{{"payment_linkly_waiting_phone", s_phone}, Dialog::waiting},
                      DialogShot{{"payment_linkly_retry_desktop", s_desktop}, Dialog::retryPrompt},
                      DialogShot{{"payment_linkly_retry_phone", s_phone}, Dialog::retryPrompt},
                      DialogShot{{"payment_checking_desktop", s_desktop}, Dialog::checking},
                      DialogShot{{"payment_checking_phone", s_phone}, Dialog::checking},
                      DialogShot{{"payment_linkly_offline_phone", s_phone}, Dialog::offline},
                      DialogShot{{"payment_linkly_settings_desktop", s_desktop}, Dialog::settings},
                      DialogShot{{"payment_linkly_settings_phone", s_phone}, Dialog::settings},
                      DialogShot{{"payment_linkly_settings_invalid_phone", s_phone},
                                 Dialog::settingsInvalid},
                      DialogShot{{"payment_fiserv_waiting_desktop", s_desktop},
                                 Dialog::fiservWaiting},
                      DialogShot{{"payment_fiserv_waiting_phone", s_phone}, Dialog::fiservWaiting},
                      DialogShot{{"payment_fiserv_settings_desktop", s_desktop},
                                 Dialog::fiservSettings},
                      DialogShot{{"payment_fiserv_settings_phone", s_phone},
                                 Dialog::fiservSettings},
                      DialogShot{{"payment_adyen_progress_desktop", s_desktop},
                                 Dialog::adyenProgress},
                      DialogShot{{"payment_adyen_progress_phone", s_phone}, Dialog::adyenProgress},
                      DialogShot{{"payment_adyen_cancelling_phone", s_phone},
                                 Dialog::adyenCancelling},
                      DialogShot{{"payment_adyen_settings_desktop", s_desktop},
                                 Dialog::adyenSettings},
                      DialogShot{{"payment_adyen_settings_phone", s_phone},
                                 Dialog::adyenSettings}),
    [](const ::testing::TestParamInfo<DialogShot> &info) {
        // The picture name also becomes the test name suffix. GoogleTest accepts only letters,
        // digits and underscores there and needs each name to be unique.
        return info.param.shot.name.toStdString();
    });

} // namespace payment_dialogs_screenshot
} // namespace
