/*
 * Draws the cash declaration dialogs at several window sizes, themes and languages, pictures each
 * one and checks that the dialog lies inside the window. Each case is a CashShot: shots() and
 * refusedShots() pair screens with sizes, build() stores the rows and opens the dialog that the
 * Screen names, and the test captures it. The dialogs are coroutines that stay pending, so a probe
 * holds their task until TearDown. A second fixture prints two declarations on the printer
 * simulator and copies the pictured tickets into the screenshot folder.
 */
#include "app/modules/sale/cashdeclaration/cash_declaration_rows.h"
#include "app/modules/sale/holdorder/hold_print_fixture.h"
#include "support/screenshot/screenshot_matrix.h"
#include "support/task_probe.h"

#include "core/main_window.h"
#include "core/overlay_layer.h"
#include "core/screen_units.h"
#include "data/business/cash_float_req.h"
#include "dataservices/cash_declaration_data_service.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/input/app_input_field.h"
#include "modules/sale/cashdeclaration/cash_declaration_controller.h"
#include "modules/sale/cashdeclaration/widgets/cash_count_form.h"
#include "modules/sale/cashdeclaration/widgets/cash_declaration_closing_dialog.h"
#include "modules/sale/cashdeclaration/widgets/cash_declaration_closing_main.h"
#include "modules/sale/cashdeclaration/widgets/cash_declaration_opening_dialog.h"
#include "modules/sale/cashdeclaration/widgets/cash_in_dialog.h"
#include "utils/text_tables.h"

#include <QDir>
#include <QStackedWidget>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

namespace {
namespace cash_declaration_screenshot {

// Tells build() which dialog to open and in what state; openingCounted and openingRefused open the
// same dialog as openingEmpty and then type counts into it.
enum class Screen { openingEmpty, openingCounted, openingRefused, closing, resultShort, resultExact, cashIn };

struct CashShot {
    ScreenshotShot shot;
    Screen screen;
};

// GoogleTest finds this by argument-dependent lookup and shows the shot's name in its messages in
// place of the parameter's raw bytes.
void PrintTo(const CashShot &shot, std::ostream *out)
{
    *out << shot.shot.name.toStdString();
}

// Gives a void task a bool result, as the probe here is a TaskProbe<bool>. The task is taken by
// value, so it lives in this coroutine's frame while it is pending.
QCoro::Task<bool> done(QCoro::Task<> task)
{
    co_await std::move(task);
    co_return true;
}

QString text(const char *key)
{
    return Texts::lookup(QString::fromLatin1(key));
}

void storeDeclaration(const char *id, bool isOpening, double total, const char *start, const char *end,
                      qint64 syncStatus, double opening = 0)
{
    // The fields follow the declaration order of CashDeclarationRow: closingCashIn is 0 and
    // hundreds is 2, whatever total the caller passes.
    CashDeclarationRow{id, isOpening, total, start, end, syncStatus, opening, 0, 2}.store();
}

// The declaration tickets as the printer simulator pictures the jobs it got.
class CashTicketScreenshot : public HoldPrintFixture {};

TEST_F(CashTicketScreenshot, TheDeclarationTicketsAsPrinted)
{
    configXService().machineID = QStringLiteral("M1");
    options().authSettings.userName = QStringLiteral("Demo Manager");
    storeDeclaration("open-1", true, 200.0, "", "2024-03-05T08:00:00.000", 1);
    // The closing starts at the instant where the opening ends, and its last argument repeats the
    // opening's total of 200.
    storeDeclaration("close-1", false, 225.0, "2024-03-05T08:00:00.000", "2024-03-05T17:30:00.000", 1, 200.0);
    int job = 0;
    for (const char *id : {"open-1", "close-1"}) {
        // The simulator's files count from 1 in printing order, so job 1 is the opening ticket and
        // job 2 the closing one.
        ++job;
        auto controller = std::make_shared<CashDeclarationController>(dialogs);
        controller->requestID = QString::fromLatin1(id);
        print(controller->printCashDeclaration(*configXService().defaultPrinter));
        const QString preview = path(QStringLiteral("jobs/job-%1.png").arg(job));
        // A picture that cannot be decoded yet loads as a null image of height 0, so the wait runs
        // until the file is readable and not merely present.
        ASSERT_TRUE(spinUntil([&] { return QFileInfo::exists(preview) && QImage(preview).height() > 0; }));
        const QString target = ScreenshotTool::folder()
            + QStringLiteral("/cash/declaration_ticket_%1.png").arg(job == 1 ? QStringLiteral("opening")
                                                                               : QStringLiteral("closing"));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(target).absolutePath()));
        // QFile::copy does not overwrite, so a picture left by an earlier run has to go first.
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(preview, target));
    }
}

class CashDeclarationScreenshot : public SalesHomeFixture, public ::testing::WithParamInterface<CashShot> {
protected:
    void SetUp() override
    {
        SalesHomeFixture::SetUp();
        AppDialog::setSheetAnimationMs(0);
        ServiceLocator::put<SalesDialogs>(dialogs);
        configXService().machineID = QStringLiteral("M1");
    }
    void TearDown() override
    {
        // The overlays are closed and the events drained while window and probe still live, so
        // that what the dialog's coroutine has left to run finds both. The window is null if the
        // test ended before making it.
        if (window)
            window->overlays()->closeAll();
        FakeClock::drainEvents();
        probe.reset();
        window.reset();
        FakeClock::drainEvents();
        // ScreenUnits is one shared instance, so it must not stay attached to a window that is
        // gone.
        ScreenUnits::instance()->attach(nullptr);
        ServiceLocator::remove<SalesDialogs>();
        SalesHomeFixture::TearDown();
    }

    // An opened dialog reads from the database in steps. Each round awaits one trivial statement
    // and drains the events, which gives those steps a turn; the 20 rounds are a fixed allowance
    // and not a check that loading has ended.
    void settleDatabase()
    {
        for (int i = 0; i < 20; ++i) {
            awaitTask(dbDataProvider().executeSql(QStringLiteral("SELECT 1")));
            FakeClock::drainEvents();
        }
    }

    void count(const char *key, const char *pieces)
    {
        // last() needs at least one open count form, so the dialog has to be up before counts are
        // typed.
        CashCountForm *form = window->findChildren<CashCountForm *>().last();
        auto *field = form->findChild<AppInputField *>(QStringLiteral("count_") + QString::fromLatin1(key));
        ASSERT_TRUE(field);
        QTest::keyClicks(field->edit(), QString::fromLatin1(pieces));
    }

    void build(Screen screen)
    {
        storeDeclaration("open-1", true, 200.0, "", "2024-03-05T08:00:00.000", 1);
        storeRows<CashFloatReq>(Json::array(
            {{{"requestID", "in-1"}, {"deptCode", configXService().deptCode.toStdString()}, {"machineID", "M1"},
              {"opDate", "2024-03-05T09:00:00.000"}, {"cashIn", 50.0}, {"cashOut", 0.0}, {"syncStatus", 1}},
             {{"requestID", "out-1"}, {"deptCode", configXService().deptCode.toStdString()}, {"machineID", "M1"},
              {"opDate", "2024-03-05T09:30:00.000"}, {"cashIn", 0.0}, {"cashOut", 20.0}, {"syncStatus", 1}}}));
        switch (screen) {
        case Screen::openingEmpty:
        case Screen::openingCounted:
        case Screen::openingRefused:
            probe = std::make_unique<TaskProbe<bool>>(done(CashDeclarationOpeningDialog::show(
                text("opening_cash_declaration_control"), text("opening_cash"))));
            settleDatabase();
            if (screen == Screen::openingCounted) {
                // These counts come to 2 x 100 + 3 x 20 + 4 x 0.05 = 260.20.
                count("hundredDollar", "2");
                count("twentyDollar", "3");
                count("fiveCent", "4");
            }
            if (screen == Screen::openingRefused) {
                // 2, then a scanner's read into the focused count.
                count("twentyDollar", "3");
                count("hundredDollar", "29300000000088");
            }
            break;
        case Screen::closing:
            // The lambda captures nothing, and must not: its closure object is gone at the end of
            // this statement while the coroutine runs on, so a capture would dangle.
            probe = std::make_unique<TaskProbe<bool>>(done([]() -> QCoro::Task<> {
                (void)co_await CashDeclarationClosingDialog::show(text("closing_cash_declaration_control"),
                                                                  text("closing_cash"));
            }()));
            settleDatabase();
            count("hundredDollar", "2");
            count("tenDollar", "3");
            break;
        case Screen::resultShort:
        case Screen::resultExact:
            // The rows above give 200 opening + 50 in - 20 out = 230, so a total of 230 is exact
            // and 225 is 5 short.
            storeDeclaration("close-1", false, screen == Screen::resultShort ? 225.0 : 230.0,
                             "2024-03-05T08:00:00.000", "2024-03-05T11:30:00.000", 3, 200.0);
            probe = std::make_unique<TaskProbe<bool>>(done([]() -> QCoro::Task<> {
                (void)co_await CashDeclarationClosingMain::show(QStringLiteral("close-1"));
            }()));
            settleDatabase();
            break;
        case Screen::cashIn:
            probe = std::make_unique<TaskProbe<bool>>(done([]() -> QCoro::Task<> {
                const QString title = text("cash_in_title");
                const QString amountLabel = text("cash_in");
                // This case stores no close-1 row; the dialog is handed the id alone.
                const QString requestID = QStringLiteral("close-1");
                (void)co_await CashInDialog::show(Decimal(200, 0), title, amountLabel, requestID);
            }()));
            settleDatabase();
            break;
        }
        FakeClock::drainEvents();
    }

    // Declared before probe, so that even without TearDown the probe is destroyed first and its
    // task never outlives the window.
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<TaskProbe<bool>> probe;
};

TEST_P(CashDeclarationScreenshot, TheDialogFitsItsWindow)
{
    const CashShot &param = GetParam();
    window = std::make_unique<MainWindow>();
    ScreenshotTool::prepare(window.get(), param.shot);
    window->pages()->addWidget(new QLabel(QStringLiteral("sales screen")));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    build(param.screen);
    // A few turns of the event loop let posted layouts and repaints run before the picture is
    // taken.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    const QString path = ScreenshotTool::capture(window.get(), param.shot);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(QImage(path).size(), ScreenshotTool::pictureSize(window.get(), param.shot));
    ScreenshotTool::expectReadable(window.get(), false);
    // The dialog and every field a cashier types into, across, inside the window.
    QWidget *frame = window->findChild<QWidget *>(QStringLiteral("alertFrame"));
    ASSERT_NE(frame, nullptr);
    // QPoint() is the frame's own top left corner; mapped into the window and joined with the
    // frame's size it gives the rectangle that must lie wholly inside.
    EXPECT_TRUE(window->rect().contains(QRect(frame->mapTo(window.get(), QPoint()), frame->size())));
    for (AppInputField *field : frame->findChildren<AppInputField *>()) {
        if (!field->isVisible())
            continue;
        const QRect across(field->mapTo(frame, QPoint()), field->size());
        // QRect::right() is left + width - 1, so in a frame 300 wide the last allowed column is
        // 299. Height is not checked here.
        EXPECT_TRUE(across.left() >= 0 && across.right() < frame->width()) << field->objectName().toStdString();
    }
}

struct CashScreen {
    Screen screen;
    const char *name;
};
struct CashSize {
    QSize size;
    const char *suffix;
    const char *theme;
    const char *language;
    qreal ratio = 1;
};

// The refused count is left out here and comes from refusedShots() with fewer sizes.
std::vector<CashShot> shots()
{
    const CashScreen screens[] = {{Screen::openingEmpty, "opening"},      {Screen::openingCounted, "opening_counted"},
                                  {Screen::closing, "closing"},           {Screen::resultShort, "closing_result_short"},
                                  {Screen::resultExact, "closing_result_exact"}, {Screen::cashIn, "cash_in"}};
    const CashSize sizes[] = {{{1194, 834}, "1194x834", "blue", "en"},
                              {{1920, 1080}, "1920x1080", "blue", "en"},
                              {{1194, 834}, "1194x834_dark", "dark", "en"},
                              {{1920, 1080}, "1920x1080_dark", "dark", "en"},
                              {{1194, 834}, "1194x834_zh", "blue", "zh"},
                              {{1280, 800}, "1280x800", "blue", "en"},
                              {{390, 844}, "390x844", "blue", "en"},
                              {{360, 640}, "360x640", "blue", "en"}};
    return screenshotMatrix<CashShot>(QStringLiteral("cash"), screens, sizes);
}

// A count no drawer holds, refused aloud, on the till and a large screen.
std::vector<CashShot> refusedShots()
{
    const CashScreen screens[] = {{Screen::openingRefused, "opening_refused"}};
    const CashSize sizes[] = {{{1280, 800}, "1280x800", "blue", "en"}, {{1920, 1080}, "1920x1080", "blue", "en"}};
    return screenshotMatrix<CashShot>(QStringLiteral("cash"), screens, sizes);
}

// Test names may hold only letters, digits and underscores. mid(5) drops as many characters as
// "cash/" has, and each slash left becomes an underscore: cash/a/b turns into a_b.
const auto cashShotName = [](const ::testing::TestParamInfo<CashShot> &info) {
    QString name = info.param.shot.name.mid(5);
    return name.replace(QLatin1Char('/'), QLatin1Char('_')).toStdString();
};

INSTANTIATE_TEST_SUITE_P(Cash, CashDeclarationScreenshot, ::testing::ValuesIn(shots()), cashShotName);
INSTANTIATE_TEST_SUITE_P(CashRefused, CashDeclarationScreenshot, ::testing::ValuesIn(refusedShots()), cashShotName);

} // namespace cash_declaration_screenshot
} // namespace
