/*
 * Drives the payment view model through tender lists, terminal settings, payment conditions and
 * refunds, and checks the amounts and labels it publishes. Small builders turn compact specs into
 * tenders, methods and conditions, and the fixture feeds them to one model. The usual path is
 * init, which awaits initPaymentInfo, then addAll, which adds the tenders and calls
 * refreshBalance, and then the checks on the model's properties. Table tests reuse that one model
 * for all their rows, so a row must set up again whatever the row before it changed. The config
 * service and the currency hook are shared through global access and are cleared after each test.
 */
#include "data/model/sales/payment_view_model.h"

#include "common/service_locator.h"
#include "config/config_x_service.h"
#include "support/await_task.h"
#include "support/log_capture.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"

#include <gtest/gtest.h>

#include <random>

namespace {
namespace payment_view_model_test {

// An absent number reads as 0 here, so a check that num gives 0 can't tell an unset field from a
// stored zero.
double num(const std::optional<JsonNumber> &value)
{
    return JsonNumbers::orZero(value);
}

// Describes a tender in a table row. Designated initialisers name just what differs, so {.pay =
// 50} is a CASH tender of 50 with no change, kind or link.
struct TenderSpec {
    const char *code = "CASH";
    double pay = 0;
    double change = 0;
    qint64 kind = 0;
    qint64 link = 0;
};

// Builds a new shared object on each call. That matters because the model finds tenders by
// pointer: two calls with the same spec give two different tenders.
PaymentTender tender(const TenderSpec &spec)
{
    auto t = std::make_shared<PaymentActivityDTO>();
    if (spec.code)
        t->ssCode = QString::fromLatin1(spec.code);
    // The amount is stored even when it is 0, while change, kind and link stay as the DTO was
    // constructed when their spec value is 0. A row therefore can't ask for an explicit zero in
    // those three fields.
    t->payAmount = spec.pay;
    if (spec.change != 0)
        t->change = spec.change;
    if (spec.kind != 0)
        t->paymentFlag = spec.kind;
    if (spec.link != 0)
        t->linkDeviceFlag = spec.link;
    return t;
}

// A row without a payment method: the null code makes tender leave ssCode alone. The model keeps
// such a row at the end of the list and leaves it out of a commit.
PaymentTender placeholder()
{
    return tender({.code = nullptr});
}

// Rates are percentages, and 0 means that the rate is left unset rather than stored as zero. The
// device link starts as eftpos, so whether the surcharge applies depends on the configured
// terminal unless a test changes the link.
SettlementBrief method(const char *code, double special = 0, double surcharge = 0)
{
    SettlementBrief m;
    m.ssCode = QString::fromLatin1(code);
    m.kind = SettlementKind::ordinary;
    m.linkToDevice = SettlementLink::eftpos;
    if (special != 0)
        m.specialChargeRate = special;
    if (surcharge != 0)
        m.surchargeRate = surcharge;
    return m;
}

// minPay is a percentage of the amount. The tests below treat 30 as a down payment, 100 as a full
// payment, and nullopt as no minimum.
PayConBrief condition(const char *code, std::optional<double> minPay, bool isDefault = false)
{
    PayConBrief c;
    c.payConCode = QString::fromLatin1(code);
    c.minPayPercent = minPay;
    c.isDefault = isDefault;
    return c;
}

QString balanceText()
{
    return Texts::lookup(QStringLiteral("balance"));
}

QString changeText()
{
    return Texts::lookup(QStringLiteral("change"));
}

// GoogleTest builds a new fixture for each test, so no model state passes between tests, though it
// does pass between the rows of a loop inside one test.
class PaymentViewModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_config = ServiceLocator::put<ConfigXService>(std::make_shared<ConfigXService>());
    }
    void TearDown() override
    {
        // The hook is global and OrderVersionKeepsEveryDigitWhereverTheSignGoes replaces it.
        // Without this call its currency format would still be in force for tests that run later
        // in the same process.
        setCurrencyHook({});
        ServiceLocator::reset();
    }

    // Starts a payment and waits for the coroutine to finish, so the model is settled on return.
    // The current m_methods are offered each time. Type 0 is an ordinary sale; the condition test
    // passes 2 to get a payment without a condition.
    void init(double sales, double paid, QList<PayConBrief> payCons = {}, int type = 0,
              bool refund = false, PaymentInfoOptions options = {})
    {
        // The order changes here: this helper takes sales before paid, but initPaymentInfo takes
        // paid before sales. Both are doubles, so the compiler would accept a swap without a word.
        awaitTask(m_model.initPaymentInfo(m_methods, std::move(payCons), refund, type,
                                          QStringLiteral("client-1"), paid, sales,
                                          QStringLiteral("main-1"), QStringLiteral("C001"),
                                          QString(), QStringLiteral("Ann"),
                                          QStringLiteral("SO-1"), std::move(options)));
    }

    // Index -1 asks for the end of the list. The balance is refreshed once after the loop, so an
    // empty list is recomputed too.
    void addAll(const QList<PaymentTender> &tenders)
    {
        for (const PaymentTender &t : tenders)
            m_model.addPaymentActivity(t, -1);
        m_model.refreshBalance();
    }

    std::shared_ptr<ConfigXService> m_config;
    // Positions matter: adding a tender selects the method with the same code, so a GIFT tender
    // gives index 2.
    QList<SettlementBrief> m_methods{method("CASH"), method("CARD", 2, 1.5), method("GIFT")};
    // Constructed with the fixture, before SetUp registers the config service. The model therefore
    // can't pick up m_config in its constructor and has to look it up later.
    PaymentViewModel m_model;
};

// The receivable is sales less what was paid before, never below 0: 100 - 30 = 70, but 100 - 120
// gives 0. Tenders count net of change, so 50 + 30 - 10 covers the 70 exactly. A tender of 80
// against 70 shows 10 as change, while totalChange stays 0 because that tender records no change
// of its own.
TEST_F(PaymentViewModelTest, BalanceAndChangeFollowTheTenders)
{
    struct Case {
        const char *name;
        double sales;
        double paid;
        QList<TenderSpec> tenders;
        double receivable;
        // Selects the label: true expects the balance text, false the change text. The figure in
        // shown is then read as money still owed or as money to give back.
        bool balance;
        double shown;
        double remaining;
        double currentPaid;
        double totalChange;
        bool complete;
    };
    const QList<Case> cases = {
        {"nothing paid yet", 100, 30, {}, 70, true, 70, 70, 0, 0, false},
        {"paid before above the amount", 100, 120, {}, 0, false, 0, 0, 0, 0, true},
        {"change given on the second tender", 100, 30, {{.pay = 50}, {.pay = 30, .change = 10}},
         70, false, 0, 0, 70, 10, true},
        {"tender above the amount", 100, 30, {{.pay = 80}}, 70, false, 10, 0, 80, 0, true},
        {"part paid", 100, 30, {{.pay = 50}}, 70, true, 20, 20, 50, 0, false},
        // Binary sums of these leave 5.551115123125783e-17 behind.
        {"cents add up exactly", 0.3, 0, {{.pay = 0.1}, {.pay = 0.2}}, 0.3, false, 0, 0, 0.3, 0,
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        init(c.sales, c.paid);
        QList<PaymentTender> tenders;
        for (const TenderSpec &spec : c.tenders)
            tenders.append(tender(spec));
        addAll(tenders);
        EXPECT_DOUBLE_EQ(m_model.receivableAmount(), c.receivable);
        EXPECT_EQ(m_model.changeOrBalanceText.value(), c.balance ? balanceText() : changeText());
        // Compared exactly, not within a tolerance. For the 0.1 + 0.2 row the model has to arrive
        // at a true 0, since a tiny remainder would turn a settled payment into an open one.
        EXPECT_EQ(m_model.changeOrBalanceValue.value(), c.shown);
        EXPECT_EQ(m_model.remainingDue.value(), c.remaining);
        EXPECT_DOUBLE_EQ(m_model.currentPaidAmount.value(), c.currentPaid);
        EXPECT_DOUBLE_EQ(m_model.totalChange.value(), c.totalChange);
        EXPECT_EQ(m_model.getFullPaymentComplete(), c.complete);
        // The amount shown counts as due only under the balance label. With 80 tendered against 70
        // the screen shows 10, yet dueAmount is 0.
        EXPECT_EQ(m_model.dueAmount(), c.balance ? c.shown : 0);
    }
}

// Checks rules rather than fixed results over 300 generated payments: neither figure goes below
// zero, and the balance label appears exactly when something remains due. The fixed seed makes a
// failing round repeatable with the same standard library.
TEST_F(PaymentViewModelTest, SeededTenderListsNeverShowANegativeBalance)
{
    std::mt19937 random(20260);
    std::uniform_int_distribution<int> cents(0, 20000);
    std::uniform_int_distribution<int> count(0, 6);
    for (int round = 0; round < 300; ++round) {
        // Sales is drawn in a statement of its own, which fixes the order of the random draws. It
        // is whole cents up to 200.00.
        const double sales = cents(random) / 100.0;
        init(sales, cents(random) / 400.0);
        QList<PaymentTender> tenders;
        for (int i = count(random); i > 0; --i) {
            // Dividing by 200 gives amounts up to 100.00 in half-cent steps, so many tenders need
            // rounding. The earlier payment, divided by 400, moves in quarter cents up to 50.00.
            TenderSpec spec{.pay = cents(random) / 200.0};
            // Counting down from at most 6, this gives change to the tenders at i = 6 and i = 3,
            // up to 10.00 each. The change may exceed the tender itself.
            if (i % 3 == 0)
                spec.change = cents(random) / 2000.0;
            tenders.append(tender(spec));
        }
        addAll(tenders);
        SCOPED_TRACE(round);
        EXPECT_GE(m_model.remainingDue.value(), 0);
        EXPECT_GE(m_model.changeOrBalanceValue.value(), 0);
        EXPECT_EQ(m_model.changeOrBalanceText.value() == balanceText(),
                  m_model.remainingDue.value() > 0);
    }
}

// The signal follows the recomputation, not a change of value: two refreshes with equal results
// are heard twice. An add and a successful removal give one signal each, and a removal that finds
// nothing gives none.
TEST_F(PaymentViewModelTest, BalanceChangedFiresOnEveryRecomputationAndTenderChange)
{
    init(100, 0);
    int heard = 0;
    QObject::connect(&m_model, &PaymentViewModel::balanceChanged, [&] { ++heard; });
    m_model.refreshBalance();
    m_model.refreshBalance();
    EXPECT_EQ(heard, 2);
    const PaymentTender t = tender({.pay = 10});
    m_model.addPaymentActivity(t, -1);
    EXPECT_EQ(heard, 3);
    EXPECT_TRUE(m_model.removePaymentActivity(t));
    EXPECT_EQ(heard, 4);
    EXPECT_FALSE(m_model.removePaymentActivity(t));
    EXPECT_EQ(heard, 4);
}

// The surcharge is taken on the due amount plus the special charge. For 100 at 2 and 1.5 percent:
// the special charge is 2.00, the surcharge is 1.5 percent of 102, so 1.53, and the total is
// 103.53. A refund carries neither charge.
TEST_F(PaymentViewModelTest, MethodChargesOnTheRemainingDue)
{
    struct Case {
        const char *name;
        SettlementBrief method;
        bool refund;
        double special;
        double surcharge;
        double total;
    };
    SettlementBrief surchargeOff = method("CARD", 2, 1.5);
    surchargeOff.surchargeRate.reset();
    const QList<Case> cases = {
        {"both charges", method("CARD", 2, 1.5), false, 2.00, 1.53, 103.53},
        {"surcharge switched off", surchargeOff, false, 2.00, 0, 102},
        {"refund", method("CARD", 2, 1.5), true, 0, 0, 100},
        {"no rates", method("CASH"), false, 0, 0, 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        init(100, 0, {}, 0, c.refund);
        // The charges are worked out from the remaining due, so a wrong starting amount would make
        // the checks below meaningless; the assertion stops the test there.
        ASSERT_EQ(m_model.remainingDue.value(), 100);
        EXPECT_DOUBLE_EQ(m_model.getPaymentMethodSpecialCharge(c.method), c.special);
        EXPECT_DOUBLE_EQ(m_model.getPaymentMethodSurcharge(c.method), c.surcharge);
        EXPECT_DOUBLE_EQ(m_model.getShowPaymentMethodTotalPayable(c.method), c.total);
    }
}

// A card key shows the till's surcharge only where it will be charged: by a
// terminal that takes it with the amount (Fiserv, SPI, the cloud's pages) or
// that applies its own at that rate and reports it (Linkly, Corvessa, Adyen).
// The Worldline page gets the amount alone and reports none.
TEST_F(PaymentViewModelTest, TheKeysSurchargeIsWhatTheTerminalBehindTheMethodCharges)
{
    struct Case {
        const char *name;
        qint64 link;
        qint64 eftPosType;
        qint64 backupType;
        bool charged;
    };
    // The method's link decides which setting counts: eftpos looks at eftPosType, eftposSecond at
    // eftPosBackupType. The rows that pair 6 with 7 show that one terminal's type has no say over
    // the other's key.
    const QList<Case> cases = {
        {"Fiserv takes it", SettlementLink::eftpos, 7, 0, true},
        {"SPI takes it", SettlementLink::eftpos, 9, 0, true},
        {"Linkly reports it", SettlementLink::eftpos, 4, 0, true},
        {"Corvessa reports it", SettlementLink::eftpos, 10, 0, true},
        {"Adyen reports it", SettlementLink::eftpos, 11, 0, true},
        {"a cloud terminal takes it", SettlementLink::eftpos, 1, 0, true},
        {"the cloud's own page takes it", SettlementLink::eftpos, 0, 0, true},
        {"Worldline neither takes nor reports it", SettlementLink::eftpos, 6, 7, false},
        {"the backup terminal decides its own key", SettlementLink::eftposSecond, 7, 6, false},
        {"a backup Fiserv behind a Worldline", SettlementLink::eftposSecond, 6, 7, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_config->eftPosType = c.eftPosType;
        m_config->eftPosBackupType = c.backupType;
        SettlementBrief card = method("CARD", 2, 1.5);
        card.linkToDevice = c.link;
        init(100, 0);
        EXPECT_EQ(m_model.showsSurcharge(card), c.charged);
        EXPECT_DOUBLE_EQ(m_model.getPaymentMethodSurcharge(card), c.charged ? 1.53 : 0);
        // Only the surcharge drops out when the terminal doesn't charge it. The special charge of
        // 2 stays, so the total is 102 and not 100.
        EXPECT_DOUBLE_EQ(m_model.getShowPaymentMethodTotalPayable(card), c.charged ? 103.53 : 102);
    }
    // A method the cashier settles by hand keeps the till's surcharge whatever the terminal.
    m_config->eftPosType = 6;
    // With no special charge the surcharge is 1.5 percent of 100 alone, hence 1.5 rather than the
    // 1.53 above.
    SettlementBrief manual = method("MANUAL", 0, 1.5);
    manual.linkToDevice = SettlementLink::none;
    init(100, 0);
    EXPECT_TRUE(m_model.showsSurcharge(manual));
    EXPECT_DOUBLE_EQ(m_model.getPaymentMethodSurcharge(manual), 1.5);
}

// A minimum below 100 percent makes a down payment; 100 or no percentage does not. A condition
// without its own values gets note type 1 and no later shipping, and a missing minimum reads as 0.
TEST_F(PaymentViewModelTest, PayConditionSetsNoteTypeAndDelivery)
{
    struct Case {
        const char *name;
        std::optional<PayConBrief> condition;
        bool downPayment;
        bool shippingLater;
        int noteType;
        double minPay;
    };
    PayConBrief own = condition("LATER", 30);
    own.shippingLater = true;
    own.paymentNoteType = 3;
    const QList<Case> cases = {
        {"down payment without its own values", condition("DP", 30), true, false, 1, 30},
        {"down payment with its own values", own, true, true, 3, 30},
        {"full payment", condition("FULL", 100), false, false, 1, 100},
        {"no percent", condition("NONE", std::nullopt), false, false, 1, 0},
        // Top-ups, gift cards and receivables have no condition: no invoice
        // for goods delivered later.
        {"no condition", std::nullopt, false, false, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both fields are set to values that no row expects together, so a reset that left one
        // untouched would show. Without this a row could pass on what the previous one left
        // behind.
        m_model.shippingLater = true;
        m_model.paymentNoteType = 7;
        m_model.resetPayCon(c.condition);
        EXPECT_EQ(m_model.isDownPayment.value(), c.downPayment);
        EXPECT_EQ(m_model.shippingLater.value(), c.shippingLater);
        EXPECT_EQ(m_model.paymentNoteType.value(), c.noteType);
        EXPECT_EQ(m_model.minPayPercent.value(), c.minPay);
        EXPECT_EQ(m_model.payCon.has_value(), c.condition.has_value());
    }
}

// Each reset notifies twice, which makes 4 for two resets, even though the value is false before
// and after. Listeners must therefore cope with repeated calls.
TEST_F(PaymentViewModelTest, DownPaymentListenersHearEveryReset)
{
    int heard = 0;
    // The handle has to stay alive during the resets, because a Qt property notifier unsubscribes
    // when its handle is destroyed.
    auto notifier = m_model.isDownPayment.addNotifier([&] { ++heard; });
    m_model.resetPayCon(std::nullopt);
    m_model.resetPayCon(std::nullopt);
    EXPECT_EQ(heard, 4);
    EXPECT_FALSE(m_model.isDownPayment.value());
}

// The condition marked as default wins over the first in the list, so B is chosen from A and B.
// Without a default the first one, A, is taken. Type 2 chooses none even when conditions are
// offered, and also drops the one chosen before.
TEST_F(PaymentViewModelTest, InitPaymentInfoChoosesAConditionOnlyForSales)
{
    const QList<PayConBrief> payCons = {condition("A", 100), condition("B", 30, true)};
    init(100, 0, payCons, 0);
    ASSERT_TRUE(m_model.payCon);
    EXPECT_EQ(m_model.payCon->payConCode, QStringLiteral("B"));
    EXPECT_EQ(m_model.payConCode, QStringLiteral("B"));
    EXPECT_TRUE(m_model.isDownPayment.value());

    init(100, 0, {condition("A", 100)}, 0);
    EXPECT_EQ(m_model.payCon->payConCode, QStringLiteral("A"));

    init(50, 0, payCons, 2);
    EXPECT_FALSE(m_model.payCon);
    EXPECT_FALSE(m_model.payConCode);
    EXPECT_EQ(m_model.paymentNoteType.value(), 1);
    EXPECT_FALSE(m_model.shippingLater.value());
    // Empty lists keep what the model was offered before.
    EXPECT_EQ(m_model.payConList.size(), 2);
    const QList<SettlementBrief> methods = m_model.settlementList;
    m_methods.clear();
    init(50, 0);
    EXPECT_EQ(m_model.settlementList.size(), methods.size());
}

// Fills the model with leftovers from a first payment, then starts a second one. The old tender of
// 40 must not count: 60 - 10 leaves 50 due.
TEST_F(PaymentViewModelTest, InitPaymentInfoStartsAFreshPayment)
{
    init(100, 0);
    m_model.addPaymentActivity(tender({.pay = 40}), -1);
    m_model.voucherDiscountOfSum = 5;
    m_model.pointDeductSum = 3;
    m_model.totalTips = 2;
    m_model.roundingAmount = 0.02;

    // Has to exist before the second init, since the log line under test is written during that
    // call.
    LogCapture logs;
    PaymentInfoOptions options;
    options.originSalesAmount = 80;
    options.isFromCloud = true;
    options.memberCode = QStringLiteral("M9");
    init(60, 10, {}, 0, false, options);
    EXPECT_TRUE(m_model.paymentActivityList.isEmpty());
    EXPECT_EQ(m_model.paymentActivityCount.value(), 0);
    EXPECT_EQ(m_model.paymentActivitySelectedIndex.value(), PaymentViewModel::kNoSelection);
    EXPECT_EQ(m_model.voucherDiscountOfSum.value(), 0);
    EXPECT_EQ(m_model.pointDeductSum.value(), 0);
    EXPECT_EQ(m_model.totalTips.value(), 0);
    EXPECT_EQ(m_model.roundingAmount.value(), 0);
    EXPECT_EQ(m_model.originSalesAmount.value(), 80);
    EXPECT_EQ(m_model.eRefundAmount.value(), 0);
    EXPECT_TRUE(m_model.isFromCloud);
    EXPECT_FALSE(m_model.isFromOrderConsume);
    EXPECT_EQ(m_model.memberCode, QStringLiteral("M9"));
    EXPECT_EQ(m_model.remainingDue.value(), 50);
    const QStringList infos = logs.texts(LogLevel::info);
    ASSERT_FALSE(infos.isEmpty());
    EXPECT_TRUE(infos.last().endsWith(
        QStringLiteral("======Payment issue log=======Payment Model====== initPaymentInfo "
                       "clientEntityMainID:main-1, entityCode:SO-1, salesAmount:60.0} "
                       "shouldPayAmount:50.0,paidAmount:10.0, changeAmount:50.0")))
        << infos.last().toStdString();
}

TEST_F(PaymentViewModelTest, PointSettersClear)
{
    m_model.setPointOfSum(12);
    m_model.setPointEqAmountOfSmum(3);
    EXPECT_EQ(m_model.pointOfSum(), 0);
    EXPECT_EQ(m_model.pointEqAmountOfSmum(), 0);
}

TEST_F(PaymentViewModelTest, QuickPayKeepsTheFirstStep)
{
    struct Case {
        const char *name;
        std::optional<bool> quickPay;
        int step;
    };
    const QList<Case> cases = {{"quick pay on", true, 0},
                               {"quick pay off", false, 2},
                               {"no account settings", std::nullopt, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Dropped first so that each row decides for itself whether settings exist. The last row
        // leaves them absent, which has to act like quick pay switched off.
        m_config->accSettings.reset();
        if (c.quickPay) {
            m_config->accSettings.emplace();
            m_config->accSettings->quickPayAndAutoConfirmEnabled = *c.quickPay;
        }
        m_model.setPaymentStep(2);
        EXPECT_EQ(m_model.paymentStepIndex.value(), c.step);
    }
}

// The version is the formatted amount without its currency sign, spaces and decimal point, but
// with the grouping comma: 1234.5 is formatted with two decimals and becomes 1,23450. The result
// must not depend on which side the sign stands.
TEST_F(PaymentViewModelTest, OrderVersionKeepsEveryDigitWhereverTheSignGoes)
{
    struct Case {
        const char *name;
        int format;
        bool refund;
        double due;
        const char *version;
    };
    const QList<Case> cases = {
        {"sign first", 0, false, 12.34, "1234"},
        {"sign first, grouped", 0, false, 1234.5, "1,23450"},
        {"sign last", 1, false, 12.34, "1234"},
        {"sign last with a space", 3, false, 1234.5, "1,23450"},
        {"sign first with a space", 2, false, 12.34, "1234"},
        {"refund", 0, true, 12.34, "1234"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Copied into a local and captured by value, so the stored hook holds its own format and
        // no reference into the table.
        const int format = c.format;
        setCurrencyHook({.getCurrency = [] { return 0; }, .getCurrencyFormat = [format] {
                             return format;
                         }});
        if (c.refund) {
            PaymentInfoOptions options;
            // The refund figures agree with the sales amount: 32.34 less 15 already refunded less
            // the tender of 5 is 12.34.
            options.originSalesAmount = c.due + 20;
            options.eRefundAmount = 15;
            init(c.due, 0, {}, 0, true, options);
            addAll({tender({.pay = 5})});
        } else {
            init(c.due, 0);
        }
        EXPECT_EQ(m_model.getOrderVersion(), QString::fromLatin1(c.version));
    }
}

// Adding at -1 means at the end, but ahead of a trailing placeholder, which stays last and
// selected. Index 0 inserts at the front, and an index past the end, such as 99, appends. The half
// cent in 10.005 is rounded up and written back to the tender itself.
TEST_F(PaymentViewModelTest, AddedTendersGoBeforeAPlaceholderAndAreRounded)
{
    init(100, 0);
    const PaymentTender row = placeholder();
    m_model.paymentActivityList.append(row);
    const PaymentTender cash = tender({.pay = 10.005});
    m_model.addPaymentActivity(cash, -1);
    ASSERT_EQ(m_model.paymentActivityList.size(), 2);
    EXPECT_EQ(m_model.paymentActivityList[0], cash);
    EXPECT_EQ(m_model.paymentActivityList[1], row);
    EXPECT_EQ(num(cash->payAmount), 10.01);
    EXPECT_EQ(m_model.paymentActivitySelectedIndex.value(), 1);
    // The selected row is the placeholder, which has no code to match against the methods.
    EXPECT_EQ(m_model.payMethodSelectedIndex.value(), PaymentViewModel::kNoSelection);
    EXPECT_EQ(m_model.paymentActivityCount.value(), 2);
    EXPECT_EQ(m_model.getCurrentPayment(), row);

    const PaymentTender card = tender({.code = "CARD", .pay = 5});
    m_model.addPaymentActivity(card, 0);
    EXPECT_EQ(m_model.paymentActivityList[0], card);

    const PaymentTender gift = tender({.code = "GIFT"});
    m_model.paymentActivityList.removeOne(row);
    m_model.addPaymentActivity(gift, 99);
    EXPECT_EQ(m_model.paymentActivityList.last(), gift);
    EXPECT_EQ(num(gift->payAmount), 0);
    EXPECT_EQ(m_model.payMethodSelectedIndex.value(), 2);
}

// An add sets the count to 0 and then to the real size, so that listeners hear a change even when
// the size is the same. The refresh does likewise, which gives the 0 and the second 1.
TEST_F(PaymentViewModelTest, ListCountRedrawsOnEveryAdd)
{
    init(100, 0);
    QList<int> counts;
    auto notifier = m_model.paymentActivityCount.addNotifier(
        [&] { counts.append(m_model.paymentActivityCount.value()); });
    m_model.addPaymentActivity(tender({.pay = 1}), -1);
    m_model.refreshPaymentActivityListUI();
    // The count was 0 already, so only the second set of the add is heard.
    EXPECT_EQ(counts, (QList<int>{1, 0, 1}));
}

// Tenders are matched by pointer. Removing one also takes back what it brought: the link 8 tender
// clears the coupon and its discount, the link 9 tender lowers the points deduction.
TEST_F(PaymentViewModelTest, RemovalIsByIdentityAndClearsWhatTheTenderBrought)
{
    init(100, 0);
    m_model.couponId = QStringLiteral("CP-1");
    m_model.voucherDiscountOfSum = 8;
    m_model.pointDeductEquAmountSum = 15;
    const PaymentTender coupon = tender({.code = "CASH", .pay = 8, .link = 8});
    const PaymentTender points = tender({.code = "GIFT", .pay = 20, .link = 9});
    m_model.addPaymentActivity(coupon, -1);
    m_model.addPaymentActivity(points, -1);

    // An equal copy of the coupon is another tender: nothing changes.
    const auto copy = std::make_shared<PaymentActivityDTO>(*coupon);
    EXPECT_FALSE(m_model.removePaymentActivity(copy));
    EXPECT_EQ(m_model.couponId.value(), QStringLiteral("CP-1"));
    EXPECT_EQ(m_model.voucherDiscountOfSum.value(), 8);
    EXPECT_EQ(m_model.paymentActivityList.size(), 2);

    EXPECT_TRUE(m_model.removePaymentActivity(points));
    // The deduction stops at zero: 15 less the tender's 20 would be -5.
    EXPECT_EQ(m_model.pointDeductEquAmountSum.value(), 0);
    EXPECT_EQ(m_model.paymentActivitySelectedIndex.value(), 0);
    EXPECT_TRUE(m_model.removePaymentActivity(coupon));
    EXPECT_EQ(m_model.couponId.value(), QString());
    EXPECT_EQ(m_model.voucherDiscountOfSum.value(), 0);
    EXPECT_EQ(m_model.paymentActivityCount.value(), 0);
    EXPECT_EQ(m_model.getCurrentPayment(), nullptr);
}

// The ordinary case beside the one that stops at zero: only the tender's own 20 is taken off, so
// 50 becomes 30.
TEST_F(PaymentViewModelTest, RemovingAPointsTenderLowersThePointDeduct)
{
    init(100, 0);
    m_model.pointDeductEquAmountSum = 50;
    const PaymentTender points = tender({.code = "GIFT", .pay = 20, .link = 9});
    m_model.addPaymentActivity(points, -1);
    EXPECT_TRUE(m_model.removePaymentActivity(points));
    EXPECT_EQ(m_model.pointDeductEquAmountSum.value(), 30);
}

// Adding a tender here never alters its amount; what varies is the rounding. A list holding only
// cash drops it to 0, while a card or points tender, or an earlier kind-3 tender, leaves 0.03 in
// place.
TEST_F(PaymentViewModelTest, RoundingFollowsTheKindsOfTenders)
{
    struct Case {
        const char *name;
        QList<TenderSpec> before;
        TenderSpec added;
        bool pending;
        double expectedPay;
        double expectedRounding;
    };
    // shouldPayAmount is 100 - 0.03 here.
    const QList<Case> cases = {
        {"a kind-3 tender freezes everything", {{.pay = 30, .kind = 3}}, {.code = "CARD", .pay = 5, .kind = 5},
         false, 5, 0.03},
        {"cash only clears the rounding", {}, {.pay = 5, .kind = 1}, false, 5, 0},
        {"an ordinary tender keeps its amount", {}, {.code = "CARD", .pay = 5, .kind = 5}, false, 5,
         0.03},
        {"a confirmed card tender keeps its amount", {}, {.code = "CARD", .pay = 5, .kind = 5, .link = 1},
         false, 5, 0.03},
        {"a points tender keeps its amount", {}, {.code = "GIFT", .pay = 5, .kind = 10}, false, 5,
         0.03},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        init(100, 0);
        // Appended straight to the list, not through addPaymentActivity, so these earlier tenders
        // don't set off any rounding themselves.
        for (const TenderSpec &spec : c.before)
            m_model.paymentActivityList.append(tender(spec));
        m_model.roundingAmount = 0.03;
        const PaymentTender t = tender(c.added);
        t->isPending = c.pending;
        m_model.addPaymentActivity(t, -1);
        EXPECT_DOUBLE_EQ(num(t->payAmount), c.expectedPay);
        EXPECT_DOUBLE_EQ(m_model.roundingAmount.value(), c.expectedRounding);
    }
}

TEST_F(PaymentViewModelTest, RoundingSetsTheAmountOfAnOpenTender)
{
    init(100, 0);
    m_model.roundingAmount = 0.03;
    const PaymentTender card = tender({.code = "CARD", .pay = 5, .kind = 5, .link = 1});
    m_model.paymentActivityList.append(card);
    // Confirmed by the terminal: left as it is.
    m_model.calcRounding(card);
    EXPECT_EQ(num(card->payAmount), 5);
    card->isPending = true;
    m_model.calcRounding(card);
    // A pending tender is still open, so it takes the whole amount to pay: 100 less the rounding
    // of 0.03. An amount passed in explicitly, such as 12.5 below, takes precedence.
    EXPECT_DOUBLE_EQ(num(card->payAmount), 99.97);
    m_model.calcRounding(card, 12.5);
    EXPECT_EQ(num(card->payAmount), 12.5);

    // Removing the last cash tender drops the rounding.
    const PaymentTender cash = tender({.pay = 1, .kind = 2});
    m_model.paymentActivityList.append(cash);
    m_model.roundingAmount = 0.02;
    m_model.calcRounding(card, std::nullopt, true);
    // While the cash row is still in the list the rounding survives. It goes to 0 only in the call
    // made after that row has been removed.
    EXPECT_EQ(m_model.roundingAmount.value(), 0.02);
    m_model.paymentActivityList.removeOne(cash);
    m_model.calcRounding(cash, std::nullopt, true);
    EXPECT_EQ(m_model.roundingAmount.value(), 0);
}

// The total is the tenders plus the rounding, less the figure shown if it is change: 80 - 0.02 -
// 7.98 = 72. Under the balance label the same figure is money owed and is ignored, which gives
// 79.98.
TEST_F(PaymentViewModelTest, TotalPaidIsNetOfTheChangeShown)
{
    init(80, 0);
    // Tenders, label and value are set by hand; a refreshBalance here would replace the label and
    // value with computed ones.
    m_model.paymentActivityList = {tender({.pay = 50}), tender({.pay = 30})};
    m_model.roundingAmount = -0.02;
    m_model.changeOrBalanceText = changeText();
    m_model.changeOrBalanceValue = 7.98;
    EXPECT_EQ(m_model.getTotalPaidAmount(), 72);
    m_model.changeOrBalanceText = balanceText();
    EXPECT_EQ(m_model.getTotalPaidAmount(), 79.98);

    m_model.paymentActivityList[0]->cashOut = 20;
    m_model.paymentActivityList[1]->cashOut = 0.5;
    m_model.calcTotalCashOut();
    EXPECT_EQ(m_model.totalCashOut.value(), 20.5);
}

// Four rows become three entries. The cash tender is copied, the card amount of 0.000001 counts as
// nothing, the points tender is replaced by its two parts (25 + 15 = 40), and the placeholder is
// left out.
TEST_F(PaymentViewModelTest, CommittedTendersAreJsonCopiesWithSubTendersExpanded)
{
    init(100, 0);
    const PaymentTender cash = tender({.pay = 30, .change = 2, .kind = 1});
    cash->roundingAmount = -0.02;
    cash->isPending = true;
    cash->payActivityID = 7;
    cash->buzTrxID = QStringLiteral("TRX-1");
    const PaymentTender points = tender({.code = "PTS", .pay = 40, .link = 9});
    PaymentActivityDTO first, second;
    first.ssCode = QStringLiteral("PTS");
    first.payAmount = 25;
    first.usePoints = 250;
    first.isPending = true;
    second.ssCode = QStringLiteral("PTS");
    second.payAmount = 15;
    points->subActivities = std::vector<PaymentActivityDTO>{first, second};
    m_model.paymentActivityList = {cash, tender({.code = "CARD", .pay = 0.000001}), points,
                                   placeholder()};

    const QList<PaymentActivityDTO> committed = m_model.listCommitPaymentActivities();
    ASSERT_EQ(committed.size(), 3);
    // The JSON is equal although the copy has lost its rounding and pending flag, so those fields
    // aren't part of the JSON.
    EXPECT_EQ(committed[0].toJson(), cash->toJson());
    EXPECT_FALSE(committed[0].roundingAmount);
    EXPECT_FALSE(committed[0].isPending);
    EXPECT_EQ(committed[0].buzTrxID, QStringLiteral("TRX-1"));
    EXPECT_EQ(num(committed[1].payAmount), 25);
    EXPECT_EQ(num(committed[1].usePoints), 250);
    EXPECT_FALSE(committed[1].isPending);
    EXPECT_EQ(num(committed[2].payAmount), 15);
    for (const PaymentActivityDTO &c : committed)
        EXPECT_FALSE(c.subActivities);
    // The originals keep their in-memory fields.
    EXPECT_EQ(num(cash->roundingAmount), -0.02);
    EXPECT_TRUE(cash->isPending.value_or(false));
    EXPECT_EQ(points->subActivities->size(), 2u);
}

// The model remembers one id together with the document it belongs to. Asking for another document
// replaces both, so going back to order-1 gives a new id and not the first one again.
TEST_F(PaymentViewModelTest, OneRequestIdPerDocument)
{
    const QString first = m_model.ensureRequestId(QStringLiteral("order-1"));
    EXPECT_FALSE(first.isEmpty());
    // A retry of the same document is the same payment.
    EXPECT_EQ(m_model.ensureRequestId(QStringLiteral("order-1")), first);

    // An abandoned payment's id never reaches the next document.
    const QString second = m_model.ensureRequestId(QStringLiteral("order-2"));
    EXPECT_NE(second, first);
    EXPECT_NE(m_model.ensureRequestId(QStringLiteral("order-1")), first);

    // The payment screen clears the id after a success: the same document
    // then pays under a new one.
    const QString third = m_model.ensureRequestId(QStringLiteral("order-3"));
    m_model.paymentRequestID.reset();
    EXPECT_NE(m_model.ensureRequestId(QStringLiteral("order-3")), third);
}

} // namespace payment_view_model_test
} // namespace
