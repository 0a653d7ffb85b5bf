/*
 * Renders the pending payment page at a desktop and a phone size, saves a picture of it and checks
 * the result. Visible labels must lie inside the window and have room for their text, the code
 * must be large enough, and an external decoder must read the original link back from the saved
 * picture.
 */
#include "support/fake_clock.h"
#include "support/screenshot/screenshot_tool.h"

#include "core/main_window.h"
#include "core/navigator.h"
#include "modules/sale/payment/widgets/payment_pending_widget.h"
#include "modules/sale/secondscreen/widgets/scan_code_widget.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QStackedWidget>

#include <gtest/gtest.h>

namespace {
namespace payment_pending_screenshot {

// Both the page's input and the text expected from the decoder, so the comparison covers the whole
// way through the picture.
const QString kLink = QStringLiteral("https://pay.example/q/8f3a?amount=8.75");

class PaymentPendingScreenshot : public ::testing::TestWithParam<ScreenshotShot> {};

TEST_P(PaymentPendingScreenshot, TheCodeScansToTheLinkAndTheTextsFit)
{
    const ScreenshotShot &shot = GetParam();
    // Declared before the window, so it is destroyed after it.
    ScopedFakeClock clock;
    MainWindow window;
    ScreenshotTool::prepare(&window, shot);
    window.navigator()->setTransitionDuration(0);
    window.navigator()->pushPage(PaymentPendingWidget::pageName, new PaymentPendingWidget(kLink));
    const QString path = ScreenshotTool::capture(&window, shot);
    ASSERT_FALSE(path.isEmpty());

    for (QLabel *label : window.findChildren<QLabel *>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        const QRect inWindow(label->mapTo(&window, QPoint()), label->size());
        EXPECT_TRUE(window.rect().contains(inWindow)) << qPrintable(label->text());
        // heightForWidth() is the height the text needs when wrapped at the label's present width;
        // a smaller label would cut lines off.
        EXPECT_GE(label->height(), label->heightForWidth(label->width()))
            << "cut: " << qPrintable(label->text());
    }

    // Large enough for a phone camera held at arm's length, and whole on screen.
    auto *code = window.findChild<ScanCodeWidget *>(QStringLiteral("paymentQrCode"));
    ASSERT_TRUE(code);
    const bool upright = shot.size.height() > shot.size.width();
    // The 390 by 844 shot is upright and needs 300 pixels; the 1280 by 800 one needs 220.
    EXPECT_GE(code->width(), upright ? 300 : 220);
    EXPECT_TRUE(window.rect().contains(QRect(code->mapTo(&window, QPoint()), code->size())));

    QProcess zbar;
    // Needs the zbarimg tool on the PATH; if it cannot start, the wait below fails. The --raw
    // option leaves out the code type, so the output is the bare content plus a line end, which
    // trimmed() removes.
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), path});
    ASSERT_TRUE(zbar.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(), kLink);
}

INSTANTIATE_TEST_SUITE_P(
    Payment, PaymentPendingScreenshot,
    ::testing::Values(ScreenshotShot{QStringLiteral("payment_pending"), QSize(1280, 800)},
                      ScreenshotShot{QStringLiteral("payment_pending_phone"), QSize(390, 844)}),
    [](const ::testing::TestParamInfo<ScreenshotShot> &info) {
        // Becomes part of the test's name, so shot names must be unique and use only letters,
        // digits and underscores.
        return info.param.name.toStdString();
    });

} // namespace payment_pending_screenshot
} // namespace
