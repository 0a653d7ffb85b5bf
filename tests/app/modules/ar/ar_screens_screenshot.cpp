/*
 * Renders the accounts receivable screens with made-up data and saves one picture per combination
 * of screen and window size. Each test run builds a real main window, puts one page on its
 * navigator and fills that page's controller by writing its state directly and emitting its reload
 * signals. It then opens a dialog or popup if the scene has one, captures the window, and checks
 * the picture size and the readability of the texts. Order matters: services come before the
 * window, and events are drained between steps so that the widgets have caught up before the
 * capture.
 */
#include "support/fake_clock.h"
#include "support/screenshot/screenshot_tool.h"

#include "common/service_locator.h"
#include "config/config_x_service.h"
#include "config/infrastructure_options.h"
#include "core/main_window.h"
#include "core/navigator.h"
#include "core/overlay_layer.h"
#include "data/model/sales/order_view_model.h"
#include "data/model/sales/payment_view_model.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/popup/popup_window.h"
#include "modules/ar/arclose/arclose_controller.h"
#include "modules/ar/arclose/arclose_page.h"
#include "modules/ar/arclose/history/arclose_history_controller.h"
#include "modules/ar/arclose/history/arclose_history_page.h"
#include "modules/ar/aroutstanding/aroutstanding_controller.h"
#include "modules/ar/aroutstanding/aroutstanding_page.h"
#include "modules/ar/arneed/arneed_list_controller.h"
#include "modules/ar/arneed/arneed_list_page.h"
#include "modules/ar/arneed/widgets/arneed_list_screen_widget.h"
#include "modules/ar/arrefund/arrefund_controller.h"
#include "modules/ar/arrefund/arrefund_page.h"
#include "modules/ar/arrefund/arrefund_rules.h"
#include "modules/ar/arrefund/widgets/arrefund_edit_widget.h"
#include "modules/sale/home/more/ar_refund_after_credit_widget.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {
namespace ar_screens_screenshot {

// Two scenes are a further state of another scene's page: filter is the list page with its filter
// popup open, and refundResult is the refund page with the after-credit dialog on top.
enum class Scene { list, filter, close, history, outstanding, refund, refundResult };

// One picture to take. The name starts with "ar/" and serves both as the picture name and,
// trimmed, as the test name, so it must be unique among the shots.
struct ArShot {
    QString name;
    QSize size;
    Scene scene;
    // The default lets a shot be written with three values. A ratio of 2 on a 360x640 window
    // stands for a 720x1280 picture.
    qreal ratio = 1;
};

// Builds the JSON of one bill, with the balance worked out as amount minus paid: 92.5 and 30 give
// 62.5. The id must be one character followed by digits, since the first character is skipped and
// the rest parsed: "L1" becomes 900001. "N1" gives 900001 as well, so the letter does not keep
// needBillID apart, while clientNeedBillID does keep the whole id.
Json bill(const char *id, const char *code, qint64 needType, double amount, double paid, Json extra = Json::object())
{
    Json row = {{"needBillID", 900000 + std::stoll(id + 1)}, {"clientNeedBillID", id}, {"needBillCode", code},
                {"needType", needType}, {"billCode", needType == 3 ? "0220" : "0210"}, {"deptCode", "D001"},
                {"cusCode", "C0005"}, {"cusName", "Harbour Trading Pty Ltd"}, {"billDate", "2024-03-05T09:00:00.000"},
                {"localBillTime", "2024-03-05T09:12:00.000"}, {"dueDate", "2024-04-04"}, {"billAmount", amount},
                {"ePayAmount", paid}, {"balance", amount - paid}};
    // Merged last, so that a key in extra replaces the default of the same name, as the dueDate of
    // "L2" does. An override of billAmount or ePayAmount would not change the balance, which is
    // already computed.
    row.update(extra);
    return row;
}

// Fills the list and the opened bill beside it. The page must exist already, because it learns of
// the new state through the two signals emitted here.
void fillList(ArNeedListController &list)
{
    QList<ArNeedBillDTO> bills;
    // The due dates are chosen around the fake date of 5 March 2024: L1 falls due later, L3 on the
    // day itself, L4 earlier with 40 still open, and L2 earlier but paid in full.
    for (const Json &row : {bill("L1", "INV-DEMO-0002", 1, 92.5, 30, {{"eSurcharge", 1.2}, {"eSpecialCharge", 0.8}}),
                            bill("L2", "INV-DEMO-0001", 1, 25, 25, {{"dueDate", "2024-03-04"}}),
                            bill("L3", "CN-DEMO-0001", 3, -12.5, 0, {{"referMainCode", "INV-DEMO-0001"}, {"dueDate", "2024-03-05"}}),
                            bill("L4", "INV-DEMO-0003", 1, 40, 0, {{"dueDate", "2024-02-20"}, {"eRefundAmount", 10}})})
        bills.append(ArNeedBillDTO::fromJson(row));
    list.state.needList = bills;
    list.state.needCount = int(bills.size());
    emit list.state.needListReloaded();
    // The same bill as the first row, now with its lines, so that the detail agrees with
    // selectedIndex 0. The lines add up to the bill: 90 for the drills and 2.5 for the offcuts
    // make 92.5.
    Json opened = bill("L1", "INV-DEMO-0002", 1, 92.5, 30,
                       {{"eSurcharge", 1.2}, {"eSpecialCharge", 0.8}, {"coreMainCode", "SO-240305-017"},
                        {"remark", "Deliver to the loading dock."}, {"totalGSTAmount", 8.41},
                        {"items", Json::array({{{"materialCode", "P000002"}, {"materialName", "Cordless drill 18V"},
                                                {"quantity", 2}, {"price", 45}, {"billPrice", 45}, {"fAmount", 90},
                                                {"billAmount", 90},
                                                {"serialItems", Json::array({{{"serialNumber", "SN-0001"}, {"serialNumberQuantity", 1}},
                                                                             {{"serialNumber", "SN-0002"}, {"serialNumberQuantity", 1}}})}},
                                               {{"materialCode", "P000009"}, {"materialName", "Timber offcuts"}, {"scalable", true},
                                                {"quantity", 1.25}, {"price", 2}, {"billPrice", 2}, {"fAmount", 2.5},
                                                {"billAmount", 2.5}}})}});
    list.state.currentNeed = ArNeedBillDTO::fromJson(opened);
    list.state.currentAmountText = ArNeedListController::amountText(list.state.currentNeed.value());
    // The two payments net to the 30 paid on the bill: 31.2 in cash, less 1.2 of change.
    // payActivityCount below has to match the length of this list.
    list.payActivities = QList<ArPayActivityBrief>{
        ArPayActivityBrief::fromJson({{"ssCode", "CASH"}, {"ssName", "Cash"}, {"payAmount", 31.2}, {"paymentFlag", 3},
                                      {"surcharge", 1.2}}),
        ArPayActivityBrief::fromJson({{"ssCode", "CHG"}, {"ssName", "Change"}, {"payAmount", -1.2}, {"paymentFlag", 1}})};
    list.state.payActivityCount = 2;
    list.state.selectedIndex = 0;
    // Selects the detail for a narrow window. The filter scene sets this back to false, since it
    // needs the list pane.
    list.state.showMobileDetail = true;
    emit list.state.currentNeedReloaded();
}

// Runs before the page is created, unlike the other fill functions, so the page is built on a
// controller that already holds its items and ticks.
void fillClose(ArCloseController &close)
{
    const auto item = [](qint64 id, const char *code, qint64 type, double balance) {
        return ArCloseItemDTO::fromJson({{"needBillID", id}, {"needBillCode", code}, {"itemType", type},
                                         {"needBalance", balance}, {"payAmount", 0}, {"closeBalance", balance},
                                         {"needDueDateStr", "2024-04-04"}, {"coreMainCode", type == 1 ? "SO-240305-017" : ""}});
    };
    // Two invoices, a credit note with a negative balance, and a type 6 row that has no bill
    // behind it: its id is -1 and its code is empty.
    close.closeItems = {item(900001, "INV-DEMO-0001", 1, 25), item(900002, "INV-DEMO-0002", 1, 90),
                        item(900003, "CN-DEMO-0001", 3, -12.5), item(-1, "", 6, -20)};
    close.state.itemCount = 4;
    close.calcTotalAmount();
    emit close.state.itemsReloaded();
    // Ticks go through the controller's own handler instead of being written into the items. The
    // ticked balances are 25, 90 and -12.5, together 102.5; the -20 row stays unticked, so both
    // row states are in the picture.
    close.onItemToggle(0);
    close.onItemToggle(1);
    close.onItemToggle(2);
}

// Fills the history list, its filter choices and the detail of the first record.
void fillHistory(ArCloseHistoryController &history)
{
    QList<ArCloseBillDTO> records;
    // The three records differ by i: amounts 115, 105 and 95, dates 3 to 5 March, and a second
    // operator on the middle one so that the operator choices have two people to offer. The date
    // puts a literal 0 before i + 3, which holds for single-digit days only.
    for (int i = 0; i < 3; ++i)
        records.append(ArCloseBillDTO::fromJson({{"requestID", QStringLiteral("R%1").arg(i).toStdString()},
                                                  {"closeBillID", 5001 + i},
                                                  {"personCode", i == 1 ? "P0002" : "P0001"},
                                                  {"personName", i == 1 ? "Bea Nguyen" : "Ann Lee"},
                                                  {"machineID", "POS-01"},
                                                  {"cusName", "Harbour Trading Pty Ltd"},
                                                  {"localBillTime", "2024-03-0" + std::to_string(i + 3) + "T10:15:00.000"},
                                                  {"billAmount", 115 - i * 10},
                                                  {"totalDeductAmount", 12.5},
                                                  {"totalBalance", 0}}));
    history.state.personItems = ArCloseHistoryController::operatorChoices(records);
    history.state.machineItems = ArCloseHistoryController::machineChoices(records);
    history.state.recordList = records;
    emit history.state.recordListReloaded();
    // A copy, so the lines and payments added below belong to the detail and the record in the
    // list stays as it was.
    ArCloseBillDTO detail = records.first();
    detail.items = QList<ArCloseItemDTO>{
        ArCloseItemDTO::fromJson({{"itemType", 1}, {"needBillDate", "2024-03-01"}, {"needBillCode", "INV-DEMO-0001"},
                                  {"needDueDate", "2024-03-31"}, {"needAmount", 25}, {"payAmount", 25}, {"closeBalance", 25}}),
        ArCloseItemDTO::fromJson({{"itemType", 1}, {"needBillDate", "2024-03-02"}, {"needBillCode", "INV-DEMO-0002"},
                                  {"needDueDate", "2024-04-01"}, {"needAmount", 90}, {"payAmount", 90}, {"closeBalance", 90}}),
        ArCloseItemDTO::fromJson({{"itemType", 3}, {"needBillDate", "2024-03-03"}, {"needBillCode", "CN-DEMO-0001"},
                                  {"needDueDate", "2024-04-02"}, {"needAmount", -12.5}, {"payAmount", -12.5}, {"closeBalance", -12.5}})};
    // The cash agrees with the rest of the record: 25 + 90 - 12.5 is 102.5, and so is the
    // billAmount of 115 less the 12.5 deducted.
    detail.payActivityList = QList<PayActivityList>{PayActivityList::fromJson({{"ssName", "Cash"}, {"payAmount", 102.5}})};
    // The closeBillID of the first record, the one the detail was copied from. Change both
    // together, or the marked row and the detail disagree.
    history.state.selectedCloseBillID = 5001;
    history.state.recordDetail = detail;
    emit history.state.recordDetailReloaded();
}

// Replaces the list of a controller on which start() has already been called. The two ticked
// balances are 30 and 90 in size, together 120, which is more than the 100 handed to start(), so
// the second tick passes that figure.
void fillOutstanding(ArOutstandingController &matching)
{
    const auto line = [](qint64 id, const char *code, qint64 type, double balance) {
        return ArCloseItemDTO::fromJson({{"needBillID", id}, {"needBillCode", code}, {"itemType", type},
                                         {"needBalance", balance}, {"closeBalance", balance},
                                         {"needDueDate", "2024-04-04T00:00:00"}, {"remarkSub", type == 6 ? "Overpaid" : ""}});
    };
    matching.state.outstandingList = {line(900003, "CN-DEMO-0001", 3, -30), line(900004, "CN-DEMO-0002", 3, -90),
                                      line(-1, "", 6, -12.5)};
    emit matching.state.listReloaded();
    matching.onItemToggle(0);
    matching.onItemToggle(1);
}

// Sets up a refund of one of the two drills on a fully paid invoice. The offcuts line has 0.25 of
// its 1.25 refunded before and gets no credit line here.
void fillRefund(ArRefundController &refund)
{
    refund.sourceNeedBill = ArNeedBillDTO::fromJson(
        bill("L1", "INV-DEMO-0002", 1, 92.5, 92.5,
             {{"eSurcharge", 1.2}, {"orderDiscount", 0},
              {"items", Json::array({{{"needBillSubID", 1}, {"materialCode", "P000002"}, {"materialName", "Cordless drill 18V"},
                                      {"quantity", 2}, {"eRefundQuantity", 0}, {"price", 45}, {"fAmount", 90}, {"gstRate", 10}},
                                     {{"needBillSubID", 2}, {"materialCode", "P000009"}, {"materialName", "Timber offcuts"},
                                      {"scalable", true}, {"quantity", 1.25}, {"eRefundQuantity", 0.25}, {"price", 2},
                                      {"fAmount", 2.5}}})}}));
    refund.state.invoiceCode = QStringLiteral("INV-DEMO-0002");
    // A reference into the source bill, so that the refund quantity set next lands on the bill
    // itself. It must not be used after the items list is replaced or resized.
    ArNeedBillItemDTO &drill = (*refund.sourceNeedBill.items)[0];
    drill.refundQuantity = JsonNumber(1.0);
    // The credit line is made from the drill after its refund quantity is set, and its 1 and 45
    // repeat that quantity and the line's price. The totals are calculated once the target has its
    // line, and the signal comes last so that listeners read finished state.
    refund.targetNeedBill.items = QList<ArNeedBillItemDTO>{ArRefundRules::creditLine(drill, 1, 45)};
    refund.calcTotalAmount();
    refund.state.selectedIndex = 0;
    emit refund.linesChanged();
}

// The credit note made from the refund, with two open invoices of the
// customer, the first ticked.
ArNeedBillDTO fillRefundResult(ArRefundController &refund)
{
    ArNeedBillDTO note = ArNeedBillDTO::fromJson(bill("N1", "CN-DEMO-0004", 3, -45, 0,
                                                      {{"makeTime", "2024-03-05 10:30:00"}, {"totalGSTAmount", -4.09}}));
    const auto row = [](const char *sale, const char *code, double balance) {
        return ArCloseItemDTO::fromJson({{"needBillCode", code}, {"coreMainCode", sale}, {"needBalance", balance},
                                         {"payAmount", 0}, {"closeBalance", balance}});
    };
    // The invoices have to be in place before the toggle, which picks its row by index. The note
    // of 45 is larger than the ticked 25, and the invoice of 40 stays open and unticked.
    refund.creditNoteOffset.debitItems = QList<ArCloseItemDTO>{row("SO-240301-004", "INV-DEMO-0001", 25),
                                                               row("SO-240302-011", "INV-DEMO-0003", 40)};
    refund.creditNoteOffset.onItemToggle(0, note);
    return note;
}

class ArScreensScreenshot : public ::testing::TestWithParam<ArShot> {};

TEST_P(ArScreensScreenshot, ThePageShowsWholeTextsOnScreen)
{
    const ArShot &shot = GetParam();
    // Pins the time for the whole test, so that whatever depends on the current date looks the
    // same on each run.
    ScopedFakeClock clock{QDateTime(QDate(2024, 3, 5), QTime(11, 0), Qt::UTC)};
    // Sheets and popups without animation, like the zero transition time further down, keep the
    // capture from catching a half-open state.
    AppDialog::setSheetAnimationMs(0);
    PopupWindowRoute::setAnimationsEnabled(false);
    // The services are registered before the window and controllers are made, and reset() at the
    // end removes them, so each shot starts with its own set.
    ServiceLocator::put<ConfigXService>(std::make_shared<ConfigXService>());
    configXService().deptCode = QStringLiteral("D001");
    ServiceLocator::put<PaymentViewModel>(std::make_shared<PaymentViewModel>());
    ServiceLocator::put<OrderViewModel>(std::make_shared<OrderViewModel>());
    auto options = std::make_shared<InfrastructureOptions>();
    options->authSettings.userFunctions = QStringList{QStringLiteral("Pos_Refund")};
    ServiceLocator::put<InfrastructureOptions>(options);

    MainWindow window;
    const ScreenshotShot base{shot.name, shot.size, QStringLiteral("blue"), QStringLiteral("en"), shot.ratio};
    ScreenshotTool::prepare(&window, base);
    window.navigator()->setTransitionDuration(0);

    auto list = std::make_shared<ArNeedListController>();
    auto close = std::make_shared<ArCloseController>();
    auto history = std::make_shared<ArCloseHistoryController>();
    auto matching = std::make_shared<ArOutstandingController>();
    matching->start(ArOutstandingArgs{100, QStringLiteral("C0005"), QStringLiteral("Harbour Trading Pty Ltd"), true});
    close->state.cusCode = QStringLiteral("C0005");
    close->state.cusName = QStringLiteral("Harbour Trading Pty Ltd");
    auto refund = std::make_shared<ArRefundController>();
    std::vector<RouteEntry> routes;
    // The builder captures the test's locals by reference, so it may run only while this test body
    // is active. Both refund scenes share a page, and the default branch serves list and filter.
    routes.push_back(makeRouteEntry(Route<>{"/shot"}, [&](const NoArguments &) -> QWidget * {
        switch (shot.scene) {
        case Scene::close:
            return new ArClosePage(close);
        case Scene::history:
            return new ArCloseHistoryPage(history);
        case Scene::outstanding:
            return new ArOutstandingPage(matching);
        case Scene::refund:
        case Scene::refundResult:
            return new ArRefundPage(refund);
        default:
            return new ArNeedListPage(list);
        }
    }));
    window.navigator()->setRoutes(std::move(routes));
    if (shot.scene == Scene::close)
        fillClose(*close);
    window.navigator()->offAllNamed(RouteSettings{QStringLiteral("/shot"), {}});
    // Lets the page come up before the remaining fill functions emit their signals; a signal sent
    // earlier would find no page listening.
    FakeClock::drainEvents();
    if (shot.scene == Scene::list || shot.scene == Scene::filter)
        fillList(*list);
    if (shot.scene == Scene::history)
        fillHistory(*history);
    if (shot.scene == Scene::outstanding)
        fillOutstanding(*matching);
    if (shot.scene == Scene::refund || shot.scene == Scene::refundResult)
        fillRefund(*refund);
    FakeClock::drainEvents();
    // Holds the task that show() returns without waiting for it, so the test can go on and take
    // the picture while the dialog is still open.
    std::optional<QCoro::Task<std::any>> dialog;
    if (shot.scene == Scene::refund)
        dialog.emplace(AppDialog::show(new ArRefundEditWidget(0.25, 2, true, 2.02)));
    // Declared outside the if block, together with the note, so that both are still alive when the
    // dialog is drawn and later closed.
    std::optional<CreditNoteOffsetSource> source;
    ArNeedBillDTO note;
    if (shot.scene == Scene::refundResult) {
        // The first row has to be ticked against the note before the offset source is built from
        // them.
        note = fillRefundResult(*refund);
        source.emplace(refund->creditNoteOffset, note, refund->creditNoteSale(), true);
        dialog.emplace(AppDialog::show(new ArRefundAfterCreditWidget(*source, note, QStringLiteral("ap@harbour.test"), {})));
    }
    FakeClock::drainEvents();
    if (shot.scene == Scene::filter) {
        // The choices are set before the popup opens, beginning with an entry whose code and name
        // are both empty.
        list->settlementItems = {{QString(), QString()}, {QStringLiteral("CASH"), QStringLiteral("Cash")},
                                 {QStringLiteral("ACCOUNT"), QStringLiteral("Account")}};
        // Undoes what fillList set, because the filter button sits in the list pane.
        list->state.showMobileDetail = false;
        auto *page = qobject_cast<ArNeedListPage *>(window.navigator()->currentPage());
        ASSERT_TRUE(page);
        page->listPane()->filterButton()->open();
        FakeClock::drainEvents();
    }

    // The shot names carry the "ar/" prefix, so that subfolder has to exist before the picture is
    // written.
    QDir().mkpath(ScreenshotTool::folder() + QStringLiteral("/ar"));
    const QString path = ScreenshotTool::capture(&window, base);
    // An empty path ends the test here, as there would be no image to measure. The size check
    // after it only records a failure, so the text check still runs.
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(QImage(path).size(), ScreenshotTool::pictureSize(&window, base));
    ScreenshotTool::expectReadable(&window, true);
    // Overlays are closed and their events handled while the controllers and services they may use
    // still exist.
    window.overlays()->closeAll();
    FakeClock::drainEvents();
    ServiceLocator::reset();
}

// Yields 22 shots: seven scenes at two sizes make 14, the history page adds 2, and two scenes at
// three sizes add 6.
std::vector<ArShot> shots()
{
    std::vector<ArShot> all;
    // The order counts: the last loop picks arneed and aroutstanding by the indexes 0 and 4, so
    // new scenes belong at the end.
    const struct {
        const char *name;
        Scene scene;
    } scenes[] = {{"arneed", Scene::list}, {"arneed_filter", Scene::filter}, {"arclose", Scene::close},
                  {"arclosehistory", Scene::history}, {"aroutstanding", Scene::outstanding},
                  {"arrefund", Scene::refund}, {"arrefund_result", Scene::refundResult}};
    for (const auto &scene : scenes) {
        all.push_back({QStringLiteral("ar/%1_1194x834").arg(QLatin1String(scene.name)), {1194, 834}, scene.scene});
        // The window is 360x640 and the name gives the pixels at ratio 2. The suffix and the size
        // keep names distinct from the other shots of the same scene.
        all.push_back({QStringLiteral("ar/%1_720x1280_2x").arg(QLatin1String(scene.name)), {360, 640}, scene.scene, 2});
    }
    // The screens that share the width by relative parts, at the shops' sizes too.
    for (const QSize size : {QSize(1280, 800), QSize(1920, 1080)})
        all.push_back({QStringLiteral("ar/arclosehistory_%1x%2").arg(size.width()).arg(size.height()), size,
                       Scene::history});
    // The bills and their payment, at the shops' sizes and on a phone.
    for (const QSize size : {QSize(1280, 800), QSize(1920, 1080), QSize(390, 844)})
        for (const auto &scene : {scenes[0], scenes[4]})
            all.push_back({QStringLiteral("ar/%1_%2x%3").arg(QLatin1String(scene.name)).arg(size.width()).arg(size.height()),
                           size, scene.scene});
    return all;
}

// GoogleTest accepts only letters, digits and underscores in these names, and no duplicates.
// Cutting the first three characters removes "ar/" with its slash, so a name without that prefix
// would lose real letters.
INSTANTIATE_TEST_SUITE_P(Ar, ArScreensScreenshot, ::testing::ValuesIn(shots()), [](const auto &info) {
    QString name = info.param.name.mid(3);
    // Each x is replaced, including the one in the suffix: "arneed_720x1280_2x" becomes
    // "arneed_720_1280_2_".
    return name.replace(QLatin1Char('x'), QLatin1Char('_')).toStdString();
});

} // namespace ar_screens_screenshot
} // namespace
