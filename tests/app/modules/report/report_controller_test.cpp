/*
 * Runs ReportController against the simulator and reads the outcome from its public state, the
 * requests sent, the loading overlay and the messages shown. A test seeds the summary or documents
 * first, sets the filters on the state, then fetches. Faults in the simulator hold, refuse or
 * empty an answer, which lets the tests fix the order in which overlapping events happen. The last
 * test works on the route instead and never creates a controller itself.
 */
#include "app/modules/report/report_fixture.h"
#include "support/cloud_sim/daily_sales_documents.h"

#include "core/overlay_layer.h"
#include "global_widgets/loading/app_loading.h"
#include "routes/app_routes.h"
#include "utils/text_tables.h"

#include <gtest/gtest.h>

namespace {
namespace report_controller_test {

// Keeps the order of the choices, so a comparison also checks their places. The empty string at
// the front is the choice that sets no filter.
QStringList values(const QList<ReportChoice> &items)
{
    QStringList list;
    for (const ReportChoice &item : items)
        list.append(item.value);
    return list;
}

class ReportControllerTest : public ReportFixture {};

TEST_F(ReportControllerTest, OpeningAsksForTodayOfAllMachinesAndFillsBothLists)
{
    ReportController controller;
    EXPECT_TRUE(run(controller.loadData()).isEmpty());
    // The blank choice and the logged-in cashier make two entries, so a third shows that the
    // cloud's people have arrived.
    ASSERT_TRUE(spinUntil([&] { return controller.salespersonItems.value().size() > 2; }));
    ASSERT_TRUE(spinUntil([&] { return controller.machineItems.value().size() > 2; }));

    const QList<Json> sent = summaryQueries();
    // One query, although two lists are filled as well: filling them must not fetch the summary
    // again. The empty machine and operator set no filter, and the times span the whole day.
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first(), Json::parse(R"({"deptCode":"D001","machineID":"","operator":"",)"
                                        R"("startReportDate":"2026-12-20 00:00:00",)"
                                        R"("endReportDate":"2026-12-20 23:59:59"})"));

    // The own terminal once, second; the cloud's others; then "Web".
    const QList<ReportChoice> machines = controller.machineItems.value();
    EXPECT_EQ(machines.first(), (ReportChoice{Texts::lookup(QStringLiteral("machine_id")), QString()}));
    EXPECT_EQ(values(machines), (QStringList{QString(), "POS-02", "POS-01", "Web"}));

    const QList<ReportChoice> people = controller.salespersonItems.value();
    EXPECT_EQ(people.at(0), (ReportChoice{Texts::lookup(QStringLiteral("salesperson")), QString()}));
    EXPECT_EQ(people.at(1), (ReportChoice{QStringLiteral("Logged Cashier"), QStringLiteral("cashier1")}));
    // The first two entries are checked above by place. The rest are sorted, so the test does not
    // depend on the order in which the cloud lists them.
    QStringList codes = values(people).mid(2);
    EXPECT_FALSE(codes.contains(QStringLiteral("cashier1")));
    codes.sort();
    EXPECT_EQ(codes, (QStringList{"cashier2", "manager"}));
    EXPECT_TRUE(controller.state.machineID.value().isEmpty());
    EXPECT_TRUE(controller.state.operatorCode.value().isEmpty());
    EXPECT_FALSE(AppLoading::isShowing());
}

// A sort without a name becomes an empty string instead of being dropped, so the list keeps its
// length and positions.
QStringList namesOf(const QList<MaterialSorts> &sorts)
{
    QStringList names;
    for (const MaterialSorts &sort : sorts)
        names.append(sort.materialSortName.value_or(QString()));
    return names;
}

TEST_F(ReportControllerTest, TheDayOfUploadedDocumentsReadsAsTheirSumsForEachFilter)
{
    // The documents must be in place before the fetch, as the expected figures are sums over them.
    DailySalesDocuments::seed(sim());
    ReportController controller;
    EXPECT_TRUE(run(controller.fetchDailyReport()).isEmpty());
    DailySummaryDTO summary = controller.state.dailySummary.value();
    EXPECT_EQ(summary.periodTotalSales, JsonNumber(145.1));
    EXPECT_EQ(summary.periodOrderCnt, JsonNumber(5));
    EXPECT_EQ(summary.periodTotalSalesPercent, JsonNumber(141.83));
    EXPECT_EQ(summary.cashInDrawer, JsonNumber(88.5));
    EXPECT_EQ(controller.state.paymentCount.value(), 5);
    EXPECT_EQ(namesOf(controller.state.categories.value()), (QStringList{"牛奶", "Tea", "Tools"}));
    // Setting the mode does not rebuild the rows by itself; switchCategoryData() applies it to the
    // summary already held.
    controller.state.categoryMode = QString::fromLatin1(ReportState::primaryCategory);
    controller.switchCategoryData();
    EXPECT_EQ(namesOf(controller.state.categories.value()), (QStringList{"Food", "Tools"}));

    controller.state.machineID = QStringLiteral("T2");
    EXPECT_TRUE(run(controller.fetchDailyReport()).isEmpty());
    summary = controller.state.dailySummary.value();
    EXPECT_EQ(summary.totalSales, JsonNumber(12.1));
    EXPECT_EQ(summary.acctPayment, JsonNumber(12.1));
    // The percentage is absent here, which is not the same as a percentage of zero.
    EXPECT_FALSE(summary.periodTotalSalesPercent.has_value());
    // The mode chosen before this fetch still holds, so the names are again those of the primary
    // categories.
    EXPECT_EQ(namesOf(controller.state.categories.value()), (QStringList{"Food", "Tools"}));

    // The machine is cleared first, otherwise the next fetch would filter by machine and operator
    // together.
    controller.state.machineID = QString();
    controller.state.operatorCode = QStringLiteral("u2");
    EXPECT_TRUE(run(controller.fetchDailyReport()).isEmpty());
    summary = controller.state.dailySummary.value();
    EXPECT_EQ(summary.totalSales, JsonNumber(12.1));
    EXPECT_EQ(summary.salesRefund, JsonNumber(-2.0));
    EXPECT_EQ(summary.totalTransactions, JsonNumber(2));
}

TEST_F(ReportControllerTest, TheMachineListFollowsTheCloudsOwnEntries)
{
    // The cloud's own "Web" entry is kept at its place and not added again;
    // a terminal without its own id starts with the cloud's list.
    sim().admin("POST", QStringLiteral("rows/machines"), Json{{"machineID", "Web"}, {"deptCode", "D001"}});
    m_config->machineID.clear();
    ReportController controller;
    EXPECT_TRUE(run(controller.fillMachineIDList()).isEmpty());
    EXPECT_EQ(values(controller.machineItems.value()), (QStringList{QString(), "POS-01", "POS-02", "Web"}));

    // A success without data adds nothing, not even "Web".
    sim().admin("POST", QStringLiteral("faults"),
                Json{{"method", "POST"}, {"path", "machine/query-pager"}, {"effect", "withoutData"}});
    // Chosen before the refill to show that the choice is cleared along with the list, which no
    // longer offers POS-01.
    controller.state.machineID = QStringLiteral("POS-01");
    EXPECT_TRUE(run(controller.fillMachineIDList()).isEmpty());
    EXPECT_EQ(values(controller.machineItems.value()), (QStringList{QString()}));
    EXPECT_TRUE(controller.state.machineID.value().isEmpty());
}

TEST_F(ReportControllerTest, TheCategoryModeSwitchesOnTheSummaryHeldWithoutAFetch)
{
    // Two product categories against one primary category, so the count alone tells which mode is
    // on.
    putSummary(Json{{"totalSales", 10.0},
                    {"materialSorts", Json::array({Json{{"materialSortName", "Milk"}}, Json{{"materialSortName", "Tea"}}})},
                    {"rootMaterialSorts", Json::array({Json{{"materialSortName", "Food"}}})},
                    {"payments", Json::array({Json{{"ssCode", "CASH"}, {"payAmount", 10.0}}})}});
    ReportController controller;
    // Before any fetch the empty summary has no rows in either mode.
    controller.state.categoryMode = QString::fromLatin1(ReportState::primaryCategory);
    controller.switchCategoryData();
    EXPECT_EQ(controller.state.categoryCount.value(), 0);

    EXPECT_TRUE(run(controller.fetchDailyReport()).isEmpty());
    // The later fetch kept the mode.
    EXPECT_EQ(controller.state.categoryCount.value(), 1);
    EXPECT_EQ(controller.state.categories.value().first().materialSortName, "Food");
    EXPECT_EQ(controller.state.paymentCount.value(), 1);

    // Taken before the switch and compared after it: the count must not move, because the rows
    // come from the summary in memory.
    const qsizetype asked = summaryQueries().size();
    controller.state.categoryMode = QString::fromLatin1(ReportState::productCategory);
    controller.switchCategoryData();
    EXPECT_EQ(controller.state.categoryCount.value(), 2);
    EXPECT_EQ(controller.state.categories.value().at(1).materialSortName, "Tea");
    EXPECT_EQ(summaryQueries().size(), asked);

    // Without a category list the payments still show.
    putSummary(Json{{"payments", Json::array({Json{{"ssCode", "CASH"}}, Json{{"ssCode", "CARD"}}})}});
    EXPECT_TRUE(run(controller.fetchDailyReport()).isEmpty());
    EXPECT_EQ(controller.state.categoryCount.value(), 0);
    EXPECT_EQ(controller.state.paymentCount.value(), 2);
}

TEST_F(ReportControllerTest, OfTwoOverlappingRefreshesTheNewerFiltersAnswerIsShown)
{
    // The first refresh's answer, for POS-01, is held until the second's has come.
    putSummary(Json{{"totalSales", 5.0}});
    sim().admin("POST", QStringLiteral("faults"),
                Json{{"method", "POST"},
                     {"path", "sales-report/daily-summary/query-one"},
                     {"bodyField", "machineID"},
                     {"bodyValue", "POS-01"},
                     {"effect", "hold"}});
    ReportController controller;
    controller.state.machineID = QStringLiteral("POS-01");
    // Only started, not waited for: with its answer held, waiting here would never end.
    TaskProbe<bool> older(ended(controller.fetchDailyReport()));
    // The held request proves that the first query has left with POS-01 in it. Changing the filter
    // any earlier could change what that query asks for.
    ASSERT_TRUE(spinUntil([this] { return sim().admin("GET", QStringLiteral("held")).size() == 1; }));
    EXPECT_TRUE(AppLoading::isShowing());

    putSummary(Json{{"totalSales", 7.0}});
    // The fault matches only a body with POS-01, so the query with an empty machine is answered at
    // once.
    controller.state.machineID = QString();
    EXPECT_TRUE(run(controller.fetchDailyReport()).isEmpty());
    EXPECT_EQ(controller.state.dailySummary.value().totalSales, JsonNumber(7.0));
    // The overlay goes with the newer answer, even though the older request is still open.
    EXPECT_FALSE(AppLoading::isShowing());

    // The released answer may carry 5.0 or 99.0, but neither is 7.0, so a late overwrite would be
    // seen either way.
    putSummary(Json{{"totalSales", 99.0}});
    sim().admin("POST", QStringLiteral("held/release"), Json::object());
    // Sees the older fetch through to its end, so the checks below run after its answer was
    // handled, and expects no message from it.
    EXPECT_TRUE(answerDialogs(older).isEmpty());
    EXPECT_EQ(controller.state.dailySummary.value().totalSales, JsonNumber(7.0));
    EXPECT_FALSE(AppLoading::isShowing());
}

TEST_F(ReportControllerTest, LeavingWhileAFetchIsOnItsWayTakesTheOverlayDown)
{
    putSummary(Json{{"totalSales", 5.0}});
    sim().admin("POST", QStringLiteral("faults"),
                Json{{"method", "POST"}, {"path", "sales-report/daily-summary/query-one"}, {"effect", "hold"}});
    // The controller outlives onClose() in this test, so its state can still be read once the late
    // answer has come.
    ReportController controller;
    TaskProbe<bool> fetching(ended(controller.fetchDailyReport()));
    ASSERT_TRUE(spinUntil([this] { return sim().admin("GET", QStringLiteral("held")).size() == 1; }));
    EXPECT_TRUE(AppLoading::isShowing());
    // Called while the request is held, so the overlay can only go down through onClose() and not
    // through the end of the fetch.
    controller.onClose();
    EXPECT_FALSE(AppLoading::isShowing());
    sim().admin("POST", QStringLiteral("held/release"), Json::object());
    EXPECT_TRUE(answerDialogs(fetching).isEmpty());
    // The late answer is not shown on the closed screen.
    EXPECT_FALSE(controller.state.dailySummary.value().totalSales.has_value());
}

TEST_F(ReportControllerTest, ARefusedFetchKeepsTheSummaryAndEmptiesTheLists)
{
    // The payment makes the count 1 before the refusal; starting from 0, the emptied list could
    // not be told from one that was never filled.
    putSummary(Json{{"totalSales", 5.0}, {"payments", Json::array({Json{{"ssCode", "CASH"}}})}});
    ReportController controller;
    EXPECT_TRUE(run(controller.fetchDailyReport()).isEmpty());
    EXPECT_EQ(controller.state.paymentCount.value(), 1);
    sim().admin("POST", QStringLiteral("faults"),
                Json{{"method", "POST"},
                     {"path", "sales-report/daily-summary/query-one"},
                     {"effect", "refusal"},
                     {"message", "Report service is resting"}});
    // The refusal's own text is what the user is shown, once.
    EXPECT_EQ(run(controller.fetchDailyReport()), (QStringList{"Report service is resting"}));
    // The total of 5.0 stays from the earlier fetch while the payment count drops from 1 to 0, so
    // the summary and its lists part ways after a refusal.
    EXPECT_EQ(controller.state.dailySummary.value().totalSales, JsonNumber(5.0));
    EXPECT_EQ(controller.state.paymentCount.value(), 0);
    EXPECT_FALSE(AppLoading::isShowing());
}

TEST_F(ReportControllerTest, TheRouteWantsTheReportRight)
{
    // The user holds a right, just not the one for the report, so an empty list of rights is not
    // what stops the route.
    infraOptions().authSettings.userFunctions = QStringList{QStringLiteral("Pos_CheckOut")};
    QWidget *before = navigator()->currentPage();
    TaskProbe<std::optional<NoResult>> opened(navigator()->push(AppRoutes::report));
    QString shown;
    // The condition also acts: it reads the message and closes the dialog on the first round that
    // finds it, then ends the wait.
    ASSERT_TRUE(spinUntil([&] {
        OverlayEntry *top = m_window->overlays()->topmost();
        // The topmost entry can be missing or be some other overlay, so its name is checked before
        // it is read and closed.
        if (top && top->objectName() == QStringLiteral("messageDialog")) {
            // Without a label the text stays empty and the comparison below fails, instead of a
            // null pointer being used.
            if (auto *label = top->findChild<QLabel *>(QStringLiteral("message")))
                shown = label->text();
            top->finish();
            return true;
        }
        return false;
    }));
    EXPECT_EQ(shown, Texts::lookup(QStringLiteral("no_permission")));
    // The same page object must be current as before the push, not merely a page of the same kind.
    EXPECT_EQ(navigator()->currentPage(), before);
}

} // namespace report_controller_test
} // namespace
