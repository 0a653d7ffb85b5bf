/*
 * These tests drive the loyalty data service in m_service against a running simulator of the
 * backend, reached through sim(), and compare its typed answers with what the simulator stores,
 * prints and logs. Calls are waited for one by one with awaitTask, so a later step can count on
 * what an earlier one stored. Where a test needs other data than the simulator starts with, it
 * writes rows with patchRow or putRow before the calls that read them. In the top-up and gift-card
 * tables a row starts from the balance the row before it left. The last two tests capture every
 * log level and search the collected logs for secrets.
 */
#include "loyalty_service_fixture.h"

#include "data/basic/customer_brief.h"

#include "common/logging/logger_manager.h"
#include "support/log_capture.h"
#include "utils/md5.h"

#include <QFile>

#include <gmock/gmock.h>

#include <vector>

namespace {
namespace loyalty_backend_flows_test {

using ::testing::HasSubstr;
using ::testing::Not;

// Helpers shared by the tests below. Both return a value, and GoogleTest's ASSERT_ macros only
// compile in functions returning void, so cardBalance reports with EXPECT_ and leaves it to its
// caller to stop the test.
class LoyaltyFlowsTest : public LoyaltyServiceFixture {
protected:
    // What the terminal's day file, its log records and the simulator's
    // request log and console hold once the calls are made.
    struct Logs {
        // The tests unpack this struct by position into dayFile, records, simLog and simConsole.
        // All four are plain strings, so a changed field order would still compile and would
        // silently check the wrong log.
        std::string dayFile;
        std::string records;
        std::string simLog;
        std::string simConsole;
    };
    // Call this after the last request of a test, since it takes a snapshot. The capture has to be
    // alive before the first request, or the early records are missing from the result.
    Logs gatherLogs(const LogCapture &everyLevel)
    {
        Logs logs;
        // Flushed before the files are read, so that lines still held by the logger are on disk
        // and take part in the search.
        LoggerManager::instance().flush();
        for (const QString &path : listLogFiles()) {
            QFile file(path);
            // The contents of all log files are joined into one text; a file that can't be opened
            // adds nothing to it.
            if (file.open(QIODevice::ReadOnly))
                logs.dayFile += file.readAll().toStdString();
        }
        logs.records = everyLevel.text();
        // dump() gives JSON text, in which quotes, backslashes and control characters are escaped.
        // A value searched for in simLog should hold none of these, or it would not be found even
        // if it were there.
        logs.simLog = sim().admin("GET", QStringLiteral("requests")).dump();
        logs.simConsole = sim().consoleOutput().toStdString();
        return logs;
    }

    // Reads the balance back from the backend instead of working it out from the payment's answer.
    // It gives nullopt when the answer has no data or the card has no balance, so callers must
    // test the result before using it.
    std::optional<double> cardBalance(const QString &card)
    {
        const auto info = awaitTask(m_service.giftCardInfo(card));
        EXPECT_TRUE(info.hasSuccessData()) << info.message.toStdString();
        if (!info.data || !info.data->cardBalance)
            return std::nullopt;
        return info.data->cardBalance->toDouble();
    }
};

TEST_F(LoyaltyFlowsTest, AMemberJoinsWithTheAcceptedCodeAndGetsANewCard)
{
    // The first attempt carries a code the backend does not accept, and must end in a failure
    // without data. The same request is sent again further down with only verifyCode changed,
    // which shows that the code alone made the difference.
    JoinMemberReq join;
    join.region = QStringLiteral("+61");
    join.mobile = QStringLiteral("0412 555 001");
    join.customerName = QStringLiteral("Ivy Lee");
    join.branchId = s_branch;
    join.codeType = QStringLiteral("mobile");
    join.verifyCode = QStringLiteral("000000");
    const auto refused = awaitTask(m_service.joinMember(LoyaltyPaths::joinMembers(), join));
    EXPECT_EQ(refused.code, ApiCodes::failure);
    EXPECT_FALSE(refused.data);

    // The accepted code is set by the admin.
    patchRow("loyalty-settings", QStringLiteral("verifyCode"), Json{{"value", "975310"}});
    // The code is asked for with the number written without blanks, while the join request has
    // "0412 555 001". Both stand for the same member: the joined record must come back with
    // 0412555001.
    const auto sent = awaitTask(m_service.verificationCode(
        SmsCodeReq::toMobile(QStringLiteral("+61"), QStringLiteral("0412555001"))));
    EXPECT_TRUE(sent.isSuccess()) << sent.message.toStdString();
    // The row's key is the region and the number joined by a hyphen. Finding loginCode there shows
    // that the request reached the backend's store, which a success answer alone would not.
    ASSERT_TRUE(storedRow("loyalty-code-requests", QStringLiteral("+61-0412555001"), "loginCode"));
    join.verifyCode = QStringLiteral("975310");
    const auto joined = awaitTask(m_service.joinMember(LoyaltyPaths::joinMembers(), join));
    ASSERT_TRUE(joined.hasSuccessData()) << joined.message.toStdString();
    // The code follows the merchant's rule: "VIP" and eight characters in all.
    const QString memberCode = joined.data->memberCode.value_or(QString());
    EXPECT_TRUE(memberCode.startsWith(QStringLiteral("VIP"))) << memberCode.toStdString();
    EXPECT_EQ(memberCode.size(), 8);
    EXPECT_EQ(joined.data->mobile, QStringLiteral("0412555001"));
    // The rule is read through the service as well, so that the prefix and length checked on the
    // new code agree with what a terminal is told: "VIP" plus five more characters makes 8.
    const auto rule = awaitTask(m_service.getMemberCodeRule());
    ASSERT_TRUE(rule.hasSuccessData());
    EXPECT_EQ(rule.data->prefix, QStringLiteral("VIP"));
    EXPECT_EQ(rule.data->length, 8);

    HardwareModifyReq card;
    card.memberCode = memberCode;
    // The blanks around the card code are deliberate. The lookup below uses "HW-7777" without them
    // and must find the member, so they have to be dropped somewhere between the terminal's
    // request and the stored row.
    card.hardwareCode = QStringLiteral(" HW-7777 ");
    card.operatedBy = QStringLiteral("cashier1");
    ASSERT_TRUE(
        awaitTask(m_service.hardwareCodeModify(LoyaltyPaths::hardwareModify(), card)).isSuccess());
    // The card code goes in where a member code is otherwise given: getMemberDetail has to find
    // the member by either. The customer id is compared too, to prove that it is the same record.
    const auto byCard =
        awaitTask(m_service.getMemberDetail(QStringLiteral("HW-7777"), s_branch));
    ASSERT_TRUE(byCard.hasSuccessData()) << byCard.message.toStdString();
    EXPECT_EQ(byCard.data->memberCode, memberCode);
    EXPECT_EQ(byCard.data->customerId, joined.data->customerId);
}

TEST_F(LoyaltyFlowsTest, AMembersDetailAndCouponsReadAsTheBackendGivesThem)
{
    const auto member = awaitTask(m_service.getMemberDetail(QStringLiteral("VIP00001"), s_branch));
    ASSERT_TRUE(member.hasSuccessData()) << member.message.toStdString();
    // 1990-07-15 12:00 UTC is that day in the suite's zone.
    EXPECT_EQ(member.data->birthday, QStringLiteral("1990-07-15"));
    // Stored value is counted in hundredths, so 5000 is 50.00, and the coupon's discountVolume of
    // 500 below is the 5.00 coupon.
    EXPECT_EQ(member.data->balance, 5000);
    EXPECT_EQ(member.data->getMobileNo(), QStringLiteral("+61-0412000001"));
    ASSERT_TRUE(member.data->couponList);
    EXPECT_EQ(member.data->couponList->size(), 2);
    EXPECT_EQ(member.data->couponList->at(0).discountVolume, 500);

    // An order of 20.00 reaches the 5.00 coupon; one of 19.99 does not.
    const struct {
        // The two totals lie one cent apart on either side of the 5.00 coupon's minimum of 20.00.
        // This pins the limit as inclusive: 20.00 gets both coupons, 19.99 only the percentage
        // one.
        double total;
        QStringList coupons;
    } orders[] = {{20.00, {"CP-5OFF", "CP-10PCT"}}, {19.99, {"CP-10PCT"}}};
    for (const auto &order : orders) {
        SCOPED_TRACE(order.total);
        CouponValidReq question;
        question.branchId = s_branch;
        question.customerId = QStringLiteral("C1");
        question.orderNo = QStringLiteral("1220-000007");
        question.totalAmount = order.total;
        const auto valid = awaitTask(m_service.getValidPreferential(
            LoyaltyPaths::validPreferential(QStringLiteral("C1")), question));
        ASSERT_TRUE(valid.hasSuccessData()) << valid.message.toStdString();
        QStringList coupons;
        // A missing list or id is read as empty, so that it shows up as a failed comparison of
        // coupons instead of an access to an empty optional.
        for (const CouponItem &coupon : valid.data->couponList.value_or(QList<CouponItem>()))
            coupons.append(coupon.couponId.value_or(QString()));
        EXPECT_EQ(coupons, order.coupons);
        EXPECT_EQ(valid.data->point, 1200.0);
        EXPECT_EQ(valid.data->deposit, 5000);
        ASSERT_TRUE(valid.data->exchangeRules);
        // The exchange rules are raw JSON values, so they are gathered into one array and compared
        // as text. That also fixes the order of the keys, points before gift.
        Json rules = Json::array();
        for (const Json &exchange : *valid.data->exchangeRules)
            rules.push_back(exchange);
        EXPECT_EQ(PosJson::dump(rules).toStdString(), R"([{"points":500,"gift":"Coffee mug"}])");
        ASSERT_TRUE(valid.data->redeemRule);
        EXPECT_EQ(valid.data->redeemRule->basePoint, 100.0);
    }
}

TEST_F(LoyaltyFlowsTest, ATopUpIsCreditedOncePerBillWithTheGiftOfItsStrategy)
{
    const auto strategies =
        awaitTask(m_service.listRechargeStrategyQuery(LoyaltyPaths::rechargeStrategies()));
    ASSERT_TRUE(strategies.hasSuccessData());
    // The count is asserted before the first entry is read, as at(0) on an empty list would end
    // the whole run. The stopped strategy counts here although the last top-up below must not earn
    // its gift.
    ASSERT_EQ(strategies.data->recordList->size(), 3) << "the stopped one listed too";
    EXPECT_EQ(strategies.data->recordList->at(0).rechargeAmount, 50.0);
    EXPECT_EQ(strategies.data->recordList->at(0).giftAmount, 5.0);

    // Amounts go in as decimals and balances come back in hundredths, carried from row to row.
    // From 5000, 50.00 gives 10000 and a gift of 500; the repeated bill changes neither. 12.346 is
    // rounded to 1235, giving 11235 and no gift. 60.00 gives 17235 and earns the gift of the 50.00
    // strategy, the highest one reached, so gifts stand at 1000. 310.00 gives 48235 and adds 1500
    // more. Moving or dropping a row changes the expected values after it.
    const struct {
        const char *name;
        double amount;
        const char *bill;
        qint64 card;
        qint64 gift;
    } steps[] = {
        {"a top-up of a strategy's amount", 50.00, "0210-000001", 10000, 500},
        {"the same bill again", 50.00, "0210-000001", 10000, 500},
        {"another bill below every strategy", 12.346, "0210-000002", 11235, 500},
        {"above a strategy's amount, below the next", 60.00, "0210-000003", 17235, 1000},
        {"above the stopped strategy's amount", 310.00, "0210-000004", 48235, 2500},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        // The bill number passed to topUp is what marks a repeat. The second row must still be
        // answered with success and the unchanged balances, so a terminal may send a top-up again
        // when it has lost the answer.
        const auto credited = awaitTask(
            m_service.loyaltyDeposit(LoyaltyPaths::fundActivities(QStringLiteral("C1")),
                                     topUp(step.amount, QString::fromLatin1(step.bill))));
        ASSERT_TRUE(credited.hasSuccessData()) << credited.message.toStdString();
        EXPECT_EQ(credited.data->customerId, QStringLiteral("C1"));
        EXPECT_EQ(credited.data->cardBalance, step.card);
        EXPECT_EQ(credited.data->giftBalance, step.gift);
    }
}

TEST_F(LoyaltyFlowsTest, GiftCardsAreActivatedOnceAndPaidFromWithTheirPasswordAndBalance)
{
    GiftCardActivationReq activation;
    activation.merchantId = sim().merchant();
    activation.branchId = s_branch;
    activation.cardCode = QStringLiteral("GC-1003");
    activation.saleAmount = 49.90;
    activation.operatedBy = QStringLiteral("Cashier One");
    EXPECT_TRUE(awaitTask(m_service.giftCardActivation(activation)).isSuccess());
    // The very same request sent twice: the second must fail, since the card is already active.
    // The state read afterwards is still the active one, so the refusal has not undone the first
    // activation.
    EXPECT_EQ(awaitTask(m_service.giftCardActivation(activation)).code, ApiCodes::failure);
    const auto activated = awaitTask(m_service.giftCardInfo(QStringLiteral("GC-1003")));
    ASSERT_TRUE(activated.hasSuccessData());
    EXPECT_EQ(activated.data->state, 1);
    EXPECT_TRUE(activated.data->activationDate);
    EXPECT_EQ(activated.data->getGiftCardStateDesc(), QStringLiteral("Active"));

    // The rows for GC-1001 build on each other. Refused payments leave the 50.00 untouched. 12.346
    // is cut to 12.34, not rounded, which leaves 37.66; rounding to 12.35 would leave 37.65 and
    // the next row would be refused. Paying exactly 37.66 is allowed and empties the card. The
    // GC-1002 rows change only the branch, so the card's scope alone decides between them.
    const struct {
        const char *name;
        const char *card;
        const char *password;
        double amount;
        const char *branch;
        bool paid;
        double balance;
    } payments[] = {
        {"a wrong password", "GC-1001", "7531", 10.00, "B01", false, 50.00},
        {"more than the balance", "GC-1001", "1357", 50.01, "B01", false, 50.00},
        {"a typed password with blanks", "GC-1001", " 1357 ", 12.346, "B01", true, 37.66},
        {"the rest", "GC-1001", "1357", 37.66, "B01", true, 0.00},
        {"a branch outside the card's scope", "GC-1002", "2468", 5.00, "B03", false, 100.00},
        {"a branch of the card's scope", "GC-1002", "2468", 5.00, "B02", true, 95.00},
    };
    for (const auto &p : payments) {
        SCOPED_TRACE(p.name);
        const auto answer = awaitTask(m_service.giftCardVerification(
            cardPayment(QString::fromLatin1(p.card), QString::fromLatin1(p.password), p.amount,
                        QString::fromLatin1(p.branch))));
        EXPECT_EQ(answer.isSuccess(), p.paid) << answer.message.toStdString();
        // Read back after refused payments as well as accepted ones, so that a payment which is
        // refused but still taken from the card would be noticed.
        const std::optional<double> balance = cardBalance(QString::fromLatin1(p.card));
        ASSERT_TRUE(balance);
        // Balances are compared as doubles, and a difference such as 50.00 - 12.34 need not be
        // exactly 37.66 in binary, hence the small tolerance.
        EXPECT_NEAR(*balance, p.balance, 1e-9);
    }

    const auto card = awaitTask(m_service.giftCardInfo(QStringLiteral("GC-1002")));
    ASSERT_TRUE(card.hasSuccessData());
    EXPECT_TRUE(card.data->branchValid(QStringLiteral("B02")));
    EXPECT_FALSE(card.data->branchValid(QStringLiteral("B03")));
    ASSERT_TRUE(card.data->expireDate);
    // A date alone is the start of that day, local time.
    EXPECT_EQ(card.data->expireDate->time(), QTime(0, 0));

    const auto movements = awaitTask(m_service.giftCardTransaction(QStringLiteral("GC-1001")));
    ASSERT_TRUE(movements.hasSuccessData()) << movements.message.toStdString();
    // Two movements for four attempts on this card: only accepted payments are recorded. They come
    // in the order paid, as negative amounts, and -12.34 with -37.66 makes up the 50.00 the card
    // began with.
    EXPECT_EQ(movements.data->itemCount, 2);
    ASSERT_TRUE(movements.data->recordList);
    ASSERT_EQ(movements.data->recordList->size(), 2);
    EXPECT_EQ(movements.data->recordList->at(0).amount->toDouble(), -12.34);
    EXPECT_EQ(movements.data->recordList->at(1).amount->toDouble(), -37.66);
}

TEST_F(LoyaltyFlowsTest, APaymentFromStoredValueNeedsTheMembersPassword)
{
    // The amounts are in hundredths against a balance of 5000. That 5000 still passes after 2550
    // has passed shows that the check takes nothing from the balance. 5001 is one too many, so the
    // limit itself is included. The wrong password comes with an amount of 100, well covered, so
    // that only the password can be the cause.
    const struct {
        const char *name;
        const char *password;
        qint64 amount;
        bool passed;
    } checks[] = {
        {"the password", "135790", 2550, true},
        {"the password typed with blanks", "  135790 ", 5000, true},
        {"another password", "135791", 100, false},
        {"more than the balance", "135790", 5001, false},
    };
    for (const auto &c : checks) {
        SCOPED_TRACE(c.name);
        const auto answer = awaitTask(m_service.loyaltyPaymentVerify(
            LoyaltyPaths::paymentVerify(),
            PaymentVerifyReq::create(QStringLiteral("VIP00001"), QString::fromLatin1(c.password),
                                     c.amount)));
        EXPECT_EQ(answer.isSuccess(), c.passed) << answer.message.toStdString();
    }
}

TEST_F(LoyaltyFlowsTest, TheDemosDrawnSecretsAreThoseOfItsCredentialsFile)
{
    // The reset comes before anything is looked up, because the secrets must belong to the data
    // the simulator then holds. They are read through demoSecret and demoVerifyCode instead of
    // being written out as in the tests above.
    sim().resetProducts(1);
    const QString memberPassword = demoSecret("memberCode", QStringLiteral("VIP00002"));
    const QString cardPassword = demoSecret("cardCode", QStringLiteral("GC-1002"));
    // The lengths are asserted first, so that an entry not found in the credentials stops the test
    // here and not as a puzzling refusal of the payment below.
    ASSERT_EQ(memberPassword.size(), 6);
    ASSERT_EQ(cardPassword.size(), 4);
    EXPECT_TRUE(awaitTask(m_service.loyaltyPaymentVerify(
                              LoyaltyPaths::paymentVerify(),
                              PaymentVerifyReq::create(QStringLiteral("VIP00002"), memberPassword, 100)))
                    .isSuccess());
    EXPECT_TRUE(awaitTask(m_service.giftCardVerification(
                              cardPayment(QStringLiteral("GC-1002"), cardPassword, 1.00,
                                          QStringLiteral("B01"))))
                    .isSuccess());
    JoinMemberReq join;
    join.email = QStringLiteral("ada@demo.invalid");
    join.customerName = QStringLiteral("Ada");
    join.codeType = QStringLiteral("email");
    join.verifyCode = demoVerifyCode();
    const auto joined = awaitTask(m_service.joinMember(LoyaltyPaths::joinMembers(), join));
    ASSERT_TRUE(joined.hasSuccessData()) << joined.message.toStdString();

    // A joined member gets a password drawn as the demo's are: on the
    // console and in the credentials file, and it passes the payment check.
    const QString code = joined.data->memberCode.value_or(QString());
    const QString drawn = demoSecret("memberCode", code);
    ASSERT_EQ(drawn.size(), 6);
    EXPECT_THAT(
        sim().consoleOutput().toStdString(),
        HasSubstr(
            QStringLiteral("new member %1, payment password %2").arg(code, drawn).toStdString()));
    EXPECT_EQ(demoSecret("memberCode", QStringLiteral("VIP00002")), memberPassword)
        << "earlier entries stay";
    // With an amount of 0 the new member's balance cannot be the reason for a refusal, so the
    // password alone decides. The wrong one is the right one with a character added, which also
    // rules out a check that only compares the beginning.
    for (const auto &[password, passed] :
         {std::pair{drawn, true}, std::pair{drawn + QLatin1Char('1'), false}})
        EXPECT_EQ(
            awaitTask(m_service.loyaltyPaymentVerify(LoyaltyPaths::paymentVerify(),
                                                     PaymentVerifyReq::create(code, password, 0)))
                .isSuccess(),
            passed);
}

// The member list holds the members of the asking branch and those of none.
TEST_F(LoyaltyFlowsTest, TheMemberListIsOfTheTerminalsBranch)
{
    // Put straight into the simulator's store, because the list must be tested with a member that
    // has no branchId at all. The second row has the same shape but belongs to B02.
    putRow("loyalty-members", Json{{"merchantId", sim().merchant().toStdString()},
                                   {"customerId", "C-ANY"},
                                   {"memberCode", "VIP07777"},
                                   {"alias", "Any Branch"}});
    putRow("loyalty-members", Json{{"merchantId", sim().merchant().toStdString()},
                                   {"customerId", "C-B02"},
                                   {"memberCode", "VIP08888"},
                                   {"alias", "Harbour Only"},
                                   {"branchId", "B02"}});
    // This member comes in through the service, to show that the branch given on joining is the
    // one the list later filters by.
    JoinMemberReq join;
    join.email = QStringLiteral("ada@demo.invalid");
    join.customerName = QStringLiteral("Ada");
    join.branchId = QStringLiteral("B02");
    join.codeType = QStringLiteral("email");
    join.verifyCode = QStringLiteral("246810");
    ASSERT_TRUE(
        awaitTask(m_service.joinMember(LoyaltyPaths::joinMembers(), join)).hasSuccessData());

    // "Any Branch" must appear in both lists, the others only in that of their own branch. The
    // names are compared in order, and both expected lists run alphabetically.
    const struct {
        const char *branch;
        QStringList names;
    } cases[] = {
        {"B01", {"Any Branch", "Noah Brown", "Olivia Smith"}},
        {"B02", {"Ada", "Any Branch", "Harbour Only"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.branch);
        // listMembersQuery gets no branch as an argument; the terminal's branch comes from the
        // options, so changing it there is enough for the next call.
        m_options->branchID = QString::fromLatin1(c.branch);
        const auto listed = awaitTask(m_service.listMembersQuery());
        ASSERT_TRUE(listed.hasSuccessData()) << listed.message.toStdString();
        QStringList names;
        for (const MemberBrief &member : listed.data->recordList.value_or(QList<MemberBrief>()))
            names.append(member.alias.value_or(QString()));
        EXPECT_EQ(names, c.names);
    }
}

// With every log level seen, the payment passwords and the payment key of a
// stored-value check and a gift-card payment reach neither the terminal's
// logs nor the simulator's request log and console.
TEST_F(LoyaltyFlowsTest, NoPaymentPasswordOrKeyReachesALog)
{
    // The logger is a single instance for the whole process, so it is reset before the folder is
    // chosen and the capture begins. Otherwise settings from an earlier test could decide what is
    // written and where.
    LoggerManager::resetForTests();
    setLogFileFolder(QStringLiteral("tesvar"));
    const LogCapture everyLevel;
    // Long enough not to turn up by chance in a log.
    const QString memberPassword = QStringLiteral("Mq7-stored-value-8c1f");
    const QString cardPassword = QStringLiteral("Kx4-gift-card-5d2e");
    patchRow("loyalty-members", QStringLiteral("C1"), Json{{"paymentPassword", memberPassword}});
    patchRow("loyalty-gift-cards", QStringLiteral("GC-1001"),
             Json{{"paymentPassword", cardPassword}});

    const auto checked = awaitTask(m_service.loyaltyPaymentVerify(
        LoyaltyPaths::paymentVerify(),
        PaymentVerifyReq::create(QStringLiteral("VIP00001"), memberPassword, 1200)));
    ASSERT_TRUE(checked.isSuccess()) << checked.message.toStdString();
    // The card password is sent with a leading blank, as a cashier might type it. The search below
    // uses it without the blank, which finds both forms, since the longer contains the shorter.
    const auto paid = awaitTask(m_service.giftCardVerification(
        cardPayment(QStringLiteral("GC-1001"), QStringLiteral(" ") + cardPassword, 5.00)));
    ASSERT_TRUE(paid.isSuccess()) << paid.message.toStdString();

    const auto [dayFile, records, simLog, simConsole] = gatherLogs(everyLevel);
    // The lines were written: both requests at verbose level and in the request log.
    ASSERT_THAT(records, HasSubstr("request POST /api/vs/auth/"));
    ASSERT_THAT(records, HasSubstr("request POST /api/vs/merchant-card/gift-card/payment-verification"));
    ASSERT_THAT(simLog, HasSubstr("payment-verify-ino"));
    ASSERT_THAT(simLog, HasSubstr("payment-verification"));
    // The MD5 of the member's password is searched for besides the two passwords, as that is the
    // form of the payment key.
    const QString secrets[] = {memberPassword, cardPassword, generateMd5(memberPassword)};
    for (const QString &secret : secrets) {
        SCOPED_TRACE(secret.toStdString());
        EXPECT_THAT(dayFile, Not(HasSubstr(secret.toStdString())));
        EXPECT_THAT(records, Not(HasSubstr(secret.toStdString())));
        EXPECT_THAT(simLog, Not(HasSubstr(secret.toStdString())));
        EXPECT_THAT(simConsole, Not(HasSubstr(secret.toStdString())));
    }
    LoggerManager::resetForTests();
}

// With every log level seen (the day file keeps info and above), a member's registration, card,
// search, detail, top-up and stored-value check leave its person's data, the code sent to it, its
// password and the payment key out of every log; member and card codes show their last four.
TEST_F(LoyaltyFlowsTest, AMembersDataReachesNoLogInClear)
{
    LoggerManager::resetForTests();
    setLogFileFolder(QStringLiteral("tesvar"));
    const LogCapture everyLevel;
    const QString name = QStringLiteral("Quentin Marsh-Ridley");
    const QString mobile = QStringLiteral("0412867530");
    const QString email = QStringLiteral("quentin.marsh@demo.invalid");
    const QString birthday = QStringLiteral("1979-11-23");
    const QString code = QStringLiteral("864213");
    const QString card = QStringLiteral("HW-55417");
    patchRow("loyalty-settings", QStringLiteral("verifyCode"), Json{{"value", code.toStdString()}});

    ASSERT_TRUE(
        awaitTask(m_service.verificationCode(SmsCodeReq::toMobile(QStringLiteral("+61"), mobile)))
            .isSuccess());
    // The mobile number is sent with blanks here and without them when the code is requested and
    // the member searched. Both spellings are on the list of values that must not turn up in a
    // log.
    JoinMemberReq join;
    join.region = QStringLiteral("+61");
    join.mobile = QStringLiteral("0412 867 530");
    join.email = email;
    join.customerName = name;
    join.birthday = birthday;
    join.verifyCode = code;
    join.branchId = s_branch;
    join.codeType = QStringLiteral("mobile");
    const auto joined = awaitTask(m_service.joinMember(LoyaltyPaths::joinMembers(), join));
    ASSERT_TRUE(joined.hasSuccessData()) << joined.message.toStdString();
    const QString memberCode = joined.data->memberCode.value_or(QString());
    const QString customerId = joined.data->customerId.value_or(QString());
    // The member's password is drawn by the simulator on joining, so it can only be looked up once
    // the join has given the member code.
    const QString password = demoSecret("memberCode", memberCode);

    HardwareModifyReq change;
    change.memberCode = memberCode;
    change.hardwareCode = card;
    change.operatedBy = QStringLiteral("cashier1");
    ASSERT_TRUE(awaitTask(m_service.hardwareCodeModify(LoyaltyPaths::hardwareModify(), change))
                    .isSuccess());
    const auto found = awaitTask(m_service.listMembersQuery(mobile));
    ASSERT_TRUE(found.hasSuccessData() && found.data->recordList &&
                found.data->recordList->size() == 1);
    ASSERT_TRUE(awaitTask(m_service.getMemberDetail(memberCode, s_branch)).hasSuccessData());
    // The local variable has the same name as the fixture's method and hides it from its own
    // declaration on, so the call needs the class name in front.
    FundActivityReq topUp = LoyaltyFlowsTest::topUp(50.25, QStringLiteral("0210-000042"));
    topUp.customerId = customerId;
    topUp.memberCode = memberCode;
    ASSERT_TRUE(awaitTask(m_service.loyaltyDeposit(LoyaltyPaths::fundActivities(customerId), topUp))
                    .isSuccess());
    // This has to follow the top-up: 50.25 credits 5025, which covers the 1999 asked for. Without
    // it a new member would have no stored value to pass the check with.
    ASSERT_TRUE(awaitTask(m_service.loyaltyPaymentVerify(
                              LoyaltyPaths::paymentVerify(),
                              PaymentVerifyReq::create(memberCode, password, 1999)))
                    .isSuccess());

    // The customer as a terminal sends it up, with its member code.
    CustomerBrief customer;
    customer.cusCode = QStringLiteral("M0042");
    customer.cusName = name;
    customer.cellTel = mobile;
    customer.email = email;
    customer.birthday = birthday;
    customer.memberCode = memberCode;
    // Sent to the simulator directly and not through the service, so only the simulator's log is
    // expected to mention it. The customer code M0042 is not treated as secret and serves as the
    // mark that the request was logged.
    sim().request("POST", QStringLiteral("/api/datasync/endpoint-customers"),
                  PosJson::dumpUtf8(Json::array({customer.toJson()})));

    const auto [dayFile, records, simLog, simConsole] = gatherLogs(everyLevel);
    // The lines were written: every request at verbose level and in the request log.
    for (const char *path : {"verification-code", "join-members", "hardware-modify", "members/list",
                             "members/from-pad", "fund-activities", "payment-verify-ino"}) {
        // One path for each of the seven service calls above. A request missing from either log
        // would make the searches below meaningless for it.
        ASSERT_THAT(records, HasSubstr(path));
        ASSERT_THAT(simLog, HasSubstr(path));
    }
    ASSERT_THAT(simLog, HasSubstr("M0042"));
    const QString clear[] = {name, mobile,   QStringLiteral("0412 867 530"), email,      birthday,
                             code, password, generateMd5(password),          memberCode, card};
    for (const QString &value : clear) {
        SCOPED_TRACE(value.toStdString());
        EXPECT_THAT(dayFile, Not(HasSubstr(value.toStdString())));
        EXPECT_THAT(records, Not(HasSubstr(value.toStdString())));
        EXPECT_THAT(simLog, Not(HasSubstr(value.toStdString())));
    }
    // The console tells the drawn password only, with the member code it opens.
    for (const QString &value : {name, mobile, email, code, generateMd5(password), card})
        EXPECT_THAT(simConsole, Not(HasSubstr(value.toStdString()))) << value.toStdString();
    // Masking must leave something to recognise: HW-55417 is shown as ***5417, and a member code
    // as three stars and its last four characters. Removing the codes from the logs altogether
    // would fail here, just as showing them in full fails above.
    for (const QString &tail :
         {QStringLiteral("***") + memberCode.right(4), QStringLiteral("***5417")}) {
        EXPECT_THAT(records, HasSubstr(tail.toStdString()));
        EXPECT_THAT(simLog, HasSubstr(tail.toStdString()));
    }
    LoggerManager::resetForTests();
}

} // namespace loyalty_backend_flows_test
} // namespace
