/*
 * Drives the data explorer page over the database file and the cloud simulator. A case writes rows
 * or marks into the file, opens the page, taps its buttons or calls its controller, and then
 * compares what the labels show with what the file holds and which requests the simulator counted.
 * Faults set in the simulator hold or fail replies, so that states in between can be seen. Replies
 * arrive in their own time, so cases spin until a condition holds, while the ring's closing delay
 * runs on a fake clock that the case moves by hand.
 */
#include "app/modules/framework/dialog_probe.h"
#include "app/modules/framework/login_area_fixture.h"

#include "core/overlay_layer.h"
#include "data/application/data_sync/data_sync_monitor_x_service.h"
#include "data/business/cash_float_req.h"
#include "data/log/print_log_brief.h"
#include "global_widgets/loading/app_loading.h"
#include "global_widgets/loading/loading_dialogs.h"
#include "global_widgets/pull_to_refresh/pull_to_refresh.h"
#include "modules/framework/dataexplore/data_explore_controller.h"
#include "modules/framework/dataexplore/data_explore_page.h"
#include "modules/framework/dataexplore/widgets/animated_counter.h"
#include "routes/app_routes.h"
#include "utils/text_tables.h"
#include "utils/time/brannix_date_time.h"

#include <QLabel>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

namespace {
namespace data_explore_screen_test {

// "/dataexplore" over the application's routes and data layer, signed in,
// against the cloud simulator.
class DataExploreScreenTest : public LoginAreaFixture {
protected:
    // The options and the navigator come from the base fixture, so its SetUp runs first.
    void SetUp() override
    {
        LoginAreaFixture::SetUp();
        m_options->authSettings.logined = true;
        // The counter shows its final number at once, so its text can be compared without waiting
        // for the roll. The setting is static, which is why TearDown sets it back.
        AnimatedCounter::setRollMs(0);
        // A screen under the explorer, so that leaving it has somewhere to go.
        navigator()->pushPage(QStringLiteral("/under"), new QWidget);
        FakeClock::drainEvents();
        // Only the rows a case writes carry synchronisation marks.
        script(QStringLiteral(
            "UPDATE gy_dbversion SET lastPullAt = NULL, lastPushAt = NULL, reason = NULL;"));
    }
    void TearDown() override
    {
        AnimatedCounter::setRollMs(2000);
        LoginAreaFixture::TearDown();
    }

    // Runs SQL straight on the file. A failed ASSERT leaves only the helper it stands in, here as
    // in put(), open() and tap(); the case itself goes on.
    void script(const QString &statements) const
    {
        const SqliteScriptResult result = sqliteScript(dbFile(), statements);
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    }
    // T chooses the model and with it the table; the provider has to report exactly one added row.
    template<typename T> void put(const Json &row)
    {
        ASSERT_EQ(awaitTask(DbDataProvider::instance().add(T::fromJson(row))), 1);
    }

    void open()
    {
        navigator()->push(AppRoutes::dataexplore, NoArguments{});
        FakeClock::drainEvents();
        // Not null only if the route led to the explorer, since page() casts whatever page is on
        // top.
        ASSERT_NE(page(), nullptr);
    }
    DataExplorePage *page() { return qobject_cast<DataExplorePage *>(navigator()->currentPage()); }
    DataExploreController &controller() const
    {
        // Dereferenced unchecked, so the controller has to be registered by then; the cases here
        // ask for it after open().
        return *ServiceLocator::find<DataExploreController>();
    }
    DataSyncMonitorXService &monitor() const
    {
        return *ServiceLocator::find<DataSyncMonitorXService>();
    }
    // Searches below the explorer page only, which therefore has to be the current page. Dialogs
    // and toasts lie in the overlays and are reached through topmost() or awaitDialog().
    template<typename W = QWidget> W *find(const QString &name)
    {
        return page()->findChild<W *>(name);
    }
    // A missing label reads as an empty text, so a comparison fails with a message instead of a
    // crash.
    QString text(const QString &name)
    {
        return find<QLabel>(name) ? find<QLabel>(name)->text() : QString();
    }
    // Clicks the middle of the widget as a user would and handles the events this sets off before
    // it returns.
    void tap(const QString &name)
    {
        QWidget *widget = find(name);
        ASSERT_NE(widget, nullptr) << name.toStdString();
        QTest::mouseClick(widget, Qt::LeftButton);
        FakeClock::drainEvents();
    }
    // The shown rows, top first.
    QList<QWidget *> shownRows()
    {
        // findChildren gives no promise about the order on screen, so the rows are sorted by their
        // rowIndex property; a row without that property is not counted as shown.
        QList<QWidget *> rows;
        for (QWidget *row : page()->findChildren<QWidget *>(QStringLiteral("explorerRow")))
            if (!row->property("rowIndex").isNull())
                rows.append(row);
        std::sort(rows.begin(), rows.end(), [](QWidget *a, QWidget *b) {
            return a->property("rowIndex").toInt() < b->property("rowIndex").toInt();
        });
        return rows;
    }
    static QString cellOf(QWidget *row, const char *name)
    {
        auto *label = row->findChild<QLabel *>(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("<none>");
    }
    // Adds up the rows with syncStatus 1 in the three tables. It reads the file itself, so it can
    // be held against the monitor's own count.
    qint64 waitingInFile() const
    {
        const Json counted =
            rows(QStringLiteral("SELECT (SELECT count(*) FROM gy_printlog WHERE syncStatus = 1) + "
                                "(SELECT count(*) FROM "
                                "gy_loginlog WHERE syncStatus = 1) + (SELECT count(*) FROM "
                                "gy_cashfloat WHERE syncStatus = 1) AS n"));
        return counted[0].at("n").get<qint64>();
    }
    // Matches part of the path, so a request counts whatever comes before or after the given text.
    qint64 requestCount(const QString &path)
    {
        qint64 found = 0;
        for (const Json &entry : sim().admin("GET", QStringLiteral("requests")))
            if (PosJson::toQString(entry.at("path")).contains(path))
                ++found;
        return found;
    }
    OverlayEntry *topmost() const { return m_window->overlays()->topmost(); }
    OverlayEntry *awaitDialog(const QString &name)
    {
        return DialogProbe::awaitDialog(m_window->overlays(), name);
    }
    static QString messageOf(const OverlayEntry *dialog) { return DialogProbe::messageOf(dialog); }
    qint64 productRows() const
    {
        return rows(QStringLiteral("SELECT count(*) AS n FROM gy_materialinfo"))[0]
            .at("n")
            .get<qint64>();
    }
};

// Three print logs and five cash floats wait, 8 rows in all. The button is pressed a second time
// while the first run is stuck on a held reply, and the simulator's counts then show whether a row
// went out twice.
TEST_F(DataExploreScreenTest, TheDiscShowsTheFilesCountAndSubmitNowSendsEachRowOnce)
{
    // Written past the events: the monitor's own count stays 0 until the screen recounts.
    for (int n = 1; n <= 3; ++n)
        put<PrintLogBrief>(Json{{"clientAttID", "PL" + std::to_string(n)},
                                {"deptCode", "D001"},
                                {"referMainCode", "SO-" + std::to_string(n)},
                                {"printTimes", n},
                                {"syncStatus", 1}});
    for (int n = 1; n <= 5; ++n)
        put<CashFloatReq>(Json{{"requestID", "CF" + std::to_string(n)},
                               {"deptCode", "D001"},
                               {"cashIn", 50 + n},
                               {"syncStatus", 1}});
    // The third table has rows, none waiting.
    script(QStringLiteral(
        "INSERT INTO gy_loginlog (clientCusID, userCode, syncStatus) VALUES ('LL1', 'u1', 2);"));
    ASSERT_EQ(waitingInFile(), 8);
    ASSERT_EQ(monitor().toPushDataRows(), 0);

    open();
    ASSERT_TRUE(spinUntil([&] { return monitor().toPushDataRows() == 8; }));
    // 3 print logs, 5 cash floats and no login log, whose only row has syncStatus 2, make 8.
    EXPECT_EQ(text(QStringLiteral("explorerCounter")), QStringLiteral("8"));
    // SetUp cleared the push marks, so there is no time to show and "/" stands in its place.
    EXPECT_EQ(text(QStringLiteral("explorerPushLine")),
              Texts::lookup("last_execution") + QStringLiteral(":/"));

    // The first cash float's reply is held while "submit_now" is pressed twice.
    sim().admin("POST", QStringLiteral("faults"),
                Json{{"path", "cashfloat"}, {"effect", "hold"}, {"commit", true}});
    tap(QStringLiteral("submit_now"));
    // Once a reply is held, the push has begun and cannot end. Without this wait the checks of the
    // running state could come too early or too late.
    ASSERT_TRUE(spinUntil([&] { return !sim().admin("GET", QStringLiteral("held")).empty(); }));
    EXPECT_TRUE(monitor().isPushing());
    const QString running = text(QStringLiteral("explorerPushLine"));
    EXPECT_TRUE(
        running.contains(QLatin1Char(',') + Texts::lookup("push_is_running") + QLatin1Char(':')))
        << running.toStdString();
    tap(QStringLiteral("submit_now"));
    FakeClock::drainEvents();
    sim().admin("POST", QStringLiteral("held/release"), Json::object());
    // The file, the monitor's count and its pushing flag need not change at the same moment, so
    // the wait asks for the three together.
    ASSERT_TRUE(spinUntil([&] {
        return waitingInFile() == 0 && monitor().toPushDataRows() == 0 && !monitor().isPushing();
    }));
    // The second run found nothing left to send.
    spinUntil([] { return false; }, 300);
    EXPECT_EQ(text(QStringLiteral("explorerCounter")), QStringLiteral("0"));
    // One request for each row: 5 cash floats and 3 print logs. The second press would show here
    // as higher numbers.
    EXPECT_EQ(requestCount(QStringLiteral("/cashfloat")), 5);
    EXPECT_EQ(requestCount(QStringLiteral("/data/print-log")), 3);
    EXPECT_EQ(sim().admin("GET", QStringLiteral("rows/cash-floats")).size(), 5u);

    // "Last Submit" shows this run's upload, not the marks the screen opened with.
    const Json pushedAt =
        rows(QStringLiteral("SELECT lastPushAt FROM gy_dbversion WHERE id = 'gy_cashfloat'"));
    ASSERT_EQ(pushedAt.size(), 1u);
    // The mark is read from the file and turned into local time, because the page shows local
    // time.
    const QString submitted = BrannixDateTime::getSecondDetailString(
        QDateTime::fromString(PosJson::toQString(pushedAt[0].at("lastPushAt")), Qt::ISODateWithMs)
            .toLocalTime());
    // The list may catch up only after the push has ended, so the rows are looked up afresh on
    // each try and none is kept.
    EXPECT_TRUE(spinUntil([&] {
        for (QWidget *row : shownRows())
            if (cellOf(row, "explorerPush") == submitted)
                return true;
        return false;
    })) << submitted.toStdString();
}

// Starts from marks that are all cleared, which gives the "no data" label, then writes marks for
// three tables. A table with neither a pull nor a push mark gets no row.
TEST_F(DataExploreScreenTest, TheListShowsThePulledAndPushedTablesWithTheirFailures)
{
    open();
    ASSERT_TRUE(
        spinUntil([&] { return find<QLabel>(QStringLiteral("explorerNoData")) != nullptr; }));
    EXPECT_EQ(text(QStringLiteral("explorerNoData")), QStringLiteral("no_data"));
    EXPECT_TRUE(shownRows().isEmpty());

    // Three kinds of row: Products was pulled but never pushed, Bill Types was pulled and pushed
    // and carries a failure reason, and the takings bill was only pushed.
    script(QStringLiteral("UPDATE gy_dbversion SET lastEditAt = '2026-12-20T08:00:00.000Z', "
                          "lastPullAt = '2026-12-21T08:00:00.000Z', "
                          "lastPushAt = NULL WHERE id = 'gy_materialinfo';"
                          "UPDATE gy_dbversion SET lastPullAt = '2026-12-21T07:00:00.000Z', "
                          "lastPushAt = '2026-12-21T07:30:05.000Z', "
                          "reason = 'HTTP 500 from datasync/bill' WHERE id = 'gy_bill';"
                          "UPDATE gy_dbversion SET lastPushAt = '2026-12-21T06:00:00.000Z' WHERE "
                          "id = 'ar_takingsbill';"));
    // The pull-down loads the marks again.
    awaitTask(page()->body()->pullToRefresh()->refresh());
    FakeClock::drainEvents();
    const QList<QWidget *> rows = shownRows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(cellOf(rows[0], "explorerTable"), QStringLiteral("Products"));
    // Berlin is an hour ahead in December.
    EXPECT_EQ(cellOf(rows[0], "explorerEdit"), QStringLiteral("20/12/2026 09:00:00"));
    EXPECT_EQ(cellOf(rows[0], "explorerPull"), QStringLiteral("21/12/2026 09:00:00"));
    // A mark that is NULL in the file is shown as "/".
    EXPECT_EQ(cellOf(rows[0], "explorerPush"), QStringLiteral("/"));
    EXPECT_FALSE(rows[0]
                     ->findChild<QLabel *>(QStringLiteral("explorerStatus"))
                     ->property("failed")
                     .toBool());
    EXPECT_EQ(cellOf(rows[1], "explorerTable"), QStringLiteral("Bill Types"));
    // Pushed at 07:30:05 UTC, shown an hour later.
    EXPECT_EQ(cellOf(rows[1], "explorerPush"), QStringLiteral("21/12/2026 08:30:05"));
    EXPECT_EQ(cellOf(rows[1], "explorerReason"), QStringLiteral("HTTP 500 from datasync/bill"));
    // This row alone was given a reason, and the reason is what marks it as failed; the Products
    // row above has none and stays unmarked.
    EXPECT_TRUE(rows[1]
                    ->findChild<QLabel *>(QStringLiteral("explorerStatus"))
                    ->property("failed")
                    .toBool());
    const QPalette reason =
        rows[1]->findChild<QLabel *>(QStringLiteral("explorerReason"))->palette();
    EXPECT_EQ(reason.color(QPalette::WindowText), QColor(0xE5, 0x39, 0x35));
    // The second check keeps the first honest: a lookup that merely handed back its key would pass
    // the first one.
    EXPECT_EQ(cellOf(rows[2], "explorerTable"), Texts::lookup("ar_takingsbill"));
    EXPECT_NE(cellOf(rows[2], "explorerTable"), QStringLiteral("ar_takingsbill"));
    EXPECT_EQ(cellOf(rows[2], "explorerPull"), QStringLiteral("/"));
    // Odd rows are grey.
    EXPECT_TRUE(rows[1]->styleSheet().contains(QStringLiteral("#F8F9FA")));
    EXPECT_FALSE(rows[0]->styleSheet().contains(QStringLiteral("#F8F9FA")));
    EXPECT_FALSE(rows[2]->styleSheet().contains(QStringLiteral("#F8F9FA")));
    EXPECT_EQ(find(QStringLiteral("explorerNoData")), nullptr);
}

// Opens the page twice, as the flag is set between the visits and the page has to be built anew to
// show the panel. The pause holds back neither button: pushing and pulling by hand are both tried
// while it is on.
TEST_F(DataExploreScreenTest, ThePausePanelShowsOnlyOnATestTerminalAndTurnsThePauseOver)
{
    open();
    EXPECT_EQ(find(QStringLiteral("explorerSyncPanel")), nullptr);
    navigator()->back();
    FakeClock::drainEvents();

    m_config->isTestEnvironment = true;
    open();
    ASSERT_NE(find(QStringLiteral("explorerSyncPanel")), nullptr);
    // isVisibleTo asks whether the button is hidden within the page, whatever the state of the
    // window around it.
    EXPECT_TRUE(find(QStringLiteral("explorerPause"))->isVisibleTo(page()));
    EXPECT_EQ(text(QStringLiteral("explorerPauseText")), Texts::lookup("sync_job_is_startup"));
    tap(QStringLiteral("explorerPause"));
    EXPECT_TRUE(monitor().isPaused());
    EXPECT_TRUE(find(QStringLiteral("explorerRestart"))->isVisibleTo(page()));
    EXPECT_FALSE(find(QStringLiteral("explorerPause"))->isVisibleTo(page()));
    EXPECT_EQ(text(QStringLiteral("explorerPauseText")), Texts::lookup("sync_job_is_paused"));

    // Paused, "submit_now" still pushes.
    put<CashFloatReq>(
        Json{{"requestID", "CF9"}, {"deptCode", "D001"}, {"cashIn", 5}, {"syncStatus", 1}});
    tap(QStringLiteral("submit_now"));
    ASSERT_TRUE(spinUntil([&] { return waitingInFile() == 0 && !monitor().isPushing(); }));
    EXPECT_EQ(requestCount(QStringLiteral("/cashfloat")), 1);
    // And "refresh_cache" still pulls, its start shown under the button.
    ASSERT_FALSE(monitor().pullStartTime().has_value());
    tap(QStringLiteral("refresh_cache"));
    // isPulling() is also false before the pull begins, so the start time has to be there as well;
    // otherwise the wait could end at once.
    ASSERT_TRUE(spinUntil([&] { return monitor().pullStartTime().has_value() && !monitor().isPulling(); }));
    EXPECT_EQ(text(QStringLiteral("explorerPullLine")),
              Texts::lookup("last_execution") + QLatin1Char(':') +
                  BrannixDateTime::getSecondDetailString(monitor().pullStartTime()->toLocalTime()));
    tap(QStringLiteral("explorerRestart"));
    EXPECT_FALSE(monitor().isPaused());
}

// Four steps of a quarter give 25, 50, 75 and again 75: the step that would reach 100 is not
// taken. Only the call with true sets the value to 1.
TEST_F(DataExploreScreenTest, ProgressStepsStopShortOfCompletion)
{
    open();
    DataExploreController &c = controller();
    QStringList shown;
    for (int step = 0; step < 4; ++step) {
        c.updateProcess(0.25, false);
        shown << QString::number(c.state().process.value() * 100, 'f', 2);
    }
    EXPECT_EQ(shown, (QStringList{"25.00", "50.00", "75.00", "75.00"}));
    c.updateProcess(0, true);
    EXPECT_EQ(c.state().process.value(), 1.0);
}

// Reloads whose pull or cloud does not answer as it should.
class DataExploreReloadTest : public DataExploreScreenTest {
protected:
    // Runs the reload to the confirmation and confirms it.
    QCoro::Task<> startConfirmed()
    {
        // A QCoro task runs as soon as it is called, up to its first wait. It is therefore already
        // asking for confirmation when the dialog is looked for, and the caller gets back a task
        // that is under way.
        QCoro::Task<> reload = controller().pullBasicProductDataTask();
        OverlayEntry *ask = awaitDialog(QStringLiteral("confirmDialog"));
        EXPECT_NE(ask, nullptr);
        EXPECT_EQ(messageOf(ask), Texts::lookup("reload_basic_product_data_confirm"));
        // ASSERT works only in functions returning void, so a missing dialog is noted by the
        // EXPECT above and must not be dereferenced here.
        if (ask)
            ask->finish(true);
        return reload;
    }
    // Looks only into the topmost overlay: null when nothing is open and also when another dialog
    // lies over the ring.
    AppCircularProgressDialog *ring()
    {
        OverlayEntry *top = topmost();
        return top ? top->findChild<AppCircularProgressDialog *>() : nullptr;
    }
};

// Lets the held replies go one round at a time and notes each percentage the ring shows. The ring
// then stays at 100% until the clock is moved, after which the toast appears and the reload ends.
TEST_F(DataExploreReloadTest, TheRingFollowsThePullAndClosesWithTheToast)
{
    open();
    // A first pull fills the products, so there is something to empty and a count to compare with
    // at the end.
    auto pulled = m_sync->pullOnlyBasicProductData();
    ASSERT_TRUE(spinUntil([&] { return pulled.isReady(); }));
    const qint64 products = productRows();
    ASSERT_GT(products, 0);
    // Each table's answer waits, so every step is seen on the ring.
    sim().admin("POST", QStringLiteral("faults"),
                Json{{"path", "datasync/*"}, {"effect", "hold"}, {"count", 0}});
    QCoro::Task<> reload = startConfirmed();
    ASSERT_TRUE(spinUntil([&] { return ring() != nullptr; }));
    // Emptied before the pull.
    EXPECT_EQ(productRows(), 0);
    QStringList seen;
    // The percentage is read before the held replies are released, so a step is noted before the
    // next one can replace it.
    while (!reload.isReady() && ring()) {
        const QString percent = ring()->percentText();
        // Keeps changes only; the same value read in several rounds is listed once.
        if (seen.isEmpty() || seen.last() != percent)
            seen << percent;
        if (!sim().admin("GET", QStringLiteral("held")).empty())
            sim().admin("POST", QStringLiteral("held/release"), Json::object());
        // The closing delay runs on the fake clock, which stands still here, so the loop has to
        // end by itself.
        if (percent == QStringLiteral("100.00%"))
            break;
        // The condition never holds, so this merely lets events run for a short while before the
        // next look.
        spinUntil([] { return false; }, 20);
    }
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.first(), QStringLiteral("0.00%"));
    EXPECT_EQ(seen.last(), QStringLiteral("100.00%"));
    // No step before the last may pass 99. The final "100.00%" is counted as 0 to get past the
    // check, and chopped(1) drops the percent sign, so "75.00%" reads as 75.
    for (const QString &percent : seen)
        EXPECT_LE(percent == QStringLiteral("100.00%") ? 0.0 : percent.chopped(1).toDouble(), 99.0);
    // The fault goes first and the held replies after it; the other way round, a reply arriving in
    // between would be held again.
    sim().admin("DELETE", QStringLiteral("faults"));
    sim().admin("POST", QStringLiteral("held/release"), Json::object());
    m_clock->advance(AppCircularProgressDialog::closeDelayMs);
    FakeClock::drainEvents();
    ASSERT_TRUE(spinUntil([&] { return reload.isReady(); }));
    OverlayEntry *toast = AppLoading::current();
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->findChild<QLabel *>(QStringLiteral("loadingText"))->text(),
              Texts::lookup("reload_basic_product_data_complete"));
    // The same count as before the reload: emptying and pulling again neither lost nor doubled a
    // product.
    EXPECT_EQ(productRows(), products);
}

// The categories come through and the products fail with status 500. Accepting the offered retry
// has to fetch the products without asking for the categories again.
TEST_F(DataExploreReloadTest, AFailedTablePullOffersARetryThatPullsTheRestWithoutClearing)
{
    open();
    const qint64 sorts =
        rows(QStringLiteral("SELECT count(*) AS n FROM gy_materialsort"))[0].at("n").get<qint64>();
    sim().admin("POST", QStringLiteral("faults"),
                Json{{"path", "datasync/material-infos*"},
                     {"effect", "status"},
                     {"status", 500},
                     {"message", "products are down"}});
    QCoro::Task<> reload = startConfirmed();
    OverlayEntry *failed = awaitDialog(QStringLiteral("confirmDialog"));
    ASSERT_NE(failed, nullptr) << (topmost() ? topmost()->objectName().toStdString() : "none")
                               << (ring() ? ring()->percentText().toStdString() : "");
    EXPECT_EQ(ring(), nullptr);
    // Filling in an empty message leaves the fixed beginning of the text, so the check does not
    // depend on how the error itself is worded.
    EXPECT_TRUE(messageOf(failed).startsWith(
        Texts::lookup(QStringLiteral("reload_basic_product_data_failed"),
                      {{QStringLiteral("message"), QString()}})))
        << messageOf(failed).toStdString();
    const qint64 sortRequests = requestCount(QStringLiteral("datasync/materialsorts"));
    EXPECT_EQ(sortRequests, 1);
    // The products were emptied before the pull and the failed request brought none back.
    EXPECT_EQ(productRows(), 0);
    failed->finish(true);
    FakeClock::drainEvents();
    ASSERT_TRUE(spinUntil([&] { return productRows() > 0; }));
    m_clock->advance(AppCircularProgressDialog::closeDelayMs);
    // The ring's delay may start only after the clock was moved above, so each round moves it
    // another 100 until the reload is done.
    ASSERT_TRUE(spinUntil([&] {
        m_clock->advance(100);
        return reload.isReady();
    }));
    // The categories pulled before the failure were kept, not fetched again.
    EXPECT_EQ(requestCount(QStringLiteral("datasync/materialsorts")), 1);
    // A retry that emptied the tables again would leave fewer categories, as they are not
    // requested a second time. More than before is fine, since the first pull may have added some.
    EXPECT_GE(
        rows(QStringLiteral("SELECT count(*) AS n FROM gy_materialsort"))[0].at("n").get<qint64>(),
        sorts);
}

// The cloud is tried before anything is deleted. Both ways of failing, no connection and a status
// of 503, have to end in the same message with the products untouched.
TEST_F(DataExploreReloadTest, ACloudThatDoesNotAnswerLeavesTheProductsAsTheyWere)
{
    auto pulled = m_sync->pullOnlyBasicProductData();
    ASSERT_TRUE(spinUntil([&] { return pulled.isReady(); }));
    const qint64 products = productRows();
    ASSERT_GT(products, 0);
    // A port nobody listens on stands for the stopped simulator.
    QTcpServer closed;
    // Without a port number the system picks a free one. Closing the socket again leaves an
    // address on which a connection is refused.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 deadPort = closed.serverPort();
    closed.close();
    const struct {
        const char *name;
        QString address;
        bool fault;
    } cases[] = {
        {"stopped", QStringLiteral("http://127.0.0.1:%1").arg(deadPort), false},
        {"status 503", sim().baseUrl(), true},
    };
    open();
    for (const auto &c : cases) {
        // Set anew in each round, so the second case is back on the simulator, which does answer
        // but with the fault.
        m_config->cloudServerAddress = c.address;
        if (c.fault)
            sim().admin("POST", QStringLiteral("faults"),
                        Json{{"path", "/Status/Version"},
                             {"effect", "status"},
                             {"status", 503},
                             {"count", 1}});
        QCoro::Task<> reload = startConfirmed();
        OverlayEntry *refused = awaitDialog(QStringLiteral("messageDialog"));
        ASSERT_NE(refused, nullptr) << c.name;
        EXPECT_EQ(messageOf(refused), Texts::lookup("reload_basic_product_data_unreachable"))
            << c.name;
        // The reload waits for its message to be closed and becomes ready only then.
        refused->finish();
        ASSERT_TRUE(spinUntil([&] { return reload.isReady(); })) << c.name;
        EXPECT_EQ(productRows(), products) << c.name;
    }
}

TEST(AnimatedCounterTest, GroupsThousandsWithCommas)
{
    // 999 and 1000 lie on either side of the first comma. Groups are counted from the right and
    // the minus sign is no digit, so -45210 becomes "-45,210".
    const std::pair<qint64, const char *> cases[] = {
        {0, "0"},
        {8, "8"},
        {999, "999"},
        {1000, "1,000"},
        {1234567, "1,234,567"},
        {-45210, "-45,210"},
    };
    for (const auto &[value, shown] : cases)
        EXPECT_EQ(AnimatedCounter::grouped(value), QString::fromLatin1(shown)) << value;
}

} // namespace data_explore_screen_test
} // namespace
