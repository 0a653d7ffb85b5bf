/*
 * Drives an ArCloseController against the cloud simulator and checks both what the cashier sees
 * and what is sent. A test first puts bills into the cloud, then open() builds the controller,
 * starts it for customer C0005 and waits for its list, so rows exist before they are ticked. Ticks
 * and typed amounts feed one amount to pay, and onConfirm() branches on it: zero asks a question
 * and sends the close, a positive amount opens the payment page, whose callbacks save the note and
 * then close. Messages, opened routes and request bodies gather in the fixture, where the tests
 * read them.
 */
#include "app/modules/ar/ar_cloud_fixture.h"
#include "support/task_probe.h"

#include "modules/ar/arclose/arclose_controller.h"
#include "utils/number_extensions.h"

#include <gtest/gtest.h>

namespace {
namespace arclose_controller_test {

using namespace ar_test;

// The closing controller of customer C0005 over the simulator's bills.
class ArCloseControllerTest : public ArCloudFixture {
public:
    // The controller goes first because it holds the window's navigator and callbacks that capture
    // this fixture.
    void TearDown() override
    {
        controller.reset();
        ArCloudFixture::TearDown();
    }

    // Call it after putCloudBills(): the fetch is awaited here, so later changes to the cloud's
    // bills do not reach the rows until a reload. The reference stays good as long as the member
    // controller is not replaced.
    ArCloseController &open()
    {
        controller = std::make_shared<ArCloseController>();
        controller->navigator = window->navigator();
        controller->showMessage = [this](QString text) -> QCoro::Task<> {
            messages.append(text);
            co_return;
        };
        // Questions land in the same list as messages. A test that compares the whole list
        // therefore also proves whether the cashier was asked.
        controller->askConfirm = [this](QString text) -> QCoro::Task<bool> {
            messages.append(text);
            co_return confirmAnswer;
        };
        ArCloseArgs arguments;
        arguments.cusCode = QStringLiteral("C0005");
        arguments.cusName = QStringLiteral("Harbour Trading");
        arguments.clientCusID = QStringLiteral("CC5");
        controller->start(arguments);
        awaitTask(controller->fetchData());
        return *controller;
    }

    // The row of the bill with that code.
    int rowOf(const char *code) const
    {
        // The code must match exactly and the first hit wins. Tests find the row again by code at
        // each use, so they do not depend on the order in which the list shows the bills.
        for (int i = 0; i < controller->closeItems.size(); ++i)
            if (controller->closeItems.at(i).needBillCode == QLatin1String(code))
                return i;
        // ADD_FAILURE can be used in a function that returns a value, which ASSERT macros cannot;
        // it marks the test as failed and lets it run on.
        ADD_FAILURE() << code;
        return -1;
    }

    // The amount applied to the bill as text with two decimals; a missing amount reads as 0.00.
    QString payOf(const char *code) const
    {
        return NumberRules::decimalTextRounding(JsonNumbers::orZero(controller->closeItems.at(rowOf(code)).payAmount), 2);
    }
    // What stays open on the bill after the applied amount: a credit of -90 with -70 applied
    // leaves -20.00.
    QString leftOf(const char *code) const
    {
        return NumberRules::decimalTextRounding(JsonNumbers::orZero(controller->closeItems.at(rowOf(code)).closeBalance), 2);
    }

    std::shared_ptr<ArCloseController> controller;
    // The answer to every question asked through askConfirm; the tests here keep it at yes.
    bool confirmAnswer = true;
};

// A credit is applied only as far as the ticked invoices still need it, in the order of the ticks.
// With an invoice of 100, -30 then -90 gives -30 and -70; the other way round gives -90 and -10.
TEST_F(ArCloseControllerTest, CreditsAreUsedInTheOrderTickedAndAClosedCreditLeavesItsRest)
{
    putCloudBills(Json::array({invoice("X1", "INV-1", 100, 0), credit("X2", "CN-30", -30), credit("X3", "CN-90", -90),
                               credit("X4", "CN-50", -50)}));
    ArCloseController &close = open();
    ASSERT_EQ(close.state.itemCount.value(), 4);
    // Only the invoice counts as due; the credits, -170 together, are not netted against it.
    EXPECT_EQ(close.state.totalDueAmount.value(), 100.0);
    EXPECT_EQ(close.payAmountController.value(), QStringLiteral("0.00"));

    // Pays are listed by bill, not in the order of the ticks. With CN-30 ticked before INV-1 the
    // credit still applies once the invoice joins, leaving 100 - 30 = 70 to pay; a credit alone
    // has nothing to offset and stays at 0. The deduction is the sum of the applied credits, as a
    // negative number.
    const struct {
        const char *name;
        QList<const char *> ticks;
        QStringList pays; // INV-1, CN-30, CN-90, CN-50
        const char *toPay;
        double deduction;
    } cases[] = {
        {"-30 then -90", {"INV-1", "CN-30", "CN-90"}, {"100.00", "-30.00", "-70.00", "0.00"}, "0.00", -100},
        {"-90 then -30", {"INV-1", "CN-90", "CN-30"}, {"100.00", "-10.00", "-90.00", "0.00"}, "0.00", -100},
        // Reached once the invoice is covered: closes nothing.
        {"a third credit", {"INV-1", "CN-30", "CN-90", "CN-50"}, {"100.00", "-30.00", "-70.00", "0.00"}, "0.00", -100},
        {"a credit ticked first", {"CN-30", "INV-1"}, {"100.00", "-30.00", "0.00", "0.00"}, "70.00", -30},
        {"only a credit", {"CN-30"}, {"0.00", "0.00", "0.00", "0.00"}, "0.00", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // onItemToggle flips a row, so the ticks of the previous case must go first, or a bill
        // used twice would be unticked and the tick order would be wrong.
        close.onSelectAll(false);
        for (const char *code : c.ticks)
            close.onItemToggle(rowOf(code));
        EXPECT_EQ((QStringList{payOf("INV-1"), payOf("CN-30"), payOf("CN-90"), payOf("CN-50")}), c.pays);
        EXPECT_EQ(close.payAmountController.value(), QString::fromLatin1(c.toPay));
        EXPECT_EQ(close.state.deductionAmount.value(), c.deduction);
    }
    // The first case once more, now for the balances left: -30 is used up, -90 keeps -20, and the
    // credit that was not ticked keeps its full -50.
    close.onSelectAll(false);
    for (const char *code : {"INV-1", "CN-30", "CN-90"})
        close.onItemToggle(rowOf(code));
    EXPECT_EQ(leftOf("CN-30"), QStringLiteral("0.00"));
    EXPECT_EQ(leftOf("CN-90"), QStringLiteral("-20.00"));
    EXPECT_EQ(leftOf("CN-50"), QStringLiteral("-50.00"));

    // Select-all applies every balance whole: the credits outweigh the invoice.
    close.onSelectAll(true);
    // 100 - 30 - 90 - 50 = -70: unlike single ticks, select-all does not cut the credits down to
    // what the invoice needs.
    EXPECT_EQ(close.state.totalPayAmount.value(), -70.0);
    EXPECT_EQ(close.state.deductionAmount.value(), 100.0);
    // Drops what was recorded so far, so the comparison below sees just the outcome of this
    // confirm.
    messages.clear();
    awaitTask(close.onConfirm());
    EXPECT_EQ(messages, QStringList{QStringLiteral("The credits exceed the invoices ticked.")});
    // The refusal comes before any request, so the cloud's balances are untouched.
    EXPECT_TRUE(sentBodies(QStringLiteral("/api/arclose")).isEmpty());
}

// The credits cover the invoice exactly, so nothing is left to pay: the close is sent after a yes
// to one question, without the payment page.
TEST_F(ArCloseControllerTest, AConfirmedCloseSendsTheTickedItemsInOrderAndTheReloadShowsTheNewBalances)
{
    putCloudBills(Json::array({invoice("X1", "INV-1", 100, 0), credit("X2", "CN-30", -30), credit("X3", "CN-90", -90)}));
    ArCloseController &close = open();
    for (const char *code : {"INV-1", "CN-30", "CN-90"})
        close.onItemToggle(rowOf(code));
    awaitTask(close.onConfirm());
    EXPECT_EQ(messages, QStringList{QStringLiteral("Are you sure you want to perform this operation?")});
    const QList<Json> sent = sentBodies(QStringLiteral("/api/arclose"));
    ASSERT_EQ(sent.size(), 1);
    QStringList items;
    // Reduces an item to bill id, applied amount and item type, where invoices carry 1 and credits
    // 3. The last credit goes out with the -70 that was used, not its balance of -90.
    for (const Json &item : sent.first().at("items"))
        items.append(QStringLiteral("%1 %2 %3").arg(item.at("needBillID").get<qint64>()).arg(item.at("payAmount").get<double>()).arg(item.at("itemType").get<qint64>()));
    EXPECT_EQ(items, (QStringList{"1 100 1", "2 -30 3", "3 -70 3"}));
    // The names are compared as a list in the order they stand in the body, so a field that is
    // added, dropped or moved fails here.
    QStringList keys;
    for (const auto &[key, value] : sent.first().items())
        keys.append(QString::fromStdString(key));
    EXPECT_EQ(keys, (QStringList{"operateUserCode", "operateAt", "billCode", "requestID", "isSysCreate", "freePersonCodes",
                                 "isSubmit", "isAutoAudit", "billDate", "merchantID", "deptCode", "closeType", "cusCode",
                                 "personCode", "billAmount", "remark", "machineID", "refundCredit", "items", "cctvID"}));
    EXPECT_EQ(sent.first().at("billDate"), "2024-03-05");
    // Set once a close has gone through.
    EXPECT_TRUE(close.changedReceivables);
    // What the cloud has left open: the rest of the larger credit.
    ASSERT_EQ(close.closeItems.size(), 1);
    EXPECT_EQ(close.closeItems.first().needBillCode, QStringLiteral("CN-90"));
    EXPECT_EQ(JsonNumbers::orZero(close.closeItems.first().needBalance), -20.0);
    // The reload shrank the list from three rows to one, so ticks kept by row would now point at
    // another bill or past the end.
    EXPECT_TRUE(close.state.selectedIndexes.isEmpty());
}

// A ticked line takes an amount between zero and its balance, with the balance's own sign: 0 to
// 100 on this invoice, -30 to 0 on the credit.
TEST_F(ArCloseControllerTest, TypedAmountsAreCheckedOnTheTickedLinesOnlyAndRoundedForPayment)
{
    putCloudBills(Json::array({invoice("X1", "INV-1", 100, 0), invoice("X2", "INV-2", 50, 0), credit("X3", "CN-30", -30)}));
    ArCloseController &close = open();
    const struct {
        const char *name;
        const char *row;
        const char *typed;
        QString message;
    } refusals[] = {
        {"more than owed", "INV-1", "120", "Input data error in line %1."},
        {"negative on an invoice", "INV-1", "-5", "Input data error in line %1."},
        {"positive on a credit", "CN-30", "5", "Input data error in line %1."},
    };
    for (const auto &c : refusals) {
        SCOPED_TRACE(c.name);
        close.onSelectAll(false);
        close.onItemToggle(rowOf(c.row));
        // The edit follows the tick because ticking sets the row's amount itself and would replace
        // text typed earlier.
        close.editPayAmount(rowOf(c.row), QString::fromLatin1(c.typed));
        messages.clear();
        awaitTask(close.onConfirm());
        // The number in the message is the row's index in closeItems, counted from 0 as rowOf()
        // returns it.
        EXPECT_EQ(messages, QStringList{c.message.arg(rowOf(c.row))});
    }
    // Not ticked: neither checked nor sent; text that is no number is 0.
    close.onSelectAll(false);
    close.editPayAmount(rowOf("INV-2"), QStringLiteral("abc"));
    EXPECT_EQ(payOf("INV-2"), QStringLiteral("0.00"));
    close.onItemToggle(rowOf("INV-1"));
    close.editPayAmount(rowOf("INV-1"), QStringLiteral("12.345"));
    // 12.345 is rounded up to 12.35 for the payment, and the line that is not ticked adds nothing
    // to it.
    EXPECT_EQ(close.payAmountController.value(), QStringLiteral("12.35"));
    // A refused amount stops the confirm before the payment page is reached.
    EXPECT_TRUE(opened.isEmpty());
}

// The test plays the payment page: it takes the callbacks handed over in paymentArgs and calls
// them in the order confirm, after payment, back.
TEST_F(ArCloseControllerTest, APaymentSavesTheNoteThenClosesUnderItsRequestId)
{
    putCloudBills(Json::array({invoice("X1", "INV-1", 100, 0), invoice("X2", "INV-2", 50, 0)}));
    ArCloseController &close = open();
    close.onItemToggle(rowOf("INV-1"));
    close.onItemToggle(rowOf("INV-2"));
    EXPECT_EQ(close.payAmountController.value(), QStringLiteral("150.00"));
    // onConfirm() stays pending while the payment page is open, so awaiting it here would never
    // return. The probe holds the running task, and the test waits for the route instead.
    TaskProbe<bool> paying(finished(close.onConfirm()));
    ASSERT_TRUE(waitUntil([this] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QStringList{QStringLiteral("/payment")});
    const PaymentViewModel &payment = *ServiceLocator::get<PaymentViewModel>();
    EXPECT_EQ(payment.salesAmount.value(), 150.0);
    EXPECT_EQ(payment.paymentType, 4);
    EXPECT_EQ(payment.paymentFrom, PaymentFromEnum::arClose);
    ASSERT_TRUE(payment.paymentRequestID);
    // Copied by value, because the view model's id is cleared in onAfterPayment() and is still
    // needed to compare with the close that was sent.
    const QString requestId = *payment.paymentRequestID;

    SalesPaymentBillReq request;
    PaymentBillReq bill;
    bill.requestID = requestId;
    bill.deptCode = QStringLiteral("D1");
    bill.cusCode = QStringLiteral("C0005");
    bill.paymentItems = QList<PaymentActivityDTO>{
        PaymentActivityDTO::fromJson({{"ssCode", "CASH"}, {"payAmount", 150.0}, {"paymentFlag", 3}})};
    request.paymentReq = bill;
    // One confirm leads to two requests, the payment note and the close; a success means that the
    // payment was saved.
    const ApiResponse<CommonActionResult> saved = awaitTask(paymentArgs.onPaymentConfirm(request));
    ASSERT_TRUE(saved.isSuccess()) << saved.message.toStdString();
    const QList<Json> notes = sentBodies(QStringLiteral("/api/arpaymentnote/batch-save"));
    ASSERT_EQ(notes.size(), 1);
    // The same 4 that the view model was given as its payment type.
    EXPECT_EQ(notes.first().at("buzType"), 4);
    const QList<Json> closes = sentBodies(QStringLiteral("/api/arclose"));
    ASSERT_EQ(closes.size(), 1);
    // The payment and the close share one request id, which ties the close to the money received
    // for it.
    EXPECT_EQ(closes.first().at("requestID"), requestId.toStdString());
    EXPECT_EQ(closes.first().at("items").size(), 2u);
    // Ends this payment: the id is dropped, so a later payment cannot run under it, and the list
    // no longer holds the two paid invoices.
    awaitTask(paymentArgs.onAfterPayment());
    EXPECT_FALSE(ServiceLocator::get<PaymentViewModel>()->paymentRequestID);
    EXPECT_TRUE(close.closeItems.isEmpty());
    EXPECT_TRUE(close.changedReceivables);
    // Leaving the payment page is what lets the pending onConfirm() finish; without it the probe
    // would never be done.
    goBack();
    EXPECT_TRUE(waitUntil([&paying] { return paying.done(); }));
}

// Once the note is saved, a failing close must not look like a failing payment, or the cashier
// might take the money twice.
TEST_F(ArCloseControllerTest, ASavedNoteWhoseCloseIsRefusedKeepsThePaymentWarnsAndStaysOpenAsANoteLine)
{
    putCloudBills(Json::array({invoice("X1", "INV-1", 100, 0)}));
    ArCloseController &close = open();
    close.onItemToggle(rowOf("INV-1"));
    TaskProbe<bool> paying(finished(close.onConfirm()));
    ASSERT_TRUE(waitUntil([this] { return !opened.isEmpty(); }));
    // Planted after the bills are loaded and the payment page is open, so that the refusal meets
    // the close request.
    sim().admin("POST", QStringLiteral("faults"),
                Json{{"path", "arclose"}, {"effect", "refusal"}, {"message", "The period is closed."}});
    SalesPaymentBillReq request;
    PaymentBillReq bill;
    bill.requestID = ServiceLocator::get<PaymentViewModel>()->paymentRequestID;
    bill.deptCode = QStringLiteral("D1");
    bill.cusCode = QStringLiteral("C0005");
    bill.paymentItems = QList<PaymentActivityDTO>{
        PaymentActivityDTO::fromJson({{"ssCode", "CASH"}, {"payAmount", 100.0}, {"paymentFlag", 3}})};
    request.paymentReq = bill;
    const ApiResponse<CommonActionResult> saved = awaitTask(paymentArgs.onPaymentConfirm(request));
    // Still a success although the close was refused: the result speaks for the payment, and the
    // warning below speaks for the invoice.
    EXPECT_TRUE(saved.isSuccess()) << saved.message.toStdString();
    EXPECT_TRUE(waitUntil([this] {
        return messages.contains(QStringLiteral("The payment is saved; closing the invoices failed. Close them again."));
    }));
    awaitTask(paymentArgs.onAfterPayment());
    QStringList open;
    for (const ArCloseItemDTO &item : close.closeItems)
        open.append(QStringLiteral("%1 %2 %3").arg(item.needBillID.value_or(0)).arg(item.itemType.value_or(0)).arg(JsonNumbers::orZero(item.needBalance)));
    // The invoice is still open at 100 and the saved payment stands beside it as a line of type
    // 100 with -100. The two add up to 0, so they can be closed against each other later without a
    // new payment.
    EXPECT_EQ(open, (QStringList{"1 1 100", "-1 100 -100"}));
    goBack();
    EXPECT_TRUE(waitUntil([&paying] { return paying.done(); }));
}

// The right is needed on both ways out of onConfirm(), the payment page and the offset without
// money.
TEST_F(ArCloseControllerTest, WithoutTheCheckOutRightNeitherThePaymentNorTheOffsetRuns)
{
    putCloudBills(Json::array({invoice("X1", "INV-1", 100, 0), credit("X2", "CN-30", -30)}));
    // Taken away before open(), so the controller never sees the right.
    options().authSettings.userFunctions = QStringList{};
    ArCloseController &close = open();
    close.onItemToggle(rowOf("INV-1"));
    awaitTask(close.onConfirm());
    close.onItemToggle(rowOf("CN-30"));
    // INV-1 less CN-30 would leave 70 to pay; writing 0 into the field steers the confirm to the
    // offset instead.
    close.payAmountController = QStringLiteral("0");
    awaitTask(close.onConfirm());
    // One refusal per attempt and no question between them, so the right is checked before the
    // cashier is asked.
    EXPECT_EQ(messages, (QStringList{"You don't have permission to perform this action.",
                                     "You don't have permission to perform this action."}));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(sentBodies(QStringLiteral("/api/arclose")).isEmpty());
    // Nothing ticked, nothing to pay.
    close.onSelectAll(false);
    messages.clear();
    awaitTask(close.onConfirm());
    // With nothing ticked this message comes in place of the one about rights, although the right
    // is still missing.
    EXPECT_EQ(messages, QStringList{QStringLiteral("No data available.")});
}

} // namespace arclose_controller_test
} // namespace
