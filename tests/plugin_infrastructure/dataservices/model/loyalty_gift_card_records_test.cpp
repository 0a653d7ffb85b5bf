/*
 * Checks the gift-card and top-up records: their JSON forms, the conversion of amounts and dates,
 * refused input, and the small decisions a card makes about its texts and branches. A shared table
 * runs the round trip for all of the records, and the tests after it take single rules with their
 * own small tables. Amounts need the most care, because strategies arrive in cents and are written
 * in units, while payment and top-up requests are held in units and written in cents. Secrets are
 * checked by searching the redacted log text for their values.
 */
#include "common/logging/log_redaction.h"
#include "dataservices/infra_error_codes.h"
#include "dataservices/model/loyalty/gift_card_activity_dto.h"
#include "dataservices/model/loyalty/gift_card_info_dto.h"
#include "dataservices/model/loyalty/gift_card_requests.h"
#include "dataservices/model/loyalty/recharge_records.h"
#include "utils/text_tables.h"

#include "support/failure_of.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {
namespace loyalty_gift_card_records_test {

Json parse(const char *text)
{
    return PosJson::parse(QByteArray(text));
}

// Comparing dumped texts makes the order of keys count.
std::string text(const Json &json)
{
    return PosJson::dump(json).toStdString();
}

// One record of the gift-card and top-up side taken through its key table.
struct RecordCase {
    // Also used to look up the record's secret keys, so it has to match the name that lookup
    // knows.
    const char *record;
    // toJson of fromJson.
    std::function<Json(const Json &)> again;
    // Every key, in order, with a value: what the record writes.
    const char *full;
    // What the record writes after reading {}: nulls and fixed values.
    const char *empty;
    // Each key listed here must hold a text in the full form, because the test fetches that value
    // and searches the log for it.
    QStringList secrets;
    // What the backend sends for `full`, when that differs from it.
    const char *wire = nullptr;
};

// Most records need neither secrets nor a separate wire form, hence the defaults. A record with a
// wire form but no secrets has to pass an empty list to reach the last argument.
template<typename R>
RecordCase entry(const char *record, const char *full, const char *empty, QStringList secrets = {},
                 const char *wire = nullptr)
{
    return {record,
            [](const Json &json) { return R::fromJson(json).toJson(); },
            full,
            empty,
            std::move(secrets),
            wire};
}

const std::vector<RecordCase> &cases()
{
    // The empty forms are not uniform. Absent lists such as scopeBranchList and recordList are
    // left out, while other absent values are mostly null. Strategy amounts become 0.0, the
    // cardCode of a verification becomes an empty text, and activityType is written as 5. For the
    // requests that write cents, full is input and output alike: a paymentAmount of 1234 must come
    // back as 1234, so the read has to undo the scaling that the write applies.
    static const std::vector<RecordCase> all{
        entry<GiftCardScopBranchDTO>("GiftCardScopBranchDTO",
                                     R"({"merchantId":"M1","branchId":"B1"})",
                                     R"({"merchantId":null,"branchId":null})"),
        entry<GiftCardInfoDTO>(
            "GiftCardInfoDTO",
            R"({"cardCode":"GC-100","cardValue":100,"cardBalance":62.5,"salePrice":99.0,)"
            R"("activationDate":"2024-01-15T10:30:00.000Z","expireDate":"2025-01-15T10:30:00.000Z",)"
            R"("validityTerm":1,"validityTermType":1,"phoneRegion":"61","phoneNumber":"400111222",)"
            R"("state":1,"scopeBranchList":[{"merchantId":"M1","branchId":"B1"},)"
            R"({"merchantId":"M1","branchId":null}]})",
            R"({"cardCode":null,"cardValue":null,"cardBalance":null,"salePrice":null,)"
            R"("activationDate":null,"expireDate":null,"validityTerm":null,)"
            R"("validityTermType":null,"phoneRegion":null,"phoneNumber":null,"state":null})"),
        entry<GiftCardActivityDTO>(
            "GiftCardActivityDTO",
            R"({"merchantId":"M1","branchId":"B1","cardCode":"GC-100","activityType":2,)"
            R"("activityTypeName":"Payment","buzTime":"2024-03-05 10:20:00","amount":-12.35})",
            R"({"merchantId":null,"branchId":null,"cardCode":null,"activityType":null,)"
            R"("activityTypeName":null,"buzTime":null,"amount":null})"),
        entry<GiftCardTransactionPage>(
            "GiftCardTransactionPage",
            R"({"itemCount":1,"currentPage":1,"recordList":[{"merchantId":"M1","branchId":"B1",)"
            R"("cardCode":"GC-100","activityType":1,"activityTypeName":"Activation",)"
            R"("buzTime":"2024-01-15","amount":100}]})",
            R"({"itemCount":null,"currentPage":null})"),
        entry<GiftCardActivationReq>(
            "GiftCardActivationReq",
            R"({"merchantId":"M1","branchId":"B1","cardCode":"GC-100","saleAmount":49,)"
            R"("phoneRegion":null,"phoneNumber":null,"operatedBy":"Ann Till"})",
            R"({"merchantId":null,"branchId":null,"cardCode":null,"saleAmount":null,)"
            R"("phoneRegion":null,"phoneNumber":null,"operatedBy":null})"),
        entry<GiftCardVerificationReq>(
            "GiftCardVerificationReq",
            R"({"merchantId":"M1","branchId":"B1","cardCode":"GC-100",)"
            R"("paymentPassword":"2468","paymentAmount":1234})",
            R"({"merchantId":null,"branchId":null,"cardCode":"","paymentPassword":null,)"
            R"("paymentAmount":null})",
            {"paymentPassword"}),
        entry<RechargeStrategyDTO>(
            "RechargeStrategyDTO",
            R"({"strategyId":"S1","merchantId":"M1","rechargeAmount":100.0,"giftAmount":10.0,)"
            R"("stopFlag":false})",
            R"({"strategyId":null,"merchantId":null,"rechargeAmount":0.0,"giftAmount":0.0,)"
            R"("stopFlag":null})",
            {},
            R"({"strategyId":"S1","merchantId":"M1","rechargeAmount":10000,"giftAmount":1000,)"
            R"("stopFlag":false})"),
        entry<RechargeStrategyListRecord>(
            "RechargeStrategyListRecord",
            R"({"recordList":[{"strategyId":"S1","merchantId":"M1","rechargeAmount":0.5,)"
            R"("giftAmount":0.0,"stopFlag":true}]})",
            "{}", {},
            R"({"recordList":[{"strategyId":"S1","merchantId":"M1","rechargeAmount":50,)"
            R"("stopFlag":true}]})"),
        entry<FundActivityReq>(
            "FundActivityReq",
            R"({"merchantId":"M1","branchId":"B1","customerId":"C 7","memberCode":"MB1",)"
            R"("relateBusinessId":"0210-000123","activityType":5,"amount":1235,)"
            R"("operateBy":"u1","activityTime":1709630400000})",
            R"({"merchantId":null,"branchId":null,"customerId":null,"memberCode":null,)"
            R"("relateBusinessId":null,"activityType":5,"amount":null,"operateBy":null,)"
            R"("activityTime":null})"),
        entry<RechargeResp>("RechargeResp",
                            R"({"customerId":"C7","cardBalance":15000,"giftBalance":1000})",
                            R"({"customerId":null,"cardBalance":null,"giftBalance":null})"),
    };
    return all;
}

TEST(LoyaltyGiftCardRecords, KeysInOrderNullsFixedValuesAndSecretMarks)
{
    for (const RecordCase &c : cases()) {
        SCOPED_TRACE(c.record);
        const Json full = parse(c.full);
        // For a strategy the wire form holds 10000 and the full form 100.0, so input and
        // expectation must be separate; the other records read their own full form.
        EXPECT_EQ(text(c.again(parse(c.wire ? c.wire : c.full))), text(full));
        EXPECT_EQ(text(c.again(Json::object())), text(parse(c.empty)));

        // Runs for records without secrets as well, so a key marked secret by mistake fails here.
        EXPECT_EQ(RecordFields::secretFieldsOf(QString::fromLatin1(c.record)), c.secrets);
        // Reading the full form of a strategy scales its amounts down once more, 100.0 to 1.0.
        // That does not matter here, since this text is just searched for secrets.
        const QString logged = LogRedaction::redactText(PosJson::dump(c.again(full)));
        // The search covers the whole log text, so a secret's sample value must not also occur in
        // another field of the same record.
        for (const QString &secret : c.secrets)
            EXPECT_FALSE(logged.contains(
                QString::fromStdString(full.at(secret.toStdString()).get<std::string>())))
                << logged.toStdString();
    }
}

// Division by 100 belongs to the read alone: the member and the written JSON both hold units.
// Reading a written strategy again would therefore divide a second time.
TEST(LoyaltyGiftCardRecords, StrategyAmountsArriveInCentsAndAreHeldAndWrittenInUnits)
{
    struct Case {
        const char *json;
        double recharge;
        double gift;
        const char *written;
    };
    // The second row takes 5050.0 cents to 50.5 units, so a part of a unit is kept. A gift amount
    // that is null or absent becomes 0.0, but an absent stopFlag stays null.
    const Case all[] = {
        {R"({"rechargeAmount":10000})", 100.0, 0.0,
         R"({"strategyId":null,"merchantId":null,"rechargeAmount":100.0,"giftAmount":0.0,)"
         R"("stopFlag":null})"},
        {R"({"rechargeAmount":5050.0,"giftAmount":null,"stopFlag":true})", 50.5, 0.0,
         R"({"strategyId":null,"merchantId":null,"rechargeAmount":50.5,"giftAmount":0.0,)"
         R"("stopFlag":true})"},
        {R"({"rechargeAmount":20000,"giftAmount":1500})", 200.0, 15.0,
         R"({"strategyId":null,"merchantId":null,"rechargeAmount":200.0,"giftAmount":15.0,)"
         R"("stopFlag":null})"},
    };
    for (const Case &c : all) {
        SCOPED_TRACE(c.json);
        const RechargeStrategyDTO strategy = RechargeStrategyDTO::fromJson(parse(c.json));
        EXPECT_DOUBLE_EQ(strategy.rechargeAmount, c.recharge);
        EXPECT_DOUBLE_EQ(strategy.giftAmount, c.gift);
        EXPECT_EQ(text(strategy.toJson()), text(parse(c.written)));
    }
    // Strategies inside a list are converted like single ones: the second arrives as 5000 and is
    // held as 50.0.
    const RechargeStrategyListRecord list = RechargeStrategyListRecord::fromJson(
        parse(R"({"recordList":[{"rechargeAmount":10000},{"rechargeAmount":5000}]})"));
    // Guards the dereferences below, and the size check after it guards at(1).
    ASSERT_TRUE(list.recordList);
    ASSERT_EQ(list.recordList->size(), 2);
    EXPECT_DOUBLE_EQ(list.recordList->at(1).rechargeAmount, 50.0);
    // A null list stays absent and does not turn into an empty one.
    EXPECT_FALSE(RechargeStrategyListRecord::fromJson(parse(R"({"recordList":null})")).recordList);
}

// A text without an offset is taken as local time, and one with an offset as that exact instant. A
// bare date is local midnight.
TEST(LoyaltyGiftCardRecords, CardDatesAreIsoTextsWithADateAloneAtLocalMidnight)
{
    struct Case {
        const char *json;
        std::optional<QDateTime> expire;
    };
    // The third row reads 23:00 at +08:00 and expects 15:00 UTC, eight hours earlier on the same
    // day. The first two expectations are built in local time, so they follow the zone of the
    // machine that runs the test.
    const Case all[] = {
        {R"({"expireDate":"2025-06-30"})",
         QDateTime(QDate(2025, 6, 30), QTime(0, 0), Qt::LocalTime)},
        {R"({"expireDate":"2025-06-30T18:45:10"})",
         QDateTime(QDate(2025, 6, 30), QTime(18, 45, 10), Qt::LocalTime)},
        {R"({"expireDate":"2025-06-30T23:00:00+08:00"})",
         QDateTime(QDate(2025, 6, 30), QTime(15, 0), Qt::UTC)},
        {R"({"expireDate":"2025-06-30T23:00:00Z"})",
         QDateTime(QDate(2025, 6, 30), QTime(23, 0), Qt::UTC)},
        {R"({"expireDate":null})", std::nullopt},
        {R"({})", std::nullopt},
    };
    for (const Case &c : all) {
        SCOPED_TRACE(c.json);
        const GiftCardInfoDTO card = GiftCardInfoDTO::fromJson(parse(c.json));
        // Stops the test on a mismatch, because the optionals are dereferenced below.
        ASSERT_EQ(card.expireDate.has_value(), c.expire.has_value());
        if (!c.expire)
            continue;
        // Milliseconds since the epoch compare the instant and leave aside the zone in which
        // either side is expressed.
        EXPECT_EQ(card.expireDate->toMSecsSinceEpoch(), c.expire->toMSecsSinceEpoch());
        // Written with its offset, it reads back as the same instant.
        const GiftCardInfoDTO again = GiftCardInfoDTO::fromJson(card.toJson());
        EXPECT_EQ(again.expireDate->toMSecsSinceEpoch(), c.expire->toMSecsSinceEpoch());
    }
    // Uses the other date of the card and a leap day. Converting to local time first means that a
    // midnight taken as UTC would show another hour wherever local time is not UTC.
    const GiftCardInfoDTO dateOnly =
        GiftCardInfoDTO::fromJson(parse(R"({"activationDate":"2024-02-29"})"));
    EXPECT_EQ(dateOnly.activationDate->toLocalTime().time(), QTime(0, 0));
    EXPECT_EQ(dateOnly.activationDate->toLocalTime().date(), QDate(2024, 2, 29));
}

// A value of the wrong kind is neither converted nor skipped. It fails the whole read, even when
// it sits in a nested list.
TEST(LoyaltyGiftCardRecords, ValuesOfTheWrongKindFailTheRead)
{
    struct Case {
        // Describes the case and is printed on failure; it is not a record name as in the table at
        // the top.
        const char *record;
        std::function<void(const Json &)> read;
        const char *json;
    };
    // The record that was read is thrown away, since these cases ask just whether the read fails.
    const auto card = [](const Json &j) { GiftCardInfoDTO::fromJson(j); };
    const auto strategy = [](const Json &j) { RechargeStrategyDTO::fromJson(j); };
    // The date 2025-02-30 has the right form but names no real day, so checking the pattern alone
    // would not be enough. A branchId of 7 fails although the list and its element have the right
    // shape. The stop flag accepts no 1 in place of true.
    const Case all[] = {
        {"card value as text", card, R"({"cardValue":"100"})"},
        {"date not ISO", card, R"({"expireDate":"30/06/2025"})"},
        {"date out of range", card, R"({"expireDate":"2025-02-30"})"},
        {"date as a number", card, R"({"activationDate":1709630400000})"},
        {"term with a fraction", card, R"({"validityTerm":1.5})"},
        {"state as text", card, R"({"state":"1"})"},
        {"scope element no record", card, R"({"scopeBranchList":["B1"]})"},
        {"scope not a list", card, R"({"scopeBranchList":{"branchId":"B1"}})"},
        {"scope branch as number", card, R"({"scopeBranchList":[{"branchId":7}]})"},
        {"movement amount as text", [](const Json &j) { GiftCardActivityDTO::fromJson(j); },
         R"({"amount":"12.00"})"},
        {"page element no record", [](const Json &j) { GiftCardTransactionPage::fromJson(j); },
         R"({"recordList":[1]})"},
        {"recharge as text", strategy, R"({"rechargeAmount":"10000"})"},
        {"gift as truth", strategy, R"({"giftAmount":true})"},
        {"stop flag as 1", strategy, R"({"stopFlag":1})"},
        {"balance with a fraction", [](const Json &j) { RechargeResp::fromJson(j); },
         R"({"cardBalance":150.5})"},
    };
    for (const Case &c : all)
        EXPECT_NE(failureOf([&] { c.read(parse(c.json)); }), "no failure") << c.record;
}

// Both descriptions turn a number into a text and answer an unknown or absent number with an empty
// text, not with a failure.
TEST(LoyaltyGiftCardRecords, DescriptionsOfUnitAndStateAreTheirTextsOrEmpty)
{
    // The expected texts are English, so the locale has to be set before a description is asked
    // for.
    Texts::setCurrentLocale(QStringLiteral("en"));
    struct Case {
        const char *json;
        QString unit;
        QString state;
    };
    // Units run from 1 to 3 and states from 0 to 3. That is why 0 gives no unit but is a proper
    // state, and why 4 gives an empty text for both.
    const Case all[] = {
        {R"({"validityTermType":1,"state":0})", QStringLiteral("Years"),
         QStringLiteral("Inactive")},
        {R"({"validityTermType":2,"state":1})", QStringLiteral("months"), QStringLiteral("Active")},
        {R"({"validityTermType":3,"state":2})", QStringLiteral("days"), QStringLiteral("Expired")},
        {R"({"validityTermType":0,"state":3})", QString(), QStringLiteral("Frozen")},
        {R"({"validityTermType":4,"state":4})", QString(), QString()},
        {R"({"state":-1})", QString(), QString()},
        {R"({})", QString(), QString()},
    };
    for (const Case &c : all) {
        SCOPED_TRACE(c.json);
        const GiftCardInfoDTO card = GiftCardInfoDTO::fromJson(parse(c.json));
        // A null QString equals an empty one, so this does not tell which of the two is returned
        // for an unknown number.
        EXPECT_EQ(card.getValidityTermTypeDesc(), c.unit);
        EXPECT_EQ(card.getGiftCardStateDesc(), c.state);
    }
    // The texts are the error-code members, looked up when asked.
    EXPECT_EQ(GiftCardInfoDTO::fromJson(parse(R"({"state":3})")).getGiftCardStateDesc(),
              InfraErrorCodes::giftCardStateFrozen());
}

// A card without a scope list, or with an empty one, is valid at any branch. Once the list has
// entries, the branch id must equal one of theirs exactly, including upper and lower case.
TEST(LoyaltyGiftCardRecords, BranchValidWithoutScopeOrOnAScopedBranchOnly)
{
    struct Case {
        const char *name;
        const char *json;
        const char *branch;
        bool valid;
    };
    // With this scope B1 and B2 are accepted, while B3, b1 and an empty id are refused.
    const char *const twoBranches = R"({"scopeBranchList":[{"merchantId":"M1","branchId":"B1"},)"
                                    R"({"merchantId":"M1","branchId":"B2"}]})";
    // The second entry carries an empty id, which does match an empty branch. An entry with no
    // branchId at all does not, as the last row shows, so absent and empty must not be merged when
    // reading.
    const char *const withEmpty = R"({"scopeBranchList":[{"merchantId":"M1","branchId":"B1"},)"
                                  R"({"merchantId":"M1","branchId":""}]})";
    const Case all[] = {
        {"no scope", "{}", "B9", true},
        {"null scope", R"({"scopeBranchList":null})", "", true},
        {"empty scope", R"({"scopeBranchList":[]})", "B9", true},
        {"first scoped", twoBranches, "B1", true},
        {"second scoped", twoBranches, "B2", true},
        {"third branch", twoBranches, "B3", false},
        {"other case", twoBranches, "b1", false},
        {"empty id", twoBranches, "", false},
        {"empty id with an empty entry", withEmpty, "", true},
        {"entry without id is no empty id", R"({"scopeBranchList":[{"merchantId":"M1"}]})", "",
         false},
    };
    for (const Case &c : all) {
        const GiftCardInfoDTO card = GiftCardInfoDTO::fromJson(parse(c.json));
        EXPECT_EQ(card.branchValid(QString::fromLatin1(c.branch)), c.valid) << c.name;
    }
}

// The same amount goes into three requests, and each turns it into a whole number by its own rule.
// Sharing one conversion between them would change what is charged or credited.
TEST(LoyaltyGiftCardRecords, CardPaymentsCutTopUpsRoundAndSalePricesGoInWholeUnits)
{
    struct Case {
        double amount;
        // In cents, with any further decimals cut off.
        qint64 paymentAmount;
        // In cents, rounded to the nearest.
        qint64 topUpAmount;
        // In whole units, with the cents cut off.
        qint64 saleAmount;
    };
    // For 12.346 the payment is cut to 1234, the top-up rounds to 1235 and the sale keeps 12. The
    // 0.29 rows guard the cutting: in binary floating point 0.29 * 100 comes out just below 29, so
    // a plain cast would give 28. The negative row expects the same digits with the sign kept, and
    // a sale of 0.
    const Case all[] = {
        {12.346, 1234, 1235, 12}, {0.29, 29, 29, 0},        {49.90, 4990, 4990, 49},
        {-0.29, -29, -29, 0},     {12.345, 1234, 1235, 12}, {100.0, 10000, 10000, 100},
    };
    for (const Case &c : all) {
        SCOPED_TRACE(c.amount);
        GiftCardVerificationReq payment;
        payment.paymentAmount = c.amount;
        EXPECT_EQ(payment.toJson().at("paymentAmount"), Json(c.paymentAmount));
        FundActivityReq topUp;
        topUp.amount = c.amount;
        EXPECT_EQ(topUp.toJson().at("amount"), Json(c.topUpAmount));
        GiftCardActivationReq activation;
        activation.saleAmount = c.amount;
        EXPECT_EQ(activation.toJson().at("saleAmount"), Json(c.saleAmount));
    }
}

// Covers values that a request changes or replaces on writing, even when the caller has supplied
// something else.
TEST(LoyaltyGiftCardRecords, RequestsWriteTheirFixedValuesWhateverTheyAreGiven)
{
    // The 3 is accepted by the read, yet the request still writes 5.
    const FundActivityReq topUp = FundActivityReq::fromJson(parse(R"({"activityType":3})"));
    EXPECT_EQ(topUp.toJson().at("activityType"), Json(5));
    // The kind of activityType is checked on reading although its value is replaced on writing, so
    // the text "5" is refused.
    EXPECT_NE(failureOf([] { FundActivityReq::fromJson(parse(R"({"activityType":"5"})")); }),
              "no failure");

    // Both phone parts are given here but written as null.
    const GiftCardActivationReq activation = GiftCardActivationReq::fromJson(
        parse(R"({"cardCode":"GC-1","phoneRegion":"61","phoneNumber":"400111222"})"));
    EXPECT_TRUE(activation.toJson().at("phoneRegion").is_null());
    EXPECT_TRUE(activation.toJson().at("phoneNumber").is_null());

    // The blanks and the tab around the password are gone in the written form, 5.0 becomes 500
    // cents, and the cardCode that was never set is written as an empty text and not as null.
    GiftCardVerificationReq check;
    check.paymentPassword = QStringLiteral("  2468\t");
    check.paymentAmount = 5.0;
    EXPECT_EQ(text(check.toJson()),
              R"({"merchantId":null,"branchId":null,"cardCode":"","paymentPassword":"2468",)"
              R"("paymentAmount":500})");
    // Redaction works on the written form, so it is the trimmed password that must not be found in
    // the log text.
    const QString logged = LogRedaction::redactText(PosJson::dump(check.toJson()));
    EXPECT_FALSE(logged.contains(QStringLiteral("2468"))) << logged.toStdString();
}

} // namespace loyalty_gift_card_records_test
} // namespace
