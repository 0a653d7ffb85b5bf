/*
 * Runs credit sales and credit notes through the home controller's creditSales() on a SQLite shop
 * database and reads the booked rows back with plain SQL. A test scans lines into the live order,
 * calls creditSales(), lets the event loop settle and then compares the tables, the scripted
 * dialogs and the order on screen. A total of zero or more books an invoice and shows a result
 * panel; a negative total books a credit note and opens the offset dialog. The fixture keeps one
 * scripted panel object that records both kinds of panel, so cases that share a test must clear
 * those records between sales.
 */
#include "support/log_capture.h"
#include "support/sales/sales_home_fixture.h"
#include "support/sales/sales_routes.h"
#include "support/sales/scripted_credit_panels.h"
#include "support/event_loop_wait.h"
#include "support/sqlite_cli.h"

#include "dataservices/sales_order_data_service.h"
#include "modules/sale/home/more/credit_note_offset.h"
#include "utils/number_extensions.h"

#include <gtest/gtest.h>

namespace {
namespace home_credit_sale_test {

// Replaces the whole list of rights and adds nothing to the old one, so a right that is left out
// is withdrawn.
void grant(QStringList functions)
{
    infraOptions().authSettings.userFunctions = std::move(functions);
}

// Credit sales on the shop's database: cash, the offset method and one pay
// condition; orders are numbered, the payment route is played by the kit.
class HomeCreditSaleTest : public SalesHomeFixture {
protected:
    void SetUp() override
    {
        SalesHomeFixture::SetUp();
        numberOrders();
        // One object is reached through two pointers: credit gives the tests the recorded panels,
        // while dialogs takes the scripted answers. Both must name the object handed to home, or
        // an expectation would be queued where the controller does not look.
        credit = std::make_shared<ScriptedCreditPanels>();
        dialogs = credit;
        home->setDialogs(dialogs);
        storeRows<SettlementBrief>(Json::array({
            {{"ssCode", "CASH"}, {"ssName", "Cash"}, {"kind", 1}, {"defaultMethod", true}},
            {{"ssCode", "CREDIT"}, {"ssName", "Credit note offset"}, {"kind", 8}, {"showOnSelectPanel", false}},
        }));
        storeRows<PayConBrief>(Json::array({
            {{"payConCode", "PC0"}, {"payConName", "Cash sale"}, {"isDefault", true}, {"paymentNoteType", 1}},
        }));
        // Covers sales as well as credit notes; the test of missing rights narrows this list case
        // by case.
        grant({"Pos_CheckOut", "Pos_Refund", "Pos_CreditSale", "Pos_CreditNote"});
        home->setNavigator(routes.navigator());
    }

    SalesOrderMainDTO storedOrder(const QString &id)
    {
        SalesOrderDataService orders;
        const ApiResponse<SalesOrderLocal> row = awaitTask(orders.getByIdAsync(id));
        EXPECT_TRUE(row.data) << id.toStdString();
        return row.data ? row.data->toDTO().value() : SalesOrderMainDTO();
    }
    // A failed lookup gives an empty optional and records no test failure, so the caller has to
    // assert on the result before using it.
    std::optional<SalesOrderLocal> storedRow(const QString &id)
    {
        SalesOrderDataService orders;
        return awaitTask(orders.getByIdAsync(id)).data;
    }
    // Sorted by local bill time: the offset test relies on it to find the invoice at index 0 and
    // the later credit note at index 1.
    Json bills() { return sqliteCli(dbFile(), QStringLiteral("SELECT * FROM ar_needbill ORDER BY localBillTime")); }
    Json payments()
    {
        return sqliteCli(dbFile(), QStringLiteral("SELECT requestID, needBillCode, buzType, syncStatus, jsonContent "
                                                  "FROM xs_payment_activity ORDER BY operateAt"));
    }
    // An order with a negative total: one milk taken back.
    void refundLine()
    {
        // Call this on an empty order. The scan makes a line of 1 and the change turns that first
        // line into -1, so the total is negative only if no other line outweighs it. The sign of
        // the total is what sends creditSales() down the credit-note path.
        scan(QStringLiteral("9300000000011"));
        order().changeOrderItem(lines().first(), ChangeOrderTypeEnum::quantity,
                                OrderViewModel::LineChange{}.withQty(-1));
        ASSERT_LT(order().totalOfSum.value(), 0);
    }

    std::shared_ptr<ScriptedCreditPanels> credit;
    SalesRoutes routes;
};

// Both cases run on one controller and one database, the second on the fresh order that the first
// leaves behind. With the normal sale at the end this gives three stored orders, two of them
// credit sales.
TEST_F(HomeCreditSaleTest, ACreditSaleBooksAnInvoiceWithoutPaymentLines)
{
    struct Case {
        const char *name;
        const char *barcode;
        int quantity;
    };
    const Case cases[] = {{"a sale", "9300000000011", 15}, {"a total of 0", "9300000000066", 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A quantity of 1 also marks the zero-price case, the one whose scan asks for a
        // confirmation. Queued for the other case, the answer would be left over in the script.
        if (c.quantity == 1)
            dialogs->expect("confirm", true, QStringLiteral("price_zero_confirm_add"));
        for (int i = 0; i < c.quantity; ++i)
            scan(QString::fromLatin1(c.barcode));
        // Read before the sale, because creditSales() leaves a new, empty order on screen.
        const double total = order().totalOfSum.value();
        credit->results.clear();
        ASSERT_TRUE(awaitTask(home->creditSales()));
        settle();
        ASSERT_EQ(credit->results.size(), 1);
        // The id shown on the panel is the key to everything booked: it is the invoice's
        // clientNeedBillID and the requestID of the payment activity.
        const QString requestID = credit->results.first();
        EXPECT_FALSE(requestID.isEmpty());

        const Json billRows = sqliteCli(dbFile(), QStringLiteral("SELECT * FROM ar_needbill WHERE clientNeedBillID = '%1'").arg(requestID));
        ASSERT_EQ(billRows.size(), 1u);
        const Json &bill = billRows.at(0);
        EXPECT_EQ(PosJson::toQString(bill.at("billCode")), QStringLiteral("0210"));
        EXPECT_EQ(bill.at("needType").get<qint64>(), 1);
        const ArNeedBillDTO invoice = ArNeedBillDTO::fromJson(PosJson::parse(PosJson::toQString(bill.at("jsonContent"))));
        EXPECT_DOUBLE_EQ(JsonNumbers::orZero(invoice.billAmount), total);
        // The way to the order leads through the payment activity, as the order on screen is
        // already the next one.
        const QString orderId = PosJson::toQString(
            sqliteCli(dbFile(), QStringLiteral("SELECT clientOrderMainID FROM xs_payment_activity WHERE requestID = '%1'")
                                    .arg(requestID))
                .at(0)
                .at("clientOrderMainID"));
        const std::optional<SalesOrderLocal> row = storedRow(orderId);
        ASSERT_TRUE(row);
        // The expected status is 1, so the fallback of 0 makes a missing status fail as well.
        EXPECT_EQ(row->syncStatus.value_or(0), 1);
        EXPECT_EQ(row->toDTO().value().creditSales, true);

        const Json booking = sqliteCli(dbFile(), QStringLiteral("SELECT buzType, syncStatus, jsonContent FROM "
                                                                "xs_payment_activity WHERE requestID = '%1'")
                                                     .arg(requestID));
        ASSERT_EQ(booking.size(), 1u);
        EXPECT_EQ(booking.at(0).at("buzType").get<qint64>(), 3);
        const Json request = PosJson::parse(PosJson::toQString(booking.at(0).at("jsonContent"))).at("paymentReq");
        // An absent key, a null and an empty list all count as no payment lines. The contains()
        // check has to come first, since at() throws on a missing key.
        EXPECT_TRUE(!request.contains("paymentItems") || request.at("paymentItems").is_null() ||
                    request.at("paymentItems").empty());
        EXPECT_DOUBLE_EQ(request.at("pointReward").get<double>(), 0);
        EXPECT_DOUBLE_EQ(request.at("pointUsed").get<double>(), 0);

        // A new walk-in order, the request id gone with the sale.
        EXPECT_TRUE(lines().isEmpty());
        // A flag left set would turn the next customer's order into a credit sale; the normal
        // payment after the loop checks the same on the stored rows.
        EXPECT_EQ(order().creditSaleFlag.value(), 0);
        EXPECT_FALSE(home->paymentModel->paymentRequestID);
        EXPECT_EQ(dialogs->loadingDepth(), 0);
        EXPECT_TRUE(credit->offsets.isEmpty());
    }

    // The next order, paid normally, is no credit sale.
    scan(QStringLiteral("9300000000011"));
    const QString next = order().clientOrderMainID.value_or(QString());
    EXPECT_TRUE(awaitTask(home->showPayment()));
    // The played payment route may still be at work when showPayment() answers, so the
    // confirmations are read only once it has settled.
    ASSERT_TRUE(spinUntil([this] { return routes.settled(); }));
    settle();
    ASSERT_EQ(routes.confirmations.size(), 1);
    EXPECT_TRUE(routes.confirmations.first().isSuccess()) << routes.confirmations.first().message.toStdString();
    const QList<SalesOrderLocal> all = awaitTask(SalesOrderDataService().queryListAsync()).data.value_or(QList<SalesOrderLocal>());
    ASSERT_EQ(all.size(), 3);
    int creditSold = 0;
    for (const SalesOrderLocal &row : all)
        creditSold += row.toDTO().value().creditSales == true ? 1 : 0;
    EXPECT_EQ(creditSold, 2);
    Q_UNUSED(next);
}

// Each case holds one right of the pair its path needs and lacks the other: check-out and
// credit-sale for a sale, refund and credit-note for a credit note. Neither is enough alone.
TEST_F(HomeCreditSaleTest, MissingRightsShowNoPermissionAndChangeNothing)
{
    struct Case {
        const char *name;
        bool refund;
        QStringList rights;
    };
    const Case cases[] = {
        {"a sale without the credit-sale right", false, {"Pos_CheckOut", "Pos_CreditNote"}},
        {"a sale without the check-out right", false, {"Pos_CreditSale"}},
        {"a credit note without the credit-note right", true, {"Pos_Refund", "Pos_CreditSale"}},
        {"a credit note without the refund right", true, {"Pos_CreditNote"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A refused sale keeps its lines, so every case has to start from a new order.
        awaitTask(home->newOrder());
        if (c.refund)
            refundLine();
        else
            scan(QStringLiteral("9300000000011"));
        // Set after the lines are built, so that this case's rights bear on creditSales() and not
        // on the scan or the quantity change before it.
        grant(c.rights);
        dialogs->expect("message", {}, QStringLiteral("no_permission"));
        EXPECT_FALSE(awaitTask(home->creditSales()));
        EXPECT_TRUE(dialogs->scriptDone());
        // Counts cannot be negative, so a sum of 0 means that neither an order nor a bill was
        // written.
        EXPECT_EQ(sqliteCount(dbFile(), QStringLiteral("xs_order")) + sqliteCount(dbFile(), QStringLiteral("ar_needbill")), 0);
        EXPECT_FALSE(lines().isEmpty());
        EXPECT_EQ(order().creditSaleFlag.value(), 0);
    }
}

// Triggers make the database itself fail at two points: the first aborts the insert of the bill,
// the second lets it pass but changes the id by which it is read back. The second case has no
// fixed text to look for, so it only requires that some error was logged.
TEST_F(HomeCreditSaleTest, FailuresAreShownLoggedAndKeepTheOrder)
{
    struct Case {
        const char *name;
        bool refund;
        const char *trigger;
        const char *message;
    };
    const Case cases[] = {
        {"the booking is refused", false,
         "CREATE TRIGGER refuse BEFORE INSERT ON ar_needbill BEGIN SELECT RAISE(ABORT, 'bill refused'); END",
         "bill refused"},
        // The bill is stored under another id, so it cannot be read back.
        {"the credit note cannot be read back", true,
         "CREATE TRIGGER refuse AFTER INSERT ON ar_needbill BEGIN UPDATE ar_needbill SET clientNeedBillID = "
         "'moved' WHERE rowid = NEW.rowid; END",
         nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        awaitTask(home->newOrder());
        if (c.refund)
            refundLine();
        else
            scan(QStringLiteral("9300000000011"));
        awaitTask(dbDataProvider().executeSql(QString::fromLatin1(c.trigger)));
        // Created after the order is built, so errors logged before the sale are not mistaken for
        // the one under test.
        LogCapture log;
        dialogs->expect("message");
        EXPECT_FALSE(awaitTask(home->creditSales()));
        settle();
        EXPECT_TRUE(dialogs->scriptDone());
        const QStringList errors = log.texts(LogLevel::error);
        ASSERT_FALSE(errors.isEmpty());
        if (c.message) {
            EXPECT_TRUE(errors.join(u'\n').contains(QString::fromLatin1(c.message))) << errors.join(u'\n').toStdString();
        }
        // Saved, still on screen; no panel, no dialog.
        EXPECT_FALSE(lines().isEmpty());
        EXPECT_TRUE(order().clientOrderMainID);
        EXPECT_TRUE(credit->results.isEmpty());
        EXPECT_TRUE(credit->offsets.isEmpty());
        EXPECT_EQ(dialogs->loadingDepth(), 0);
        // Both triggers are called "refuse", so this one has to go before the next case can create
        // its own.
        awaitTask(dbDataProvider().executeSql(QStringLiteral("DROP TRIGGER refuse")));
    }
}

// Three milks at price p leave an invoice of 3p; the one that comes back makes a note of -p, and
// offsetting it must leave 2p open on the invoice.
TEST_F(HomeCreditSaleTest, ACreditNoteOffsetsTheSoldOrdersInvoiceAndIsReleasedOnClose)
{
    // Three milks sold on account: an open invoice.
    for (int i = 0; i < 3; ++i)
        scan(QStringLiteral("9300000000011"));
    const double sold = order().totalOfSum.value();
    ASSERT_TRUE(awaitTask(home->creditSales()));
    settle();
    const Json invoices = bills();
    ASSERT_EQ(invoices.size(), 1u);
    // Kept for the dialog script, which checks that this very invoice is offered.
    const QString invoiceCode = PosJson::toQString(invoices.at(0).at("needBillCode"));
    const QString soldCode = PosJson::toQString(invoices.at(0).at("referMainCode"));
    // Drops the panel of the first sale, so the later check for no result panel speaks of the
    // refund alone.
    credit->results.clear();

    // One of them comes back, refunding that order.
    refundLine();
    const double refunded = order().totalOfSum.value();
    order().referMainCode = soldCode;
    order().referBillCode = QStringLiteral("1220");
    // The captures live in the stored closure and not in the coroutine's frame, so onOffset has to
    // stay in place until the coroutine ends. The checks are EXPECT_ macros because ASSERT_ ones
    // contain a plain return, which a coroutine does not allow.
    credit->onOffset = [this, invoiceCode, refunded](CreditNoteOffsetDialog &dialog) -> QCoro::Task<> {
        EXPECT_EQ(dialog.creditNote.needType, 3);
        EXPECT_DOUBLE_EQ(JsonNumbers::orZero(dialog.creditNote.balance), refunded);
        // The note's own booking is held back while the dialog is open.
        const Json held = sqliteCli(dbFile(), QStringLiteral("SELECT syncStatus FROM xs_payment_activity WHERE buzType = 5"));
        EXPECT_EQ(held.at(0).at("syncStatus").get<qint64>(), 3);
        CreditNoteOffset &offset = *dialog.offset;
        EXPECT_EQ(offset.debitItems.value().size(), 1);
        EXPECT_EQ(offset.debitItems.value().first().needBillCode, invoiceCode);
        EXPECT_EQ(offset.selectedDebitIndexes.value(), QList<int>({0}));
        EXPECT_DOUBLE_EQ(offset.creditAmountLeft.value(), refunded);
        // An empty text means success; otherwise it holds the reason, which the next check prints.
        const QString failure = co_await offset.offset(dialog.creditNote, dialog.sale);
        EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    };
    ASSERT_TRUE(awaitTask(home->creditSales()));
    settle();
    ASSERT_EQ(credit->offsets.size(), 1);
    EXPECT_TRUE(credit->results.isEmpty());

    // The refund is order type 5 and no credit sale; its note is released
    // once the dialog has closed.
    ASSERT_TRUE(spinUntil([this] {
        // Polled, because the release follows the closing of the dialog. The size is tested first,
        // as at(0) throws on an empty result.
        const Json held = sqliteCli(dbFile(), QStringLiteral("SELECT syncStatus FROM xs_payment_activity WHERE buzType = 5"));
        return held.size() == 1 && held.at(0).at("syncStatus") == 1;
    }));
    const Json all = bills();
    ASSERT_EQ(all.size(), 2u);
    const Json &note = all.at(1);
    EXPECT_EQ(PosJson::toQString(note.at("billCode")), QStringLiteral("0220"));
    EXPECT_EQ(note.at("syncStatus").get<qint64>(), 1);
    const Json refundOrder = sqliteCli(dbFile(), QStringLiteral("SELECT orderType, jsonContent FROM xs_order WHERE orderCode <> '%1'").arg(soldCode));
    ASSERT_EQ(refundOrder.size(), 1u);
    EXPECT_EQ(refundOrder.at(0).at("orderType").get<qint64>(), 5);
    // The default of false lets an order without the key pass too; only an explicit true fails.
    EXPECT_NE(PosJson::parse(PosJson::toQString(refundOrder.at(0).at("jsonContent"))).value("creditSales", Json(false)), Json(true));
    // The booking of the note (business type 5) is released with it; the
    // offset pair is booked on the invoice and the note.
    int released = 0, invoiceSide = 0, noteSide = 0;
    // Rows are told apart by business type, not by position. The first sale's own booking has type
    // 3 and falls into none of the three counts.
    for (const Json &row : payments()) {
        const qint64 buzType = row.at("buzType").get<qint64>();
        if (buzType == 5)
            released += row.at("syncStatus").get<qint64>() == 1 ? 1 : 0;
        invoiceSide += buzType == 6 ? 1 : 0;
        noteSide += buzType == 4 && row.at("syncStatus").get<qint64>() == 0 ? 1 : 0;
    }
    EXPECT_EQ(released, 1);
    EXPECT_EQ(invoiceSide, 1);
    EXPECT_EQ(noteSide, 1);
    // Read again from the table, since the invoices fetched earlier show the balance before the
    // offset.
    const ArNeedBillDTO invoice =
        ArNeedBillDTO::fromJson(PosJson::parse(PosJson::toQString(bills().at(0).at("jsonContent"))));
    // The refunded total is negative, so adding it lowers the balance. Rounding to money removes
    // binary fractions that the sum may carry.
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(invoice.balance), NumberRounding::toMoney(sold + refunded));
    EXPECT_TRUE(lines().isEmpty());
}

} // namespace home_credit_sale_test
} // namespace
