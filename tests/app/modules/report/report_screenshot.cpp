/*
 * Takes pictures of the report dashboard and of printed tickets and stores them as image files.
 * The dashboard is opened through its route over a seeded day of sales, once for each combination
 * of size, theme and language. The tickets are printed through the print fixture, and the picture
 * the printer simulator makes of the job is copied to the screenshot folder. Both parts wait for
 * finished content before taking a picture.
 */
#include "app/modules/report/report_fixture.h"
#include "app/modules/report/report_print_fixture.h"
#include "support/cloud_sim/daily_sales_documents.h"
#include "support/screenshot/screenshot_tool.h"

#include "modules/report/report_page.h"
#include "routes/app_routes.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>


namespace {
namespace report_screenshot {

// The dashboard of the simulator's day of sales, opened by its route.
class ReportDashboardScreenshot : public ReportFixture, public ::testing::WithParamInterface<ScreenshotShot> {};

TEST_P(ReportDashboardScreenshot, TheDayOfSalesAsTheDashboardShowsIt)
{
    const ScreenshotShot &shot = GetParam();
    // The sales must be in the simulator before the route opens, since the page shows what is
    // loaded from there.
    DailySalesDocuments::seed(sim());
    ScreenshotTool::prepare(m_window.get(), shot);
    // The probe holds the push task while the page is up; the test doesn't wait for its result.
    TaskProbe<std::optional<NoResult>> opened(navigator()->push(AppRoutes::report));
    ReportPage *page = nullptr;
    // The page alone is not enough: a picture taken now could lack its data. The wait ends once
    // categories are counted and the machine list has more than two entries. The controller is
    // looked up anew each time, as it may not be registered yet.
    ASSERT_TRUE(spinUntil([&] {
        page = qobject_cast<ReportPage *>(navigator()->currentPage());
        return page && ServiceLocator::find<ReportController>()
               && ServiceLocator::find<ReportController>()->state.categoryCount.value() > 0
               && ServiceLocator::find<ReportController>()->machineItems.value().size() > 2;
    }));
    const QString path = ScreenshotTool::capture(m_window.get(), shot);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(QImage(path).size(), ScreenshotTool::pictureSize(m_window.get(), shot));
    // The summary panel scrolls, and so does the whole page on a phone.
    ScreenshotTool::expectReadable(m_window.get(), true);
}

INSTANTIATE_TEST_SUITE_P(
    Report, ReportDashboardScreenshot,
    ::testing::Values(ScreenshotShot{QStringLiteral("report/dashboard_blue"), QSize(1194, 834)},
                      ScreenshotShot{QStringLiteral("report/dashboard_dark"), QSize(1194, 834), QStringLiteral("dark")},
                      ScreenshotShot{QStringLiteral("report/dashboard_zh"), QSize(1194, 834), QStringLiteral("blue"),
                                     QStringLiteral("zh")},
                      ScreenshotShot{QStringLiteral("report/dashboard_phone"), QSize(360, 640), QStringLiteral("blue"),
                                     QStringLiteral("en"), 2}),
    [](const ::testing::TestParamInfo<ScreenshotShot> &info) {
        // Uses the part after the slash, so "report/dashboard_zh" gives dashboard_zh. GoogleTest
        // allows only letters, digits and underscores in these names, and they must differ from
        // each other.
        return info.param.name.section(QLatin1Char('/'), 1).toStdString();
    });

// The tickets as the printer simulator pictures the jobs it got.
class ReportTicketScreenshot : public ReportPrintFixture {
protected:
    // Copies the picture of job 1, so it fits a test that prints once on the printer started in
    // SetUp.
    void keep(const QString &name)
    {
        ASSERT_FALSE(printer->awaitJob(1).is_null());
        // The folder name is the one startPrinter() builds for the mode "accept"; the two must
        // change together.
        const QString preview = path(QStringLiteral("jobs-accept/job-1.png"));
        // The picture may come later than the job. Waiting until it loads with a height, and not
        // merely exists, avoids copying one that can't be read yet.
        ASSERT_TRUE(spinUntil([&] { return QFileInfo::exists(preview) && QImage(preview).height() > 0; }));
        EXPECT_EQ(QImage(preview).width(), 576);
        const QString target = ScreenshotTool::folder() + QStringLiteral("/report/") + name + QStringLiteral(".png");
        ASSERT_TRUE(QDir().mkpath(QFileInfo(target).absolutePath()));
        // QFile::copy does not overwrite, so an earlier picture has to go first. The result is
        // ignored because there may be none.
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(preview, target));
    }
};

TEST_F(ReportTicketScreenshot, TheBuiltInTicket)
{
    storeCompany();
    print(sampleReport(QStringLiteral("M1")));
    keep(QStringLiteral("ticket_builtin"));
}

TEST_F(ReportTicketScreenshot, TheTemplateTicket)
{
    // Each loop repeats its template for the entries of the list named by dataPath, with item as
    // the current entry. The sample has three categories and two payments, so both loops run more
    // than once.
    pullTemplate(QStringLiteral(R"({"pageWidth": "80mm", "commands": [
        {"type": "text", "content": "{{pageTitle}}", "align": "center", "bold": true},
        {"type": "text", "content": "{{displayStartReportDate}}"},
        {"type": "text", "content": "{{displayEndReportDate}}"},
        {"type": "divider"},
        {"type": "loop", "dataPath": "materialSorts", "template": [
            {"type": "text", "parts": [{"content": "{{item.materialSortName}}", "width": 8}, {"content": "{{item.amount}}", "width": 4, "align": "right"}]}
        ]},
        {"type": "divider"},
        {"type": "loop", "dataPath": "payments", "template": [
            {"type": "text", "parts": [{"content": "{{item.displayName}}", "width": 8}, {"content": "{{item.payAmount}}", "width": 4, "align": "right"}]}
        ]},
        {"type": "text", "parts": [{"content": "Total", "width": 8}, {"content": "{{totalPaidAmount}}", "width": 4, "align": "right"}], "bold": true},
        {"type": "text", "content": "{{displayPrintTime}}"},
        {"type": "cutPaper"}]})"));
    print(sampleReport());
    keep(QStringLiteral("ticket_template"));
}

} // namespace report_screenshot
} // namespace
