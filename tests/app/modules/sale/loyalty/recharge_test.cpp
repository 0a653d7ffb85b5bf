/*
 * Follows the top-up of a member's card from the choice of the offer to the push of its bill and
 * payment. The usual path is start, rechargeAmountChanged and onRecharge, which prepares the
 * PaymentViewModel and opens the payment; doPaymentOrder then stores bill and payment and credits
 * the card. Other tests let the credit fail or kill the program, then go on through
 * doPaymentOrder, a reopened page or StoredValueSale::settleAll, and check that the balance rose
 * once. The controller counts in currency units and the simulator in cents, so 50.25 is seen there
 * as 5025.
 */
#include "app/modules/sale/loyalty/stored_value_sale_fixture.h"
#include "app/modules/sale/loyalty/loyalty_dialog_fixture.h"
#include "app/modules/sale/loyalty/recharge_offer.h"

#include "global_widgets/digit_keyboard/digit_keyboard.h"
#include "global_widgets/input/app_input_field.h"
#include "modules/sale/loyalty/recharge/recharge_controller.h"
#include "modules/sale/loyalty/recharge/recharge_page.h"
#include "modules/sale/loyalty/recharge/recharge_widget.h"
#include "global_widgets/loading/app_loading.h"
#include "global_widgets/pin_field/pin_field.h"
#include "modules/sale/home/sales_screen_dialogs.h"
#include "modules/sale/loyalty/customersearch/customer_search_controller.h"
#include "modules/sale/loyalty/customersearch/customer_search_widget.h"
#include "modules/sale/loyalty/depositverify/deposit_verify_page.h"
#include "modules/sale/loyalty/register/register_controller.h"

#include "config/storage.h"
#include "dataservices/customer_data_service.h"
#include "provider/sqlite_connection.h"
#include "support/child_process.h"

#include "utils/text_tables.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

namespace {
namespace recharge_test {

// Both helpers are static and get all they need as arguments, so no store, simulator or window is
// set up.
TEST(RechargeBonusTest, TheLargestRunningOfferNotAboveTheAmountGivesItsBonus)
{
    const QList<RechargeStrategyDTO> offers{rechargeOffer(100, 10), rechargeOffer(200, 30), rechargeOffer(300, 60, true), rechargeOffer(500, 100)};
    // 250 takes the 200 offer and its 30. 99.99 is just below the smallest offer and gets nothing,
    // while 100 meets it exactly. 300 falls back to the 200 offer because its own is stopped. 1000
    // gets the bonus of 500 once, not twice.
    const struct {
        double amount;
        double gift;
    } cases[] = {{250, 30}, {99.99, 0}, {100, 10}, {1000, 100}, {300, 30}, {500, 100}, {0, 0}};
    for (const auto &each : cases)
        EXPECT_DOUBLE_EQ(RechargeController::giftFor(offers, each.amount), each.gift) << each.amount;
    // Whole values keep one decimal, and others show no more digits than they need. The amount
    // field shows its text in this form, such as 250.0.
    for (const auto &[value, text] : {std::pair{25.0, "25.0"}, std::pair{100.0, "100.0"}, std::pair{12.5, "12.5"},
                                      std::pair{50.25, "50.25"}, std::pair{0.0, "0.0"}})
        EXPECT_EQ(RechargeController::plainNumber(value), QString::fromLatin1(text));
}

// The loyalty fixtures' helpers of the simulator's loyalty peer.
struct LoyaltyPeer : LoyaltyDialogFixture {
    using LoyaltyDialogFixture::bodiesTo;
    using LoyaltyServiceFixture::demoSecret;
    using LoyaltyServiceFixture::demoVerifyCode;
    using LoyaltyServiceFixture::patchRow;
    using LoyaltyServiceFixture::putRow;
    using LoyaltyServiceFixture::storedRow;
};

// Member C1 (VIP00001, 50.00 on the card) topped up from the loyalty screen;
// locally it is customer M0001. The merchant offers 100/10, 200/30, 500/100
// and a stopped 300/60, listed out of order.
class RechargeTest : public StoredValueSaleFixture {
protected:
    void SetUp() override
    {
        StoredValueSaleFixture::SetUp();
        // A failed ASSERT leaves just the function it stands in, so without this check the set-up
        // would go on after a failed base set-up.
        if (HasFatalFailure())
            return;
        // These offers would otherwise turn up among the rows that the page test compares exactly.
        for (const char *id : {"S50", "S100"})
            sim().admin("DELETE", QStringLiteral("rows/loyalty-strategies/") + QString::fromLatin1(id));
        const std::string merchant = sim().merchant().toStdString();
        // Amounts are in cents here: 50000 with 10000 is the offer 500/100.
        for (const auto &[id, amount, gift, stopped] :
             {std::tuple{"T500", 50000, 10000, false}, std::tuple{"T100", 10000, 1000, false},
              std::tuple{"T300", 30000, 6000, true}, std::tuple{"T200", 20000, 3000, false}})
            LoyaltyPeer::putRow("loyalty-strategies", Json{{"strategyId", id}, {"merchantId", merchant},
                                                           {"rechargeAmount", amount}, {"giftAmount", gift},
                                                           {"stopFlag", stopped}});
        // customerId and memberCode name the member at the backend, customerCode and clientCusId
        // the local customer. A test that needs another member changes these fields before it
        // calls open().
        member.customerId = QStringLiteral("C1");
        member.memberCode = QStringLiteral("VIP00001");
        member.customerCode = QStringLiteral("M0001");
        member.clientCusId = QStringLiteral("CM1");
        member.customerName = QStringLiteral("Vera Member");
    }
    void TearDown() override
    {
        // The controller holds the window's navigator, so it is released while the base fixture
        // still has the window.
        controller.reset();
        StoredValueSaleFixture::TearDown();
    }

    // A controller of its own, its dialogs kept and answered here.
    std::shared_ptr<RechargeController> makeController()
    {
        auto made = std::make_shared<RechargeController>();
        made->navigator = window->navigator();
        // Messages and toasts share one list, so a check that it is empty covers both.
        auto keep = [this](QString text) -> QCoro::Task<> {
            messages.append(text);
            co_return;
        };
        made->showMessage = keep;
        made->showToast = keep;
        // sendPending is read when the question comes, so a test can change its answer between two
        // calls on the same controller.
        made->confirm = [this](QString text) -> QCoro::Task<bool> {
            questions.append(text);
            co_return sendPending;
        };
        return made;
    }
    void open()
    {
        // Stands for opening the page: a new controller each time, started with the member as it
        // is now. Calling it again plays a cashier who comes back, and start may then ask about a
        // pending top-up.
        controller = makeController();
        awaitTask(controller->start(member));
    }
    // A cash payment of the prepared top-up as the payment screen builds it,
    // under the payment's request id.
    SalesPaymentBillReq cashPayment() const
    {
        // Needs the PaymentViewModel that onRecharge prepares, so it may be called only after a
        // top-up has got that far.
        const PaymentViewModel &payment = *controller->paymentViewModel;
        PaymentActivityDTO cash;
        cash.ssCode = QStringLiteral("CASH");
        // The cash covers the whole prepared amount, so nothing stays due.
        cash.payAmount = payment.salesAmount.value();
        cash.paymentFlag = 3;
        PaymentBillReq bill;
        // Confirming again under this id has to be taken as the same payment, not as a new one.
        bill.requestID = payment.paymentRequestID;
        bill.deptCode = QStringLiteral("D1");
        bill.paymentItems = QList<PaymentActivityDTO>{cash};
        SalesPaymentBillReq request;
        request.paymentReq = bill;
        return request;
    }
    // Gives cents, or -1 when the member or its balance is missing, so that a missing member is
    // not mistaken for an empty card.
    static qint64 balanceOf(const char *customerId)
    {
        return LoyaltyPeer::storedRow("loyalty-members", QString::fromLatin1(customerId), "customerId")
            .value_or(Json::object())
            .value("balance", qint64(-1));
    }
    // Lists the requests, refused ones included, so its size counts attempts and not credits made.
    static QList<Json> fundActivities() { return LoyaltyPeer::bodiesTo("fund-activities"); }
    // How many receivables of that number the cloud holds, each checked to
    // be a top-up's bill.
    static int cloudTopUpBills(const QString &billCode)
    {
        // Goes through all rows instead of stopping at the first match, so a bill that was pushed
        // twice gives 2.
        int needs = 0;
        for (const Json &need : sim().admin("GET", QStringLiteral("rows/ar-needs"))) {
            if (PosJson::toQString(need.value("needBillCode", Json())) != billCode)
                continue;
            ++needs;
            EXPECT_EQ(need.value("billCode", Json()), "0210");
            EXPECT_EQ(need.value("needType", Json()), 4);
        }
        return needs;
    }
    // Adds method and path to the given effect, so that it hits the credits of the merchant's
    // members whatever id ends the path. The effect is taken by value, which leaves the caller's
    // copy unchanged.
    void failFundActivities(Json effect)
    {
        effect["method"] = "POST";
        effect["path"] = (QStringLiteral("vs/merchant-card/") + sim().merchant() + QStringLiteral("/fund-activities/*")).toStdString();
        sim().admin("POST", QStringLiteral("faults"), effect);
    }

    // How the credit of a paid top-up fails, with the member's balance it
    // leaves: refused, or made and its answer lost.
    struct CreditFault {
        const char *name;
        Json fault;
        // In cents, after the failed payment and before any repeat.
        qint64 afterPayment;
    };
    static std::vector<CreditFault> creditFaults()
    {
        // To the terminal both are failed calls, but the second has already raised the balance:
        // 5000 + 5025 = 10025. A repeat must therefore credit the first and change nothing for the
        // second.
        return {
            {"refused", Json{{"effect", "refusal"}, {"message", "Deposit service down."}}, 5000},
            {"credited, the reply lost", Json{{"effect", "status"}, {"status", 500}, {"commit", true}}, 10025},
        };
    }
    // A 50.25 top-up of the card at 50.00, from an empty store, prepared on
    // the payment screen and left for the test to confirm; its credit fails
    // as `fault` says.
    void prepareTopUpFailing(const Json &fault)
    {
        // Callers run this once per fault in a loop, so faults, balance, bills and payments of the
        // round before are put back first. The simulator's list of received requests is not
        // emptied.
        sim().admin("DELETE", QStringLiteral("faults"));
        LoyaltyPeer::patchRow("loyalty-members", QStringLiteral("C1"), Json{{"balance", 5000}});
        awaitTask(dbDataProvider().executeSql(QStringLiteral("DELETE FROM %1").arg(ArNeedBillLocal::tableName())));
        awaitTask(dbDataProvider().executeSql(QStringLiteral("DELETE FROM %1").arg(SalesPaymentLocal::tableName())));
        open();
        controller->rechargeAmountChanged(50.25);
        // Keeps the fixture's payments from confirming by themselves, which leaves doPaymentOrder
        // to the test.
        payments->payOnPayment = false;
        awaitTask(controller->onRecharge());
        // Set after onRecharge, so the preparation runs undisturbed and the credit is what meets
        // the fault.
        failFundActivities(fault);
    }

    CustomerItem member;
    std::shared_ptr<RechargeController> controller;
    QStringList questions;
    // The answer given to the question whether a pending top-up should be sent now.
    bool sendPending = true;
};

// Goes the cashier's whole way, from the route through keypad and OK to the closed page, then
// checks the payment, the local rows and the simulator in turn.
TEST_F(RechargeTest, APaidTopUpIsBilledWithItsPaymentAndCreditedOnceThenThePageCloses)
{
    // The coroutine gets its values as parameters, which live in its frame. Captures would belong
    // to the temporary lambda and be gone once the coroutine resumes after this statement.
    TaskProbe<std::optional<bool>> shown([](Navigator *nav, CustomerItem customer) -> QCoro::Task<std::optional<bool>> {
        RechargeArgs args;
        args.customer = std::make_shared<const CustomerItem>(std::move(customer));
        co_return co_await nav->push(AppRoutes::recharge, std::move(args));
    }(window->navigator(), member));
    ASSERT_TRUE(waitUntil([this] { return find<RechargePage>(QStringLiteral("rechargePage")); }));
    RechargeWidget *page = find<RechargePage>(QStringLiteral("rechargePage"))->content();
    // The page loads the offers after it is shown, so the test waits for the three running ones.
    ASSERT_TRUE(waitUntil([&] { return page->strategyRows().size() == 3; }));
    EXPECT_EQ(page->strategyRows(),
              (QList<std::pair<QString, QString>>{{"100.0", "10.0"}, {"200.0", "30.0"}, {"500.0", "100.0"}}))
        << "sorted, the stopped offer left out";
    EXPECT_EQ(page->amountField()->text(), QStringLiteral("0.00"));

    // The amount is typed on the keypad; Exit keeps what was there.
    const auto typeOnKeypad = [&](const QStringList &keys, const QString &close) {
        tap(page->amountField()->edit());
        ASSERT_TRUE(waitUntil([this] { return find<DigitKeyboard>(QString()) != nullptr && find<DigitKeyboard>(QString())->isVisible(); }));
        auto *pad = window->findChild<DigitKeyboard *>();
        for (const QString &key : keys)
            tap(pad->key(key));
        tap(pad->key(close));
        // Waits until the keypad is destroyed and not merely hidden, so that the next call cannot
        // find the old one.
        ASSERT_TRUE(waitUntil([this] { return window->findChild<DigitKeyboard *>() == nullptr; }));
    };
    typeOnKeypad({"9", "9"}, Texts::lookup(QStringLiteral("exit")));
    EXPECT_EQ(page->amountField()->text(), QStringLiteral("0.00"));
    // 250 reaches the 200 offer, hence the gift of 30.00.
    typeOnKeypad({"2", "5", "0"}, Texts::lookup(QStringLiteral("ok")));
    EXPECT_EQ(page->amountField()->text(), QStringLiteral("250.0"));
    EXPECT_EQ(page->giftText(), QStringLiteral("Gift Amount $30.00"));
    // C clears the 250 first. 50.25 is below the smallest offer of 100, so the gift drops to 0.00.
    typeOnKeypad({"C", "5", "0", ".", "2", "5"}, Texts::lookup(QStringLiteral("ok")));
    EXPECT_EQ(page->amountField()->text(), QStringLiteral("50.25"));
    EXPECT_EQ(page->giftText(), QStringLiteral("Gift Amount $0.00"));

    tap(page->okButton());
    ASSERT_TRUE(waitUntil([&] { return shown.done(); }));
    EXPECT_EQ(shown.value(), std::optional<bool>(true)) << "closed by its own page, with true";
    ASSERT_EQ(payments->confirmations.size(), 1);
    EXPECT_TRUE(payments->confirmations[0].isSuccess()) << payments->confirmations[0].message.toStdString();
    const PaymentViewModel &payment = *ServiceLocator::get<PaymentViewModel>();
    EXPECT_EQ(payment.paymentFrom, PaymentFromEnum::depositPage);
    // Built from the local customer code and a fixed ending.
    EXPECT_EQ(payment.entityCode, QStringLiteral("M0001-recharge"));
    // A deposit must not be paid out of a deposit. 7 marks such a method, and one without a linked
    // device counts as 0 and passes.
    for (const SettlementBrief &method : payment.settlementList)
        EXPECT_NE(method.linkToDevice.value_or(0), 7) << "no deposit tender pays a deposit";

    const QList<ArNeedBillDTO> bills = storedBills();
    ASSERT_EQ(bills.size(), 1);
    EXPECT_EQ(bills[0].billCode, QStringLiteral("0210"));
    EXPECT_EQ(bills[0].needType, 4);
    EXPECT_EQ(bills[0].cusCode, QStringLiteral("M0001"));
    EXPECT_EQ(bills[0].clientCusID, QStringLiteral("CM1"));
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(bills[0].billAmount), 50.25);
    ASSERT_TRUE(bills[0].items && bills[0].items->size() == 1);
    EXPECT_EQ(bills[0].items->at(0).materialCode, QStringLiteral("TOPUP"));
    EXPECT_EQ(bills[0].items->at(0).remarkSub, QStringLiteral("recharge"));
    const QList<SalesPaymentLocal> paid = storedPayments();
    ASSERT_EQ(paid.size(), 1);
    // 2 tells a top-up's payment from that of a sale; the deposit test picks out the sale's
    // payment by it.
    EXPECT_EQ(paid[0].buzType, 2);

    const QList<Json> credits = fundActivities();
    ASSERT_EQ(credits.size(), 1);
    EXPECT_EQ(credits[0].at("amount"), 5025);
    // The credit carries the number of the local bill. This is the link by which a repeated credit
    // can be known as the same one.
    EXPECT_EQ(PosJson::toQString(credits[0].at("relateBusinessId")), bills[0].needBillCode.value_or(QString()));
    const std::optional<Json> credit =
        sim().storedRow(QStringLiteral("loyalty-fund-activities"),
                        bills[0].needBillCode.value_or(QString()), "relateBusinessId");
    ASSERT_TRUE(credit);
    EXPECT_EQ(credit->at("memberCode"), "VIP00001");
    EXPECT_EQ(balanceOf("C1"), 5000 + 5025);
    // A credit that went through leaves nothing for the next start to send.
    EXPECT_TRUE(pending().isEmpty());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
}

// The top-up's bill and its payment go up with the terminal's push, each
// once however often it pushes; the card was credited once at the payment.
TEST_F(RechargeTest, APaidTopUpReachesTheBackendWithItsPaymentOnceByThePush)
{
    // payOnPayment is left as it is here, so the fixture's payments confirm the top-up while
    // onRecharge runs.
    open();
    controller->rechargeAmountChanged(50.25);
    awaitTask(controller->onRecharge());
    ASSERT_EQ(payments->confirmations.size(), 1);
    ASSERT_TRUE(payments->confirmations[0].isSuccess())
        << payments->confirmations[0].message.toStdString();
    const QList<ArNeedBillDTO> bills = storedBills();
    ASSERT_EQ(bills.size(), 1);
    const QString billCode = bills[0].needBillCode.value_or(QString());

    // The second push has nothing new to bring; the counts below would show 2 if it sent the rows
    // again.
    for (int push = 0; push < 2; ++push) {
        SCOPED_TRACE(push);
        const ApiResponse<int> pushed = pushReceivables();
        ASSERT_TRUE(pushed.isSuccess()) << pushed.message.toStdString();
    }
    EXPECT_EQ(cloudTopUpBills(billCode), 1);
    EXPECT_EQ(received("5", storedPayments().at(0).requestID.value_or(QString())), 1);
    const QList<Json> credits = fundActivities();
    // Still the one request made at the payment: the push brings bill and payment but credits
    // nothing.
    ASSERT_EQ(credits.size(), 1);
    EXPECT_EQ(credits[0].at("amount"), 5025);
    EXPECT_EQ(balanceOf("C1"), 5000 + 5025);
}

// A shop customer joins with the code the simulator drew, is topped up in
// cash, is attached to a sale through the sales screen's search and pays it
// from the deposit with the password the simulator drew for it. After the
// pushes the backend holds the top-up's bill, its payment, its credit and
// the deposit payment each once.
TEST_F(RechargeTest, ANewMemberTopsUpInCashAndPaysASaleFromTheDepositOnce)
{
    storeRows<CustomerBrief>(Json::array({{{"clientCusID", "c-9"}, {"cusCode", "L9"}, {"cusName", "Nia New"},
                                           {"identityCode", "L9"}, {"region", "+61"}, {"cellTel", "0455000999"},
                                           {"deptCode", "D1"}}}));
    // Reads the store at each call, so the row read after the registration shows what it wrote.
    const auto storedCustomer = [] {
        CustomerDataService customers;
        return awaitTask(customers.getByIdAsync(QStringLiteral("c-9"))).data.value_or(CustomerBrief());
    };
    auto registration = std::make_shared<RegisterController>(CustomerItem::buildBriefToCustomerITem(storedCustomer()));
    registration->toast = [this](QString text) -> QCoro::Task<> {
        messages.append(text);
        co_return;
    };
    registration->message = [this](QString text) -> QCoro::Task<> {
        messages.append(text);
        co_return;
    };
    registration->verifyCode = LoyaltyPeer::demoVerifyCode();
    ASSERT_TRUE(awaitTask(registration->onRegisterMember())) << messages.join(QLatin1Char('|')).toStdString();
    const CustomerBrief joined = storedCustomer();
    const QString memberCode = joined.memberCode.value_or(QString());
    const QString customerId = joined.customerId.value_or(QString());
    // Both are needed further down: the member code for the sale and the password, the customer id
    // for the balance.
    ASSERT_FALSE(memberCode.isEmpty());
    ASSERT_FALSE(customerId.isEmpty());
    const auto balance = [&customerId] {
        return LoyaltyPeer::storedRow("loyalty-members", customerId, "customerId")
            .value_or(Json::object())
            .value("balance", qint64(-1));
    };
    // 0 and not -1, so the member exists at the backend and its card is empty.
    EXPECT_EQ(balance(), 0);

    // The top-up, paid in cash.
    member = CustomerItem::buildBriefToCustomerITem(joined);
    open();
    controller->rechargeAmountChanged(50.25);
    awaitTask(controller->onRecharge());
    ASSERT_EQ(payments->confirmations.size(), 1);
    ASSERT_TRUE(payments->confirmations[0].isSuccess()) << payments->confirmations[0].message.toStdString();
    // The payment has to be settled before the controller it works with is released.
    ASSERT_TRUE(waitUntil([this] { return payments->settled(); }));
    controller.reset();
    EXPECT_EQ(balance(), 5025);
    const QList<ArNeedBillDTO> bills = storedBills();
    ASSERT_EQ(bills.size(), 1);
    const QString billCode = bills[0].needBillCode.value_or(QString());

    // The sales screen's search attaches the member.
    auto screenDialogs = std::make_shared<SalesScreenDialogs>();
    home->setDialogs(screenDialogs);
    // Starting from the default customer makes sure that L9, checked below, was put on the sale by
    // the search.
    awaitTask(order().setDefaultCustomer());
    TaskProbe<bool> chose([](std::shared_ptr<HomeController> sales) -> QCoro::Task<bool> {
        co_await sales->showCustomerSelectorAsync();
        co_return true;
    }(home));
    ASSERT_TRUE(waitUntil([this] { return find<CustomerSearchWidget>(QStringLiteral("CustomerSearchWidget")); }));
    CustomerSearchWidget *search = find<CustomerSearchWidget>(QStringLiteral("CustomerSearchWidget"));
    // The search is told it is online and the member's detail is confirmed at once, so finding the
    // customer is enough to end the selection.
    search->controller()->isOnline = [] { return true; };
    search->controller()->showDetail = [](CustomerItem, std::optional<MemberDetailDTO>) -> QCoro::Task<std::optional<bool>> {
        co_return std::optional<bool>(true);
    };
    // The search is by mobile; the code L9 is not typed anywhere.
    QTest::keyClicks(search->searchField()->edit(), QStringLiteral("0455000999"));
    QTest::keyClick(search->searchField()->edit(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&chose] { return chose.done(); }));
    EXPECT_EQ(order().cusCode.value(), QStringLiteral("L9"));
    EXPECT_EQ(order().memberCode.value(), memberCode);

    // A 19.99 sale, paid by deposit on the payment screen.
    storeRows<MaterialInfoBrief>(Json::array({{{"materialCode", "SP9"}, {"identityCode", "SP9"}, {"materialName", "Scarf"},
                                               {"materialSortCode", "S1"}, {"hsUnitCode", "EA"}, {"hsUnitRatio", 1.0},
                                               {"consultSalePrice", 19.99}, {"wholeSalePrice", 19.99},
                                               {"allowDiscount", 1}, {"gstRate", 0.0}, {"useDeptCode", "D1"},
                                               {"stopFlag", 0}, {"isDeleted", 0}}}));
    storeRows<MaterialBrief>(Json::array({{{"matInCode", "SP9-V"}, {"materialCode", "SP9"}}}));
    // The scan below finds the product through the barCode of this row.
    storeRows<MaterialUnitBrief>(Json::array({{{"materialCode", "SP9"}, {"unitCode", "EA"}, {"unitName", "EA"},
                                               {"unitRatio", 1}, {"barCode", "9300000000095"}, {"isHSUnit", 1}}}));
    storeRows<DeptProductSalesChannelBrief>(Json::array({{{"relationCode", "SP9"}, {"channelCode", "C1"},
                                                          {"channelIdentityCode", "POS-SALE"}, {"relationType", 2},
                                                          {"showOnDisplay", 1}, {"stopFlag", 0}}}));
    // The shop's deposit method as the cashier picks it on the payment screen.
    storeRows<SettlementBrief>(Json::array({{{"ssCode", "MDEP"}, {"ssName", "Member deposit"}, {"kind", 0},
                                             {"linkToDevice", 7}, {"showOnSelectPanel", true}}}));
    // Until here the fixture's payments confirmed the top-up; the sale is paid on the real
    // screens.
    useRealPaymentScreens();
    home->setNavigator(window->navigator());
    ASSERT_TRUE(scan(QStringLiteral("9300000000095"))) << messages.join(QLatin1Char('|')).toStdString()
                                                       << dialogs->asks().join(QLatin1Char('|')).toStdString();
    settle();
    // The task runs until the payment is over, so it is kept in a probe while the test works the
    // screen.
    TaskProbe<bool> paying(home->showPayment());
    // The loading overlay must be gone as well, or the taps below could land on it.
    ASSERT_TRUE(waitUntil([this] { return paymentScreen() != nullptr && !AppLoading::isShowing(); }))
        << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_DOUBLE_EQ(ServiceLocator::get<PaymentViewModel>()->remainingDue.value(), 19.99);
    // The cell is picked by its ssCode and not by position or label; if it is missing, the
    // assertion prints the codes that are shown.
    QWidget *deposit = nullptr;
    for (QWidget *cell : paymentScreen()->findChildren<QWidget *>(QStringLiteral("paymentMethodCell")))
        if (cell->property("ssCode").toString() == QStringLiteral("MDEP"))
            deposit = cell;
    ASSERT_TRUE(deposit) << paymentScreen()->shownMethodCodes().join(u',').toStdString();
    tap(deposit);
    // Hidden pages are passed over, because a closed one can still be a child of the window. Null
    // means that no password is being asked.
    const auto check = [this] {
        for (DepositVerifyPage *each : window->findChildren<DepositVerifyPage *>())
            if (each->isVisible())
                return each;
        // The cast gives both returns the same type, which a lambda without a declared return type
        // needs.
        return static_cast<DepositVerifyPage *>(nullptr);
    };
    // The tap asks the member's password at once; the full due is then paid.
    ASSERT_TRUE(waitUntil([&check] { return check() != nullptr; })) << messages.join(QLatin1Char('|')).toStdString();
    // The whole due of 19.99, in cents.
    EXPECT_EQ(check()->amountInCents(), 1999);
    // No Enter or OK follows: the page closes by itself once the password is in.
    QTest::keyClicks(check()->passwordField()->edit(), LoyaltyPeer::demoSecret("memberCode", memberCode));
    ASSERT_TRUE(waitUntil([&check] { return check() == nullptr; }));
    // The password page closes before the payment is booked, so full payment is awaited on its
    // own, and then a free confirm button.
    ASSERT_TRUE(waitUntil([] { return ServiceLocator::get<PaymentViewModel>()->getFullPaymentComplete(); }));
    ASSERT_TRUE(waitUntil([this] { return paymentScreen() && paymentScreen()->confirmButton() && !AppLoading::isShowing(); }));
    tap(paymentScreen()->confirmButton());
    ASSERT_TRUE(waitUntil([&paying] { return paying.done(); })) << messages.join(QLatin1Char('|')).toStdString();
    const QList<Json> checks = LoyaltyPeer::bodiesTo("payment-verify-ino");
    ASSERT_EQ(checks.size(), 1);
    EXPECT_EQ(checks[0].at("amount").get<qint64>(), 1999);

    QString salePayment;
    // Passes over the top-up's payment, which has type 2; what is left belongs to the sale.
    for (const SalesPaymentLocal &paid : storedPayments())
        if (paid.buzType.value_or(0) != 2)
            salePayment = paid.requestID.value_or(QString());
    ASSERT_FALSE(salePayment.isEmpty());
    // The customer goes up first: the backend finds the paying member by it.
    for (int push = 0; push < 2; ++push) {
        SCOPED_TRACE(push);
        const ApiResponse<int> pushed = pushTables({CustomerBrief::tableName(), ArNeedBillLocal::tableName(),
                                                    SalesPaymentLocal::tableName()});
        ASSERT_TRUE(pushed.isSuccess()) << pushed.message.toStdString();
    }
    EXPECT_EQ(cloudTopUpBills(billCode), 1);
    const QList<SalesPaymentLocal> paid = storedPayments();
    // Covers both payments, the top-up's and the sale's, each by its own request id.
    for (const SalesPaymentLocal &each : paid)
        EXPECT_EQ(received("5", each.requestID.value_or(QString())), 1) << each.buzType.value_or(-1);
    // Counted by the bill's number, so credits for other bills would not blur the result.
    int credits = 0;
    for (const Json &credit : fundActivities())
        if (PosJson::toQString(credit.at("relateBusinessId")) == billCode) {
            ++credits;
            EXPECT_EQ(credit.at("amount"), 5025);
        }
    EXPECT_EQ(credits, 1);
    // 5025 - 1999 leaves 3026; a payment booked again by the second push would leave 1027.
    EXPECT_EQ(balance(), 5025 - 1999) << "lowered once by the uploaded deposit payment";
}

// Runs once per fault: the first confirmation fails at the credit, the second succeeds with the
// same request.
TEST_F(RechargeTest, AFailedCreditIsKeptAndSentAgainUnderTheSameBillCreditingOnce)
{
    for (const CreditFault &each : creditFaults()) {
        SCOPED_TRACE(each.name);
        // The list of requests grows over both rounds, so each round counts from here.
        const qsizetype creditsBefore = fundActivities().size();
        prepareTopUpFailing(each.fault);
        // One request serves both confirmations, so they share the request id.
        const SalesPaymentBillReq request = cashPayment();
        const ApiResponse<CommonActionResult> first = awaitTask(controller->doPaymentOrder(request));
        EXPECT_EQ(first.code, QStringLiteral("1001"));
        EXPECT_EQ(first.message, QStringLiteral("Charging failed, please try again"));
        EXPECT_EQ(balanceOf("C1"), each.afterPayment);
        // Bill and payment are stored by now; what is still owed to the card is kept with member
        // and cents.
        ASSERT_EQ(pending().size(), 1);
        const PendingCredit kept = pending().at(0);
        EXPECT_EQ(kept.customerId, QStringLiteral("C1"));
        EXPECT_EQ(kept.cents, 5025);

        // Confirmed again: the stored bill answers, the same bill is credited.
        const ApiResponse<CommonActionResult> again = awaitTask(controller->doPaymentOrder(request));
        // The fault has no count and is spent on the first call, so this one gets through.
        EXPECT_TRUE(again.isSuccess()) << again.message.toStdString();
        EXPECT_EQ(storedBills().size(), 1);
        EXPECT_EQ(storedPayments().size(), 1);
        // A second credit would make 15050. In the round with the lost reply the balance is
        // already right before the repeat.
        EXPECT_EQ(balanceOf("C1"), 10025) << "credited once";
        const QList<Json> credits = fundActivities();
        // Two requests in this round, both naming the same bill, which is how the second can pass
        // without crediting again.
        ASSERT_EQ(credits.size(), creditsBefore + 2);
        EXPECT_EQ(credits.last().at("relateBusinessId"), credits.at(creditsBefore).at("relateBusinessId"));
        EXPECT_TRUE(pending().isEmpty());
    }
}

// Opens the page three times on one pending top-up: declined, refused by the backend, then sent.
TEST_F(RechargeTest, APendingTopUpIsOfferedWhenThePageOpensAgainAndSentUnchanged)
{
    open();
    controller->rechargeAmountChanged(50.25);
    payments->payOnPayment = false;
    awaitTask(controller->onRecharge());
    // Two refusals: one for the payment below and one for the later attempt to send. The declined
    // offer makes no request and uses up none.
    failFundActivities(Json{{"effect", "refusal"}, {"message", "Deposit service down."}, {"count", 2}});
    (void)awaitTask(controller->doPaymentOrder(cashPayment()));
    ASSERT_EQ(pending().size(), 1);

    // Declined, and then refused: kept both times.
    sendPending = false;
    open();
    // The question names the amount that was kept, which the new controller can know only from the
    // store.
    EXPECT_EQ(questions, (QStringList{"A paid top-up of $50.25 has not reached the member's card. Send it now?"}));
    sendPending = true;
    open();
    EXPECT_EQ(messages.last(), QStringLiteral("Charging failed, please try again"));
    // A refused attempt must not drop the entry, or the member's paid money would never reach the
    // card.
    ASSERT_EQ(pending().size(), 1);
    // A new top-up waits until the paid one has gone: OK offers it again.
    questions.clear();
    sendPending = false;
    // 20 is a new amount; declining the old top-up ends this one before its payment opens.
    controller->rechargeAmountChanged(20);
    awaitTask(controller->onRecharge());
    EXPECT_EQ(questions.size(), 1);
    // The one entry is from the first top-up.
    EXPECT_EQ(payments->opened, (QStringList{"/payment"}));
    sendPending = true;

    questions.clear();
    open();
    // The refusals are used up, so the credit now goes through after a single question.
    EXPECT_EQ(questions.size(), 1);
    EXPECT_TRUE(pending().isEmpty());
    EXPECT_EQ(balanceOf("C1"), 10025);
    const QList<Json> credits = fundActivities();
    // The kept 5025 and not the 20 entered since.
    EXPECT_EQ(credits.last().at("amount"), 5025);
    EXPECT_EQ(storedBills().size(), 1) << "no second payment";
}

// A local customer that cannot be read is not one that is missing: the
// top-up stops with the read's error, before any payment, and stores no
// second customer for the member.
TEST_F(RechargeTest, AFailedReadOfTheLocalCustomerStopsTheTopUpWithItsError)
{
    // With the customer code equal to the backend's id and no clientCusId, the member looks like
    // one known only to the backend. This makes the top-up search for its local customer.
    member.customerCode = member.customerId;
    member.clientCusId.reset();
    open();
    controller->rechargeAmountChanged(50.25);
    const QString table = CustomerBrief::tableName();
    // Done after open(), so the start itself still reads normally. A missing table gives an error,
    // where an empty one would just find nobody.
    awaitTask(dbDataProvider().executeSql(QStringLiteral("ALTER TABLE %1 RENAME TO unreadable").arg(table)));
    CustomerUniqueQuery query;
    query.cusCode = member.customerCode;
    // The same query is made directly to learn the error text, so the test depends on no fixed
    // database wording.
    const ApiResponse<CustomerBrief> failed = awaitTask(CustomerDataService().queryUniqueCustomer(query));
    ASSERT_FALSE(failed.isSuccess());
    awaitTask(controller->onRecharge());
    awaitTask(dbDataProvider().executeSql(QStringLiteral("ALTER TABLE unreadable RENAME TO %1").arg(table)));
    EXPECT_EQ(messages, QStringList{failed.message});
    EXPECT_TRUE(payments->opened.isEmpty());
    EXPECT_EQ(controller->customer.customerCode, member.customerCode) << "kept as it came";
    // Still unset, so no new customer was made up for the member.
    EXPECT_FALSE(controller->customer.clientCusId.has_value());
}

// What a start finds pending is credited once, whether the backend refused
// the credit or took it and lost its answer, and the top-up is not billed
// again.
TEST_F(RechargeTest, AStartCreditsAPendingTopUpOnceWhateverTheBackendDidWithIt)
{
    for (const CreditFault &each : creditFaults()) {
        SCOPED_TRACE(each.name);
        prepareTopUpFailing(each.fault);
        // The payment itself is stored; what failed is the credit, which stays pending.
        EXPECT_FALSE(awaitTask(controller->doPaymentOrder(cashPayment())).isSuccess());
        EXPECT_EQ(balanceOf("C1"), each.afterPayment);
        // With the controller gone and the faults cleared, the next start has just the stored
        // entry to work from.
        controller.reset();
        sim().admin("DELETE", QStringLiteral("faults"));

        // The next start, as a new process reads the store.
        Storage::resetForTests();
        // settleAll tells how many top-ups it settled: one now, none when it runs again below.
        EXPECT_EQ(awaitTask(StoredValueSale::settleAll()), 1);
        // After the lost reply the balance stands at 10025 before and after, so the repeated
        // credit was known as already made.
        EXPECT_EQ(balanceOf("C1"), 10025) << "credited once";
        EXPECT_TRUE(pending().isEmpty());
        EXPECT_EQ(storedBills().size(), 1);
        EXPECT_EQ(storedPayments().size(), 1);
        EXPECT_EQ(awaitTask(StoredValueSale::settleAll()), 0);
        EXPECT_EQ(balanceOf("C1"), 10025);
    }
}

// The copy of this program that the next test kills: it tops up and dies
// with SIGKILL as the bill is about to be written, its store's path written
// first to the file named by POS_TOPUP_KILLED_STORE.
TEST_F(RechargeTest, DISABLED_TopUpKilledAsItsBillIsWritten)
{
    // The prefix DISABLED_ keeps this test out of normal runs. If someone runs the disabled tests
    // by hand, the missing variable makes it skip before it can kill that process.
    const QString named = qEnvironmentVariable("POS_TOPUP_KILLED_STORE");
    if (named.isEmpty())
        GTEST_SKIP() << "run by the test below";
    QFile out(named);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // Two lines, the fixture's folder and then the store file; the parent splits them at the line
    // break and expects exactly two.
    out.write(root().toUtf8() + '\n' + Storage::storeFilePath().toUtf8());
    // Closing writes the buffer out. SIGKILL cannot be handled, so bytes still in the buffer would
    // be lost with the process.
    out.close();
    open();
    controller->rechargeAmountChanged(50.25);
    payments->payOnPayment = false;
    awaitTask(controller->onRecharge());
    const QString bills = ArNeedBillLocal::tableName();
    // Set after onRecharge, so the statements of the preparation are not looked at. The table name
    // is captured by copy.
    SqliteConnection::setStatementObserverForTests([bills](const QString &sql) {
        // An INSERT naming the bill table is the moment wanted: the payment is confirmed and the
        // bill not yet stored.
        if (sql.contains(QLatin1String("INSERT"), Qt::CaseInsensitive) && sql.contains(bills))
            std::raise(SIGKILL);
    });
    (void)awaitTask(controller->doPaymentOrder(cashPayment()));
    // Reached only if no such statement came by; the observer is removed and the test fails, so
    // the parent sees no crash either.
    SqliteConnection::setStatementObserverForTests(nullptr);
    ADD_FAILURE() << "the bill was stored without the kill";
}

// A top-up killed with SIGKILL after the payment, as its bill is written:
// what it left pending is billed and credited once at the next start.
TEST_F(RechargeTest, ATopUpKilledAsItsBillIsWrittenIsBilledAndCreditedOnceAtTheNextStart)
{
    // Holds the file through which the copy tells its paths, and removes it at the end of the
    // test.
    QTemporaryDir folder;
    const QString named = folder.filePath(QStringLiteral("store"));
    QProcess copy;
    endWithTestProgram(copy);
    // The copy inherits the whole environment and gets one variable more, by which it knows that
    // it is meant to run.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("POS_TOPUP_KILLED_STORE"), named);
    copy.setProcessEnvironment(environment);
    // The copy's output goes straight to this program's, so a failure in there can be read.
    copy.setProcessChannelMode(QProcess::ForwardedChannels);
    // The program starts itself with a filter for that one test. The second switch is needed
    // because of its DISABLED_ prefix.
    copy.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--gtest_filter=RechargeTest.DISABLED_TopUpKilledAsItsBillIsWritten"),
                QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(copy.waitForFinished(-1));
    // Qt reports CrashExit for a process ended by a signal. A skipped, passed or failed copy would
    // have exited normally.
    ASSERT_EQ(copy.exitStatus(), QProcess::CrashExit) << "not killed";
    QFile path(named);
    ASSERT_TRUE(path.open(QIODevice::ReadOnly));
    const QStringList written = QString::fromUtf8(path.readAll()).split(QLatin1Char('\n'));
    ASSERT_EQ(written.size(), 2);
    // No store at all: nothing was ever kept.
    QFile store(written[1]);
    // A store that is missing becomes an empty object, so the test fails below with its own
    // message and not on parsing.
    const Json left = store.open(QIODevice::ReadOnly) ? PosJson::parse(store.readAll()) : Json::object();
    store.close();
    // A killed program leaves its folder behind.
    QDir(written[0]).removeRecursively();
    // The pending entry is looked for as a string under its storage key, the form in which it is
    // put into this terminal's store below.
    const auto kept = left.find(StoredValuePending::storageKey);
    ASSERT_TRUE(kept != left.end() && kept->is_string()) << "the killed top-up left nothing pending";

    // This terminal starts on what the killed one left: its store, and its
    // database without the bill (the copy's catalogue and member are this one's).
    awaitTask(Storage::instance().setString(QString::fromLatin1(StoredValuePending::storageKey),
                                            PosJson::toQString(*kept)));
    // Forgets what is held in memory, so that settleAll works from the store as after a real
    // start.
    Storage::resetForTests();
    // Here the bill itself is missing, unlike in the tests of a failed credit, so settleAll has to
    // write bill and payment before it credits.
    ASSERT_TRUE(storedBills().isEmpty());
    EXPECT_EQ(awaitTask(StoredValueSale::settleAll()), 1);
    const QList<ArNeedBillDTO> bills = storedBills();
    ASSERT_EQ(bills.size(), 1);
    EXPECT_EQ(bills[0].needType, 4);
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(bills[0].billAmount), 50.25);
    EXPECT_EQ(storedPayments().size(), 1);
    EXPECT_EQ(balanceOf("C1"), 5000 + 5025);
    const QList<Json> credits = fundActivities();
    ASSERT_EQ(credits.size(), 1);
    // The credit names the bill that was just written, so a further repeat would fall on the same
    // one.
    EXPECT_EQ(PosJson::toQString(credits[0].at("relateBusinessId")), bills[0].needBillCode.value_or(QString()));
    EXPECT_TRUE(pending().isEmpty());
    EXPECT_EQ(awaitTask(StoredValueSale::settleAll()), 0);
    EXPECT_EQ(balanceOf("C1"), 5000 + 5025);
}

// Each case spoils one condition and leaves the others good, so the text shown tells which check
// stopped the top-up.
TEST_F(RechargeTest, OkIsRefusedBeforeAnyPaymentUntilAmountRightAndProductAreThere)
{
    open();
    // An empty text and 0.00 give different messages. The third case does hold a right, but
    // Pos_Customer does not allow a top-up.
    const struct {
        const char *name;
        QString text;
        QStringList rights;
        bool product;
        QString shown;
    } cases[] = {
        {"no amount", QString(), {"Pos_CheckOut"}, true, "Please enter the recharge amount"},
        {"the amount untouched", "0.00", {"Pos_CheckOut"}, true, "The recharge amount must be greater than 0"},
        {"without the right", "50.0", {"Pos_Customer"}, true, Texts::lookup(QStringLiteral("no_permission"))},
        {"without the product", "50.0", {"Pos_CheckOut"}, false, "Not configured to recharge products"},
    };
    // Kept aside because the loop clears it on the controller; asserted first, so that the cases
    // with a product really have one.
    const std::optional<StoredValueSale::Product> product = controller->rechargeProduct;
    ASSERT_TRUE(product);
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        messages.clear();
        // Set directly on the controller, which leaves the keypad and its formatting out of the
        // test.
        controller->amountText = each.text;
        options().authSettings.userFunctions = each.rights;
        controller->rechargeProduct = each.product ? product : std::nullopt;
        awaitTask(controller->onRecharge());
        EXPECT_EQ(messages, QStringList{each.shown});
    }
    // Holds for all the cases together: none of them got as far as opening the payment.
    EXPECT_TRUE(payments->opened.isEmpty());
}

TEST_F(RechargeTest, AMemberKnownOnlyToTheBackendIsStoredAsACustomerBeforeThePayment)
{
    // The member is put into the simulator alone, so the local store has no customer for C7.
    LoyaltyPeer::putRow("loyalty-members", Json{{"customerId", "C7"}, {"merchantId", sim().merchant().toStdString()},
                                                {"memberCode", "VIP00007"}, {"customerName", "Ada Cloud"},
                                                {"balance", 0}, {"giftBalance", 0}});
    member.customerId = QStringLiteral("C7");
    member.memberCode = QStringLiteral("VIP00007");
    // Without a local customer the code is just the backend's id, and clientCusId is cleared to
    // match.
    member.customerCode = QStringLiteral("C7");
    member.clientCusId.reset();
    member.customerName = QStringLiteral("Ada Cloud");
    member.mobile = QStringLiteral("0412000007");
    open();
    controller->rechargeAmountChanged(100);
    awaitTask(controller->onRecharge());
    ASSERT_TRUE(waitUntil([this] { return payments->settled(); }));
    ASSERT_EQ(payments->confirmations.size(), 1);
    // onRecharge writes the id of the stored customer back into its own copy of the member; the
    // fixture's member stays without one.
    const QString clientId = controller->customer.clientCusId.value_or(QString());
    ASSERT_FALSE(clientId.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    // The new customer has no code of its own yet, so nothing stands before the ending, where
    // M0001 gives M0001-recharge.
    EXPECT_EQ(controller->paymentViewModel->entityCode, QStringLiteral("-recharge"));
    const QList<CustomerBrief> stored = awaitTask(dbDataProvider().queryListAsync<CustomerBrief>());
    const auto saved = std::find_if(stored.begin(), stored.end(), [&](const CustomerBrief &each) {
        return each.clientCusID == clientId;
    });
    ASSERT_NE(saved, stored.end());
    EXPECT_EQ(saved->customerType, QStringLiteral("03"));
    // Member code and mobile were carried over from the member, so the stored customer can be
    // found by either later.
    EXPECT_EQ(saved->memberCode, QStringLiteral("VIP00007"));
    EXPECT_EQ(saved->cellTel, QStringLiteral("0412000007"));
    // The bill points to the customer stored a moment before. On an empty list value(0) gives a
    // default bill, which fails the comparison instead of crashing.
    EXPECT_EQ(storedBills().value(0).clientCusID, clientId);
    // 100.00 in cents. This amount earns a gift of 10.00, which is not added to the amount sent.
    EXPECT_EQ(fundActivities().value(0).at("amount"), 10000);
}

} // namespace recharge_test
} // namespace
