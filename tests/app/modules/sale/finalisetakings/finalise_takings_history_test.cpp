/*
 * Checks the history of finalised takings at two levels, through its controller alone and through
 * the page on its route. A test writes takings rows to the database, has the controller fetch
 * them, and compares the resulting state, which small helpers flatten to strings so that a failure
 * reads easily. That state holds the listed records, the filter choices, the selected record and a
 * summary added up over the list. The view tests store rows the same way, then push the route and
 * work the widgets with taps and keys. Rows have to be stored before the load that is meant to
 * show them.
 */
#include "app/modules/sale/finalisetakings/takings_fixture.h"

#include "core/guarded_zone.h"
#include "core/theme/app_theme.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/date_field/date_field.h"
#include "modules/sale/finalisetakings/history/finalise_takings_history_controller.h"
#include "modules/sale/finalisetakings/history/finalise_takings_history_page.h"
#include "modules/sale/finalisetakings/history/widgets/history_screen_widget.h"
#include "routes/app_pages.h"
#include "routes/app_routes.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QTableView>
#include <QLabel>

#include <gtest/gtest.h>

namespace {
namespace finalise_takings_history_test {

// Takings rows of today and yesterday by Ann (U1) and Bob (U2) on T1 and T2.
class TakingsHistoryTest : public TakingsFixture {
protected:
    void SetUp() override
    {
        // A fatal assertion in the base set-up only returns from that function, so its failure has
        // to be asked for before going on.
        TakingsFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Takings rows name their creator by user code, so these rows are what turns U1 into Ann
        // in the operator choices and the list.
        storeRows<PersonBrief>(Json::array({
            {{"personCode", "P1"}, {"userCode", "U1"}, {"personName", "Ann"}, {"stopFlag", 0}},
            {{"personCode", "P2"}, {"userCode", "U2"}, {"personName", "Bob"}, {"stopFlag", 0}},
        }));
    }

    // Builds one entry of a record's jsonDetail. The code doubles as the name, and a refund amount
    // that is not given leaves the key out instead of writing 0.
    static Json line(const char *code, double counted, double recorded, qint64 payments,
                     qint64 refunds, std::optional<double> refund = std::nullopt)
    {
        Json item = {{"ssCode", code},
                     {"ssName", code},
                     {"countedAmount", counted},
                     {"recordedAmount", recorded},
                     {"fullRecordedAmount", recorded},
                     {"paymentCount", payments},
                     {"refundCount", refunds}};
        if (refund)
            item["refundAmount"] = *refund;
        return item;
    }

    // A record of today ending at the given local time.
    static void record(const char *id, const char *end, const char *creator, const char *machine,
                       qint64 sales, double salesAmount, Json items = Json::array(),
                       const char *day = "2024-03-05")
    {
        // The refund, discount, gst and total figures are the same for each record, so a summary
        // of three records must show three times them: refunds of 3 x -2.5 = -7.5, discounts of 3
        // x 1.25 = 3.75.
        Json extra = {{"createBy", creator},
                      {"machineID", machine},
                      {"localBillTime", std::string(day) + "T00:00:00.000"},
                      {"numberOfSales", sales},
                      {"salesAmount", salesAmount},
                      {"refundNumber", 1},
                      {"refundAmount", -2.5},
                      {"discountAmount", 1.25},
                      {"gst", 0.5},
                      {"totalCountedAmount", 10.0},
                      {"totalRecordedAmount", 12.0},
                      {"salesAverage", sales ? salesAmount / double(sales) : 0.0}};
        // With no lines the key is absent altogether, which is not the same input as an empty
        // list.
        if (!items.empty())
            extra["jsonDetail"] = items.dump();
        storeTakings(id, (std::string(day) + "T" + end).c_str(), extra);
    }

    // The wanted record is set before the fetch, because the load itself decides what is selected.
    // An empty argument leaves the controller's own default in place.
    std::shared_ptr<FinaliseTakingsHistoryController> loaded(QString select = {})
    {
        auto controller = std::make_shared<FinaliseTakingsHistoryController>();
        controller->setDialogs(dialogs);
        if (!select.isEmpty())
            controller->selectClientID = select;
        awaitTask(controller->fetchRecordList());
        return controller;
    }

    // A record without an id gives an empty string instead of being skipped, so the list keeps its
    // length and order.
    static QStringList idsOf(const QList<FinaliseTakingBillBrief> &records)
    {
        QStringList ids;
        for (const FinaliseTakingBillBrief &r : records)
            ids.append(r.clientID.value_or(QString()));
        return ids;
    }

    // Writes each choice as value=label. The choice for everything has an empty value and so reads
    // "=All".
    static QStringList choicesOf(const QList<TakingsChoice> &choices)
    {
        QStringList texts;
        for (const TakingsChoice &c : choices)
            texts.append(c.value + u'=' + c.label);
        return texts;
    }

    // Sets the flag once the task has run to its end, so a test can watch a load it does not wait
    // for. The task is taken by value and lives in this coroutine's frame; the flag must outlive
    // the returned task.
    static QCoro::Task<> flagged(QCoro::Task<> task, bool *done)
    {
        co_await std::move(task);
        *done = true;
    }

    // An empty string stands for a selection without an id, which is how the tests see that
    // nothing is selected.
    static QString selected(const FinaliseTakingsHistoryController &controller)
    {
        return controller.state.selectedRecord.value().clientID.value_or(QString());
    }
};

// Covers the three outcomes of a load: a single record selects nothing, two records select the
// summary, and an id given beforehand selects that record.
TEST_F(TakingsHistoryTest, TheLoadSelectsTheRouteRecordTheSummaryOrNothing)
{
    record("A", "09:00:00.000", "U1", "T1", 1, 10.0);
    EXPECT_EQ(selected(*loaded()), QString());
    // The summary exists even for one record, but it carries no id until there is more than one to
    // add up.
    EXPECT_EQ(loaded()->state.locationSummary.value()->clientID, std::nullopt);
    record("B", "11:00:00.000", "U2", "T2", 1, 20.0);
    record("C", "10:00:00.000", "U1", "T1", 0, 0.0, Json::array(), "2024-03-04");
    const auto summary = loaded();
    // C ended the day before and is left out, so the dates a new controller starts with cover
    // today alone.
    EXPECT_EQ(idsOf(summary->state.records.value()), (QStringList{"A", "B"}));
    EXPECT_EQ(selected(*summary), QStringLiteral("LocationSummary"));
    EXPECT_EQ(selected(*loaded(QStringLiteral("B"))), QStringLiteral("B"));
    EXPECT_EQ(idsOf(summary->state.records.value()).size(), 2);
}

// Filters narrow the list but must not take away the selection or the choices; otherwise picking
// Ann would leave no way to pick Bob next.
TEST_F(TakingsHistoryTest, APickAndTheChoicesSurviveFiltersThatNoLongerListThem)
{
    record("A", "09:00:00.000", "U1", "T1", 1, 10.0);
    record("B", "11:00:00.000", "U2", "T2", 1, 20.0);
    const auto controller = loaded();
    EXPECT_EQ(choicesOf(controller->state.operatorItems.value()),
              (QStringList{"=All", "U1=Ann", "U2=Bob"}));
    EXPECT_EQ(choicesOf(controller->state.machineItems.value()),
              (QStringList{"=All", "T1=T1", "T2=T2"}));
    // Index 1 is B, the later of the two records.
    controller->selectRecord(controller->state.records.value().at(1));

    // The filter leaves only A listed. B stays selected although it is no longer in the list, and
    // Bob is still offered.
    controller->state.operatorFilter = QStringLiteral("U1");
    awaitTask(controller->fetchRecordList());
    EXPECT_EQ(idsOf(controller->state.records.value()), (QStringList{"A"}));
    EXPECT_EQ(selected(*controller), QStringLiteral("B"));
    EXPECT_EQ(choicesOf(controller->state.operatorItems.value()),
              (QStringList{"=All", "U1=Ann", "U2=Bob"}));

    // Only the end moved before the start: nothing listed, the pick kept.
    controller->state.operatorFilter = QString();
    // The start still stands on 5 March, so an end on 4 March makes an empty range. The fetch must
    // answer that with an empty list and not an error.
    controller->state.endDate = QDateTime(QDate(2024, 3, 4), QTime(0, 0));
    awaitTask(controller->fetchRecordList());
    EXPECT_TRUE(controller->state.records.value().isEmpty());
    EXPECT_EQ(selected(*controller), QStringLiteral("B"));
    // All, Ann and Bob: an empty answer does not clear choices that an earlier load has filled.
    EXPECT_EQ(controller->state.operatorItems.value().size(), 3);
}

// The counterpart of the test above: with no earlier load to keep choices from, the lists stay
// empty and there is no summary to show.
TEST_F(TakingsHistoryTest, AFirstLoadWithoutRecordsOffersNoChoiceNotEvenAll)
{
    const auto controller = loaded();
    EXPECT_TRUE(controller->state.operatorItems.value().isEmpty());
    EXPECT_TRUE(controller->state.machineItems.value().isEmpty());
    EXPECT_FALSE(controller->state.locationSummary.value().has_value());
}

TEST_F(TakingsHistoryTest, TheSummaryAddsTheRecordsUpAndMergesTheirLinesByMethod)
{
    // CASH appears in A and B, CARD in A and C, EFT in B alone, so the merge has to match lines by
    // code across records and not by position.
    record("A", "09:00:00.000", "U1", "T1", 1, 10.0,
           Json::array({line("CASH", 10.0, 12.0, 1, 0), line("CARD", 0.0, 0.1, 1, 0)}));
    record("B", "11:00:00.000", "U2", "T2", 2, 20.01,
           Json::array({line("EFT", 1.0, 1.0, 1, 0), line("CASH", 5.0, 4.0, 2, 1, -1.0)}));
    record("C", "12:00:00.000", "U2", "T2", 0, 0.0, Json::array({line("CARD", 0.0, 0.2, 1, 0)}));
    const auto controller = loaded();
    const FinaliseTakingBillBrief summary = *controller->state.locationSummary.value();
    EXPECT_EQ(summary.numberOfSales, 3);
    EXPECT_EQ(summary.refundNumber, 3);
    // EXPECT_EQ compares doubles exactly, so the sum of 10.0, 20.01 and 0.0 must be the very
    // double that the literal 30.01 gives.
    EXPECT_EQ(JsonNumbers::orZero(summary.salesAmount), 30.01);
    EXPECT_EQ(JsonNumbers::orZero(summary.refundAmount), -7.5);
    EXPECT_EQ(JsonNumbers::orZero(summary.discountAmount), 3.75);
    EXPECT_EQ(JsonNumbers::orZero(summary.totalCountedAmount), 30.0);
    EXPECT_EQ(JsonNumbers::orZero(summary.totalRecordedAmount), 36.0);
    EXPECT_EQ(JsonNumbers::orZero(summary.gst), 1.5);
    // 30.01 over 3 sales is 10.0033, which rounds to 10.00.
    EXPECT_EQ(JsonNumbers::orZero(summary.salesAverage), 10.0);
    // An end time and a machine belong to one record, so the summary leaves them unset; the panel
    // drops their lines for the same reason.
    EXPECT_FALSE(summary.localEndTime.has_value());
    EXPECT_FALSE(summary.machineID.has_value());
    ASSERT_TRUE(summary.items.has_value());
    QStringList lines;
    for (const FinaliseTakingBillSubBrief &item : *summary.items)
        lines.append(QStringLiteral("%1 %2 %3 %4/%5 %6")
                         .arg(*item.ssCode)
                         .arg(JsonNumbers::orZero(item.countedAmount))
                         .arg(JsonNumbers::orZero(item.recordedAmount))
                         .arg(JsonNumbers::orZero(item.paymentCount))
                         .arg(JsonNumbers::orZero(item.refundCount))
                         .arg(JsonNumbers::orZero(item.refundAmount)));
    // CASH is 10 + 5 counted, 12 + 4 recorded, 1 + 2 payments and one refund of -1. The order is
    // that in which the codes are first met: CASH and CARD in A, then EFT in B. A missing refund
    // amount counts as 0.
    EXPECT_EQ(lines, (QStringList{"CASH 15 16 3/1 -1", "CARD 0 0.3 2/0 0", "EFT 1 1 1/0 0"}));
}

// The average divides the summed amount by the summed sales, not by the number of records. Two
// sales give 20.01 / 2 = 10.005, rounded up to 10.01; one sale among three records gives 20.01; no
// sales give 0 and no division by zero.
TEST_F(TakingsHistoryTest, TheSummaryAveragesOverEverySaleRoundedToCents)
{
    struct Case {
        std::vector<qint64> sales;
        double expected;
    };
    const std::vector<Case> cases = {{{1, 1, 0}, 10.01}, {{1, 0, 0}, 20.01}, {{0, 0, 0}, 0.0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        // The cases reuse the ids A, B and C, so the rows of the case before have to go first.
        awaitTask(dbDataProvider().executeSql(QStringLiteral("DELETE FROM ar_takingsbill")));
        // 20.01 in all, on the first record.
        record("A", "09:00:00.000", "U1", "T1", c.sales[0], 20.01);
        record("B", "10:00:00.000", "U1", "T1", c.sales[1], 0.0);
        record("C", "11:00:00.000", "U1", "T1", c.sales[2], 0.0);
        EXPECT_EQ(JsonNumbers::orZero(loaded()->state.locationSummary.value()->salesAverage),
                  c.expected);
    }
}

// Two loads run at once and the older one answers last. Its answer must be dropped, or the list
// would no longer match the filter on the screen.
TEST_F(TakingsHistoryTest, OnlyTheNewestOfTwoOverlappingLoadsIsShown)
{
    record("A", "09:00:00.000", "U1", "T1", 1, 10.0);
    record("B", "11:00:00.000", "U2", "T2", 1, 20.0);
    auto controller = std::make_shared<FinaliseTakingsHistoryController>();
    // The first load's answer is held until the second has been applied.
    bool held = false;
    bool letGo = false;
    // The lambda is a coroutine and reaches its captures through the stored closure, so it must
    // stay in place while a read is suspended. The two flags it refers to live in the test.
    TakingsReads::current().records =
        [&held, &letGo](
            TakingRecordQuery query) -> QCoro::Task<ApiResponse<QList<FinaliseTakingBillBrief>>> {
        // The flag serves twice: it tells the first call from later ones, and it tells the test
        // that the first read has begun.
        const bool first = !held;
        held = true;
        auto read = TakingsReads::defaults().records(std::move(query));
        ApiResponse<QList<FinaliseTakingBillBrief>> answer = co_await read;
        // The first answer is already read here and merely kept back. The wait runs on the test
        // clock, so it ends only after the flag is set and the clock is moved on.
        if (first)
            while (!letGo)
                co_await clockDelay(10);
        co_return answer;
    };
    bool firstDone = false;
    QCoro::Task<> firstLoad = flagged(controller->fetchRecordList(), &firstDone);
    ASSERT_TRUE(waitUntil([&] { return held; }));
    // Changed after the first query has gone out, so the first load asks for both machines and the
    // second for T2 alone.
    controller->state.machineFilter = QStringLiteral("T2");
    awaitTask(controller->fetchRecordList());
    EXPECT_EQ(idsOf(controller->state.records.value()), (QStringList{"B"}));
    letGo = true;
    // Moves past the 10 ms step in which the held answer waits, so that it sees the flag.
    clock->advance(20);
    ASSERT_TRUE(waitUntil([&] { return firstDone; }));
    // Checked after the first load has finished. Had its answer been applied, A and B would be
    // listed here.
    EXPECT_EQ(idsOf(controller->state.records.value()), (QStringList{"B"}));
}

// The history route as the app's table has it, over a stand-in sales page.
class TakingsHistoryViewTest : public TakingsHistoryTest {
protected:
    void SetUp() override
    {
        TakingsHistoryTest::SetUp();
        if (HasFatalFailure())
            return;
        showRoutesOverSales({QString::fromLatin1(AppRoutes::finalisehistory.name)});
    }

    // Pushes the route and waits for the first records, so a test must store at least one that the
    // load will list. Returns null when the page on top is not the history page, which callers
    // assert on.
    HistoryScreenWidget *open(FinaliseHistoryArgs args = {})
    {
        // The push is started and not awaited, so the test can go on while the page is open.
        GuardedZone::start(window->navigator()->push(AppRoutes::finalisehistory, args));
        FakeClock::drainEvents();
        clock->advance(10);
        auto *page = qobject_cast<FinaliseTakingsHistoryPage *>(window->navigator()->currentPage());
        if (!page)
            return nullptr;
        const auto controller = ServiceLocator::find<FinaliseTakingsHistoryController>();
        EXPECT_TRUE(waitUntil([&] { return !controller->state.records.value().isEmpty(); }));
        return page->screen();
    }
};

TEST_F(TakingsHistoryViewTest, TheSummaryRowSelectsTheSummaryWithoutTheRecordsOwnRows)
{
    record("A", "09:00:00.000", "U1", "T1", 1, 10.0, Json::array({line("CASH", 10.0, 12.0, 1, 0)}));
    record("B", "11:00:00.000", "U2", "T2", 1, 20.0, Json::array({line("CASH", 5.0, 4.0, 1, 0)}));
    HistoryScreenWidget *screen = open();
    ASSERT_TRUE(screen);
    // The summary row is not counted among the rows; it is reached on its own.
    ASSERT_EQ(screen->rows().size(), 2);
    EXPECT_TRUE(screen->summaryRow()->isVisible());
    EXPECT_TRUE(screen->detailPanel()->isVisible());
    EXPECT_EQ(screen->rows().at(0)->texts(),
              (QStringList{"2024-03-05 09:00", "Ann", "T1", "Finalised"}));

    tap(screen->rows().at(1));
    EXPECT_TRUE(screen->rows().at(1)->isSelected());
    EXPECT_FALSE(screen->rows().at(0)->isSelected());
    // A pixel near the corner lies on the row's background, clear of its text, so it can be
    // compared exactly with the selection colour.
    const QImage shot = screen->rows().at(1)->grab().toImage();
    EXPECT_EQ(shot.pixelColor(2, 2).rgba(), HistoryScreenWidget::selectedColour);
    EXPECT_TRUE(screen->detailLines().contains(QStringLiteral("Time | 05/03/2024 11:00")))
        << screen->detailLines().join(u'\n').toStdString();

    // The summary row wraps an ordinary history row, and that inner row is what takes the tap.
    tap(screen->summaryRow()->findChild<TakingsHistoryRow *>());
    EXPECT_FALSE(screen->rows().at(1)->isSelected());
    const QStringList lines = screen->detailLines();
    for (const QString &absent :
         {QStringLiteral("Time"), QStringLiteral("Machine ID"), QStringLiteral("Operator")})
        EXPECT_FALSE(std::any_of(lines.begin(), lines.end(), [&](const QString &l) {
            return l.startsWith(absent);
        })) << lines.join(u'\n').toStdString();
    // The CASH lines of both records merged: 10 + 5 counted, 12 + 4 recorded, and recorded less
    // counted is 1.
    EXPECT_TRUE(lines.contains(QStringLiteral("Cash | $15.00 | $16.00 | $1.00")))
        << lines.join(u'\n').toStdString();
}

// The selected row keeps its grey in the dark theme too, so its words must
// turn dark on it: light words on that grey cannot be read.
TEST_F(TakingsHistoryViewTest, TheSelectedRowsWordsShowOnItsGreyInTheDarkTheme)
{
    record("A", "09:00:00.000", "U1", "T1", 1, 10.0, Json::array({line("CASH", 10.0, 12.0, 1, 0)}));
    AppTheme::apply(QStringLiteral("dark"));
    HistoryScreenWidget *screen = open();
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->rows().size(), 1);
    tap(screen->rows().at(0));
    ASSERT_TRUE(screen->rows().at(0)->isSelected());
    const QImage shot = screen->rows().at(0)->grab().toImage();
    // Lightness runs from 0 to 255. The loop finds the pixel furthest from the grey, which is the
    // text if it can be read at all.
    const int grey = QColor::fromRgba(HistoryScreenWidget::selectedColour).lightness();
    int contrast = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            contrast = qMax(contrast, qAbs(shot.pixelColor(x, y).lightness() - grey));
    // The image has been taken by now, so the measured pixels are those of the dark theme although
    // the theme changes before the check.
    AppTheme::apply(QStringLiteral("blue"));
    EXPECT_GT(contrast, 100);
}

TEST_F(TakingsHistoryViewTest, TheFilterBarsChoicesAndDatesRefetchTheRecords)
{
    record("A", "09:00:00.000", "U1", "T1", 1, 10.0);
    record("B", "11:00:00.000", "U2", "T2", 1, 20.0);
    record("C", "10:00:00.000", "U1", "T1", 1, 5.0, Json::array(), "2024-03-04");
    HistoryScreenWidget *screen = open();
    ASSERT_TRUE(screen);
    const auto controller = ServiceLocator::find<FinaliseTakingsHistoryController>();
    // Reads the controller's state, while the next helper reads the rows on the screen. Checking
    // both shows that a fetch also reaches the widgets.
    const auto listed = [&] { return idsOf(controller->state.records.value()); };
    const auto shownTimes = [&] {
        QStringList times;
        for (TakingsHistoryRow *row : screen->rows())
            times.append(row->texts().value(0));
        return times;
    };
    auto *operators = screen->findChild<QComboBox *>(QStringLiteral("operatorChoice"));
    auto *machines = screen->findChild<QComboBox *>(QStringLiteral("machineChoice"));
    ASSERT_TRUE(operators && machines);
    const auto labels = [](QComboBox *box) {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts.append(box->itemText(i));
        return texts;
    };
    EXPECT_EQ(labels(operators), (QStringList{"All", "Ann", "Bob"}));
    EXPECT_EQ(labels(machines), (QStringList{"All", "T1", "T2"}));
    // A closed combo box moves its choice straight away on an arrow key, so each press acts as a
    // pick without the list being opened.
    const auto key = [&](QWidget *box, Qt::Key pressed) {
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClick(box, pressed);
        FakeClock::drainEvents();
    };

    // An operator keeps only that person's records, every operator still offered.
    key(operators, Qt::Key_Down);
    ASSERT_TRUE(waitUntil([&] { return listed() == QStringList{"A"}; })) << listed().join(u',').toStdString();
    EXPECT_EQ(shownTimes(), QStringList{"2024-03-05 09:00"});
    EXPECT_EQ(operators->currentText(), QStringLiteral("Ann"));
    EXPECT_EQ(labels(operators), (QStringList{"All", "Ann", "Bob"}));
    key(operators, Qt::Key_Up);
    ASSERT_TRUE(waitUntil([&] { return listed() == QStringList({"A", "B"}); }));

    // A machine, then every machine again.
    key(machines, Qt::Key_Down);
    // Two presses go from All over T1 to T2, so a fetch for T1 may still be under way when the one
    // for T2 starts.
    key(machines, Qt::Key_Down);
    ASSERT_TRUE(waitUntil([&] { return listed() == QStringList{"B"}; })) << listed().join(u',').toStdString();
    EXPECT_EQ(machines->currentText(), QStringLiteral("T2"));
    key(machines, Qt::Key_Home);
    ASSERT_TRUE(waitUntil([&] { return listed() == QStringList({"A", "B"}); }));

    // The dates through their pickers: from the day before takes in its record,
    // then a to-date of that day leaves it alone.
    const auto pickDay = [&](const char *field, const QDate &day) {
        // An assertion that fails in here leaves only this lambda; the wait after each call then
        // fails as well.
        auto *date = screen->findChild<AppDateField *>(QString::fromLatin1(field));
        ASSERT_TRUE(date);
        tap(date);
        QCalendarWidget *calendar = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (calendar = window->findChild<QCalendarWidget *>()) != nullptr; }));
        // This is the name Qt itself gives the day grid inside its calendar widget; the keys have
        // to go to that grid.
        auto *days = calendar->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
        ASSERT_TRUE(days);
        days->setFocus(Qt::TabFocusReason);
        // One press goes back a single day, so this helper can only pick the day before the one
        // the field holds, here 5 March to 4 March.
        QTest::keyClick(days, Qt::Key_Left);
        EXPECT_EQ(calendar->selectedDate(), day);
        QWidget *frame = calendar->parentWidget();
        tap(frame->findChild<AppButton *>(QStringLiteral("ok")));
    };
    pickDay("fromDate", QDate(2024, 3, 4));
    ASSERT_TRUE(waitUntil([&] { return listed() == QStringList({"C", "A", "B"}); }))
        << listed().join(u',').toStdString();
    // Oldest first: C leads although it was stored last.
    EXPECT_EQ(shownTimes(), (QStringList{"2024-03-04 10:00", "2024-03-05 09:00", "2024-03-05 11:00"}));
    EXPECT_EQ(screen->findChild<AppDateField *>(QStringLiteral("fromDate"))->text(), QStringLiteral("4/3/2024"));
    pickDay("toDate", QDate(2024, 3, 4));
    // The record ended at 10:00 on the to-date and is still listed, so the to-date takes in its
    // day beyond midnight.
    ASSERT_TRUE(waitUntil([&] { return listed() == QStringList{"C"}; })) << listed().join(u',').toStdString();
    EXPECT_EQ(shownTimes(), QStringList{"2024-03-04 10:00"});
}

TEST_F(TakingsHistoryViewTest, ThePanelListsEveryItemButBreaksDownOnlyThoseWithPaymentsOrRefunds)
{
    // A method whose name is a translation key.
    storeRows<SettlementBrief>(Json::array({method("KEY", "payments", 0)}));
    // One line with a payment, one with neither payment nor refund, and one with a refund alone,
    // to tell the table's rule from the breakdown's.
    record("A", "09:00:00.000", "U1", "T1", 1, 10.0,
           Json::array({line("CASH", 10.0, 12.005, 1, 0), line("EFT", 0.0, 0.0, 0, 0),
                        line("KEY", 0.0, 3.0, 0, 1, -3.0)}));
    HistoryScreenWidget *screen = open(FinaliseHistoryArgs{QStringLiteral("A")});
    ASSERT_TRUE(screen);
    // One record needs no adding up, so the summary row stays hidden.
    EXPECT_FALSE(screen->summaryRow()->isVisible());
    ASSERT_TRUE(screen->rows().at(0)->isSelected());
    const QStringList lines = screen->detailLines();
    const QString all = lines.join(u'\n');
    // Every item in the table, the difference rounded to cents.
    EXPECT_TRUE(lines.contains(QStringLiteral("Cash | $10.00 | $12.01 | $2.01")))
        << all.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Eftpos | $0.00 | $0.00 | $0.00")))
        << all.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Payments | $0.00 | $3.00 | $3.00")))
        << all.toStdString();
    // The breakdown: payments at their full amount, refunds only where made.
    EXPECT_TRUE(lines.contains(QStringLiteral("1 Payments | $12.01"))) << all.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("1 Refund | $-3.00"))) << all.toStdString();
    // The count matches whole lines, so the table's "Eftpos | ..." does not match. It is the
    // heading in the breakdown that must be missing for EFT and present once for CASH.
    EXPECT_EQ(lines.count(QStringLiteral("Eftpos")), 0) << all.toStdString();
    EXPECT_EQ(lines.count(QStringLiteral("Cash")), 1) << all.toStdString();
    EXPECT_EQ(lines.count(QStringLiteral("1 Refund | $0.00")), 0) << all.toStdString();
}

} // namespace finalise_takings_history_test
} // namespace
