/*
 * Checks how the credit left on a note is spread over a customer's open invoices, first on the
 * offset object alone and then through its panel. Ticking a row takes the smaller of what the
 * invoice owes and what the credit still has; offset() then books the ticked rows and updates the
 * note's paid amount and the list. The fixture's note, sale and offset are shared by all steps of
 * a test, so a second booking starts from what the first one left. The last test makes the
 * database fail halfway and expects no trace of the booking.
 */
#include "app/modules/ar/ar_cloud_fixture.h"

#include "core/guarded_zone.h"
#include "core/overlay_layer.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "modules/sale/home/more/ar_refund_after_credit_widget.h"
#include "modules/sale/home/more/credit_note_offset.h"
#include "data/business/sales_payment_bill_local.h"
#include "dataservices/ar_need_bill_service.h"
#include "dataservices/model/ar/ar_need_id_set.h"
#include "support/sqlite_cli.h"
#include "utils/number_extensions.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {
namespace arrefund_offset_test {

using namespace ar_test;

// True once the panel's dialog has closed.
QCoro::Task<bool> closedOf(QCoro::Task<std::any> dialog)
{
    (void)co_await std::move(dialog);
    // The dialog's own result is of no interest; reaching this point is the signal that it has
    // closed.
    co_return true;
}

// A credit note of -30 whose coupon of -10 went back with it (so -10 is
// paid and -20 left), and two open invoices of the customer on the shop's
// file.
class ArRefundOffsetTest : public ArCloudFixture {
public:
    void SetUp() override
    {
        ArCloudFixture::SetUp();
        if (HasFatalFailure())
            return;
        note = ArNeedBillDTO::fromJson(invoice("N901", "CN-901", -30, -10,
                                               {{"needType", 3}, {"billCode", "0220"}, {"referMainCode", ""},
                                                {"makeTime", "2024-03-05 11:00:00"}}));
        // The note is stored from the same object the tests hold, so file and memory start out
        // equal.
        for (const Json &bill : {note.toJson(), invoice("L902", "INV-902", 50, 0, {{"makeTime", "2024-03-05 10:00:00"}}),
                                 invoice("L903", "INV-903", 5, 0, {{"makeTime", "2024-03-04 10:00:00"}})})
            ASSERT_EQ(awaitTask(dbDataProvider().add<ArNeedBillLocal>(ArNeedBillLocal::fromDTO(ArNeedBillDTO::fromJson(bill)))),
                      1);
        sale.cusCode = QStringLiteral("C0005");
        // Must follow the inserts, as it reads the open invoices from the file. Row 0 is then
        // INV-902 with 50 open and row 1 is INV-903 with 5 open; the tests rely on that order.
        awaitTask(offset.fetchDebitsData(note, sale));
        ASSERT_EQ(offset.debitItems.value().size(), 2);
    }

    // What a tick has assigned to the row, not what the invoice owes.
    double taken(int row) const { return JsonNumbers::orZero(offset.debitItems.value().at(row).payAmount); }

    ArNeedBillDTO note;
    CreditNoteOffset::Sale sale;
    CreditNoteOffset offset;
};

TEST_F(ArRefundOffsetTest, ACreditNoteThatPaidPartOffersOnlyWhatIsLeft)
{
    // The coupon return already took 10 of the 30: 20 is free.
    offset.onItemToggle(0, note);
    EXPECT_DOUBLE_EQ(taken(0), 20);
    EXPECT_DOUBLE_EQ(offset.creditAmountLeft.value(), -30);
    // The row can still be ticked, but with no credit left it gets 0.
    offset.onItemToggle(1, note);
    EXPECT_DOUBLE_EQ(taken(1), 0);
    // Untick and tick again in the other order.
    offset.onItemToggle(0, note);
    EXPECT_DOUBLE_EQ(offset.creditAmountLeft.value(), -10);
    offset.onItemToggle(0, note);
    EXPECT_DOUBLE_EQ(taken(0), 20);
}

TEST_F(ArRefundOffsetTest, ASecondOffsetSpendsOnlyTheCreditLeft)
{
    // Here the invoice is the limit: 5 owed against 20 free.
    offset.onItemToggle(1, note);
    EXPECT_DOUBLE_EQ(taken(1), 5);
    ASSERT_EQ(awaitTask(offset.offset(note, sale)), QString());
    // 10 from the coupon plus 5 booked now. The booking updates the note held by the caller.
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(note.ePayAmount), -15);
    // The note in memory keeps its loaded balance; the ticks see 15 free.
    ASSERT_EQ(offset.debitItems.value().size(), 1);
    offset.onItemToggle(0, note);
    EXPECT_DOUBLE_EQ(taken(0), 15);
    ASSERT_EQ(awaitTask(offset.offset(note, sale)), QString());
    // 15 + 15 = 30: the note is used up.
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(note.ePayAmount), -30);
    ArNeedIdSet ids;
    ids.clientNeedBillID = QStringLiteral("L902");
    ArNeedBillService bills;
    const ApiResponse<ArNeedBillDTO> invoice902 = awaitTask(bills.getOneByID(ids));
    ASSERT_TRUE(invoice902.hasSuccessData());
    // 50 less the 15 that was left for it.
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(invoice902.data->balance), 35);
}

TEST_F(ArRefundOffsetTest, CloseAsksFirstOnlyWhereTheSourceWantsIt)
{
    // The same panel is run twice, so the flag given to the source is the only difference.
    for (const bool asks : {true, false}) {
        CreditNoteOffsetSource source(offset, note, sale, asks);
        auto *panel = new ArRefundAfterCreditWidget(source, note, QString(), {});
        // Turns null if the panel is deleted, which tells an open panel from one that has gone.
        const QPointer<ArRefundAfterCreditWidget> shown(panel);
        TaskProbe<bool> closed(closedOf(AppDialog::show(panel)));
        // Lets the panel come up before its button is tapped.
        FakeClock::drainEvents();
        tap(panel->closeButton());
        FakeClock::drainEvents();
        if (!asks) {
            EXPECT_TRUE(waitUntil([&closed] { return closed.done(); }));
            continue;
        }
        // The question is up over the panel; "no" keeps the panel.
        ASSERT_EQ(AppDialog::layer()->count(), 2);
        EXPECT_FALSE(closed.done());
        // Going back dismisses the question, which counts as "no".
        window->navigator()->back();
        FakeClock::drainEvents();
        EXPECT_TRUE(shown);
        EXPECT_FALSE(closed.done());
        // Closes the panel through its handle, past the button that asks. The wait after it ends
        // the dialog before the source and the probe of this round go out of scope.
        DialogHandle::of(panel).close();
        EXPECT_TRUE(waitUntil([&closed] { return closed.done(); }));
    }
}

TEST_F(ArRefundOffsetTest, ABookingRefusedByTheDatabaseLeavesNothingBookedAndThePanelSaysWhy)
{
    // The database takes one invoice-side booking, then refuses the next.
    awaitTask(dbDataProvider().executeSql(
        QStringLiteral("CREATE TRIGGER refuse_second_booking BEFORE INSERT ON %1 WHEN (SELECT count(*) FROM %1 WHERE "
                       "buzType = 6) >= 1 BEGIN SELECT RAISE(ABORT, 'The second booking is refused.'); END")
            .arg(SalesPaymentLocal::tableName())));
    // The small invoice is ticked first and gets its 5, leaving 20 - 5 = 15 for the large one. Two
    // rows are needed so that a second booking takes place at all.
    offset.onItemToggle(1, note);
    offset.onItemToggle(0, note);
    ASSERT_DOUBLE_EQ(taken(1), 5);
    ASSERT_DOUBLE_EQ(taken(0), 15);
    // Sorted by key, so that the results before and after can be compared as a whole.
    const QString stored = QStringLiteral("SELECT clientNeedBillID, jsonContent FROM ar_needbill ORDER BY clientNeedBillID");
    const Json billsBefore = sqliteCli(dbFile(), stored);

    CreditNoteOffsetSource source(offset, note, sale, false);
    auto *panel = new ArRefundAfterCreditWidget(source, note, QString(), {});
    TaskProbe<bool> closed(closedOf(AppDialog::show(panel)));
    FakeClock::drainEvents();
    tap(panel->okButton());
    // Finds a button on the topmost dialog only. An entry that has finished may still be on the
    // layer, so it is passed over and null is returned until the next dialog is up.
    const auto topButton = [](const char *name) -> AppButton * {
        OverlayEntry *top = AppDialog::layer()->topmost();
        return top && !top->isFinished() ? top->findChild<AppButton *>(QString::fromLatin1(name)) : nullptr;
    };
    ASSERT_TRUE(waitUntil([&] { return topButton("confirm") != nullptr; }));
    tap(topButton("confirm"));
    // Waiting for any "confirm" button would not do, as the question just answered has one too;
    // the object name tells the message apart.
    ASSERT_TRUE(waitUntil([] {
        OverlayEntry *top = AppDialog::layer()->topmost();
        return top && !top->isFinished() && top->objectName() == QStringLiteral("messageDialog");
    }));
    const auto *shown = AppDialog::layer()->topmost()->findChild<QLabel *>(QStringLiteral("message"));
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->text().contains(QStringLiteral("The second booking is refused."))) << shown->text().toStdString();
    tap(topButton("confirm"));

    // Neither side of either pair was kept, and no bill changed.
    EXPECT_EQ(sqliteCli(dbFile(), QStringLiteral("SELECT count(*) AS n FROM %1 WHERE buzType IN (4, 6)")
                                      .arg(SalesPaymentLocal::tableName()))[0]["n"],
              0);
    // RAISE(ABORT) undoes only the statement that failed. The first booking and the changes to the
    // bills are gone only if the booking code rolls back everything it did.
    EXPECT_EQ(sqliteCli(dbFile(), stored), billsBefore);
    // The note in memory must not run ahead of the file: still only the coupon's 10.
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(note.ePayAmount), -10);
    // The panel outlives the failed booking, so the test has to close it.
    DialogHandle::of(panel).close();
    EXPECT_TRUE(waitUntil([&closed] { return closed.done(); }));
}

} // namespace arrefund_offset_test
} // namespace
