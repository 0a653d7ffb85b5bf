/*
 * Takes receivable payments, outstanding matching and refunds through the app's own payment screen
 * and compares what the screens show with what the shop's database and the simulated cloud hold
 * afterwards. A test seeds bills, opens a controller through the fixture's helpers and starts the
 * payment as a task that stays pending while the test taps and tenders; it then waits for that
 * task to end. The payment's request id ties the sides together: it is read from the shared
 * PaymentViewModel before tendering and looked up later in the stored rows, in the requests sent
 * or on the cloud's bill. Two tests have the cloud commit a booking but answer with a failure, so
 * that confirming again must reuse the same id.
 */
#include "app/modules/ar/ar_cloud_fixture.h"
#include "support/sqlite_cli.h"
#include "support/task_probe.h"

#include "core/overlay_layer.h"
#include "dataservices/ar_need_bill_service.h"
#include "dataservices/settlement_data_service.h"
#include "modules/ar/ar_payment_handover.h"
#include "modules/ar/arclose/arclose_controller.h"
#include "modules/ar/arneed/arneed_list_controller.h"
#include "modules/ar/aroutstanding/aroutstanding_controller.h"
#include "modules/ar/arrefund/arrefund_controller.h"
#include "services/sequence/service/sequence_service.h"
#include "utils/number_extensions.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTableView>

#include <gtest/gtest.h>

namespace {
namespace ar_payment_screen_test {

using namespace ar_test;

// An invoice of 100.00 of two lines, paid 90.00 in cash and 10.00 with a
// member's coupon.
Json couponPaidInvoice(const char *id, const char *code)
{
    // The line amounts add up to the bill: 3 × 20 = 60 and 2 × 20 = 40, so nothing is due on it.
    // The refund tests count on these quantities and prices, and on the first line being the one
    // of 3.
    return invoice(id, code, 100, 100,
                   {{"items", Json::array({{{"needBillSubID", 1}, {"materialCode", "SP1"}, {"materialName", "Espresso beans"},
                                            {"quantity", 3}, {"price", 20}, {"fAmount", 60}, {"gstRate", 10}},
                                           {{"needBillSubID", 2}, {"materialCode", "SP2"}, {"materialName", "Filter papers"},
                                            {"quantity", 2}, {"price", 20}, {"fAmount", 40}}})}});
}

// The invoice's own payment as this terminal stored it.
SalesPaymentLocal couponPaymentOf(const char *code)
{
    // The request id is "PAY-" and the invoice code, which couponRefunded and the write checks use
    // to find this row again. Cash 90 and coupon 10 cover the invoice's 100. The coupon line's
    // linkDeviceFlag of 8 is the value openRefund gives the COUPON settlement as linkToDevice, and
    // its handNumber K-7 is what chooseRefund expects to see in the refund's coupon activity.
    SalesPaymentBillReq request;
    request.paymentReq = PaymentBillReq::fromJson(
        {{"requestID", std::string("PAY-") + code},
         {"needBillCode", code},
         {"deptCode", "D1"},
         {"cusCode", "C0005"},
         {"buzType", 6},
         {"paymentItems", Json::array({{{"ssCode", "CASH"}, {"ssName", "Cash"}, {"payAmount", 90}, {"paymentFlag", 3}},
                                       {{"ssCode", "COUPON"}, {"ssName", "Coupon"}, {"payAmount", 10}, {"handNumber", "K-7"},
                                        {"payActivityID", 71}, {"linkDeviceFlag", 8}}})}});
    return SalesPaymentLocal::fromRequest(QStringLiteral("D1"), QString(), 2, request);
}

// The receivable screens' payments taken on the app's own payment screen,
// against the simulator and the shop's database.
class ArPaymentScreenTest : public ArCloudFixture {
public:
    void SetUp() override
    {
        // A fatal assertion in the base SetUp returns from that method alone, so the failure has
        // to be asked for here before the payment screens are set up on a fixture that is not
        // ready.
        ArCloudFixture::SetUp();
        if (HasFatalFailure())
            return;
        useRealPaymentScreens({QStringLiteral("/aroutstanding")});
    }
    void TearDown() override
    {
        // The controllers hold the window's navigator and callbacks that capture this fixture, so
        // they are let go before the base teardown. The services are removed from the locator
        // after it, so that the next test does not find them there.
        list.reset();
        closing.reset();
        refund.reset();
        ArCloudFixture::TearDown();
        ServiceLocator::remove<SequenceService>();
        ServiceLocator::remove<DataSyncMonitorXService>();
    }

    QCoro::Task<> keepMessage(QString text)
    {
        // The text is taken by value, so the coroutine owns it. It ends without waiting for
        // anything, which lets a controller that awaits its message go on at once, with no dialog
        // to confirm.
        messages.append(text);
        co_return;
    }

    ArNeedListController &openList(ArNeedListArgs arguments)
    {
        // Navigator and message callback are set before start, so that whatever start or the first
        // fetch reports is already collected. The returned reference belongs to the list member
        // and is good until the next openList or the teardown, because a second call replaces the
        // controller.
        list = std::make_shared<ArNeedListController>();
        list->navigator = window->navigator();
        list->showMessage = [this](QString text) { return keepMessage(std::move(text)); };
        awaitTask(list->start(std::move(arguments)));
        awaitTask(list->fetchArNeedListData());
        return *list;
    }

    // The invoice codes the closing page of C0005 offers now.
    QStringList closableInvoices()
    {
        // A new controller is made for each call, so the answer comes from a fresh fetch and not
        // from rows loaded before a payment or a push. Items of another type than invoice are left
        // out.
        closing = std::make_shared<ArCloseController>();
        closing->navigator = window->navigator();
        closing->showMessage = [this](QString text) { return keepMessage(std::move(text)); };
        ArCloseArgs arguments;
        arguments.cusCode = QStringLiteral("C0005");
        arguments.cusName = QStringLiteral("Harbour Trading");
        closing->start(arguments);
        awaitTask(closing->fetchData());
        QStringList codes;
        for (const ArCloseItemDTO &item : closing->closeItems)
            if (item.itemType == ArCloseItemTypes::invoice)
                codes.append(item.needBillCode.value_or(QString()));
        return codes;
    }

    // The payments stored here, as (request id, business type, amount paid).
    QList<std::tuple<QString, qint64, double>> storedPayments() const
    {
        // The rows are read with the sqlite command line and not through the app's data provider,
        // so a test sees what is really in the file. Amounts keep their sign when summed: a refund
        // of 60 in cash and 10 by coupon comes out as -70.
        QList<std::tuple<QString, qint64, double>> payments;
        for (const Json &row : sqliteCli(dbFile(), QStringLiteral("SELECT jsonContent FROM ") + SalesPaymentLocal::tableName())) {
            const Json bill = PosJson::parse(QByteArray::fromStdString(row.at("jsonContent").get<std::string>())).at("paymentReq");
            double paid = 0;
            for (const Json &item : bill.value("paymentItems", Json::array()))
                paid += item.value("payAmount", 0.0);
            payments.append({PosJson::toQString(bill.value("requestID", Json())), bill.value("buzType", Json(0)).get<qint64>(), paid});
        }
        return payments;
    }

    // The message dialog on top, confirmed; its text, or nothing when none shows.
    QString confirmMessageDialog()
    {
        // An empty result means that no dialog came up within the wait, which is why callers check
        // that the text is not empty. An entry already finished is passed over, as it may still be
        // on top while it closes.
        QString text;
        const bool shown = waitUntil([this] {
            OverlayEntry *top = window->overlays()->topmost();
            return top && !top->isFinished() && top->objectName() == QStringLiteral("messageDialog");
        });
        if (!shown)
            return text;
        OverlayEntry *top = window->overlays()->topmost();
        // The text is read before the tap, since confirming may take the dialog and its label
        // away.
        if (const auto *label = top->findChild<QLabel *>(QStringLiteral("message")))
            text = label->text();
        tap(top->findChild<AppButton *>(QStringLiteral("confirm")));
        return text;
    }

    // The refund of an invoice with its coupon payment: each write of the
    // stored payments is counted with whether a credit note existed then.
    ArRefundController &openRefund(const char *clientId, qint64 id, bool fromCloud)
    {
        // The invoice and its payment must be in place before this call, as it ends by loading the
        // invoice. The settlement row for COUPON links the method to the device flag that
        // couponPaymentOf puts on its line.
        ServiceLocator::put<SequenceService>(std::make_shared<SequenceService>());
        storeRows<SettlementBrief>(Json::array({{{"ssCode", "COUPON"}, {"ssName", "Coupon"}, {"kind", 0}, {"linkToDevice", 8}}}));
        // The trigger fires on updates alone, so storing the payment as a seed is not counted,
        // while a refund mark written to it is. Its subquery counts the notes of bill code 0220 at
        // that very moment: a row with 0 would mean that the coupon was marked before the credit
        // note existed.
        for (const QString &sql :
             {QStringLiteral("CREATE TABLE payment_writes (requestID TEXT, noteStored INTEGER)"),
              QStringLiteral("CREATE TRIGGER count_payment_writes AFTER UPDATE ON %1 BEGIN INSERT INTO payment_writes "
                             "VALUES (new.requestID, (SELECT count(*) FROM %2 WHERE billCode = '0220')); END")
                  .arg(SalesPaymentLocal::tableName(), ArNeedBillLocal::tableName())})
            awaitTask(dbDataProvider().executeSql(sql));
        refund = std::make_shared<ArRefundController>();
        refund->navigator = window->navigator();
        refund->showMessage = [this](QString text) { return keepMessage(std::move(text)); };
        refund->showToast = refund->showMessage;
        // The edit panel is answered without being shown: quantity 1.5 at a price of 20, whichever
        // line is asked about. The choice of method is likewise always "refund".
        refund->editLine = [](ArRefundController::EditRequest) -> QCoro::Task<std::optional<ArRefundController::Entry>> {
            co_return ArRefundController::Entry{1.5, 20};
        };
        refund->chooseMethod = [](bool) -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("refund"); };
        ArRefundArgs arguments;
        arguments.needBillID = id;
        arguments.clientNeedBillID = QString::fromLatin1(clientId);
        arguments.forceFromCloud = fromCloud;
        refund->start(arguments);
        awaitTask(refund->fetchOneArNeed());
        return *refund;
    }

    // One line through the edit panel (1.5 of 20.00), the other by select
    // all, the coupon's 10.00 deducted: 60.00 to pay out.
    void chooseRefund(ArRefundController &note)
    {
        // The sum is 1.5 × 20 = 30 for the first line and 2 × 20 = 40 for the second, less the
        // coupon's 10, so 60. The controller holds it as -60, whereas the payment screen shows it
        // as 60. Selecting all after the single line must keep that line's 1.5; a reset to 3 would
        // give -90.
        ASSERT_TRUE(note.couponActivity) << messages.join(u'|').toStdString();
        EXPECT_EQ(note.couponActivity->handNumber, QStringLiteral("K-7"));
        awaitTask(note.selectItem(0));
        awaitTask(note.selectAllItems());
        ASSERT_EQ(note.targetNeedBill.items->size(), 2);
        EXPECT_TRUE(note.state.couponDeductChecked.value());
        EXPECT_DOUBLE_EQ(note.state.totalAmount.value(), -60);
    }

    // The counted writes of the stored payments, as (request id, notes then).
    QList<std::pair<QString, qint64>> paymentWrites() const
    {
        QList<std::pair<QString, qint64>> writes;
        for (const Json &row : sqliteCli(dbFile(), QStringLiteral("SELECT requestID, noteStored FROM payment_writes")))
            writes.append({PosJson::toQString(row.at("requestID")), row.at("noteStored").get<qint64>()});
        return writes;
    }

    // The coupon line's refunded amount on the invoice's stored payment.
    double couponRefunded(const char *code) const
    {
        // The result tells three cases apart: -1 when there is not exactly one stored payment or
        // it has no coupon line, 0 when the coupon has not been refunded, and otherwise the
        // refunded amount.
        const Json rows = sqliteCli(dbFile(), QStringLiteral("SELECT jsonContent FROM %1 WHERE requestID = 'PAY-%2'")
                                                  .arg(SalesPaymentLocal::tableName(), QString::fromLatin1(code)));
        if (rows.size() != 1)
            return -1;
        const Json bill = PosJson::parse(QByteArray::fromStdString(rows.at(0).at("jsonContent").get<std::string>()));
        for (const Json &item : bill.at("paymentReq").at("paymentItems"))
            if (item.value("ssCode", Json()) == "COUPON")
                return item.value("refundAmount", 0.0);
        return -1;
    }

    std::shared_ptr<ArNeedListController> list;
    std::shared_ptr<ArCloseController> closing;
    std::shared_ptr<ArRefundController> refund;
};

// Both rounds work on one database and one cloud, so checks in the second round must pick out
// their own bill and payment from those of the first.
TEST_F(ArPaymentScreenTest, AnInvoicePaidInCashIsSettledInTheListAndAfterThePushLeavesTheClosing)
{
    // Invoices of 100.00 made here: one uploaded before with 30.00 paid, one
    // unpaid going up in the same push as its payment (a bill's upload
    // carries no paid amount: the cloud counts the payments it is sent).
    const struct {
        const char *name;
        const char *id;
        const char *code;
        bool uploadedBefore;
        double paidBefore;
    } cases[] = {{"uploaded before", "L1", "INV-L1", true, 30}, {"not uploaded yet", "L2", "INV-L2", false, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Json bill = invoice(c.id, c.code, 100, c.paidBefore);
        // What is left to tender: 100 - 30 = 70 in the first round and 100 - 0 = 100 in the
        // second.
        const double due = 100 - c.paidBefore;
        ArNeedBillLocal stored = ArNeedBillLocal::fromDTO(ArNeedBillDTO::fromJson(bill));
        // The sync status decides whether the push takes the bill along: 2 is given to the bill
        // that the cloud already has, 1 to the one still to go up.
        stored.syncStatus = c.uploadedBefore ? 2 : 1;
        if (c.uploadedBefore)
            putCloudBills(Json::array({bill}));
        ASSERT_EQ(awaitTask(dbDataProvider().add<ArNeedBillLocal>(stored)), 1);
        // The closing page offers what the cloud knows, so before the push the bill stored here
        // alone must be missing from it.
        EXPECT_EQ(closableInvoices().contains(QLatin1String(c.code)), c.uploadedBefore);

        ArNeedListController &bills = openList(ArNeedListArgs{});
        // The payment has to start from the shop's own rows; a list read from the cloud would not
        // have the second bill yet.
        ASSERT_FALSE(bills.state.isFromCloud.value());
        // The row is looked up in the list's present value at each call, because the list is
        // updated after the payment and an index kept from before might point at another bill.
        const auto rowOf = [&bills](const char *code) {
            const QList<ArNeedBillDTO> shown = bills.state.needList.value();
            for (int row = 0; row < shown.size(); ++row)
                if (shown.at(row).needBillCode == QLatin1String(code))
                    return row;
            return -1;
        };
        ASSERT_GE(rowOf(c.code), 0);
        awaitTask(bills.selectRow(rowOf(c.code)));
        // pressPayment does not end until the payment screen is done with, so awaiting it here
        // would block the test. The probe holds the pending task while the cash is tendered below.
        TaskProbe<bool> paying(finished(bills.pressPayment()));
        ASSERT_TRUE(waitUntil([this] { return paymentScreen() != nullptr; }));
        // The shared pointer keeps the model readable after the screen has closed, which the check
        // for a cleared request id further down relies on.
        const std::shared_ptr<PaymentViewModel> payment = ServiceLocator::get<PaymentViewModel>();
        EXPECT_DOUBLE_EQ(payment->salesAmount.value(), 100.0);
        EXPECT_DOUBLE_EQ(payment->paidAmount.value(), c.paidBefore);
        ASSERT_TRUE(payment->paymentRequestID);
        // Copied now because the model drops its id once the payment is booked.
        const QString requestId = *payment->paymentRequestID;
        // The cash handed over may be more than what is due, so the booking is compared with the
        // due amount, and the tendered one serves the failure message.
        const double tendered = tenderCash(due);
        ASSERT_TRUE(waitUntil([&paying] { return paying.done(); })) << messages.join(u'|').toStdString();
        EXPECT_EQ(window->navigator()->currentRoute(), QStringLiteral("/tabs"));

        // One booking of the bill's payment, what was due (and any change).
        QList<std::tuple<QString, qint64, double>> booked;
        // The first round's payment is still in the table during the second, so rows are filtered
        // by this payment's id before they are counted.
        for (const auto &row : storedPayments())
            if (std::get<0>(row) == requestId)
                booked.append(row);
        ASSERT_EQ(booked.size(), 1);
        EXPECT_EQ(std::get<1>(booked.first()), 6);
        EXPECT_DOUBLE_EQ(std::get<2>(booked.first()), due) << "tendered " << tendered;
        EXPECT_FALSE(payment->paymentRequestID);
        // The list and the detail may be refreshed after the payment task has ended, so both are
        // waited for and not read at once.
        ASSERT_TRUE(waitUntil([&] {
            const int row = rowOf(c.code);
            return row >= 0 && bills.state.needList.value().at(row).isPaid();
        }));
        // The detail beside the list shows the bill as the payment left it.
        ASSERT_TRUE(waitUntil([&] {
            const ArNeedBillDTO shown = bills.state.currentNeed.value();
            return shown.needBillCode == QLatin1String(c.code) && shown.isPaid();
        }));

        // The push takes the payment up, counted once on the bill; the
        // cloud's closing then has nothing of it.
        for (int run = 0; run < 2; ++run) {
            const ApiResponse<int> pushed = pushReceivables();
            ASSERT_TRUE(pushed.isSuccess()) << pushed.message.toStdString();
        }
        EXPECT_EQ(received("5", requestId), 1);
        EXPECT_FALSE(closableInvoices().contains(QLatin1String(c.code)));
        // The cloud's own total shows that the payment was added to what it had: 30 + 70 in the
        // first round, 0 + 100 in the second.
        EXPECT_DOUBLE_EQ(cloudBill(c.id).value("ePayAmount", 0.0), 100.0);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    }
}

TEST_F(ArPaymentScreenTest, AConfirmationWhoseAnswerIsLostIsBookedOnceWhenConfirmedAgain)
{
    // The bill has 30 of 100 paid, so 70 is due. One booking brings it to 100, whereas a repeated
    // one would bring it to 170.
    putCloudBills(Json::array({invoice("X1", "INV-C1", 100, 30)}));
    ArNeedListArgs arguments;
    arguments.showType = ArNeedListShowType::CustomerInvoices;
    arguments.cusCode = QStringLiteral("C0005");
    arguments.clientCusID = QStringLiteral("CC5");
    ArNeedListController &bills = openList(arguments);
    // The one bill found opens by itself.
    ASSERT_TRUE(waitUntil([&bills] { return bills.state.currentNeed.value().needBillCode.has_value(); }));
    // The cloud books the first payment, but the terminal hears a failure.
    sim().admin("POST", QStringLiteral("faults"),
                Json{{"path", "arneed/payment"}, {"effect", "status"}, {"status", 502}, {"commit", true}});
    TaskProbe<bool> paying(finished(bills.pressPayment()));
    tenderCash(70);
    // The failure must be told to the cashier. The payment screen has to stay open behind the
    // dialog with its tender kept, since the test confirms again without entering the cash anew.
    EXPECT_FALSE(confirmMessageDialog().isEmpty());
    ASSERT_TRUE(paymentScreen());
    ASSERT_TRUE(paymentScreen()->confirmButton());
    tap(paymentScreen()->confirmButton());
    ASSERT_TRUE(waitUntil([&paying] { return paying.done(); })) << messages.join(u'|').toStdString();

    const QList<Json> sent = sentBodies(QStringLiteral("/api/arneed/payment"));
    ASSERT_EQ(sent.size(), 2);
    // The same request id in both bodies is what allows the cloud to recognise the second as a
    // repeat of the payment it has already booked.
    EXPECT_EQ(sent.at(0).at("requestID"), sent.at(1).at("requestID"));
    EXPECT_EQ(sent.at(1).at("buzType"), 6);
    EXPECT_DOUBLE_EQ(cloudBill("X1").value("ePayAmount", 0.0), 100.0);
    ASSERT_TRUE(waitUntil([&bills] {
        const QList<ArNeedBillDTO> shown = bills.state.needList.value();
        return shown.size() == 1 && shown.first().isPaid();
    }));
}

// The invoice among the seeded bills must not be offered for matching, so the page lists the three
// credits. They are worth 170 against a sale of 100, which makes the last one ticked superfluous.
TEST_F(ArPaymentScreenTest, TheOutstandingTenderMatchesTicksOnTheMatchingPageAndPaysWithTheirParts)
{
    putCloudBills(Json::array({invoice("X1", "INV-1", 100, 0), credit("X2", "CN-30", -30), credit("X3", "CN-90", -90),
                               credit("X4", "CN-50", -50)}));
    // A sale of 100.00 to C0005, offered cash and the account.
    const std::shared_ptr<PaymentViewModel> payment = ArPaymentHandover::sharedPaymentModel();
    QList<SettlementBrief> methods;
    const ApiResponse<QList<SettlementBrief>> stored = awaitTask(SettlementDataService().queryListAsync());
    ASSERT_TRUE(stored.hasSuccessData());
    // The stored methods are narrowed to three codes, and the count is asserted so that a changed
    // seed fails here and not later at a missing cell.
    for (const SettlementBrief &method : *stored.data)
        if (QStringList{"CASH", "CHG", "ACCOUNT"}.contains(method.ssCode.value_or(QString())))
            methods.append(method);
    ASSERT_EQ(methods.size(), 3);
    awaitTask(payment->initPaymentInfo(methods, {}, false, 0, QStringLiteral("CC5"), 0, 100, QStringLiteral("SO-9"),
                                       QStringLiteral("C0005"), QString(), QStringLiteral("Harbour Trading"),
                                       QStringLiteral("SO-9"), PaymentInfoOptions{}));
    std::optional<SalesPaymentBillReq> saved;
    PaymentArgs arguments;
    // Takes the place of the sale's own booking: the confirmed request is kept for the checks at
    // the end, and the success answered lets the screen finish.
    arguments.onPaymentConfirm = [&saved](SalesPaymentBillReq request) -> QCoro::Task<ApiResponse<CommonActionResult>> {
        saved = request;
        co_return ApiResponse<CommonActionResult>::success(CommonActionResult());
    };
    TaskProbe<std::optional<NoResult>> paying(window->navigator()->push(AppRoutes::payment, arguments));
    ASSERT_TRUE(waitUntil([this] { return paymentScreen() != nullptr; }));
    // The cells share one object name, so the account's is told by its ssCode property.
    QWidget *account = nullptr;
    for (QWidget *cell : paymentScreen()->findChildren<QWidget *>(QStringLiteral("paymentMethodCell")))
        if (cell->property("ssCode").toString() == QStringLiteral("ACCOUNT"))
            account = cell;
    ASSERT_TRUE(account) << paymentScreen()->shownMethodCodes().join(u',').toStdString();
    tap(account);
    ASSERT_TRUE(waitUntil([this] { return window->navigator()->currentRoute() == QStringLiteral("/aroutstanding"); }));
    // The page made its own controller, so it is fetched from the locator. Its messages are
    // redirected before the first tick; otherwise the completion message would go to a dialog in
    // the way of the next taps.
    const auto matching = ServiceLocator::get<ArOutstandingController>();
    matching->showMessage = [this](QString text) { return keepMessage(std::move(text)); };
    ASSERT_TRUE(waitUntil([&matching] { return matching->state.outstandingList.size() == 3; }));

    // The cashier ticks the rows of −30.00, −90.00 and −50.00 in that order.
    auto *table = window->navigator()->currentPage()->findChild<QTableView *>();
    ASSERT_TRUE(table);
    const auto rowOf = [&matching](const char *code) {
        for (int i = 0; i < matching->state.outstandingList.size(); ++i)
            if (matching->state.outstandingList.at(i).needBillCode == QLatin1String(code))
                return i;
        return -1;
    };
    for (const char *code : {"CN-30", "CN-90", "CN-50"}) {
        // visualRect gives coordinates within the viewport, so the tap must go to the viewport and
        // not to the table itself. Rows are found by code, as the order in which the page lists
        // the credits is not taken for granted.
        const QModelIndex cell = table->model()->index(rowOf(code), 1);
        tap(table->viewport(), table->visualRect(cell).center());
    }
    // The first tick matches 30 and leaves 70, the second uses 70 of its 90 and leaves 0. The
    // third finds nothing to match, so it brings the message and is not added to the selection,
    // which stays at 2.
    EXPECT_EQ(messages, QStringList{QStringLiteral("Matched completed")});
    EXPECT_EQ(matching->state.selectedIndexes.size(), 2);

    tap(window->navigator()->currentPage()->findChild<QAbstractButton *>(QStringLiteral("back")));
    ASSERT_TRUE(waitUntil([this] { return window->navigator()->currentRoute() == QStringLiteral("/payment"); }));
    // The account is a single tender of 100 whose parts are the matched credits, in the order of
    // the ticks. The second part is cut from 90 to the 70 still open.
    ASSERT_EQ(payment->paymentActivityList.size(), 1);
    const PaymentTender tender = payment->paymentActivityList.first();
    QStringList parts;
    for (const PaymentActivityDTO &sub : tender->subActivities.value_or(std::vector<PaymentActivityDTO>{}))
        parts.append(sub.referRefundNeedBillCode.value_or(QString()) + QLatin1Char(' ')
                     + NumberRules::decimalTextRounding(JsonNumbers::orZero(sub.payAmount), 2));
    EXPECT_EQ(parts, (QStringList{"CN-30 30.00", "CN-90 70.00"}));
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(tender->payAmount), 100.0);

    // Confirmed, the sale is paid with one line per matched credit.
    ASSERT_TRUE(paymentScreen() && paymentScreen()->confirmButton());
    tap(paymentScreen()->confirmButton());
    ASSERT_TRUE(waitUntil([&paying] { return paying.done(); })) << messages.join(u'|').toStdString();
    ASSERT_TRUE(saved && saved->paymentReq);
    // In the request the parts are flattened: the one tender becomes two payment lines, both with
    // the code ACCOUNT and each naming its own credit.
    QStringList lines;
    for (const PaymentActivityDTO &line : saved->paymentReq->paymentItems.value_or(QList<PaymentActivityDTO>{}))
        lines.append(line.ssCode.value_or(QString()) + QLatin1Char(' ') + line.referRefundNeedBillCode.value_or(QString())
                     + QLatin1Char(' ') + NumberRules::decimalTextRounding(JsonNumbers::orZero(line.payAmount), 2));
    EXPECT_EQ(lines, (QStringList{"ACCOUNT CN-30 30.00", "ACCOUNT CN-90 70.00"}));
}

// The controller is taken as a shared pointer by value, so the coroutine keeps it alive while it
// is suspended behind the payment screen. The result is dropped, as the tests judge the refund by
// what is stored and sent.
QCoro::Task<> showPaymentOf(std::shared_ptr<ArRefundController> refund)
{
    (void)co_await refund->showPayment();
}

TEST_F(ArPaymentScreenTest, ARefundPaidOutInCashStoresOneCreditNoteAndMarksTheCouponOnceItExists)
{
    const Json bill = couponPaidInvoice("L801", "INV-801");
    // Both the invoice and its payment are stored in the shop's database, and openRefund is told
    // not to force the cloud, so this refund runs on local rows.
    ASSERT_EQ(awaitTask(dbDataProvider().add<ArNeedBillLocal>(ArNeedBillLocal::fromDTO(ArNeedBillDTO::fromJson(bill)))), 1);
    ASSERT_EQ(awaitTask(dbDataProvider().add<SalesPaymentLocal>(couponPaymentOf("INV-801"))), 1);
    ArRefundController &note = openRefund("L801", 801, false);
    chooseRefund(note);

    TaskProbe<bool> paying(finished(showPaymentOf(refund)));
    ASSERT_TRUE(waitUntil([this] { return paymentScreen() != nullptr; }));
    const std::shared_ptr<PaymentViewModel> payment = ServiceLocator::get<PaymentViewModel>();
    EXPECT_TRUE(payment->isRefund);
    EXPECT_EQ(payment->paymentType, 5);
    // The screen shows what is to be paid out as a positive amount; isRefund carries the
    // direction.
    EXPECT_DOUBLE_EQ(payment->salesAmount.value(), 60);
    ASSERT_TRUE(payment->paymentRequestID);
    const QString requestId = *payment->paymentRequestID;
    tenderCash(60);
    ASSERT_TRUE(waitUntil([&paying] { return paying.done(); })) << messages.join(u'|').toStdString();

    // One credit note under the payment's id, paid out in cash and the coupon.
    const Json notes = sqliteCli(dbFile(), QStringLiteral("SELECT clientNeedBillID, needType, billCode FROM %1 WHERE billCode = '0220'")
                                               .arg(ArNeedBillLocal::tableName()));
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(PosJson::toQString(notes.at(0).at("clientNeedBillID")), requestId);
    EXPECT_EQ(notes.at(0).at("needType"), 3);
    QStringList paid;
    for (const auto &[id, type, amount] : storedPayments())
        if (id == requestId)
            paid.append(QStringLiteral("%1 %2").arg(type).arg(amount));
    // One row for the whole refund, with the business type first: -60 in cash and -10 for the
    // coupon make -70, the full value of the goods returned.
    EXPECT_EQ(paid, QStringList{QStringLiteral("5 -70")});
    // The invoice's refunded quantities grew by what the note took.
    ArNeedIdSet ids;
    ids.clientNeedBillID = QStringLiteral("L801");
    const ApiResponse<ArNeedBillDTO> refunded = awaitTask(ArNeedBillService().getOneByID(ids));
    ASSERT_TRUE(refunded.hasSuccessData());
    // 1.5 of the 3 sold and 2 of the 2 sold, as chosen in chooseRefund.
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(refunded.data->items->at(0).eRefundQuantity), 1.5);
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(refunded.data->items->at(1).eRefundQuantity), 2);
    // The coupon's payment was written once, with the note already stored.
    EXPECT_EQ(paymentWrites(), (QList<std::pair<QString, qint64>>{{QStringLiteral("PAY-INV-801"), 1}}));
    EXPECT_DOUBLE_EQ(couponRefunded("INV-801"), 10);
    EXPECT_FALSE(payment->paymentRequestID);
}

TEST_F(ArPaymentScreenTest, ACloudRefundRetriedAfterALostAnswerMakesOneNoteMarksOnceAndNeverUploadsTheCopy)
{
    // The cloud's number is added to the bill because openRefund asks for it by 821 with the cloud
    // forced.
    Json bill = couponPaidInvoice("L821", "INV-821");
    bill["needBillID"] = 821;
    putCloudBills(Json::array({bill}));
    // Taken here and uploaded: the cloud lists it among the invoice's payments.
    const SalesPaymentLocal taken = couponPaymentOf("INV-821");
    ASSERT_EQ(awaitTask(dbDataProvider().add<SalesPaymentLocal>(taken)), 1);
    // The cloud's row is made from the very payment stored here, under the same request id, so the
    // coupon found on the cloud's invoice can be traced back to the local row that is to be
    // marked.
    Json uploaded = taken.toRequest().value().toJson();
    uploaded["requestID"] = "PAY-INV-821";
    uploaded["$dept"] = "D1";
    sim().admin("POST", QStringLiteral("rows/local-payments"), Json::array({uploaded}));
    ArRefundController &note = openRefund("L821", 821, true);
    ASSERT_EQ(note.state.invoiceCode.value(), QStringLiteral("INV-821")) << messages.join(u'|').toStdString();
    chooseRefund(note);
    // The cloud makes the note, but the terminal hears a failure.
    sim().admin("POST", QStringLiteral("faults"),
                Json{{"path", "arneed/insert-and-pay"}, {"effect", "status"}, {"status", 502}, {"commit", true}});
    TaskProbe<bool> paying(finished(showPaymentOf(refund)));
    tenderCash(60);
    EXPECT_FALSE(confirmMessageDialog().isEmpty());
    // The cloud has made the note by now, but the terminal does not know it, so the coupon's
    // payment must still be untouched. Marking it at this point would lead to a second mark after
    // the retry.
    EXPECT_TRUE(paymentWrites().isEmpty());
    ASSERT_TRUE(paymentScreen() && paymentScreen()->confirmButton());
    tap(paymentScreen()->confirmButton());
    ASSERT_TRUE(waitUntil([&paying] { return paying.done(); })) << messages.join(u'|').toStdString();

    const QList<Json> sent = sentBodies(QStringLiteral("/api/arneed/insert-and-pay"));
    ASSERT_EQ(sent.size(), 2);
    // The id of the first attempt is the yardstick: the retry must carry it again, and the note on
    // the cloud must be found under it.
    const std::string requestId = sent.at(0).at("paymentReq").at("requestID").get<std::string>();
    EXPECT_EQ(sent.at(1).at("paymentReq").at("requestID"), requestId);
    const Json made = cloudBill(requestId.c_str());
    ASSERT_TRUE(made.is_object());
    EXPECT_EQ(made.value("billCode", Json()), "0220");
    // The single write has the value 1, so the local copy of the cloud's note was already stored
    // when the coupon was marked.
    EXPECT_EQ(paymentWrites(), (QList<std::pair<QString, qint64>>{{QStringLiteral("PAY-INV-821"), 1}}));

    // The copy here carries the cloud's number and no push takes it up.
    const Json copies = sqliteCli(dbFile(), QStringLiteral("SELECT needBillCode FROM %1 WHERE clientNeedBillID = '%2'")
                                                .arg(ArNeedBillLocal::tableName(), QString::fromStdString(requestId)));
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies.at(0).at("needBillCode"), made.at("needBillCode"));
    // The cloud already has this note and its payment from the request above. A push that sent the
    // copy would report the same refund again, so neither kind of upload may carry the id.
    const ApiResponse<int> pushed = pushReceivables();
    ASSERT_TRUE(pushed.isSuccess()) << pushed.message.toStdString();
    EXPECT_EQ(received("4", QString::fromStdString(requestId)), 0);
    EXPECT_EQ(received("5", QString::fromStdString(requestId)), 0);
}

} // namespace ar_payment_screen_test
} // namespace
