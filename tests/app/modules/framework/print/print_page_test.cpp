/*
 * Checks which paper a print format gets and what the print page makes of an HTML text. The page
 * test renders a receipt to PDF, reads the paper size back with the pdfinfo tool, changes the
 * format and then shares the file. A local HTTP server notes each request it gets, which shows
 * whether the receipt's image or script was loaded. The share opener is replaced by one that only
 * notes the address, so no other program is started.
 */
#include "app/global_widgets/widget_window_test.h"

#include "core/navigator.h"
#include "modules/framework/print/print_controller.h"
#include "modules/framework/print/print_page.h"
#include "routes/app_routes.h"

#include "common/service_locator.h"
#include "services/share/local_share_service.h"
#include "support/event_loop_wait.h"
#include "support/task_probe.h"
#include "utils/text_tables.h"

#include <QDir>
#include <QFile>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {
namespace print_page_test {

// Gives all four sides the same margin, in points, 72 to the inch.
QPageLayout layoutOf(QPageSize::PageSizeId size, qreal marginPoints,
                     QPageLayout::Orientation orientation = QPageLayout::Portrait)
{
    return QPageLayout(QPageSize(size), orientation,
                       QMarginsF(marginPoints, marginPoints, marginPoints, marginPoints), QPageLayout::Point);
}

TEST(PrintPaperTest, OnlyAFormatWithItsOwnSizeAndMarginsGetsItsPaper)
{
    // In points, 2 cm are about 56.69 and 1 cm about 28.35.
    const qreal twoCm = 72.0 * 2 / 2.54;
    const qreal oneCm = 72.0 / 2.54;
    // Size, orientation and margins have to match together; everything else falls back to A4, 8.27
    // by 11.7 inches. Letter with margins of 72 points keeps its 8.5 by 11, but turned, or with 2
    // cm margins, it becomes A4. A6 has its own paper with 1 cm, not with 2 cm.
    const struct {
        const char *name;
        QPageLayout format;
        QSizeF inches;
    } cases[] = {
        {"A3", layoutOf(QPageSize::A3, twoCm), {11.7, 16.54}},
        {"A5", layoutOf(QPageSize::A5, twoCm), {5.83, 8.27}},
        {"A6", layoutOf(QPageSize::A6, oneCm), {4.13, 5.83}},
        {"Letter", layoutOf(QPageSize::Letter, 72), {8.5, 11}},
        {"Legal", layoutOf(QPageSize::Legal, 72), {8.5, 14}},
        {"A4", layoutOf(QPageSize::A4, twoCm), {8.27, 11.7}},
        {"Letter turned", layoutOf(QPageSize::Letter, 72, QPageLayout::Landscape), {8.27, 11.7}},
        {"Letter with other margins", layoutOf(QPageSize::Letter, twoCm), {8.27, 11.7}},
        {"A6 with 2 cm", layoutOf(QPageSize::A6, twoCm), {8.27, 11.7}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QSizeF paper = PrintController::paperFor(c.format).size(QPageSize::Inch);
        // Qt keeps page sizes in whole points: a hundredth of an inch is their grain.
        EXPECT_NEAR(paper.width(), c.inches.width(), 0.011);
        EXPECT_NEAR(paper.height(), c.inches.height(), 0.011);
    }
    // Letter is 612 points wide, exactly 8.5 inches, so a narrower tolerance than above is enough.
    EXPECT_NEAR(PrintController::paperFor(PrintController::letter()).size(QPageSize::Inch).width(), 8.5, 0.005);
}

// The first page's width and height in points, as pdfinfo reads the file.
QSizeF pageSizeOf(const QByteArray &pdf)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("page.pdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(pdf);
    // Closed before the tool starts, so that all bytes are in the file when pdfinfo reads it.
    file.close();
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    // If the tool is missing or gives no size line, the function ends with an invalid size, and
    // the size checks of the caller fail.
    info.waitForFinished(20000);
    for (const QString &line : QString::fromUtf8(info.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("Page size:"))) {
            // From "Page size: 612 x 792 pts (letter)" the part after the colon splits into 612,
            // x, 792 and so on, so the width is part 0 and the height part 2.
            const QStringList parts = line.section(QLatin1Char(':'), 1).simplified().split(QLatin1Char(' '));
            return QSizeF(parts.value(0).toDouble(), parts.value(2).toDouble());
        }
    return {};
}

class PrintPageTest : public WidgetWindowTest {
public:
    void SetUp() override
    {
        WidgetWindowTest::SetUp();
        // The pattern takes any path of one segment, which covers both addresses in the test's
        // receipt, /logo.png and /script.
        server.route(QStringLiteral("/<arg>"), [this](const QString &path, const QHttpServerRequest &) {
            requests << path;
            return QStringLiteral("x");
        });
        // Without a port number the system picks a free one; 0 means that listening failed.
        port = server.listen(QHostAddress::LocalHost);
        ASSERT_NE(port, 0);
        window.navigator()->setTransitionDuration(0);
        std::vector<RouteEntry> routes;
        routes.push_back(makeRouteEntry(Route<>{"/home"}, [](const NoArguments &) -> QWidget * {
            return new QLabel(QStringLiteral("home"));
        }));
        routes.push_back(makeRouteEntry(AppRoutes::print, [](const PrintArgs &args) -> QWidget * {
            return new PrintPage(std::make_shared<PrintController>(), args);
        }));
        window.navigator()->setRoutes(std::move(routes));
        window.navigator()->pushNamed({QStringLiteral("/home"), {}});
        FakeClock::drainEvents();
        // The opener refers to this fixture, so TearDown() has to take it out before the fixture
        // is gone. It answers true, as if the file had been opened.
        PrintController::setShareOpener([this](const QUrl &url) {
            opened << url;
            return true;
        });
    }
    void TearDown() override
    {
        PrintController::setShareOpener({});
        WidgetWindowTest::TearDown();
    }
    // Null when the current page is some other one, for instance home.
    PrintPage *page() const { return qobject_cast<PrintPage *>(window.navigator()->currentPage()); }

    QHttpServer server;
    quint16 port = 0;
    QStringList requests;
    QList<QUrl> opened;
};

TEST_F(PrintPageTest, LetterAndA4RenderOnTheirPaperAndNothingOfThePageRuns)
{
    PrintArgs args;
    // A single arg() fills both places marked %1 with the server's port.
    args.text = QStringLiteral("<html><body><h1>Receipt</h1><img src=\"http://127.0.0.1:%1/logo.png\">"
                               "<script>fetch('http://127.0.0.1:%1/script');</script></body></html>")
                    .arg(port);
    window.navigator()->push(AppRoutes::print, args);
    FakeClock::drainEvents();
    ASSERT_NE(page(), nullptr);
    // Without a title the page says "preview".
    auto *title = page()->findChild<QLabel *>();
    ASSERT_NE(title, nullptr);
    bool saysPreview = false;
    for (const QLabel *label : page()->findChildren<QLabel *>())
        saysPreview = saysPreview || label->text() == Texts::lookup(QStringLiteral("preview"));
    EXPECT_TRUE(saysPreview);

    PrintPreviewWidget *body = page()->body();
    // Rendering ends some time after the page is opened, so the count of renders is polled, with
    // up to a minute for it.
    ASSERT_TRUE(spinUntil([&] { return body->renders() == 1; }, 60000));
    const QSizeF a4 = pageSizeOf(body->pdf());
    EXPECT_NEAR(a4.width(), 8.27 * 72, 1.0);
    EXPECT_NEAR(a4.height(), 11.7 * 72, 1.0);
    auto *format = page()->findChild<QComboBox *>(QStringLiteral("printFormat"));
    ASSERT_NE(format, nullptr);
    // The second entry is Letter, as the sizes below show: 612 by 792 points. Changing the format
    // renders the text again, so the count goes to 2.
    format->setCurrentIndex(1);
    ASSERT_TRUE(spinUntil([&] { return body->renders() == 2; }, 60000));
    const QSizeF letter = pageSizeOf(body->pdf());
    EXPECT_NEAR(letter.width(), 612, 1.0);
    EXPECT_NEAR(letter.height(), 792, 1.0);
    // The condition is never true, so this just runs the event loop for 300 ms. A late request has
    // that time to reach the server before the list is expected to be empty.
    spinUntil([] { return false; }, 300);
    EXPECT_TRUE(requests.isEmpty()) << requests.join(QLatin1Char(' ')).toStdString();

    // Sharing writes the PDF into the share folder and opens it there.
    tap(page()->findChild<QWidget *>(QStringLiteral("printShare")));
    ASSERT_TRUE(spinUntil([&] { return !opened.isEmpty(); }, 20000));
    // The arguments had no title, so the file is named after the preview.
    const QString shared = QDir(LocalShareService::shareFolder()).filePath(QStringLiteral("Preview.pdf"));
    EXPECT_EQ(opened.first(), QUrl::fromLocalFile(shared));
    QFile file(shared);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // body->pdf() is now the second render, so the shared file has to be the Letter one.
    EXPECT_EQ(file.readAll(), body->pdf());
}

} // namespace print_page_test
} // namespace
