/*
 * Drives the refund controller without its page: the dialogs it would open are replaced by
 * callbacks that record what they were asked and answer from fields of the fixture. Each test
 * loads a stored invoice, puts lines on the credit note, and then checks amounts or confirms
 * through showPayment. Confirmation goes one of two ways: "refund" leads to the payment screen,
 * whose confirm callback stores the note, while "credit" keeps the note and offers the customer's
 * open invoices. Amounts on the note side are negative, whereas the payment screen is handed the
 * same sum as a positive number. The last test repeats the credit way for an invoice that exists
 * only in the cloud.
 */
#include "app/modules/ar/ar_cloud_fixture.h"
#include "support/task_probe.h"

#include "dataservices/ar_need_bill_service.h"
#include "modules/ar/arrefund/arrefund_controller.h"
#include "services/sequence/service/sequence_service.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"
#include "support/sqlite_cli.h"
#include "core/overlay_layer.h"
#include "global_widgets/dialog/app_dialog.h"

#include <gtest/gtest.h>

namespace {
namespace arrefund_controller_test {

using namespace ar_test;

// An invoice of 100 with a surcharge of 10 and two lines, stored on the
// shop's own file.
Json storedInvoice()
{
    // The lines add up to 60 + 40 = 100, so the surcharge of 10 is a tenth of the goods: a unit
    // sold at 20 carries 2 of it and was really paid at 22. The second line has eRefundQuantity
    // equal to its quantity, which leaves nothing to refund there.
    return invoice("L801", "INV-801", 100, 100,
                   {{"eSurcharge", 10},
                    {"referBillCode", "1220"},
                    {"items", Json::array({{{"needBillSubID", 1},
                                            {"materialCode", "SP1"},
                                            {"materialName", "Espresso beans"},
                                            {"quantity", 3},
                                            {"price", 20},
                                            {"fAmount", 60},
                                            {"gstRate", 10}},
                                           {{"needBillSubID", 2},
                                            {"materialCode", "SP2"},
                                            {"materialName", "Filter papers"},
                                            {"quantity", 2},
                                            {"eRefundQuantity", 2},
                                            {"price", 20},
                                            {"fAmount", 40}}})}});
}

// Drops the result of showPayment, because payAndLeave takes a function that returns a plain task.
// The controller comes in as a parameter, so its pointer lives in the coroutine's own frame and
// does not depend on the lambda that made the call.
QCoro::Task<> showPaymentOf(ArRefundController *refund)
{
    (void)co_await refund->showPayment();
}

class ArRefundControllerTest : public ArCloudFixture {
public:
    void SetUp() override
    {
        // A failed ASSERT in the base SetUp only returns from that function, so the failure has to
        // be asked for here before the database is used.
        ArCloudFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Credit notes made here are numbered by the terminal.
        ServiceLocator::put<SequenceService>(std::make_shared<SequenceService>());
        // The invoice has to be in the file before open() runs, since open() fetches it straight
        // away.
        ASSERT_EQ(awaitTask(dbDataProvider().add<ArNeedBillLocal>(
                      ArNeedBillLocal::fromDTO(ArNeedBillDTO::fromJson(storedInvoice())))),
                  1);
    }
    void TearDown() override
    {
        // The controller goes first, while the services and the window it was given are still
        // there; the base fixture is taken down last, in reverse order of SetUp.
        controller.reset();
        ServiceLocator::remove<SequenceService>();
        ArCloudFixture::TearDown();
    }

    // Builds a controller wired to the fixture and loads invoice L801 into it. The callbacks read
    // entry and method when they are called, not when they are set, so a test can change the
    // answers between two calls on the same controller.
    ArRefundController &open()
    {
        controller = std::make_shared<ArRefundController>();
        controller->navigator = window->navigator();
        // Messages and toasts end up in one list, so a test sees what was said but not which of
        // the two ways was used.
        auto keep = [this](QString text) -> QCoro::Task<> {
            messages.append(text);
            co_return;
        };
        controller->showMessage = keep;
        controller->showToast = keep;
        // Stands for the edit panel: the request is kept for checking and entry is the answer. An
        // empty entry means the panel was closed without a choice.
        controller->editLine = [this](ArRefundController::EditRequest request)
            -> QCoro::Task<std::optional<ArRefundController::Entry>> {
            edits.append(request);
            co_return entry;
        };
        // Records whether credit was on offer, then answers with method; an unset method means no
        // choice was made.
        controller->chooseMethod = [this](bool withCredit) -> QCoro::Task<std::optional<QString>> {
            creditOffered = withCredit;
            co_return method;
        };
        // Copies the rows at the moment the offset panel would be shown, so later changes to the
        // controller do not affect the check.
        controller->showOffset = [this](ArRefundController &shown) -> QCoro::Task<> {
            offsetRows = shown.creditNoteOffset.debitItems.value();
            co_return;
        };
        ArRefundArgs arguments;
        arguments.needBillID = 801;
        arguments.clientNeedBillID = QStringLiteral("L801");
        controller->start(arguments);
        // Waits for the load to end, so the tests can address lines by index at once.
        awaitTask(controller->fetchOneArNeed());
        return *controller;
    }

    // Zero or negative: a refund of 66 reads as -66.
    double total() const { return controller->state.totalAmount.value(); }
    // The quantity picked on the invoice side in this refund. It is separate from eRefundQuantity,
    // which counts what was refunded earlier.
    double chosen(int line) const { return JsonNumbers::orZero(controller->sourceNeedBill.items->at(line).refundQuantity); }
    int noteLines() const { return int(controller->targetNeedBill.items->size()); }

    std::shared_ptr<ArRefundController> controller;
    QList<ArRefundController::EditRequest> edits;
    std::optional<ArRefundController::Entry> entry;
    std::optional<QString> method;
    bool creditOffered = false;
    QList<ArCloseItemDTO> offsetRows;
};

TEST_F(ArRefundControllerTest, SelectAllTakesEveryRestWithItsSurchargeShare)
{
    ArRefundController &refund = open();
    ASSERT_EQ(refund.state.invoiceCode.value(), QStringLiteral("INV-801"));
    awaitTask(refund.selectAllItems());
    // The second line was refunded before: only the first is taken, at 20 + 2.
    ASSERT_EQ(noteLines(), 1);
    // Taking everything asks nothing, so the edit callback must not have run.
    EXPECT_TRUE(edits.isEmpty());
    EXPECT_DOUBLE_EQ(chosen(0), 3);
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(refund.targetNeedBill.items->at(0).price), 22);
    // 3 units at 22 make 66, surcharge share included.
    EXPECT_DOUBLE_EQ(total(), -66);
    // Again: the line is on the note already.
    awaitTask(refund.selectItem(0));
    EXPECT_EQ(noteLines(), 1);
    EXPECT_TRUE(edits.isEmpty());

    // The index counts lines on the note, not on the invoice. Taking the line off must also clear
    // the quantity on the invoice line, or the line would still count as chosen.
    refund.removeItem(0);
    EXPECT_EQ(noteLines(), 0);
    EXPECT_DOUBLE_EQ(chosen(0), 0);
    EXPECT_DOUBLE_EQ(total(), 0);
}

TEST_F(ArRefundControllerTest, TheEditPanelStartsAtTheNetPriceAndItsBoundsHold)
{
    ArRefundController &refund = open();
    // Quantity first, then price: 5 units at 10, though the line holds only 3.
    entry = ArRefundController::Entry{5, 10};
    awaitTask(refund.selectItem(0));
    ASSERT_EQ(edits.size(), 1);
    // The panel is offered the whole rest of 3 at the net price of 20, but the price may go up to
    // 22, the net price plus its surcharge share of 2.
    EXPECT_DOUBLE_EQ(edits.at(0).quantity, 3);
    EXPECT_DOUBLE_EQ(edits.at(0).price, 20);
    EXPECT_DOUBLE_EQ(edits.at(0).maxPrice, 22);
    // Five of three is refused; so is a price above what was paid.
    EXPECT_EQ(noteLines(), 0);
    // The quantity is fine this time; 22.5 is over the limit of 22.
    entry = ArRefundController::Entry{1, 22.5};
    awaitTask(refund.selectItem(0));
    EXPECT_EQ(noteLines(), 0);
    // The panel closed without an answer must leave the note as it was.
    entry.reset();
    awaitTask(refund.selectItem(0));
    EXPECT_EQ(noteLines(), 0);

    // Within both bounds, and below the net price: 2 at 15 make 30.
    entry = ArRefundController::Entry{2, 15};
    awaitTask(refund.selectItem(0));
    ASSERT_EQ(noteLines(), 1);
    EXPECT_DOUBLE_EQ(chosen(0), 2);
    EXPECT_DOUBLE_EQ(total(), -30);
    // Nothing is left of the second line.
    awaitTask(refund.selectItem(1));
    // The four requests all belong to the first line: two refused, one cancelled, one accepted.
    // The fifth call, for the used-up second line, must return before it asks.
    EXPECT_EQ(edits.size(), 4);
}

TEST_F(ArRefundControllerTest, TheCouponIsDeductedOnlyWhileTheRefundCoversIt)
{
    ArRefundController &refund = open();
    ArPayActivityBrief coupon;
    coupon.ssCode = QStringLiteral("CPN");
    coupon.payAmount = JsonNumber(10.0);
    coupon.payActivityID = 91;
    // Set by hand after loading, as the stored invoice has no coupon payment of its own.
    refund.couponActivity = coupon;
    // A refund of 5 does not cover the coupon of 10, so the total stays at the full -5 and nothing
    // is deducted.
    entry = ArRefundController::Entry{1, 5};
    awaitTask(refund.selectItem(0));
    EXPECT_FALSE(refund.state.couponDeductChecked.value());
    EXPECT_DOUBLE_EQ(total(), -5);
    EXPECT_DOUBLE_EQ(refund.couponDeductAmount, 0);

    // The line has to come off before it can be entered anew, because a line already on the note
    // is not asked for again.
    refund.removeItem(0);
    // 1.5 at 20 make 30, which covers the coupon: 10 is deducted and the total becomes -20. The
    // deduction ticks itself, without any call from the test.
    entry = ArRefundController::Entry{1.5, 20};
    awaitTask(refund.selectItem(0));
    EXPECT_TRUE(refund.state.couponRefundVisible.value());
    EXPECT_TRUE(refund.state.couponDeductChecked.value());
    EXPECT_DOUBLE_EQ(total(), -20);
    EXPECT_DOUBLE_EQ(refund.couponDeductAmount, 10);

    // Below the coupon again: off, and nothing deducted.
    refund.removeItem(0);
    EXPECT_FALSE(refund.state.couponDeductChecked.value());
    EXPECT_DOUBLE_EQ(refund.couponDeductAmount, 0);
    EXPECT_DOUBLE_EQ(total(), 0);
}

TEST_F(ArRefundControllerTest, ARefundWithTheCouponDeductedPaysOutTheRest)
{
    ArRefundController &refund = open();
    ArPayActivityBrief coupon;
    coupon.ssCode = QStringLiteral("CPN");
    coupon.ssName = QStringLiteral("Coupon");
    coupon.payAmount = JsonNumber(10.0);
    coupon.payActivityID = 91;
    coupon.handNumber = QStringLiteral("H-1");
    refund.couponActivity = coupon;
    entry = ArRefundController::Entry{1.5, 20};
    awaitTask(refund.selectItem(0));
    // Read by the chooseMethod callback once showPayment asks, so it only has to be set before the
    // payment starts.
    method = QStringLiteral("refund");
    EXPECT_EQ(payAndLeave(std::function<QCoro::Task<>()>([&refund] { return showPaymentOf(&refund); })),
              QStringLiteral("/payment"));
    // 30 of goods less the coupon of 10, passed on as a positive amount; isRefund carries the
    // direction.
    EXPECT_DOUBLE_EQ(refund.paymentViewModel->salesAmount.value(), 20);
    EXPECT_TRUE(refund.paymentViewModel->isRefund);
    // The return of the coupon is the original payment with its sign turned, 10 becoming -10, and
    // it points back to activity 91 so that the two can be matched.
    const PaymentActivityDTO returned = refund.buildCouponActivity(coupon);
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(returned.payAmount), -10);
    EXPECT_EQ(returned.linkDeviceFlag, std::optional<qint64>(8));
    EXPECT_EQ(returned.referPayActivityID, std::optional<qint64>(91));
}

TEST_F(ArRefundControllerTest, ConfirmationRefusesWhatCannotBeRefunded)
{
    ArRefundController &refund = open();
    // A method is ready, so the refusal can only come from the empty note.
    method = QStringLiteral("refund");
    EXPECT_FALSE(awaitTask(refund.showPayment()));
    // Comparing the whole list also proves that loading the invoice said nothing.
    EXPECT_EQ(messages, QStringList{Texts::lookup(QStringLiteral("refund_item_not_exist"))});
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ArRefundControllerTest, RefundPaysOutOnThePaymentScreenAndStoresOneCreditNote)
{
    ArRefundController &refund = open();
    entry = ArRefundController::Entry{2, 15};
    awaitTask(refund.selectItem(0));
    method = QStringLiteral("refund");
    EXPECT_EQ(payAndLeave(std::function<QCoro::Task<>()>([&refund] { return showPaymentOf(&refund); })),
              QStringLiteral("/payment"))
        << messages.join(QLatin1Char('|')).toStdString() << " loading " << AppLoading::isShowing() << " overlays "
        << AppDialog::layer()->count() << " "
        << (AppDialog::layer()->topmost() ? AppDialog::layer()->topmost()->metaObject()->className() : "");
    // No test step granted Pos_CreditNote here; the credit test below adds it and expects true.
    EXPECT_FALSE(creditOffered);
    const std::shared_ptr<PaymentViewModel> payment = refund.paymentViewModel;
    EXPECT_TRUE(payment->isRefund);
    EXPECT_EQ(payment->paymentType, 5);
    EXPECT_DOUBLE_EQ(payment->salesAmount.value(), 30);
    // This ID ties the payment to the note: it goes into the bill below, and the stored note is
    // looked up by it afterwards.
    ASSERT_TRUE(payment->paymentRequestID);
    const QString requestID = *payment->paymentRequestID;

    PaymentBillReq paid = terminalPaymentBill(requestID, QStringLiteral("C0005"), 0);
    PaymentActivityDTO cash;
    cash.ssCode = QStringLiteral("CASH");
    // Money going out is negative here, although salesAmount on the same payment is +30.
    cash.payAmount = JsonNumber(-30.0);
    paid.paymentItems = QList<PaymentActivityDTO>{cash};
    SalesPaymentBillReq request;
    request.paymentReq = paid;
    // Plays the payment screen's part by calling the callback that the controller passed along
    // with the route.
    const ApiResponse<CommonActionResult> first = awaitTask(paymentArgs.onPaymentConfirm(request));
    ASSERT_TRUE(first.isSuccess()) << first.message.toStdString();
    // A retry of the same payment books nothing more.
    ASSERT_TRUE(awaitTask(paymentArgs.onPaymentConfirm(request)).isSuccess());

    ArNeedBillService bills;
    const ApiResponse<ArNeedBillDTO> note = awaitTask(bills.getOneByRequestID(requestID, false));
    ASSERT_TRUE(note.hasSuccessData()) << note.message.toStdString();
    // Type 3 marks a credit note; the count further down relies on it as well.
    EXPECT_EQ(note.data->needType, std::optional<qint64>(3));
    EXPECT_EQ(note.data->billCode, std::optional<QString>(QStringLiteral("0220")));
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(note.data->billAmount), -30);
    EXPECT_EQ(note.data->referMainCode, std::optional<QString>(QStringLiteral("INV-801")));
    ArNeedQC query;
    query.deptCode = QStringLiteral("D1");
    query.referMainCode = QStringLiteral("INV-801");
    const ApiResponse<QList<ArNeedBillDTO>> notes = awaitTask(bills.queryArNeeds(query));
    // The query goes by the invoice code and may return other bills too, so only credit notes are
    // counted. One means that the repeated confirmation above did not book a second note.
    int credit = 0;
    for (const ArNeedBillDTO &bill : notes.data.value_or(QList<ArNeedBillDTO>()))
        credit += bill.needType == 3 ? 1 : 0;
    EXPECT_EQ(credit, 1);

    ArNeedIdSet ids;
    ids.clientNeedBillID = QStringLiteral("L801");
    const ApiResponse<ArNeedBillDTO> invoice = awaitTask(bills.getOneByID(ids));
    ASSERT_TRUE(invoice.hasSuccessData());
    // The refund is written back to the stored invoice. A later refund of this line would start
    // from 3 - 2 = 1 unit.
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(invoice.data->items->at(0).eRefundQuantity), 2);
}

TEST_F(ArRefundControllerTest, CreditKeepsTheNoteAndOffersTheCustomersOpenInvoices)
{
    // The right must be there before showPayment, which decides whether credit is offered.
    options().authSettings.userFunctions->append(QStringLiteral("Pos_CreditNote"));
    // A second invoice with 50 open and nothing paid, so the offset has something to list.
    ASSERT_EQ(awaitTask(dbDataProvider().add<ArNeedBillLocal>(ArNeedBillLocal::fromDTO(
                  ArNeedBillDTO::fromJson(invoice("L802", "INV-802", 50, 0, {{"makeTime", "2024-03-06 09:00:00"}}))))),
              1);
    ArRefundController &refund = open();
    entry = ArRefundController::Entry{1, 20};
    awaitTask(refund.selectItem(0));
    method = QStringLiteral("credit");
    (void)awaitTask(refund.showPayment());
    EXPECT_TRUE(creditOffered);
    ASSERT_TRUE(refund.creditNote) << messages.join(QLatin1Char('|')).toStdString();
    // One unit at 20.
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(refund.creditNote->billAmount), -20);
    // Without a payment there is no request ID, and no route may have been opened either.
    EXPECT_FALSE(refund.paymentViewModel->paymentRequestID);
    // Only the other open invoice: neither the refunded one nor the note.
    ASSERT_EQ(offsetRows.size(), 1);
    EXPECT_EQ(offsetRows.at(0).needBillCode, std::optional<QString>(QStringLiteral("INV-802")));
    EXPECT_TRUE(opened.isEmpty());

    // Closed, the note is released: the next push takes it up once, and the
    // push after that sends it no more.
    const QString key = refund.creditNote->clientNeedBillID.value_or(QString());
    const QString syncOfNote = QStringLiteral("SELECT syncStatus FROM ar_needbill WHERE clientNeedBillID = '%1'").arg(key);
    // The release may come after showPayment has returned, so the file is polled. The size is
    // tested first because at(0) needs a row.
    ASSERT_TRUE(waitUntil([&] {
        const Json rows = sqliteCli(dbFile(), syncOfNote);
        return rows.size() == 1 && rows.at(0).at("syncStatus") == 1;
    }));
    // The count has to be 1 after both runs: the first push brings it from 0 to 1, the second must
    // not make it 2.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(pushReceivables().isSuccess());
        EXPECT_EQ(received("4", key), 1);
    }
}

TEST_F(ArRefundControllerTest, FromTheCloudTheCloudMakesTheNoteAndTheLocalCopyStaysBack)
{
    options().authSettings.userFunctions->append(QStringLiteral("Pos_CreditNote"));
    // The same invoice under new IDs, placed in the cloud only. L801 from SetUp stays on the file
    // but is not the one opened.
    Json cloudInvoice = storedInvoice();
    cloudInvoice["clientNeedBillID"] = "L821";
    cloudInvoice["needBillID"] = 821;
    cloudInvoice["needBillCode"] = "INV-821";
    putCloudBills(Json::array({cloudInvoice}));
    // Wired by hand because open() always loads L801 from the file. The edit callback can be left
    // out, since taking all lines does not ask.
    controller = std::make_shared<ArRefundController>();
    controller->showMessage = [this](QString text) -> QCoro::Task<> {
        messages.append(text);
        co_return;
    };
    controller->showToast = controller->showMessage;
    controller->chooseMethod = [](bool) -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("credit"); };
    controller->showOffset = [](ArRefundController &) -> QCoro::Task<> { co_return; };
    ArRefundArgs arguments;
    arguments.needBillID = 821;
    arguments.clientNeedBillID = QStringLiteral("L821");
    // Makes the controller work on the cloud's invoice instead of looking in the shop's file.
    arguments.forceFromCloud = true;
    controller->start(arguments);
    awaitTask(controller->fetchOneArNeed());
    ASSERT_EQ(controller->state.invoiceCode.value(), QStringLiteral("INV-821")) << messages.join(QLatin1Char('|')).toStdString();
    awaitTask(controller->selectAllItems());
    (void)awaitTask(controller->showPayment());
    ASSERT_TRUE(controller->creditNote) << messages.join(QLatin1Char('|')).toStdString();
    // Cloud and file know the note under the same ID, so one key finds both records.
    const QString requestID = controller->creditNote->clientNeedBillID.value_or(QString());
    const Json made = cloudBill(requestID.toUtf8().constData());
    // Stops here if the cloud has no such note, since the reads below need an object.
    ASSERT_TRUE(made.is_object());
    EXPECT_EQ(made.value("needType", Json()), Json(3));
    // The copy here has the cloud's number and is held back from upload.
    const Json rows = sqliteCli(dbFile(), QStringLiteral("SELECT needBillCode, syncStatus FROM ar_needbill WHERE "
                                                         "clientNeedBillID = '%1'")
                                              .arg(requestID));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.at(0).at("needBillCode"), made.at("needBillCode"));
    // 1 is the status that the next push takes up, as the previous test shows. With it, a note the
    // cloud already has would be sent again.
    EXPECT_NE(rows.at(0).at("syncStatus"), Json(1));
}

} // namespace arrefund_controller_test
} // namespace
