/*
 * Runs one cash sale from the scanned goods to the next empty order and checks each place where it
 * leaves a trace. The quick key adds the tender, the confirm button saves it, and the test then
 * compares the stored lines, the order state, the print jobs and the codes sent to the customer
 * display. The steps depend on each other: the display has to listen before the payment opens, and
 * the clock is moved only after the result page has been checked.
 */
#include "app/modules/sale/payment/payment_cash_sale_fixture.h"

#include <algorithm>

namespace {
namespace payment_cash_sale_test {

using PaymentCashSaleTest = PaymentCashSaleFixture;

TEST_F(PaymentCashSaleTest, TheQuickKeyPaysWithChangeKicksTheDrawerPrintsTheStoredBillAndTellsTheDisplay)
{
    // Three milks and two teas, 10 % tax on top.
    for (const char *code : {"9300000000011", "9300000000011", "9300000000011", "930000000035", "930000000035"})
        ASSERT_TRUE(scan(QString::fromLatin1(code)));
    settle();
    // Three milks at 3.30 and two teas at 2.20 with tax make 9.90 + 4.40 = 14.30, written as 1430
    // with two decimals. Decimals avoid comparing sums of doubles.
    const Decimal due = BrannixNum::toDigitDecimal(order().totalOfSum.value());
    ASSERT_EQ(due, Decimal(qint64(1430), 2));

    TestDisplay display;
    // The task stays open until the result page closes, so it is only started here and its end is
    // checked near the bottom of the test.
    TaskProbe<bool> paying(home->showPayment());
    ASSERT_TRUE(waitUntil([this] { return window->findChild<ScreenNewWidget *>() != nullptr; }));
    ScreenNewWidget *screen = window->findChild<ScreenNewWidget *>();
    // Saved unpaid before the payment opened.
    const QString orderId = order().clientOrderMainID.value_or(QString());
    ASSERT_FALSE(orderId.isEmpty());
    AppButton *twenty = paymentCashKey(screen, QStringLiteral("20"));
    ASSERT_TRUE(twenty);
    tap(twenty);
    // The shared pointer keeps the view model readable for the checks made after the payment has
    // closed.
    const std::shared_ptr<PaymentViewModel> payment = ServiceLocator::get<PaymentViewModel>();
    EXPECT_EQ(payment->paymentStepIndex.value(), 1);
    // The key only adds a tender of 20.00, with 20.00 - 14.30 = 5.70 change. The save waits for
    // the confirm button.
    ASSERT_EQ(payment->paymentActivityList.size(), 1);
    EXPECT_EQ(BrannixNum::toDigitDecimal(JsonNumbers::orZero(payment->paymentActivityList.first()->change)),
              Decimal(qint64(570), 2));

    ASSERT_TRUE(screen->confirmButton());
    tap(screen->confirmButton());
    // Waiting for at least two jobs lets a surplus job end the wait as well; the exact count below
    // then reports it.
    ASSERT_TRUE(waitUntil([&] { return resultPage() != nullptr && printer.jobs().size() >= 2; }))
        << "result page " << (resultPage() != nullptr) << ", printed " << printer.jobs().size() << ", shown: "
        << shownTexts().join(u'|').toStdString();
    EXPECT_EQ(savedLines(), (QList<std::pair<QString, double>>{{"CASH", 20.0}, {"CHG", -5.7}}));
    const SalesOrderLocal stored = awaitTask(SalesOrderDataService().getByIdAsync(orderId)).data.value_or(SalesOrderLocal());
    EXPECT_EQ(stored.syncStatus.value_or(-1), 1) << "paid";
    EXPECT_EQ(sqliteCount(dbFile(), ArNeedBillLocal::tableName()), 1);

    // One kick, then the receipt of the stored bill.
    ASSERT_EQ(printer.jobs().size(), 2);
    // The kick is a job of its own and comes before the receipt, so the drawer does not wait for
    // the printing.
    EXPECT_EQ(printer.jobs()[0].bytes, QByteArray("\x1b\x70\x30\x33\x30"));
    const SimJob &receipt = printer.jobs()[1].decoded;
    const Json bills = sqliteCli(dbFile(), QStringLiteral("SELECT needBillCode FROM ") + ArNeedBillLocal::tableName());
    ASSERT_EQ(bills.size(), 1u);
    const QString milk = QStringLiteral("Milk x1 $3.30");
    const QString tea = QStringLiteral("Tea x1 $2.20");
    // The first seven lines are the bill number, five items and the total. Items scanned twice
    // stay separate lines of quantity one, and the number is read from the database to tie the
    // receipt to the stored bill.
    EXPECT_EQ(receipt.lines().mid(0, 7), (QStringList{PosJson::toQString(bills.at(0).at("needBillCode")), milk, milk,
                                                      milk, tea, tea, QStringLiteral("TOTAL $14.30")}));
    ASSERT_EQ(receipt.ofKind(SimEvent::cut).size(), 1);
    EXPECT_EQ(receipt.events.last().kind, SimEvent::cut);

    // The result page counts down on the clock and closes itself, once.
    const QString exit = Texts::lookup(QStringLiteral("exit"));
    EXPECT_EQ(resultPage()->exitButton()->text(), exit + QStringLiteral("(10)"));
    // Ten seconds on the fake clock use up the countdown of 10 shown on the button, with no real
    // waiting.
    clock->advance(10'000);
    ASSERT_TRUE(waitUntil([&] { return paying.done(); }));
    EXPECT_EQ(resultPage(), nullptr);
    EXPECT_FALSE(payment->paymentRequestID.has_value());
    EXPECT_TRUE(order().orderItemList.isEmpty()) << "a new order after the payment";
    EXPECT_EQ(printer.jobs().size(), 2) << "nothing printed twice";

    // Paying, paid, then idle again.
    ASSERT_TRUE(display.waitForEnvelopes(3));
    QStringList codes = display.codes();
    // Only neighbouring repeats are dropped, so 20004, 20004, 20005, 20001 becomes three codes,
    // while a return to an earlier state would still show up and fail the test.
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    EXPECT_EQ(codes, (QStringList{QStringLiteral("20004"), QStringLiteral("20005"), QStringLiteral("20001")}));
}

} // namespace payment_cash_sale_test
} // namespace
