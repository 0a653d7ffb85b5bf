/*
 * Opens the Corvessa pairing and status dialogs in the states a cashier can meet, captures each at
 * a desktop or phone size and checks that the buttons fit. No provider or cloud takes part: the
 * test sets the texts and buttons itself, with callbacks that do nothing. The host is registered
 * before a dialog opens and unregistered before it goes out of scope.
 */
#include "support/fake_clock.h"
#include "support/payment_sim/payment_window_host.h"
#include "support/screenshot/screenshot_tool.h"

#include "common/status_dialog.h"
#include "vendors/corvessa/corvessa_pairing_dialog.h"
#include "vendors/corvessa/corvessa_provider.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <ostream>

namespace {
namespace corvessa_dialogs_screenshot {

using payment::corvessa::CorvessaPairingDialog;
using payment::corvessa::CorvessaProvider;

// The names stand for screens, not results: paired shows the pairing dialog after a failure text
// has arrived.
enum class Dialog { pairing, pairingEmpty, pairingWait, paired, progress, timeout, declined };

struct DialogShot {
    ScreenshotShot shot;
    Dialog dialog;
};

void PrintTo(const DialogShot &shot, std::ostream *out)
{
    *out << shot.shot.name.toStdString();
}

class CorvessaDialogsScreenshot : public ::testing::TestWithParam<DialogShot> {};

TEST_P(CorvessaDialogsScreenshot, TheDialogFitsTheWindow)
{
    const DialogShot &param = GetParam();
    ScopedFakeClock clock;
    QWidget window;
    ScreenshotTool::prepare(&window, param.shot);
    window.resize(param.shot.size);
    PaymentWindowHost host(&window);
    payment::setPaymentUiHost(&host);

    // Both dialogs are declared after the window and the host, so they are destroyed before them.
    CorvessaPairingDialog pairing([](const QString &, bool) {}, {});
    payment::StatusDialog status;
    switch (param.dialog) {
    case Dialog::pairing:
        pairing.open(&window);
        pairing.codeField()->setText(QStringLiteral("246810"));
        break;
    case Dialog::pairingEmpty:
        pairing.open(&window);
        // Pairs with the code field still empty, so the picture shows the dialog's answer to that.
        pairing.pair();
        break;
    case Dialog::pairingWait:
        // The pairing dialog opens first and stays open, so the status dialog is seen on top of it
        // as in a real pairing.
        pairing.open(&window);
        status.addVendorButton(CorvessaProvider::confirmPairedText, [] {});
        status.open(&window, CorvessaProvider::processingText);
        break;
    case Dialog::paired:
        pairing.open(&window);
        status.open(&window, CorvessaProvider::processingText);
        // The argument before the last is empty here, while the time-out and the declined case
        // pass a callable in that place.
        status.updateDisplayUI(CorvessaProvider::pairFailText, false, true, {}, [] {});
        break;
    case Dialog::progress:
        status.open(&window, CorvessaProvider::txnText);
        break;
    case Dialog::timeout:
        status.open(&window, CorvessaProvider::txnText);
        status.updateDisplayUI(
            CorvessaProvider::timeoutText, false, true, [] {}, [] {});
        break;
    case Dialog::declined:
        status.open(&window, CorvessaProvider::txnText);
        // The code is turned into its text by the provider, a sentence long enough to need
        // wrapping in the narrow window.
        status.updateDisplayUI(
            CorvessaProvider::getTransactionResultDesc(QStringLiteral("CANCELLED")), false, true,
            [] {}, [] {});
        break;
    }
    const QString path = ScreenshotTool::capture(&window, param.shot);
    ASSERT_FALSE(path.isEmpty());
    expectButtonsFit(window);
    // The host is a local object, so the global pointer to it must not outlive this function.
    payment::setPaymentUiHost(nullptr);
}

const QSize s_desktop(1280, 800);
const QSize s_phone(390, 844);

INSTANTIATE_TEST_SUITE_P(
    Corvessa, CorvessaDialogsScreenshot,
    ::testing::Values(
        DialogShot{{"payment_corvessa_pairing_desktop", s_desktop}, Dialog::pairing},
        DialogShot{{"payment_corvessa_pairing_phone", s_phone}, Dialog::pairing},
        DialogShot{{"payment_corvessa_pairing_empty_phone", s_phone}, Dialog::pairingEmpty},
        DialogShot{{"payment_corvessa_pairing_wait_desktop", s_desktop}, Dialog::pairingWait},
        DialogShot{{"payment_corvessa_pairing_wait_phone", s_phone}, Dialog::pairingWait},
        DialogShot{{"payment_corvessa_pair_fail_phone", s_phone}, Dialog::paired},
        DialogShot{{"payment_corvessa_progress_desktop", s_desktop}, Dialog::progress},
        DialogShot{{"payment_corvessa_progress_phone", s_phone}, Dialog::progress},
        DialogShot{{"payment_corvessa_timeout_desktop", s_desktop}, Dialog::timeout},
        DialogShot{{"payment_corvessa_timeout_phone", s_phone}, Dialog::timeout},
        DialogShot{{"payment_corvessa_outcome_phone", s_phone}, Dialog::declined}),
    [](const ::testing::TestParamInfo<DialogShot> &info) {
        // The shot name serves as the test name, so two shots may not share one.
        return info.param.shot.name.toStdString();
    });

} // namespace corvessa_dialogs_screenshot
} // namespace
