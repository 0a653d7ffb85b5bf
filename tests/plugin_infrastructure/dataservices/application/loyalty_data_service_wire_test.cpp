#include "loyalty_service_fixture.h"

#include <QDateTime>
#include <QTimeZone>

#include <gmock/gmock.h>

#include <functional>
#include <vector>

namespace {
namespace loyalty_data_service_wire_test {

using ::testing::ElementsAre;

class LoyaltyWireTest : public LoyaltyServiceFixture {};

template<typename T> QString codeOf(const ApiResponse<T> &answer)
{
    return answer.code + QStringLiteral(" ") + answer.message;
}

CouponValidReq couponQuestion(double total, double lineAmount)
{
    CouponValidMenuItemReq line;
    line.itemCode = QStringLiteral("P1");
    line.itemNumber = JsonNumber::fromJson(Json(1));
    line.amount = lineAmount;
    CouponValidReq question;
    question.branchId = QStringLiteral("B01");
    question.customerId = QStringLiteral("C1");
    question.orderNo = QStringLiteral("1220-000001");
    question.totalAmount = total;
    question.prePayTime = QDateTime(QDate(2024, 3, 5), QTime(10, 20, 0, 123));
    question.orderMenuList = QList<CouponValidMenuItemReq>{line};
    return question;
}

GiftCardActivationReq activation(const QString &card, double salePrice)
{
    GiftCardActivationReq request;
    request.merchantId = CloudSimProcess::instance().merchant();
    request.branchId = QStringLiteral("B01");
    request.cardCode = card;
    request.saleAmount = salePrice;
    request.operatedBy = QStringLiteral("Cashier One");
    return request;
}

// Each operation sends one request with its method, path, query in order and
// body, and reads the peer's answer. The request log keeps what it was sent
// with a person's data masked and codes cut to their last four; the clear
// values are read from what the peer stored.
TEST_F(LoyaltyWireTest, EveryOperationSendsItsMethodPathQueryAndBody)
{
    const QString m = sim().merchant();
    SmsCodeReq sms = SmsCodeReq::toMobile(QStringLiteral("+61"), QStringLiteral("0412000009"));
    JoinMemberReq join;
    join.region = QStringLiteral("+61");
    join.mobile = QStringLiteral("0412 000 009");
    join.email = QStringLiteral("ivy@demo.invalid");
    join.customerName = QStringLiteral("Ivy Lee");
    join.birthday = QStringLiteral("1991-04-02");
    join.verifyCode = QStringLiteral("246810");
    join.branchId = QStringLiteral("B01");
    join.codeType = QStringLiteral("mobile");
    HardwareModifyReq card;
    card.memberCode = QStringLiteral("VIP00002");
    card.hardwareCode = QStringLiteral(" HW-0099 ");
    card.operatedBy = QStringLiteral("cashier1");

    struct Case {
        const char *name;
        std::function<QString()> call;
        const char *method;
        QString path;
        const char *query;
        // Empty for a request without a body.
        std::string body;
    };
    LoyaltyDataService &s = m_service;
    const std::vector<Case> cases{
        {"member list", [&] { return codeOf(awaitTask(s.listMembersQuery(QStringLiteral("Ol")))); },
         "GET", QStringLiteral("/api/vs/merchant-member/%1/members/list").arg(m),
         "branchId=B01&searchKey=***", ""},
        {"member list without a text", [&] { return codeOf(awaitTask(s.listMembersQuery())); },
         "GET", QStringLiteral("/api/vs/merchant-member/%1/members/list").arg(m),
         "branchId=B01&searchKey", ""},
        {"member detail",
         [&] {
             return codeOf(awaitTask(
                 s.getMemberDetail(QStringLiteral("VIP00001"), QStringLiteral("B01"))));
         },
         "GET", QStringLiteral("/api/vs/merchant-member/%1/members/from-pad").arg(m),
         "searchKey=***&type=search&branchId=B01", ""},
        {"member code rule", [&] { return codeOf(awaitTask(s.getMemberCodeRule())); }, "GET",
         QStringLiteral("/api/vs/manage-member/%1/member-code-rules").arg(m), "", ""},
        {"verification code", [&] { return codeOf(awaitTask(s.verificationCode(sms))); }, "POST",
         QStringLiteral("/api/vs/auth/verification-code"), "",
         R"({"loginCode":"***","type":"mobile","scene":1})"},
        {"join", [&] { return codeOf(awaitTask(s.joinMember(LoyaltyPaths::joinMembers(), join))); },
         "POST", QStringLiteral("/api/vs/merchant-member/%1/join-members").arg(m), "",
         R"({"region":"+61","mobile":"***","email":"***","customerName":"***","gender":null,)"
         R"("birthday":"***","verifyCode":"***","branchId":"B01","hardwareCode":"***",)"
         R"("codeType":"mobile"})"},
        {"card change",
         [&] {
             return codeOf(
                 awaitTask(s.hardwareCodeModify(LoyaltyPaths::hardwareModify(), card)));
         },
         "POST", QStringLiteral("/api/vs/merchant-card/%1/hardware-modify").arg(m), "",
         R"({"memberCode":"***0002","hardwareCode":"***0099","operatedBy":"cashier1"})"},
        {"coupon question",
         [&] {
             return codeOf(awaitTask(s.getValidPreferential(
                 LoyaltyPaths::validPreferential(QStringLiteral("C1")), couponQuestion(0.29, -0.29))));
         },
         "POST", QStringLiteral("/api/vs/coupon-right/%1/valid-preferential/C1").arg(m), "",
         R"({"branchId":"B01","customerId":"C1","orderNo":"1220-000001","totalAmount":29,)"
         R"("prePayTime":"2024-03-05T10:20:00.123","orderMenuList":[{"itemCategory":"",)"
         R"("itemCode":"P1","itemNumber":1,"amount":-29,"orderTime":null}]})"},
        {"payment check",
         [&] {
             return codeOf(awaitTask(s.loyaltyPaymentVerify(
                 LoyaltyPaths::paymentVerify(),
                 PaymentVerifyReq::create(QStringLiteral("VIP00001"), QStringLiteral(" 135790 "),
                                          2550))));
         },
         "POST", QStringLiteral("/api/vs/auth/%1/payment-verify-ino").arg(m), "",
         R"({"memberCode":"***0001","paymentKey":"***","amount":2550})"},
        {"strategies",
         [&] {
             return codeOf(awaitTask(s.listRechargeStrategyQuery(LoyaltyPaths::rechargeStrategies())));
         },
         "GET", QStringLiteral("/api/vs/merchant-card/%1/recharge-strategies").arg(m), "", ""},
        {"top-up",
         [&] {
             return codeOf(awaitTask(s.loyaltyDeposit(
                 LoyaltyPaths::fundActivities(QStringLiteral("C1")),
                 topUp(12.346, QStringLiteral("0210-000001")))));
         },
         "POST", QStringLiteral("/api/vs/merchant-card/%1/fund-activities/C1").arg(m), "",
         QStringLiteral(R"({"merchantId":"%1","branchId":"B01","customerId":"C1",)"
                        R"("memberCode":"***0001","relateBusinessId":"0210-000001",)"
                        R"("activityType":5,"amount":1235,"operateBy":"cashier1",)"
                        R"("activityTime":1709630400000})")
             .arg(m)
             .toStdString()},
        {"gift card", [&] { return codeOf(awaitTask(s.giftCardInfo(QStringLiteral("GC-1001")))); },
         "GET", QStringLiteral("/api/vs/merchant-card/gift-card/info"),
         "merchantId=TEST-MERCHANT&branchId=B01&cardCode=***1001", ""},
        {"gift card movements",
         [&] { return codeOf(awaitTask(s.giftCardTransaction(QStringLiteral("GC-1001")))); }, "GET",
         QStringLiteral("/api/vs/merchant-card/gift-card/actvities"),
         "merchantId=TEST-MERCHANT&branchId=B01&cardCode=***1001&page=1&pageSize=1000", ""},
        {"gift card activation",
         [&] {
             return codeOf(awaitTask(s.giftCardActivation(activation(QStringLiteral("GC-1003"), 49.90))));
         },
         "POST", QStringLiteral("/api/vs/merchant-card/gift-card/activation"), "",
         R"({"merchantId":"TEST-MERCHANT","branchId":"B01","cardCode":"***1003","saleAmount":49,)"
         R"("phoneRegion":null,"phoneNumber":"***","operatedBy":"Cashier One"})"},
        {"gift card payment",
         [&] {
             return codeOf(awaitTask(s.giftCardVerification(
                 cardPayment(QStringLiteral("GC-1001"), QStringLiteral(" 1357 "), 12.346))));
         },
         "POST", QStringLiteral("/api/vs/merchant-card/gift-card/payment-verification"), "",
         R"({"merchantId":"TEST-MERCHANT","branchId":"B01","cardCode":"***1001",)"
         R"("paymentPassword":"***","paymentAmount":1234})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype before = loyaltyRequests().size();
        EXPECT_EQ(c.call().toStdString(), "1000 success");
        const QList<Served> served = loyaltyRequests();
        ASSERT_EQ(served.size(), before + 1);
        const Served &request = served.constLast();
        EXPECT_EQ(request.method.toStdString(), c.method);
        EXPECT_EQ(request.sentPath, c.path);
        EXPECT_EQ(request.query.toStdString(), c.query);
        if (!c.body.empty()) {
            ASSERT_TRUE(request.body);
            EXPECT_EQ(PosJson::dump(*request.body).toStdString(),
                      PosJson::dump(PosJson::parse(QByteArray::fromStdString(c.body))).toStdString());
        } else {
            EXPECT_FALSE(request.body);
        }
    }

    const std::optional<Json> code =
        storedRow("loyalty-code-requests", QStringLiteral("mobile"), "type");
    ASSERT_TRUE(code);
    EXPECT_EQ(code->at("loginCode"), "+61-0412000009");
    const std::optional<Json> joined =
        storedRow("loyalty-members", QStringLiteral("0412000009"), "mobile");
    ASSERT_TRUE(joined);
    EXPECT_EQ(
        RecordFields::pick(*joined,
                           {"region", "email", "customerName", "birthday", "hardwareCode"}),
        (Json{{"region", "+61"},
              {"email", "ivy@demo.invalid"},
              {"customerName", "Ivy Lee"},
              {"birthday",
               QDateTime(QDate(1991, 4, 2), QTime(12, 0), QTimeZone::utc()).toMSecsSinceEpoch()},
              {"hardwareCode", ""}}));
    EXPECT_EQ(
        storedRow("loyalty-members", QStringLiteral("VIP00002"), "memberCode")->at("hardwareCode"),
        "HW-0099");
    EXPECT_EQ(
        storedRow("loyalty-fund-activities", QStringLiteral("0210-000001"), "relateBusinessId")
            ->at("memberCode"),
        "VIP00001");
}

TEST_F(LoyaltyWireTest, WithoutAMerchantThePathKeepsAnEmptySegmentAndQueriesAnEmptyValue)
{
    m_options->merchantID.reset();
    m_options->branchID.reset();
    (void)awaitTask(m_service.getMemberCodeRule());
    (void)awaitTask(m_service.giftCardInfo(QStringLiteral("GC-1001")));
    (void)awaitTask(m_service.giftCardTransaction(QStringLiteral("GC-1001")));
    const QList<Served> served = loyaltyRequests();
    ASSERT_EQ(served.size(), 3);
    EXPECT_EQ(served[0].sentPath, QStringLiteral("/api/vs/manage-member//member-code-rules"));
    EXPECT_EQ(served[1].query, QStringLiteral("merchantId=&branchId=&cardCode=***1001"));
    EXPECT_EQ(served[2].query,
              QStringLiteral("merchantId=&branchId=&cardCode=***1001&page=1&pageSize=1000"));
}

// Ids travel as one encoded segment or one encoded value each; a path that
// ends without a usable customer id is refused before any request.
TEST_F(LoyaltyWireTest, IdsAreEncodedAndAMissingCustomerIdSendsNothing)
{
    // A card code with the query's own delimiters arrives whole.
    const QString code = QStringLiteral("GC 1&x=y+z");
    putRow("loyalty-gift-cards", Json{{"cardCode", code},
                                      {"merchantId", sim().merchant()},
                                      {"cardBalance", 5},
                                      {"state", 1}});
    const auto card = awaitTask(m_service.giftCardInfo(code));
    ASSERT_TRUE(card.hasSuccessData()) << card.message.toStdString();
    EXPECT_EQ(card.data->cardCode, code);

    const QString odd = QStringLiteral("C/9 x?#%");
    putRow("loyalty-members", Json{{"merchantId", sim().merchant()},
                                   {"customerId", odd},
                                   {"memberCode", "VIP00077"},
                                   {"balance", 700},
                                   {"points", 5}});
    const auto found = awaitTask(m_service.getValidPreferential(
        LoyaltyPaths::validPreferential(odd), couponQuestion(10, 10)));
    ASSERT_TRUE(found.hasSuccessData()) << found.message.toStdString();
    EXPECT_EQ(found.data->customerId, odd);
    EXPECT_EQ(found.data->deposit, 700);
    ASSERT_FALSE(loyaltyRequests().isEmpty());
    EXPECT_EQ(loyaltyRequests().constLast().sentPath,
              QStringLiteral("/api/vs/coupon-right/%1/valid-preferential/C%2F9%20x%3F%23%25")
                  .arg(sim().merchant()));

    const qsizetype before = loyaltyRequests().size();
    const struct {
        const char *name;
        QString path;
    } refusals[] = {
        {"coupons without an id", LoyaltyPaths::validPreferential(QString())},
        {"coupons of \"..\"", LoyaltyPaths::validPreferential(QStringLiteral(".."))},
        {"top-up without an id", LoyaltyPaths::fundActivities(QString())},
        {"top-up of \".\"", LoyaltyPaths::fundActivities(QStringLiteral("."))},
        {"top-up path with blanks", LoyaltyPaths::fundActivities(QString()) + QStringLiteral("  ")},
    };
    for (const auto &r : refusals) {
        SCOPED_TRACE(r.name);
        const auto coupons = awaitTask(m_service.getValidPreferential(r.path, couponQuestion(1, 1)));
        EXPECT_EQ(coupons.code, ApiCodes::failure);
        EXPECT_FALSE(coupons.data);
        const auto credited =
            awaitTask(m_service.loyaltyDeposit(r.path, topUp(10, QStringLiteral("0210-9"))));
        EXPECT_EQ(credited.code, ApiCodes::failure);
        EXPECT_FALSE(credited.data);
    }
    EXPECT_EQ(loyaltyRequests().size(), before);
}

TEST_F(LoyaltyWireTest, MembersAreSortedByTheirAliasWithoutCaseAndSpaces)
{
    sim().resetEmpty();
    const char *const aliases[] = {"Zed", "goldstar", "alice", "Gold Star", "   ", nullptr, "Bob"};
    int number = 0;
    for (const char *alias : aliases) {
        Json member{{"merchantId", sim().merchant()},
                    {"customerId", QStringLiteral("C%1").arg(++number)},
                    {"memberCode", QStringLiteral("M%1").arg(number)}};
        if (alias)
            member["alias"] = alias;
        putRow("loyalty-members", member);
    }
    const auto list = awaitTask(m_service.listMembersQuery());
    ASSERT_TRUE(list.hasSuccessData()) << list.message.toStdString();
    ASSERT_TRUE(list.data->recordList);
    QStringList keys;
    for (const MemberBrief &member : *list.data->recordList)
        keys.append(member.alias.value_or(QString()).toLower().remove(QLatin1Char(' ')));
    EXPECT_THAT(keys, ElementsAre("", "", "alice", "bob", "goldstar", "goldstar", "zed"));

    // The peer's own search goes by alias, mobile or code.
    const auto found = awaitTask(m_service.listMembersQuery(QStringLiteral("M3")));
    ASSERT_TRUE(found.hasSuccessData());
    ASSERT_EQ(found.data->recordList->size(), 1);
    EXPECT_EQ(found.data->recordList->at(0).alias, QStringLiteral("alice"));
}

} // namespace loyalty_data_service_wire_test
} // namespace
