/*
 * Drives ArNeedListController without its page, over bills seeded in the fixture's cloud and local
 * database, and checks the queries it builds, the state it publishes and the payments it books.
 * Bills and rights are set up first, because open() creates the controller, starts it and awaits a
 * search before returning. A chosen bill lands in state.currentNeed, which pressPayment() hands
 * over to the shared PaymentViewModel and OrderViewModel. What went out is read back with
 * sentBodies(), whose count runs on through a test, so checks compare it with a count taken
 * earlier.
 */
#include "app/modules/ar/ar_cloud_fixture.h"
#include "support/task_probe.h"

#include "modules/ar/arneed/arneed_list_controller.h"
#include "utils/number_extensions.h"

#include <gtest/gtest.h>

namespace {
namespace arneed_list_controller_test {

using namespace ar_test;

// Takes the place of the real launcher, so no program is started and each start counts as a
// success. started gains one entry per call, while lastArguments keeps the latest call only.
class RecordingCctv final : public CctvLauncher {
public:
    bool start(const QString &program, const QStringList &arguments) override
    {
        started.append(program);
        lastArguments = arguments;
        return true;
    }
    QStringList started;
    QStringList lastArguments;
};

class ArNeedListControllerTest : public ArCloudFixture {
public:
    void TearDown() override
    {
        // Drop this reference before the base class tears down, because the controller holds a
        // pointer to the window's navigator.
        controller.reset();
        ArCloudFixture::TearDown();
    }

    // A controller as the page makes it, opened with these arguments and
    // with its first search done.
    ArNeedListController &open(ArNeedListArgs arguments)
    {
        // Each call replaces the controller of the call before, so a reference from an earlier
        // open() must not be used after a later one.
        controller = std::make_shared<ArNeedListController>();
        controller->navigator = window->navigator();
        // Messages are collected instead of shown, and co_return is what turns the lambda into the
        // coroutine that the Task<> return type needs.
        controller->showMessage = [this](QString text) -> QCoro::Task<> {
            messages.append(text);
            co_return;
        };
        // The arguments have to be in place before the search, since the show type decides where
        // it asks and with which filters.
        awaitTask(controller->start(std::move(arguments)));
        awaitTask(controller->fetchArNeedListData());
        FakeClock::drainEvents();
        return *controller;
    }

    // The codes C0005 and CC5 turn up again in the requests and in the closing page's arguments,
    // where the tests compare them.
    static ArNeedListArgs forCustomer(ArNeedListShowType type)
    {
        ArNeedListArgs arguments;
        arguments.showType = type;
        arguments.cusCode = QStringLiteral("C0005");
        arguments.cusName = QStringLiteral("Harbour Trading");
        arguments.clientCusID = QStringLiteral("CC5");
        return arguments;
    }

    // A bill without a code yields an empty string rather than being skipped, so the result has
    // one entry per listed bill, in list order.
    QStringList codesListed() const
    {
        QStringList codes;
        for (const ArNeedBillDTO &bill : controller->state.needList.value())
            codes.append(bill.needBillCode.value_or(QString()));
        return codes;
    }

    std::shared_ptr<ArNeedListController> controller;
};

TEST_F(ArNeedListControllerTest, EachShowTypeAsksItsOwnPlaceWithItsOwnQuery)
{
    // The two stores hold different codes, so the code listed later tells which of them answered.
    putCloudBills(Json::array({invoice("X1", "INV-C1", 100, 30)}));
    ArNeedBillDTO local = ArNeedBillDTO::fromJson(invoice("L1", "INV-L1", 50, 0));
    ASSERT_EQ(awaitTask(dbDataProvider().add<ArNeedBillLocal>(ArNeedBillLocal::fromDTO(local))), 1);

    // dated also chooses the branch below: a case without dates is expected to search by
    // referMainCode instead.
    struct Case {
        const char *name;
        ArNeedListArgs arguments;
        bool cloud;
        bool creditNotes;
        bool dated;
    };
    ArNeedListArgs fromSales;
    fromSales.showType = ArNeedListShowType::FromSales;
    fromSales.referMainCode = QStringLiteral("SO-1");
    const std::vector<Case> cases{
        {"side menu", ArNeedListArgs{}, false, false, true},
        {"invoices", forCustomer(ArNeedListShowType::CustomerInvoices), true, false, true},
        {"credit notes", forCustomer(ArNeedListShowType::CustomerCreditNotes), true, true, true},
        {"sales order", fromSales, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Taken anew for each case because earlier cases have already sent requests. A cloud case
        // must add exactly one, a local case none.
        const qsizetype sentBefore = sentBodies(QStringLiteral("/api/arneed/query-list")).size();
        ArNeedListController &list = open(c.arguments);
        EXPECT_EQ(list.state.isFromCloud.value(), c.cloud);
        const ArNeedQC query = list.buildQuery();
        EXPECT_EQ(query.creditNotes, c.creditNotes);
        EXPECT_EQ(query.deptCode, QStringLiteral("D1"));
        if (c.dated) {
            EXPECT_EQ(query.billDateStart, QStringLiteral("2024-03-05"));
            // The end reaches to the last millisecond of the day, so a bill made in the afternoon
            // still falls within a range that starts and ends on the same date.
            EXPECT_EQ(query.billDateEnd, QStringLiteral("2024-03-05T23:59:59.999"));
        } else {
            EXPECT_FALSE(query.billDateStart.has_value());
            EXPECT_FALSE(query.billDateEnd.has_value());
            EXPECT_EQ(query.referMainCode, QStringLiteral("SO-1"));
        }
        const QList<Json> sent = sentBodies(QStringLiteral("/api/arneed/query-list"));
        if (c.cloud) {
            ASSERT_EQ(sent.size(), sentBefore + 1);
            EXPECT_EQ(sent.last().value("creditNotes", Json()), c.creditNotes);
            EXPECT_EQ(sent.last().value("cusCode", Json()), "C0005");
            // The credit-note case expects INV-C1 as well: what matters here is the flag that was
            // sent, not how the cloud filters by it.
            EXPECT_EQ(codesListed(), QStringList{QStringLiteral("INV-C1")});
        } else {
            EXPECT_EQ(sent.size(), sentBefore);
            EXPECT_EQ(codesListed(), QStringList{QStringLiteral("INV-L1")});
        }
        // One bill found: it is opened without a row being chosen.
        EXPECT_TRUE(waitUntil([&list] { return list.state.currentNeed.value().needBillCode.has_value(); }));
        EXPECT_EQ(list.state.selectedIndex.value(), ArNeedListState::noSelection);
        EXPECT_TRUE(list.state.canRefund.value());
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

TEST_F(ArNeedListControllerTest, FiltersAreTrimmedUnreadablePricesSetNoBoundAndResetKeepsTheDates)
{
    ArNeedListController &list = open(ArNeedListArgs{});
    // The inputs cover the separate outcomes: padding is cut from "  SN-1 ", three spaces leave no
    // filter at all, "abc" gives no lower bound and "20.5" becomes the number 20.5.
    list.serialNoController = QStringLiteral("  SN-1 ");
    list.itemCodeController = QStringLiteral("   ");
    list.invoiceNoController = QStringLiteral("INV-9");
    list.cusNameController = QStringLiteral(" Vera");
    list.priceMinController = QStringLiteral("abc");
    list.priceMaxController = QStringLiteral("20.5");
    list.state.settlementCode = QStringLiteral("CASH");
    // The hour is there to be dropped: 1 March at 08:00 must reach the query as the bare date
    // 2024-03-01.
    list.state.dateStart = QDateTime(QDate(2024, 3, 1), QTime(8, 0));
    ArNeedQC query = list.buildQuery();
    EXPECT_EQ(query.serialNo, QStringLiteral("SN-1"));
    EXPECT_FALSE(query.itemCode.has_value());
    EXPECT_EQ(query.needBillCode, QStringLiteral("INV-9"));
    EXPECT_EQ(query.cusName, QStringLiteral("Vera"));
    EXPECT_FALSE(query.priceMin.has_value());
    EXPECT_EQ(query.priceMax, JsonNumber(20.5));
    EXPECT_EQ(query.settlementCode, QStringLiteral("CASH"));
    EXPECT_EQ(query.billDateStart, QStringLiteral("2024-03-01"));

    awaitTask(list.resetFilter());
    query = list.buildQuery();
    // These fields are what the user typed, so they are checked directly and not only through the
    // query, where blank text would already have vanished.
    for (const QProperty<QString> *text : {&list.serialNoController, &list.itemCodeController, &list.invoiceNoController,
                                           &list.cusNameController, &list.priceMinController, &list.priceMaxController})
        EXPECT_TRUE(text->value().isEmpty());
    EXPECT_EQ(query.settlementCode, QString());
    EXPECT_EQ(query.billDateStart, QStringLiteral("2024-03-01"));
}

TEST_F(ArNeedListControllerTest, TheMethodFilterOffersOnlyMethodsThatSettleAndNamesAnUnnamedOneByItsCode)
{
    ArNeedListController &list = open(ArNeedListArgs{});
    // The comparison covers order as well as content, and the entry with empty code and name has
    // to come first.
    QList<ArNeedListController::SettlementItem> expected{
        {QString(), QString()}, {QStringLiteral("CASH"), QStringLiteral("Cash")},
        {QStringLiteral("ACCOUNT"), QStringLiteral("Account")}, {QStringLiteral("CN"), QStringLiteral("Credit note")}};
    EXPECT_EQ(list.settlementItems, expected);

    // The new row has a code but no name. The filter list is only brought up to date by
    // refreshSettlements(), which puts the new method at the end with its code in both places.
    storeRows<SettlementBrief>(Json::array({{{"ssCode", "NONAME"}, {"kind", 3}}}));
    EXPECT_TRUE(awaitTask(list.refreshSettlements()));
    expected.append({QStringLiteral("NONAME"), QStringLiteral("NONAME")});
    EXPECT_EQ(list.settlementItems, expected);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ArNeedListControllerTest, AnOpenedBillShowsItsActivitiesOnceAndACreditNoteTurnedRound)
{
    // The two credit notes carry opposite signs: -25 under bill code 0220 and 25 under 0230. Both
    // have to read $25.00, so the sign is turned for the first and left alone for the second.
    putCloudBills(Json::array({
        invoice("X1", "INV-C1", 100, 30),
        invoice("X2", "CN-C2", -25, 0, {{"needType", 3}, {"billCode", "0220"}}),
        invoice("X3", "CN-C3", 25, 0, {{"needType", 3}, {"billCode", "0230"}}),
    }));
    ArNeedListController &list = open(forCustomer(ArNeedListShowType::CustomerInvoices));
    ASSERT_EQ(list.state.needCount.value(), 3);
    const struct {
        int row;
        const char *amount;
    } rows[] = {{0, "$100.00"}, {1, "$25.00"}, {2, "$25.00"}};
    for (const auto &row : rows) {
        awaitTask(list.selectRow(row.row));
        EXPECT_EQ(list.state.selectedIndex.value(), row.row);
        EXPECT_EQ(list.state.currentAmountText.value(), QString::fromLatin1(row.amount)) << row.row;
        EXPECT_TRUE(list.state.showMobileDetail.value());
    }
    // A positive 25 under 0220 comes out as -25, which shows that the sign is really turned and
    // not just removed.
    EXPECT_EQ(list.amountText(ArNeedBillDTO::fromJson(invoice("Z9", "Z9", 25, 0, {{"billCode", "0220"}}))),
              NumberDisplay::toMoneyString(-25.0));
    // A bill gone from the cloud stays as listed, without activities.
    sim().admin("DELETE", QStringLiteral("rows/ar-needs/X1"));
    // Cleared so that the count below covers this one selection, which must produce exactly one
    // message.
    messages.clear();
    awaitTask(list.selectRow(0));
    EXPECT_EQ(list.state.currentNeed.value().needBillCode, QStringLiteral("INV-C1"));
    EXPECT_EQ(list.state.payActivityCount.value(), 0);
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(ArNeedListControllerTest, TheCctvClientGetsItsNineArgumentsAndNothingStartsWithoutSettings)
{
    auto cctv = std::make_shared<RecordingCctv>();
    // Has to be in place before the first call, as callCCTVVideo() is given no launcher of its
    // own.
    CctvLauncher::setCurrent(cctv);
    ConfigXService &config = configXService();
    config.cctvClientPath = QStringLiteral("/opt/cctv/replay");
    config.cctvID = QStringLiteral("CAM");
    config.cctvIP = QStringLiteral("10.0.0.8");
    config.cctvUser = QStringLiteral("viewer");
    config.cctvPassword = QStringLiteral("s3cret");
    ArNeedListController &list = open(ArNeedListArgs{});
    list.callCCTVVideo(ArNeedBillDTO::fromJson(invoice("L1", "INV-1", 5, 0, {{"cctvID", "77"}})));
    ASSERT_EQ(cctv->started, QStringList{QStringLiteral("/opt/cctv/replay")});
    // The client reads its arguments by position, so the whole list is compared. Address, user and
    // password come from the configuration, the time and the final 77 from the bill.
    EXPECT_EQ(cctv->lastArguments,
              (QStringList{"DH", "10.0.0.8", "viewer", "s3cret", "300", "1", "1", "2024-03-05 09:00:00", "77"}));
    // Without a local time the making time, read as UTC, in local time.
    Json made = invoice("L2", "INV-2", 5, 0, {{"makeTime", "2024-03-05T08:00:00Z"}});
    made.erase("localBillTime");
    list.callCCTVVideo(ArNeedBillDTO::fromJson(made));
    // 08:00 UTC becomes 09:00, so the test runs in a zone one hour ahead. The converted time is
    // written with a T, unlike the bill's own local time above.
    EXPECT_EQ(cctv->lastArguments.at(7), QStringLiteral("2024-03-05T09:00:00"));
    // This bill has no cctvID, and a 0 fills the place so that there are still nine arguments.
    EXPECT_EQ(cctv->lastArguments.at(8), QStringLiteral("0"));

    config.cctvPassword.reset();
    list.callCCTVVideo(ArNeedBillDTO::fromJson(invoice("L1", "INV-1", 5, 0)));
    // Still two, one for each of the earlier calls: a single missing setting is enough to stop the
    // launch.
    EXPECT_EQ(cctv->started.size(), 2);
}

TEST_F(ArNeedListControllerTest, PayingAnInvoiceBooksOnceUnderTheHeldRequestIdAndReloads)
{
    putCloudBills(Json::array({invoice("X1", "INV-C1", 100, 30)}));
    ArNeedListController &list = open(forCustomer(ArNeedListShowType::CustomerInvoices));
    // pressPayment() works on the current bill, and the only bill found is opened by itself some
    // time after the search, so wait for it.
    ASSERT_TRUE(waitUntil([&list] { return list.state.currentNeed.value().needBillCode.has_value(); }));
    // The task stays unfinished while the payment page is open, so awaiting it here would block.
    // The probe holds it until goBack() further down.
    TaskProbe<bool> paying(finished(list.pressPayment()));
    ASSERT_TRUE(waitUntil([this] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QStringList{QStringLiteral("/payment")});
    const PaymentViewModel &payment = *ServiceLocator::get<PaymentViewModel>();
    EXPECT_EQ(payment.salesAmount.value(), 100.0);
    EXPECT_EQ(payment.paidAmount.value(), 30.0);
    EXPECT_FALSE(payment.isRefund);
    EXPECT_EQ(payment.paymentType, 0);
    EXPECT_EQ(payment.entityCode, QStringLiteral("C0005-payinvoice"));
    EXPECT_EQ(payment.email, QStringLiteral("ap@harbour.test"));
    EXPECT_EQ(payment.paymentFrom, PaymentFromEnum::arNeedPage);
    QStringList offered;
    for (const SettlementBrief &method : payment.settlementList)
        offered.append(method.ssCode.value_or(QString()));
    // Not the same selection as the method filter of the list, which has ACCOUNT but not CHG.
    EXPECT_EQ(offered, (QStringList{"CASH", "CHG", "CN"}));
    ASSERT_TRUE(payment.paymentRequestID);
    // The bookings below must carry the id that pressPayment() left here, as that is what marks
    // the second attempt as a repeat.
    const QString requestId = *payment.paymentRequestID;
    EXPECT_EQ(ServiceLocator::get<OrderViewModel>()->orderCode, QStringLiteral("SO-1"));
    EXPECT_TRUE(list.paymentStarted);

    SalesPaymentBillReq request;
    PaymentBillReq bill;
    bill.requestID = requestId;
    bill.deptCode = QStringLiteral("D1");
    // 70 is what remains of the invoice: 100 less the 30 already paid.
    bill.paymentItems = QList<PaymentActivityDTO>{
        PaymentActivityDTO::fromJson({{"ssCode", "CASH"}, {"payAmount", 70.0}, {"paymentFlag", 3}})};
    request.paymentReq = bill;
    // A confirmation sent twice (an answer lost on the way) books once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const ApiResponse<CommonActionResult> booked = awaitTask(paymentArgs.onPaymentConfirm(request));
        ASSERT_TRUE(booked.isSuccess()) << booked.message.toStdString();
        EXPECT_FALSE(booked.data.has_value());
    }
    const Json stored = cloudBill("X1");
    // 30 + 70 = 100. Had the repeat been booked too, this would read 170.
    EXPECT_EQ(stored.value("ePayAmount", Json()), 100.0);
    const QList<Json> payments = sentBodies(QStringLiteral("/api/arneed/payment"));
    // Both attempts do reach the cloud, so the repeat is recognised there by its request id and
    // not held back by the controller.
    ASSERT_EQ(payments.size(), 2);
    EXPECT_EQ(payments.first().value("buzType", Json()), 6);
    EXPECT_EQ(payments.first().value("requestID", Json()), requestId.toStdString());
    EXPECT_EQ(payments.first().value("needBillCode", Json()), "INV-C1");
    EXPECT_EQ(payments.first().value("operateUserCode", Json()), "cashier1");

    // Finishing a payment, unlike merely leaving the page, gives up the request id and loads the
    // list again.
    awaitTask(paymentArgs.onAfterPayment());
    EXPECT_FALSE(ServiceLocator::get<PaymentViewModel>()->paymentRequestID);
    EXPECT_FALSE(list.paymentStarted);
    // The list is read afresh at each poll because the reload replaces it. It must hold the one
    // bill with 100 of 100 paid.
    ASSERT_TRUE(waitUntil([&list] {
        const QList<ArNeedBillDTO> bills = list.state.needList.value();
        return bills.size() == 1 && bills.first().isPaid();
    }));
    goBack();
    EXPECT_TRUE(waitUntil([&paying] { return paying.done(); }));

    // The bill is settled now: the next press stops with the message.
    opened.clear();
    awaitTask(list.pressPayment());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(messages.last(), QStringLiteral("The order has paid."));
}

TEST_F(ArNeedListControllerTest, LeavingThePaymentKeepsTheRequestIdAndCreditsAreHandedOverAsRefunds)
{
    putCloudBills(Json::array({
        invoice("X1", "INV-C1", 100, 30),
        invoice("X2", "CN-C2", -40, -10, {{"needType", 3}, {"billCode", "0220"}, {"creditNotes", true}}),
    }));
    ArNeedListController &list = open(forCustomer(ArNeedListShowType::CustomerInvoices));
    // Chooses the row, opens the payment and leaves it without confirming, then returns the
    // request id that is still held.
    const auto payRow = [&](int row) {
        awaitTask(list.selectRow(row));
        payAndLeave(list.pressPayment());
        return ServiceLocator::get<PaymentViewModel>()->paymentRequestID.value_or(QString());
    };
    const QString first = payRow(0);
    // The same bill gets the same id again, so a payment whose answer was lost can be sent once
    // more without being booked twice.
    EXPECT_EQ(payRow(0), first);

    const QString credit = payRow(1);
    // Another bill must not share the id, or its payment would pass for a repeat of the first.
    EXPECT_NE(credit, first);
    const PaymentViewModel &payment = *ServiceLocator::get<PaymentViewModel>();
    EXPECT_TRUE(payment.isRefund);
    // The bill's -40 and -10 are handed over as 40 and 10, and isRefund alone carries the
    // direction.
    EXPECT_EQ(payment.salesAmount.value(), 40.0);
    EXPECT_EQ(payment.paidAmount.value(), 10.0);
    EXPECT_EQ(payment.paymentType, 6);
    for (const SettlementBrief &method : payment.settlementList)
        EXPECT_NE(method.kind, 8);
    // Leaving the page starts a fresh order.
    ServiceLocator::get<OrderViewModel>()->orderCode = QStringLiteral("KEPT");
    awaitTask(list.clearOrder());
    EXPECT_FALSE(ServiceLocator::get<OrderViewModel>()->orderCode.has_value());
}

TEST_F(ArNeedListControllerTest, AMembersBillAsksForCouponsInWholeCentsAndALaterHandOverForgetsThem)
{
    // customerId 77 links the member to the coupon below and is also the last part of the path on
    // which coupons are asked for.
    sim().admin("POST", QStringLiteral("rows/loyalty-members"),
                Json{{"merchantId", sim().merchant().toStdString()}, {"customerId", "77"}, {"memberCode", "VIP1"}});
    sim().admin("POST", QStringLiteral("rows/loyalty-coupons"),
                Json{{"couponId", "K1"}, {"customerId", "77"}, {"minConsumeAmount", 0}, {"couponName", "Five off"}});
    putCloudBills(Json::array({
        invoice("X1", "INV-M1", 19.99, 0, {{"cusCode", "M0001"}, {"clientCusID", "CM1"}}),
        invoice("X2", "INV-C1", 100, 30),
    }));
    ArNeedListController &list = open(forCustomer(ArNeedListShowType::CustomerInvoices));
    // Without the customer filter a new search lists the bills of both customers, which lets one
    // controller pay for a member first and a non-member next.
    list.state.cusCode = QString();
    const auto payRow = [&](int row) {
        awaitTask(list.selectRow(row));
        return payAndLeave(list.pressPayment());
    };
    awaitTask(list.fetchArNeedListData());
    ASSERT_EQ(codesListed(), (QStringList{"INV-M1", "INV-C1"}));
    EXPECT_EQ(payRow(0), QStringLiteral("/couponpayment"));
    const QList<Json> asked = sentBodies(QStringLiteral("/api/vs/coupon-right/%1/valid-preferential/77").arg(sim().merchant()));
    ASSERT_EQ(asked.size(), 1);
    // 19.99 times 100 falls just short of 1999 in floating point, so the amount has to be rounded.
    // Cutting it off would send 1998.
    EXPECT_EQ(asked.first().value("totalAmount", Json()), 1999);
    EXPECT_EQ(asked.first().value("orderNo", Json()), "INV-M1");
    EXPECT_EQ(ServiceLocator::get<OrderViewModel>()->clientCusID.value(), QStringLiteral("CM1"));
    // A customer who is no member: no question, and the coupon step is gone.
    EXPECT_EQ(payRow(1), QStringLiteral("/payment"));
    EXPECT_FALSE(ServiceLocator::get<PaymentViewModel>()->validCoupon.has_value());
}

TEST_F(ArNeedListControllerTest, WithoutTheCheckOutRightNothingIsHandedOverAndTheClosingPageReloads)
{
    putCloudBills(Json::array({invoice("X1", "INV-C1", 100, 30)}));
    // Taken away before open(), because the state's canRefund is already settled by the time the
    // first search is done.
    options().authSettings.userFunctions = QStringList{};
    ArNeedListController &list = open(forCustomer(ArNeedListShowType::CustomerInvoices));
    EXPECT_FALSE(list.state.canRefund.value());
    ASSERT_TRUE(waitUntil([&list] { return list.state.currentNeed.value().needBillCode.has_value(); }));
    awaitTask(list.pressPayment());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(messages.last(), QStringLiteral("You don't have permission to perform this action."));

    const qsizetype searches = sentBodies(QStringLiteral("/api/arneed/query-list")).size();
    // Like a payment, this stays pending while the other page is open. The extra search is
    // expected only after goBack().
    TaskProbe<bool> closing(finished(list.toNeedClosePage()));
    ASSERT_TRUE(waitUntil([this] { return closeArgs.has_value(); }));
    EXPECT_EQ(closeArgs->cusCode, QStringLiteral("C0005"));
    EXPECT_EQ(closeArgs->clientCusID, QStringLiteral("CC5"));
    goBack();
    ASSERT_TRUE(waitUntil([&closing] { return closing.done(); }));
    EXPECT_EQ(sentBodies(QStringLiteral("/api/arneed/query-list")).size(), searches + 1);

    // Before any bill is chosen there is no customer to close for.
    closeArgs.reset();
    // An empty bill stands for nothing chosen. The call can be awaited directly here because no
    // page opens to keep it waiting.
    controller->state.currentNeed = ArNeedBillDTO();
    awaitTask(list.toNeedClosePage());
    EXPECT_FALSE(closeArgs.has_value());
}

} // namespace arneed_list_controller_test
} // namespace
