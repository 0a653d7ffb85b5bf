/*
 * Plays a till's day through the real widgets: sales and a refund on the payment screen, an
 * invoice paid through its service, then the takings gathered, counted, saved, printed and
 * uploaded. The helpers each leave their payment finished before the next begins, as they share
 * one cart, one window and one test clock. The single test then follows the same record from the
 * controller's state to the page, the database row, the history, the ticket and the upload. It
 * ends by checking that the next period takes up where the saved one stopped. Much of the work is
 * asynchronous, so steps wait for a visible result before the clock or the next tap moves on.
 */
#include "app/modules/sale/payment/payment_cash_sale_fixture.h"

#include "data/application/data_sync/data_base_sync_x_service.h"
#include "data/application/data_sync/data_sync_monitor_x_service.h"
#include "data/basic/dept_user_brief.h"
#include "data/basic/person_brief.h"
#include "data/business/finalise_taking_bill_brief.h"
#include "data/business/ar_need_bill_local.h"
#include "data/business/payment_bill_req.h"
#include "dataservices/ar_need_bill_service.h"
#include "common/service_locator.h"
#include "modules/framework/tabs/slider_view.h"
#include "modules/sale/finalisetakings/finalise_takings_controller.h"
#include "modules/sale/finalisetakings/finalise_takings_page.h"
#include "modules/sale/finalisetakings/history/finalise_takings_history_page.h"
#include "modules/sale/finalisetakings/history/widgets/history_screen_widget.h"
#include "modules/sale/finalisetakings/widgets/screen_widget.h"
#include "modules/sale/cashfloat/widgets/cash_input_form.h"
#include "global_widgets/digit_keyboard/digit_keyboard.h"
#include "global_widgets/input/app_input_field.h"
#include "services/print/model/print_commands.h"
#include "modules/sale/finalisetakings/takings_reads.h"
#include "modules/sale/home/sales_dialogs.h"
#include "modules/sale/payment/payment_controller.h"
#include "support/golden_text.h"
#include "support/scripted_payment_provider.h"

#include <QUuid>

#include <gtest/gtest.h>

namespace {
namespace takings_day_test {

// A cash sale with change, a card sale and a cash refund made on the real
// payment screen, then the terminal's takings gathered from what they stored.
class TakingsDayTest : public PaymentCashSaleFixture {
public:
    void SetUp() override
    {
        // The extra tables are named before the base SetUp() runs, so that they are known when it
        // prepares the database; the takings and the operator's name are stored in them later.
        extraTableDefines = {FinaliseTakingBillBrief::tableDefine(), PersonBrief::tableDefine(),
                             DeptUserBrief::tableDefine()};
        PaymentCashSaleFixture::SetUp();
        if (HasFatalFailure())
            return;
        // These reads are reached statically and not through the fixture, so each test starts by
        // restoring the defaults.
        TakingsReads::current() = TakingsReads::defaults();
        // The card goes through the terminal's plug-in, which approves.
        storeRows<SettlementBrief>(Json::array({{{"ssCode", "CARD"},
                                                 {"ssName", "Card"},
                                                 {"kind", 0},
                                                 {"linkToDevice", 1},
                                                 {"showOnSelectPanel", true}}}));
        ConfigXService &config = configXService();
        config.eftPosType = 4;
        // The configuration and the fixture share this scripted terminal, which lets sellByCard()
        // count the charges that the payment screen starts.
        config.eftPosProvider = terminal;
    }

    // The cart of these codes settled and its payment screen open (null when it did not open).
    ScreenNewWidget *openPayment(std::initializer_list<const char *> codes)
    {
        // An empty list scans nothing and opens the payment for whatever the cart already holds,
        // which is how refundInCash() uses it.
        for (const char *code : codes)
            EXPECT_TRUE(scan(QString::fromLatin1(code)));
        settle();
        // The running payment is kept in a member because it goes on after this function returns;
        // the callers wait for paying->done() to know that the sale has ended. Opening another
        // payment replaces it, so the former one must be finished by then.
        paying = std::make_unique<TaskProbe<bool>>(home->showPayment());
        EXPECT_TRUE(
            waitUntil([this] { return window->findChild<ScreenNewWidget *>() != nullptr; }));
        return window->findChild<ScreenNewWidget *>();
    }

    // The cart of these codes paid with the note of that quick key.
    void sellInCash(std::initializer_list<const char *> codes, const char *note)
    {
        ScreenNewWidget *screen = openPayment(codes);
        ASSERT_TRUE(screen);
        // The note is the label of a quick key, not an amount to pay: "20" on a cart of 14.30
        // leaves 5.70 in change.
        tap(paymentCashKey(screen, QString::fromLatin1(note)));
        ASSERT_TRUE(screen->confirmButton());
        tap(screen->confirmButton());
        ASSERT_TRUE(waitUntil([&] { return resultPage() != nullptr; }));
        clock->advance(10'000);
        ASSERT_TRUE(waitUntil([&] { return paying->done(); }));
    }

    // Two teas, 4.40, paid in full on the card terminal.
    void sellByCard()
    {
        ScreenNewWidget *screen = openPayment({"930000000035", "930000000035"});
        ASSERT_TRUE(screen);
        QWidget *card = nullptr;
        // The cell is found by its code property, so the text shown on it does not matter.
        for (QWidget *cell : screen->findChildren<QWidget *>(QStringLiteral("paymentMethodCell")))
            if (cell->property("ssCode").toString() == QStringLiteral("CARD"))
                card = cell;
        ASSERT_NE(card, nullptr);
        tap(card);
        // Exactly one charge shows that the tap reached the terminal and did so once.
        ASSERT_TRUE(waitUntil([&] { return terminal->totalCharges() == 1; }));
        // Past the tap lock, and the approval's records written; a confirm
        // while the terminal's answer is still on its way starts a second charge.
        clock->advance(1'000);
        flushDatabase();
        const auto payment = ServiceLocator::find<PaymentController>();
        ASSERT_TRUE(payment);
        // Both conditions count: the card's tender must no longer be pending, and nothing may be
        // left to pay. Only then does the confirm end the sale.
        ASSERT_TRUE(waitUntil([&] {
            const QList<PaymentTender> &tenders = payment->paymentViewModel->paymentActivityList;
            return !tenders.isEmpty() && tenders.first()->isPending == false &&
                   consideredAsZero(payment->paymentViewModel->dueAmount());
        }));
        tap(screen->confirmButton());
        // The result page waits on the clock before the sale ends: moved on
        // once it shows, never while the sale's own steps still run.
        ASSERT_TRUE(waitUntil([&] { return resultPage() != nullptr; }));
        clock->advance(10'000);
        ASSERT_TRUE(waitUntil([&] { return paying->done(); }));
    }

    // One milk given back, its money paid out in cash.
    void refundInCash()
    {
        // The assignment replaces the whole list of rights, so checking out is named again beside
        // the right to refund.
        infraOptions().authSettings.userFunctions =
            QStringList{QStringLiteral("Pos_CheckOut"), QStringLiteral("Pos_Refund"),
                        QStringLiteral("Pos_VoidItem")};
        ASSERT_TRUE(scan(QStringLiteral("9300000000011")));
        // The milk is scanned as a normal line and then turned negative, so the payment opens on
        // -3.30 and the quick key offers 3.30 to hand back.
        awaitTask(home->negativeQty());
        ScreenNewWidget *screen = openPayment({});
        ASSERT_TRUE(screen);
        tap(paymentCashKey(screen, QStringLiteral("3.30")));
        ASSERT_TRUE(screen->confirmButton());
        tap(screen->confirmButton());
        // Each poll moves the clock by a second, so the result page's wait runs out whenever it
        // starts. The time at which this returns therefore depends on the number of polls.
        ASSERT_TRUE(waitUntil([&] {
            clock->advance(1'000);
            return paying->done();
        }));
    }

    // Yesterday's invoice of a trade customer, pulled from the cloud, paid
    // in cash on this till as the invoice list books it.
    void payInvoiceInCash(double amount)
    {
        ArNeedBillDTO invoice = ArNeedBillDTO::fromJson({{"clientNeedBillID", "INV-1"},
                                                         {"needBillCode", "INV-1"},
                                                         {"needType", 1},
                                                         {"billCode", "0210"},
                                                         {"deptCode", "D1"},
                                                         {"cusCode", "C1"},
                                                         {"billDate", "2024-03-04T16:00:00.000"},
                                                         {"localBillTime", "2024-03-04T16:00:00.000"},
                                                         {"billAmount", amount},
                                                         {"balance", amount}});
        // The invoice must be in the local table before its payment is booked; 1 is the number of
        // rows added.
        ASSERT_EQ(awaitTask(dbDataProvider().addList<ArNeedBillLocal>(
                      {ArNeedBillLocal::fromDTO(invoice)})),
                  1);
        PaymentBillReq payment;
        payment.requestID = QStringLiteral("PAY-INV-1");
        payment.deptCode = QStringLiteral("D1");
        payment.machineID = configXService().machineID;
        // This code joins the payment to the invoice. The amount equals the full balance, and no
        // sales order comes into being, so the takings gain cash but no sale.
        payment.needBillCode = invoice.needBillCode;
        payment.buzType = 6;
        payment.paymentItems = QList<PaymentActivityDTO>{PaymentActivityDTO::fromJson(
            {{"ssCode", "CASH"}, {"ssName", "Cash"}, {"payAmount", amount}, {"paymentFlag", 3}})};
        const ApiResponse<CommonActionResult> booked =
            awaitTask(ArNeedBillService().addNeedPayment(payment));
        ASSERT_TRUE(booked.isSuccess()) << booked.message.toStdString();
    }

    // Holds the payment in progress between openPayment() and the helper that waits for its end.
    std::unique_ptr<TaskProbe<bool>> paying;
    std::shared_ptr<ScriptedPaymentProvider> terminal = std::make_shared<ScriptedPaymentProvider>();
};

// Four bookings must come down to two lines, one for each payment method. The expected figures are
// built from milk at 3.30 and tea at 2.20: a cash sale of 14.30, a card sale of 4.40, a refund of
// 3.30 and an invoice of 25.00.
TEST_F(TakingsDayTest, CashWithChangeACardSaleACashRefundAndAnInvoicePaidAreEachTheirLinesTakings)
{
    // Three milks and two teas, 14.30, paid with a 20 note.
    sellInCash({"9300000000011", "9300000000011", "9300000000011", "930000000035", "930000000035"},
               "20");
    clock->advance(60'000);
    sellByCard();
    clock->advance(60'000);
    refundInCash();
    clock->advance(60'000);
    payInvoiceInCash(25.0);
    // The refund moved the clock by its own polls: the takings start at a set time.
    clock->advanceTo(QDateTime(QDate(2024, 3, 5), QTime(12, 0), Qt::UTC));

    // The manager opens the takings from the side menu: the page gathers the day.
    infraOptions().authSettings.userFunctions =
        QStringList{QStringLiteral("Pos_CheckOut"), QStringLiteral("POS_Takings_Edit"),
                    QStringLiteral("POS_TakingsHistory")};
    // Registers the scripted dialogs for the takings page, whose question before saving is
    // answered further down.
    ServiceLocator::put<SalesDialogs>(dialogs);
    const QString manager = infraOptions().authSettings.userCode.value_or(QString());
    // Links the signed-in user's code to a name: the saved row keeps the code, while the history
    // shows "Mia".
    storeRows<PersonBrief>(Json::array({{{"personCode", "P1"},
                                         {"userCode", manager.toStdString()},
                                         {"personName", "Mia"},
                                         {"stopFlag", 0}}}));
    // The payment route is included because another milk is sold while the takings page is open.
    showRoutesOverSales({QString::fromLatin1(AppRoutes::finalisetakings.name),
                         QString::fromLatin1(AppRoutes::finalisehistory.name),
                         QString::fromLatin1(AppRoutes::payment.name)});
    SliderMenuActions actions;
    // Answers that no order is left unpaid, so the menu entry has no open sale to deal with before
    // it calls the route.
    actions.hasUnPaidOrder = []() -> QCoro::Task<bool> { co_return false; };
    actions.open = [this](QString route) -> QCoro::Task<> {
        window->navigator()->pushNamed(RouteSettings{route, {}});
        co_return;
    };
    SliderView menu(actions);
    ASSERT_NE(menu.entry(QStringLiteral("finalise_takings")), nullptr);
    menu.entry(QStringLiteral("finalise_takings"))->trigger();
    ASSERT_TRUE(waitUntil([this] { return window->findChild<FinaliseTakingsPage *>() != nullptr; }));
    FinaliseTakingsPage *page = window->findChild<FinaliseTakingsPage *>();
    const auto takings = ServiceLocator::find<FinaliseTakingsController>();
    ASSERT_TRUE(takings);
    // Opening the page only starts the gathering, so the test waits for lines to appear before it
    // looks at the failure text and the amounts.
    ASSERT_TRUE(waitUntil([&] {
        const FinaliseTakingBillBrief gathered = takings->state.takingBill.value();
        return gathered.items && !gathered.items->isEmpty();
    }));
    ASSERT_TRUE(takings->state.gatherFailure.value().isEmpty())
        << takings->state.gatherFailure.value().toStdString();
    const FinaliseTakingBillBrief record = takings->state.takingBill.value();
    // Neither the refund nor the invoice gets a line of its own; both are part of the cash line.
    ASSERT_TRUE(record.items && record.items->size() == 2);
    const FinaliseTakingBillSubBrief &cash = record.items->at(0);
    EXPECT_EQ(cash.ssCode, QStringLiteral("CASH"));
    // The sale's 14.30 and the invoice's 25.00, less the 3.30 paid back.
    EXPECT_EQ(JsonNumbers::orZero(cash.recordedAmount), 36.0);
    // The full amount leaves the refund out: 14.30 + 25.00 = 39.30. Adding the -3.30 gives the
    // 36.00 recorded. The two payments are the cash sale and the invoice.
    EXPECT_EQ(JsonNumbers::orZero(cash.fullRecordedAmount), 39.3);
    EXPECT_EQ(JsonNumbers::orZero(cash.paymentCount), 2.0);
    EXPECT_EQ(JsonNumbers::orZero(cash.refundCount), 1.0);
    EXPECT_EQ(JsonNumbers::orZero(cash.refundAmount), -3.3);
    const FinaliseTakingBillSubBrief &card = record.items->at(1);
    EXPECT_EQ(card.ssCode, QStringLiteral("CARD"));
    EXPECT_EQ(JsonNumbers::orZero(card.recordedAmount), 4.4);
    EXPECT_EQ(JsonNumbers::orZero(card.paymentCount), 1.0);
    // The sales are the cash and the card sale, 14.30 + 4.40 = 18.70. The invoice's money is in
    // the total, 36.00 + 4.40 = 40.40, but does not count as a sale.
    EXPECT_EQ(record.numberOfSales, 2);
    EXPECT_EQ(JsonNumbers::orZero(record.salesAmount), 18.7);
    EXPECT_EQ(JsonNumbers::orZero(record.totalRecordedAmount), 40.4);
    // The sales' tax less the refunded milk's.
    EXPECT_EQ(JsonNumbers::orZero(record.gst), 1.4);
    EXPECT_EQ(record.refundNumber, 1);
    EXPECT_EQ(JsonNumbers::orZero(record.refundAmount), -3.3);
    EXPECT_EQ(record.machineID, QStringLiteral("POS-1"));

    // A milk sold while the takings are open belongs to the next period.
    clock->advance(60'000);
    sellInCash({"9300000000011"}, "5");
    // The payment screen has to be gone and the same takings page on top again before its buttons
    // can be tapped.
    ASSERT_TRUE(waitUntil([&] { return window->navigator()->currentPage() == page; }));

    // Counted on the page: the calculator for the cash, the keypad for the card.
    TakingsScreenWidget *screen = page->screen();
    tap(screen->calculatorButton(QStringLiteral("CASH")));
    auto *form = window->findChild<CashInputForm *>(QStringLiteral("CashInputForm"));
    ASSERT_TRUE(form);
    // One piece of each kind makes 20 + 10 + 5 + 1 = 36, exactly the recorded cash.
    for (const char *piece :
         {"count_twentyDollar", "count_tenDollar", "count_fiveDollar", "count_oneDollar"}) {
        QLineEdit *edit = form->findChild<AppInputField *>(QString::fromLatin1(piece))->edit();
        edit->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(edit, QStringLiteral("1"));
    }
    tap(form->findChild<AppButton *>(QStringLiteral("ok")));
    EXPECT_EQ(screen->cellText(QStringLiteral("diff_CASH")), QStringLiteral("$0.00"));
    // The card is not counted yet, so the total is the cash alone.
    EXPECT_EQ(screen->cellText(QStringLiteral("totalCounted")), QStringLiteral("$36.00"));
    tap(screen->countCell(QStringLiteral("CARD")));
    auto *pad = window->findChild<DigitKeyboard *>();
    ASSERT_TRUE(pad);
    // The amount is entered key by key as 4, point, 4; the total then rises from 36.00 to 40.40.
    for (const QChar key : QStringLiteral("4.4"))
        tap(pad->key(QString(key)));
    tap(pad->key(Texts::lookup(QStringLiteral("ok"))));
    ASSERT_TRUE(waitUntil([&] {
        return screen->cellText(QStringLiteral("totalCounted")) == QStringLiteral("$40.40");
    }));
    EXPECT_EQ(screen->cellText(QStringLiteral("diff_CARD")), QStringLiteral("$0.00"));
    EXPECT_EQ(screen->cellText(QStringLiteral("totalDiff")), QStringLiteral("$0.00"));

    // Saved: one row for upload with both lines, and the history opens on it.
    dialogs->expect(QStringLiteral("confirm"), true, QStringLiteral("taking.sure_finalised"));
    tap(screen->saveButton());
    ASSERT_TRUE(waitUntil(
        [this] { return window->findChild<FinaliseTakingsHistoryPage *>() != nullptr; }));
    // The row is read straight from the database file, so the checks see what was stored and not
    // what the controller still holds in memory.
    const Json rows = sqliteCli(dbFile(), QStringLiteral("SELECT * FROM ar_takingsbill"));
    ASSERT_EQ(rows.size(), 1u);
    const Json &row = rows.at(0);
    // The row waits for its upload with status 1; the push further down turns it into 2.
    EXPECT_EQ(row.at("syncStatus"), 1);
    const QString saved = QString::fromStdString(row.at("clientID").get<std::string>());
    EXPECT_FALSE(QUuid::fromString(saved).isNull()) << saved.toStdString();
    // The creation time is in UTC, marked by the Z, whereas the bill time is local, carries no
    // zone and is set to the start of the day.
    EXPECT_TRUE(QString::fromStdString(row.at("createAt").get<std::string>()).endsWith(u'Z'));
    EXPECT_EQ(row.at("localBillTime"), "2024-03-05T00:00:00.000");
    // The lines are kept as JSON text within a single column, so they are parsed a second time.
    const Json lines = Json::parse(row.at("jsonDetail").get<std::string>());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines.at(0).at("countedAmount"), 36.0);
    EXPECT_EQ(lines.at(1).at("countedAmount"), 4.4);
    // Still two sales: the milk sold after the gathering has not slipped into the saved record.
    EXPECT_EQ(row.at("numberOfSales"), 2);
    EXPECT_EQ(row.at("createBy"), manager.toStdString());
    // Kept for the last part of the test, where the next period must start at exactly this text.
    const QString savedEnd = QString::fromStdString(row.at("localEndTime").get<std::string>());

    auto *historyPage = window->findChild<FinaliseTakingsHistoryPage *>();
    HistoryScreenWidget *history = historyPage->screen();
    // The panel is read only once the single row is selected and its details are visible; before
    // that its lines may not be filled in.
    ASSERT_TRUE(waitUntil([&] {
        return history->rows().size() == 1 && history->rows().at(0)->isSelected() &&
               history->detailPanel()->isVisible();
    }));
    const QStringList panel = history->detailLines();
    for (const char *line :
         {"Machine ID | POS-1", "Operator | Mia", "Cash | $36.00 | $36.00 | $0.00",
          "Card | $4.40 | $4.40 | $0.00", "2 Payments | $39.30", "1 Refund | $-3.30",
          "G.S.T. | $1.40"})
        EXPECT_TRUE(panel.contains(QString::fromLatin1(line)))
            << line << " in\n" << panel.join(u'\n').toStdString();

    // Its ticket twice, the same both times; the printer's pauses run on the clock.
    const auto printTicket = [&] {
        // Printing is asynchronous, so a new ticket is recognised by the number of jobs growing
        // past this count.
        const qsizetype before = printer.jobs().size();
        tap(history->printButton());
        EXPECT_TRUE(waitUntil([&] {
            clock->advance(PrintCommands::defaultDelayMs);
            return printer.jobs().size() > before;
        }));
        // Without a new job the list stays empty, and the comparison fails instead of taking an
        // earlier ticket for this one.
        QStringList lines = printer.jobs().size() > before
                                ? printer.jobs().last().decoded.lines()
                                : QStringList();
        // Blank lines at the end are dropped, so the paper feed after the text plays no part in
        // the comparison.
        while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
            lines.removeLast();
        return lines;
    };
    const QStringList ticket = printTicket();
    expectGoldenText(ticket, QStringLiteral("app/modules/sale/finalisetakings/golden"), "day.txt");
    EXPECT_EQ(printTicket(), ticket);

    // The upload sends it once, with its line; a second push sends nothing.
    const auto uploads = [this, &saved] {
        // Requests are matched by both the path and the saved client id, so other traffic to the
        // simulator is not counted.
        QList<Json> sent;
        for (const RecordedRequest &request : m_cloud.requests())
            if (request.path.contains(QStringLiteral("artakings/finalise-takings")) &&
                request.body.contains(saved.toUtf8()))
                sent.append(PosJson::parse(request.body));
        return sent;
    };
    // The monitor is registered before the push so that the sync service can find it while it
    // runs.
    ServiceLocator::put<DataSyncMonitorXService>(std::make_shared<DataSyncMonitorXService>());
    DataBaseSyncXService sync;
    const QStringList takingsTable{FinaliseTakingBillBrief::tableName()};
    const ApiResponse<int> pushed = awaitTask(sync.pushCustomData(takingsTable));
    ASSERT_TRUE(pushed.isSuccess()) << pushed.message.toStdString();
    const QList<Json> sent = uploads();
    ASSERT_EQ(sent.size(), 1);
    const std::string body = sent.at(0).dump();
    EXPECT_NE(body.find("\"items\""), std::string::npos) << body;
    EXPECT_NE(body.find("\"CASH\""), std::string::npos) << body;
    EXPECT_NE(body.find("\"CARD\""), std::string::npos) << body;
    // The lines must travel as an items array; a jsonDetail holding text would mean that the
    // stored column was sent as it is.
    EXPECT_EQ(body.find("jsonDetail\":\""), std::string::npos) << body;
    // Status 2 marks the row as sent, and the second push below must then leave the number of
    // uploads at 1.
    EXPECT_EQ(sqliteCli(dbFile(), QStringLiteral("SELECT syncStatus FROM ar_takingsbill"))
                  .at(0)
                  .at("syncStatus"),
              2);
    ASSERT_TRUE(awaitTask(sync.pushCustomData(takingsTable)).isSuccess());
    EXPECT_EQ(uploads().size(), 1);

    // Back on the takings: the next period starts at the saved end and
    // holds the milk sold meanwhile.
    window->navigator()->back();
    // Returning from the history gathers the takings anew. Waiting for the new start time keeps
    // the old record from being read as the next one.
    ASSERT_TRUE(waitUntil(
        [&] { return takings->state.takingBill.value().localStartTime == savedEnd; }));
    const FinaliseTakingBillBrief next = takings->state.takingBill.value();
    EXPECT_EQ(next.numberOfSales, 1);
    ASSERT_TRUE(next.items && !next.items->isEmpty());
    // The single milk makes 3.30; the 36.00 already saved must not be counted again.
    EXPECT_EQ(JsonNumbers::orZero(next.items->at(0).recordedAmount), 3.3);
    EXPECT_EQ(screen->cellText(QStringLiteral("recorded_CASH")), QStringLiteral("$3.30"));
}

} // namespace takings_day_test
} // namespace
