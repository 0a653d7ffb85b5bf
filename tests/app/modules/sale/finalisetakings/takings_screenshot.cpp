/*
 * Captures pictures of the takings page, the takings history page and the printed takings ticket.
 * The parametrised test fills a controller's state by hand, pushes the page onto a real main
 * window and captures it once the event queue has settled, so no database is involved. shots()
 * crosses six scenes with eight window set-ups, which makes 48 pictures. The ticket test goes
 * another way: it prints a record on the printer simulator and copies the image the simulator made
 * of the job. Both draw their data from item() and record().
 */
#include "app/modules/sale/holdorder/hold_print_fixture.h"
#include "support/fake_clock.h"
#include "support/screenshot/screenshot_tool.h"
#include "support/task_probe.h"

#include "common/service_locator.h"
#include "config/config_x_service.h"
#include "config/infrastructure_options.h"
#include "core/guarded_zone.h"
#include "core/main_window.h"
#include "core/navigator.h"
#include "core/overlay_layer.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/input/app_input_field.h"
#include "modules/sale/cashfloat/widgets/cash_input_form.h"
#include "modules/sale/finalisetakings/finalise_takings_controller.h"
#include "modules/sale/finalisetakings/finalise_takings_page.h"
#include "modules/sale/finalisetakings/history/finalise_takings_history_controller.h"
#include "modules/sale/finalisetakings/history/finalise_takings_history_page.h"
#include "modules/sale/finalisetakings/widgets/screen_widget.h"
#include "startup/infra_global.h"

#include <QDir>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

namespace {
namespace takings_screenshot {

// The first three scenes show the takings page and the last three the history page. A new history
// scene must also be added to the history flag in the test, or it takes the takings branch.
enum class Scene { counted, keypad, calculator, historySummary, historyRecord, historyOne };

struct TakingsShot {
    ScreenshotShot shot;
    Scene scene;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TakingsShot. Without it a failure would show the parameter as raw bytes.
void PrintTo(const TakingsShot &shot, std::ostream *out)
{
    *out << shot.shot.name.toStdString();
}

Json item(const char *code, const char *name, double counted, double recorded, qint64 payments,
          qint64 refunds, double refund = 0)
{
    Json line = {{"ssCode", code},
                 {"ssName", name},
                 {"countedAmount", counted},
                 {"recordedAmount", recorded},
                 {"fullRecordedAmount", recorded},
                 {"paymentCount", payments},
                 {"refundCount", refunds}};
    // A line without refunds has no refundAmount key at all, which is not the same as a refund of
    // 0. Refund amounts are passed as negatives, such as -12.5.
    if (refunds)
        line["refundAmount"] = refund;
    return line;
}

FinaliseTakingBillBrief record(const char *id, const char *end, const char *operatorName,
                               Json items)
{
    // The totals are fixed and do not follow the items passed in. They fit the five lines of the
    // screen test: 210 + 120 + 25 = 355 counted, 214.4 + 123 + 25 + 19.99 = 382.39 recorded, and
    // 374.9 / 14 sales = 26.78 on average. Change those lines and the totals here must change with
    // them.
    return FinaliseTakingBillBrief::fromJson(Json{{"clientID", id},
                                                  {"localEndTime", end},
                                                  {"machineID", "T1"},
                                                  {"createBy", "U1"},
                                                  {"createByName", operatorName},
                                                  {"totalCountedAmount", 355.0},
                                                  {"totalRecordedAmount", 382.39},
                                                  {"numberOfSales", 14},
                                                  {"refundNumber", 1},
                                                  {"refundAmount", -12.5},
                                                  {"discountAmount", 4.0},
                                                  {"salesAmount", 374.9},
                                                  {"salesAverage", 26.78},
                                                  {"gst", 34.08},
                                                  {"items", std::move(items)}});
}

// No shop fixture stands behind these tests, so the test body registers the services it needs and
// removes them itself.
class TakingsScreenshot : public ::testing::TestWithParam<TakingsShot> {};

TEST_P(TakingsScreenshot, TheScreenShowsWholeTextsOnScreen)
{
    const TakingsShot &param = GetParam();
    // 16:00 UTC is 17:00 in Berlin, the end time of the latest record. The clock is declared first
    // and so outlives the window and the controllers.
    ScopedFakeClock clock{QDateTime(QDate(2024, 3, 5), QTime(16, 0), Qt::UTC)};
    // With no sheet animation and no page transition, a capture cannot catch a dialog or page
    // halfway through its movement.
    AppDialog::setSheetAnimationMs(0);
    ServiceLocator::put<ConfigXService>(std::make_shared<ConfigXService>());
    configXService().machineID = QStringLiteral("T1");
    ServiceLocator::put<InfrastructureOptions>(std::make_shared<InfrastructureOptions>());
    infraOptions().authSettings.userFunctions =
        QStringList{QStringLiteral("POS_TakingsHistory"), QStringLiteral("Pos_ManualOpenDrawer")};
    MainWindow window;
    // Size, theme, language and ratio are in place before the window is first shown.
    ScreenshotTool::prepare(&window, param.shot);
    window.navigator()->setTransitionDuration(0);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The lines cover a count below the record (210.0 against 214.4), an exact match (25.0), a
    // method with nothing on it, and an amount recorded but not counted (19.99).
    const Json lines = Json::array(
        {item("CASH", "Cash", 210.0, 214.4, 9, 1, -12.5), item("CARD", "Card", 120.0, 123.0, 4, 0),
         item("EFT", "Eftpos", 25.0, 25.0, 1, 0), item("GIFT", "Gift card", 0.0, 0.0, 0, 0),
         item("DEPOSIT", "Member deposit", 0.0, 19.99, 1, 0)});
    // Declared outside the branches because the calculator's task must still be pending when the
    // picture is taken.
    std::unique_ptr<TaskProbe<std::optional<Decimal>>> calculator;
    const bool history = param.scene == Scene::historySummary ||
                         param.scene == Scene::historyRecord || param.scene == Scene::historyOne;
    std::shared_ptr<FinaliseTakingsController> takings;
    std::shared_ptr<FinaliseTakingsHistoryController> records;
    if (!history) {
        takings = std::make_shared<FinaliseTakingsController>();
        FinaliseTakingBillBrief bill = record("", "2024-03-05T17:00:00.000", "Ann", lines);
        // record() always sets an ID, here an empty one; the reset leaves the bill with none.
        bill.clientID.reset();
        // Each line starts with an empty text. GIFT and DEPOSIT keep theirs, as only three methods
        // are counted below.
        QMap<QString, QString> texts;
        for (FinaliseTakingBillSubBrief &line : *bill.items)
            texts.insert(*line.ssCode, QString());
        takings->countedAmountTexts = texts;
        takings->state.takingBill = bill;
        // The first pair is spelled out because the list's element type is deduced from it; the
        // bare braces after it could not supply one. The bill has to be in the state before these
        // counts are set, and recalculate() follows the last of them.
        for (const auto &[code, amount] : {std::pair{"CASH", 210}, {"CARD", 120}, {"EFT", 25}})
            takings->setCounted(QString::fromLatin1(code), Decimal(qint64(amount)));
        takings->recalculate();
        auto *page = new FinaliseTakingsPage(takings);
        window.navigator()->pushPage(QStringLiteral("/finalisetakings"), page);
        // Lets the page settle before countLine() is asked for one of its lines.
        FakeClock::drainEvents();
        if (param.scene == Scene::keypad)
            GuardedZone::start(page->countLine(QStringLiteral("CARD")));
        if (param.scene == Scene::calculator)
            calculator = std::make_unique<TaskProbe<std::optional<Decimal>>>(CashInputForm::show());
        FakeClock::drainEvents();
    } else {
        records = std::make_shared<FinaliseTakingsHistoryController>();
        QList<FinaliseTakingBillBrief> list{record("A", "2024-03-05T12:30:00.000", "Ann", lines)};
        // The historyRecord scene relies on this second record, since it selects list.at(1); only
        // historyOne goes without it.
        if (param.scene != Scene::historyOne)
            list.append(record("B", "2024-03-05T17:00:00.000", "Bob Whitfield", lines));
        records->state.operatorItems = QList<TakingsChoice>{
            {QString(), QStringLiteral("All")}, {QStringLiteral("U1"), QStringLiteral("Ann")}};
        records->state.machineItems = QList<TakingsChoice>{
            {QString(), QStringLiteral("All")}, {QStringLiteral("T1"), QStringLiteral("T1")}};
        records->state.records = list;
        records->calLocationSummary(list);
        if (param.scene == Scene::historyRecord)
            records->selectRecord(list.at(1));
        window.navigator()->pushPage(QStringLiteral("/finalisehistory"),
                                     new FinaliseTakingsHistoryPage(records));
        FakeClock::drainEvents();
    }
    // Handling one event can post others, such as a repaint after a layout change, so the queue is
    // worked through several times before the capture.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    ScreenshotTool::captureReadable(&window, param.shot, QStringLiteral("takings"), true);

    // Closing the overlays and draining the events comes before the services are removed, so that
    // a keypad or calculator still open can finish while the configuration is there.
    window.overlays()->closeAll();
    FakeClock::drainEvents();
    ServiceLocator::remove<ConfigXService>();
    ServiceLocator::remove<InfrastructureOptions>();
    // The duration is a static setting shared by the whole process, so it must not stay at 0 for
    // the tests that follow.
    AppDialog::setSheetAnimationMs(250);
}

std::vector<TakingsShot> shots()
{
    const struct {
        Scene scene;
        const char *name;
    } scenes[] = {{Scene::counted, "takings"},
                  {Scene::keypad, "takings_keypad"},
                  {Scene::calculator, "takings_calculator"},
                  {Scene::historySummary, "history_summary"},
                  {Scene::historyRecord, "history_record"},
                  {Scene::historyOne, "history_one"}};
    const struct {
        QSize size;
        const char *suffix;
        const char *theme;
        const char *language;
        qreal ratio = 1;
    } sizes[] = {{{1194, 834}, "1194x834", "blue", "en"},
                 {{1920, 1080}, "1920x1080", "blue", "en"},
                 {{1194, 834}, "1194x834_dark", "dark", "en"},
                 {{1194, 834}, "1194x834_zh", "blue", "zh"},
                 {{1280, 800}, "1280x800", "blue", "en"},
                 {{1920, 1080}, "1920x1080_dark", "dark", "en"},
                 {{390, 844}, "390x844", "blue", "en"},
                 // A phone of 720 x 1280 pixels at a ratio of 2.
                 {{360, 640}, "720x1280_2x", "blue", "en", 2}};
    std::vector<TakingsShot> all;
    // The suffix carries theme and language as well as size, because 1194x834 occurs three times
    // and the names must stay unique. A keypad shot in the dark theme is
    // "takings/takings_keypad_1194x834_dark".
    for (const auto &scene : scenes)
        for (const auto &size : sizes)
            all.push_back({{QStringLiteral("takings/%1_%2")
                                .arg(QLatin1String(scene.name), QLatin1String(size.suffix)),
                            size.size, QString::fromLatin1(size.theme),
                            QString::fromLatin1(size.language), size.ratio},
                           scene.scene});
    return all;
}

INSTANTIATE_TEST_SUITE_P(Takings, TakingsScreenshot, ::testing::ValuesIn(shots()),
                         [](const ::testing::TestParamInfo<TakingsShot> &info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the folder part with its slash goes:
                             // "takings/history_one_390x844" becomes "history_one_390x844". The
                             // copy is needed because remove() changes the string in place.
                             QString name = info.param.shot.name;
                             return name.remove(QStringLiteral("takings/")).toStdString();
                         });

// The takings ticket as the printer simulator pictures the job it got.
class TakingsTicketScreenshot : public HoldPrintFixture {};

TEST_F(TakingsTicketScreenshot, TheTakingsTicketAsPrinted)
{
    auto controller = std::make_shared<FinaliseTakingsHistoryController>();
    controller->setDialogs(dialogs);
    controller->state.selectedRecord =
        record("A", "2024-03-05T17:00:00.000", "Ann",
               Json::array({item("CASH", "Cash", 210.0, 214.4, 9, 1, -12.5),
                            item("CARD", "Card", 120.0, 123.0, 4, 0)}));
    print(controller->doPrintAction());
    ASSERT_FALSE(printer->awaitJob(1).is_null());
    const QString preview = path(QStringLiteral("jobs/job-1.png"));
    // The file can exist before it is fully written, so the wait also asks that it loads as an
    // image; a copy taken earlier could be cut short.
    ASSERT_TRUE(
        spinUntil([&] { return QFileInfo::exists(preview) && QImage(preview).height() > 0; }));
    const QString target = ScreenshotTool::folder() + QStringLiteral("/takings/ticket.png");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(target).absolutePath()));
    // QFile::copy() does not overwrite, so a picture left by an earlier run has to go first. The
    // result is ignored because there may be none.
    QFile::remove(target);
    ASSERT_TRUE(QFile::copy(preview, target));
}

} // namespace takings_screenshot
} // namespace
