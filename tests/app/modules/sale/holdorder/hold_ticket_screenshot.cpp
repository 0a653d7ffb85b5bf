/*
 * Prints a held order through the simulator and copies the picture made of job 1 into the
 * screenshot folder as the sales hold ticket.
 */
#include "app/modules/sale/holdorder/hold_print_fixture.h"
#include "support/screenshot/screenshot_tool.h"

#include <QDir>

namespace {
namespace hold_ticket_screenshot {

// The held order's ticket as the printer simulator pictures the job it got.
class HoldTicketScreenshot : public HoldPrintFixture {};

TEST_F(HoldTicketScreenshot, TheHeldOrdersTicketAsPrinted)
{
    AccInformationSetting settings;
    settings.printQRCode = true;
    configXService().accSettings = settings;
    DeploymentConfig deployment;
    deployment.webSiteAddress = QStringLiteral("https://loyalty.demo.invalid/");
    DeploymentConfig::write(deployment);
    const SalesOrderMainDTO held = holdSampleOrder();
    print(doHoldPrint(held.orderCode.value_or(QString()), held.clientOrderMainID, dialogs));
    ASSERT_FALSE(printer->awaitJob(1).is_null());
    const QString preview = path(QStringLiteral("jobs/job-1.png"));
    // The file can be visible before it is fully written, so it must also load as an image with a
    // height.
    ASSERT_TRUE(spinUntil([&] { return QFileInfo::exists(preview) && QImage(preview).height() > 0; }));
    const QString target = ScreenshotTool::folder() + QStringLiteral("/sales/hold_ticket.png");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(target).absolutePath()));
    // QFile::copy() does not overwrite, so an earlier screenshot has to go first.
    QFile::remove(target);
    ASSERT_TRUE(QFile::copy(preview, target));
}

} // namespace hold_ticket_screenshot
} // namespace
