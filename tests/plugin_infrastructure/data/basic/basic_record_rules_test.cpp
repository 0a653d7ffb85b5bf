// The rules that live on the user, person, payment, customer and supplier records.

#include "common/logging/log_redaction.h"
#include "data/basic/customer_brief.h"
#include "data/basic/dept_user_brief.h"
#include "data/basic/dept_user_pin.h"
#include "data/basic/person_attendance.h"
#include "data/basic/person_brief.h"
#include "data/basic/return_reason_brief.h"
#include "data/basic/settlement_brief.h"
#include "data/basic/supplier_brief.h"
#include "data/basic/ware_house_brief.h"

#include "support/sqlite_cli.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Hands the text to PosJson as bytes. The records tell 1, true and "1" apart by kind, so the kinds
// have to survive the parsing.
Json parse(const char *text)
{
    return PosJson::parse(QByteArray(text));
}

struct FlagCase {
    const char *json;
    bool expected;
};

TEST(DeptUserBriefTest, OnlyTrueOrOneDisablesAUser)
{
    // Only the number 1 and the truth value true set the flag. The text "1" and the number 2 are
    // not refused: they read as false, just as null and an absent key do.
    for (const FlagCase &c :
         {FlagCase{R"({"stopFlag":1})", true}, FlagCase{R"({"stopFlag":true})", true},
          FlagCase{R"({"stopFlag":"1"})", false}, FlagCase{R"({"stopFlag":2})", false},
          FlagCase{R"({"stopFlag":null})", false}, FlagCase{R"({})", false}})
        EXPECT_EQ(DeptUserBrief::fromJson(parse(c.json)).stopFlag, c.expected) << c.json;
    // A flag leaves the record as a number, so an unset one is 0 and not false or null.
    EXPECT_EQ(DeptUserBrief().toJson()["stopFlag"], Json(0));
}

TEST(DeptUserBriefTest, AUserCodeIsOneRowPerDepartmentAndAPersonCodeOneRow)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("people.db"));
    // Insert or replace removes the row whose primary key equals the new one, so what is left
    // shows the key. ('U1', 'D1') and ('U1', 'D2') differ in deptCode, which is part of the key of
    // gy_deptuser, and both stay. gy_person is keyed by personCode alone, so the second P1 takes
    // the place of the first.
    sqliteCli(file, DeptUserBrief::tableDefine().generateCreateSql() + ';' +
                        PersonBrief::tableDefine().generateCreateSql() + ';' +
                        "insert or replace into gy_deptuser (userCode, deptCode) values "
                        "('U1', 'D1'), ('U1', 'D2');"
                        "insert or replace into gy_person (personCode, deptCode) values "
                        "('P1', 'D1'), ('P1', 'D2');");
    EXPECT_EQ(sqliteCount(file, "gy_deptuser"), 2);
    EXPECT_EQ(sqliteCli(file, "select deptCode from gy_person"),
              Json::parse(R"([{"deptCode":"D2"}])"));
}

TEST(PersonBriefTest, TheAddressIsCheckedAndDropped)
{
    // The reader knows email and refuses a value that is no text, but neither the JSON form nor
    // the table row carries it on.
    const PersonBrief person =
        PersonBrief::fromJson(parse(R"({"personCode":"P1","email":"ann@example.com"})"));
    EXPECT_FALSE(person.toJson().contains("email"));
    EXPECT_FALSE(RecordRows::toRow(person).contains("email"));
}

TEST(PersonBriefTest, SecretsAreMarkedAndMaskedInLogs)
{
    EXPECT_EQ(RecordFields::secretFieldsOf("DeptUserBrief"), QStringList{"password"});
    EXPECT_EQ(RecordFields::secretFieldsOf("PersonBrief"),
              (QStringList{"pinPassWord", "attendancePwd"}));
    EXPECT_EQ(RecordFields::secretFieldsOf("DeptUserPin"), QStringList{"password"});
    // The joint list must hold the names of all three records; a key missing here would be marked
    // as secret by its record and unknown to the list.
    const QStringList denied = RecordFields::secretFieldNames();
    for (const char *key : {"password", "pinPassWord", "attendancePwd"})
        EXPECT_TRUE(denied.contains(key)) << key;

    // The digits 4711, 4712 and 9876 occur nowhere else in the two records, so finding them in the
    // log text can only mean that a secret went through.
    PersonBrief person;
    person.personCode = QStringLiteral("P1");
    person.pinPassWord = QStringLiteral("pin-form-4711");
    person.attendancePwd = QStringLiteral("att-form-4712");
    DeptUserPin pin;
    pin.userCode = QStringLiteral("U1");
    pin.password = QStringLiteral("9876");
    const QString logged = LogRedaction::redactText(PosJson::dump(person.toJson())) +
                           LogRedaction::redactText(PosJson::dump(pin.toJson()));
    EXPECT_FALSE(logged.contains("4711") || logged.contains("4712") || logged.contains("9876"))
        << logged.toStdString();
    // An ordinary value must survive; without this check an empty log text would pass too.
    EXPECT_TRUE(logged.contains("P1"));
}

TEST(PersonAttendanceTest, JsonCarriesNoAttendanceState)
{
    // The clock and break fields are filled, so a key for them would show in the text. The
    // comparison also fixes the key order, null for texts that were not set and 1 for the flag
    // isLoginUser.
    PersonAttendance entry;
    entry.personCode = QStringLiteral("P1");
    entry.isLoginUser = true;
    entry.clockedIn = true;
    entry.clockInAttID = QStringLiteral("A1");
    entry.onBreak = true;
    entry.breakAttID = QStringLiteral("A2");
    EXPECT_EQ(
        PosJson::dump(entry.toJson()),
        R"({"personCode":"P1","personName":null,"userCode":null,"isLoginUser":1,"attendancePwd":null})");
}

// An empty optional and a zero are different inputs: a link of none and a link without a value
// give different answers for the ordinary kind.
struct ChargeCase {
    const char *name;
    std::optional<double> surchargeRate;
    std::optional<double> specialChargeRate;
    std::optional<qint64> kind;
    std::optional<qint64> link;
    bool surcharge;
    bool specialCharge;
};

TEST(SettlementBriefTest, ChargesDependOnRateKindAndLink)
{
    using namespace SettlementLink;
    // A charge needs a rate above zero, so 0, -1 and no rate switch it off. A link of none counts
    // only with the ordinary kind; kind 5 or an empty kind then gives neither charge. The QR
    // gateway allows the special charge but not the surcharge, hence false and true for the rates
    // 1.5 and 2, and the gift card allows neither.
    const std::vector<ChargeCase> cases{
        {"WeChat Pay", 1.5, 1.5, 5, weChatPay, true, true},
        {"QR gateway", 1.5, std::nullopt, 5, supay, false, false},
        {"QR gateway special", 1.5, 2, 5, supay, false, true},
        {"EFTPOS", 1.5, 1.5, 5, eftpos, true, true},
        {"second EFTPOS code", 1.5, 1.5, 5, eftposSecond, true, true},
        {"Alipay", 1.5, 1.5, 5, alipay, true, true},
        {"gift card", 1.5, 1.5, 5, giftCard, false, false},
        {"zero rate", 0, 0, 0, eftpos, false, false},
        {"negative rate", -1, -1, 0, eftpos, false, false},
        {"no rate", std::nullopt, std::nullopt, 0, eftpos, false, false},
        {"ordinary without link", 1.5, 2, SettlementKind::ordinary, none, true, true},
        {"ordinary with empty link", 1.5, 2, SettlementKind::ordinary, std::nullopt, false, false},
        {"empty kind without link", 1.5, 2, std::nullopt, none, false, false},
        {"kind 5 without link", 1.5, 2, SettlementKind::singleTender, none, false, false},
    };
    for (const ChargeCase &c : cases) {
        SettlementBrief method;
        method.surchargeRate = c.surchargeRate;
        method.specialChargeRate = c.specialChargeRate;
        method.kind = c.kind;
        method.linkToDevice = c.link;
        EXPECT_EQ(method.surchargeEnable(), c.surcharge) << c.name;
        EXPECT_EQ(method.specialChargeEnable(), c.specialCharge) << c.name;
    }
}

TEST(SettlementBriefTest, TheCloudRuleIsStoredAsTextAndWins)
{
    const Json cloud = parse(R"({"ssCode":"S1","redeemRule":{"ssCode":"S1","baseCurrency":100,)"
                             R"("redeemAmount":1.5,"stopFlag":true}})");
    const SettlementBrief method = SettlementBrief::fromJson(cloud);
    const Json row = RecordRows::toRow(method);
    EXPECT_FALSE(row.contains("redeemRule"));
    // The text is written from the rule record and is no copy of what the cloud sent: 100 has
    // become 100.0, true has become 1, and the three amounts that were left out appear as null.
    EXPECT_EQ(
        row["redeemRuleJson"],
        Json(R"({"ssCode":"S1","baseCurrency":100.0,"redeemAmount":1.5,"minUseCurrency":null,)"
             R"("maxUseCurrency":null,"payAmountLimit":null,"stopFlag":1})"));
    // The way back finds no redeemRule key in the row, so the rule is built from the text.
    const SettlementBrief back = RecordRows::fromRow<SettlementBrief>(row);
    ASSERT_TRUE(back.redeemRule);
    EXPECT_EQ(back.redeemRule->toJson(), method.redeemRule->toJson());

    // With both forms present the object decides, so the amount is 10 and not 20.
    const SettlementBrief both = SettlementBrief::fromJson(
        parse(R"({"redeemRule":{"baseCurrency":10},"redeemRuleJson":"{\"baseCurrency\":20}"})"));
    EXPECT_EQ(both.redeemRule->baseCurrency, 10.0);
    // With the cloud's rule the stored text is not looked at.
    EXPECT_EQ(
        SettlementBrief::fromJson(parse(R"({"redeemRule":{"baseCurrency":10},"redeemRuleJson":5})"))
            .redeemRule->baseCurrency,
        10.0);
    // A null object counts as absent, so here the text is read and gives 20.
    EXPECT_EQ(SettlementBrief::fromJson(
                  parse(R"({"redeemRule":null,"redeemRuleJson":"{\"baseCurrency\":20}"})"))
                  .redeemRule->baseCurrency,
              20.0);
    EXPECT_FALSE(SettlementBrief::fromJson(parse(R"({"ssCode":"S2"})")).redeemRule);
    // Without a rule the text column is null, not a text holding null.
    EXPECT_TRUE(SettlementBrief().toJson()["redeemRuleJson"].is_null());
}

TEST(CustomerBriefTest, DatesKeepTheirTextAndTheEmptyDateReadsEmpty)
{
    struct DateCase {
        const char *json;
        std::optional<QString> birthday;
    };
    // A date that is kept stays letter for letter: the time and the offset +10:00 are neither cut
    // off nor converted. The first day of year 1 at midnight stands for no date, with or without
    // fraction and Z, and so does an empty text.
    for (const DateCase &c :
         {DateCase{R"({"birthday":"1990-05-01"})", "1990-05-01"},
          DateCase{R"({"birthday":"1990-05-01T10:00:00+10:00"})", "1990-05-01T10:00:00+10:00"},
          DateCase{R"({"birthday":"0001-01-01T00:00:00"})", std::nullopt},
          DateCase{R"({"birthday":"0001-01-01T00:00:00.000Z"})", std::nullopt},
          DateCase{R"({"birthday":""})", std::nullopt},
          DateCase{R"({"birthday":null})", std::nullopt}})
        EXPECT_EQ(CustomerBrief::fromJson(parse(c.json)).birthday, c.birthday) << c.json;
    EXPECT_FALSE(
        CustomerBrief::fromJson(parse(R"({"relationDate":"0001-01-01T00:00:00"})")).relationDate);
    // Midnight alone is no sign of an empty date; it takes the year 1 as well.
    EXPECT_EQ(CustomerBrief::fromJson(parse(R"({"relationDate":"2024-03-05T00:00:00.000"})"))
                  .relationDate,
              "2024-03-05T00:00:00.000");
}

TEST(CustomerBriefTest, ReadDefaultsAndKeysThatAreNotRead)
{
    // The input holds a flag of the wrong kind and two keys the reader passes over, deptCode and
    // updateAt. It leaves out syncStatus, which then reads as 0 and not as empty.
    const CustomerBrief read = CustomerBrief::fromJson(
        parse(R"({"clientCusID":"C-1","stopFlag":"1","deptCode":"D1","updateAt":"x"})"));
    EXPECT_EQ(read.syncStatus, 0);
    EXPECT_FALSE(read.stopFlag);
    EXPECT_FALSE(read.deptCode);
    EXPECT_TRUE(CustomerBrief::fromJson(parse(R"({"stopFlag":1})")).stopFlag);

    const Json written = read.toJson();
    EXPECT_EQ(written["stopFlag"], Json(0));
    EXPECT_EQ(written["syncStatus"], Json(0));
    // Absent relations are written as an empty list and not as null.
    EXPECT_EQ(written["customerPersonRelations"], Json::array());
    EXPECT_TRUE(written["deptCode"].is_null());
    EXPECT_FALSE(written.contains("updateAt"));
    EXPECT_EQ(written.size(), 42u);

    // A department set in code travels in JSON but is no column.
    CustomerBrief made;
    made.deptCode = QStringLiteral("D1");
    EXPECT_EQ(made.toJson()["deptCode"], Json("D1"));
    const Json row = RecordRows::toRow(made);
    EXPECT_FALSE(row.contains("deptCode"));
    EXPECT_FALSE(row.contains("updateAt"));
    EXPECT_FALSE(row.contains("customerPersonRelations"));
}

TEST(CustomerBriefTest, MobileAndAddressTexts)
{
    CustomerBrief c;
    EXPECT_EQ(c.getFullMobile(), "");
    EXPECT_EQ(c.getDetailAddress(), "");
    c.region = QStringLiteral("61");
    EXPECT_EQ(c.getFullMobile(), "");
    c.cellTel = QStringLiteral("400111222");
    EXPECT_EQ(c.getFullMobile(), "61-400111222");
    // An empty text held by the optional drops the region together with its dash.
    c.region = QString();
    EXPECT_EQ(c.getFullMobile(), "400111222");

    c.suburb = QStringLiteral("Sydney");
    c.country = QStringLiteral("Australia");
    // The leading blank belongs to the result: the address keeps its separator even when it is not
    // set, while the unset postCode and state leave no gap between suburb and country.
    EXPECT_EQ(c.getDetailAddress(), " Sydney Australia");
    c.address = QStringLiteral("1 George St ");
    c.postCode = QStringLiteral("2000");
    c.state = QStringLiteral("NSW");
    // Parts are not trimmed: the address ends in a blank of its own, so two stand before Sydney.
    EXPECT_EQ(c.getDetailAddress(), "1 George St  Sydney 2000 NSW Australia");

    c.desAddress = QStringLiteral("2 Queen St");
    c.desState = QStringLiteral("AUK");
    EXPECT_EQ(c.getDesDetailAddress(), "2 Queen St AUK");
    EXPECT_FALSE(c.isMember());
    c.memberCode = QStringLiteral("M-1");
    EXPECT_TRUE(c.isMember());
}

TEST(CustomerBriefTest, ResetTakesOverOnlyTheEditableFields)
{
    CustomerBrief stored = CustomerBrief::fromJson(parse(
        R"({"clientCusID":"C-1","cusCode":"C1","cusName":"Old","customerType":"01",)"
        R"("email":"old@example.com","memberCode":"M-1","stopFlag":1,"desAddress":"2 Queen St",)"
        R"("syncStatus":2,"priceID":5})"));
    const CustomerBrief edited = CustomerBrief::fromJson(
        parse(R"({"clientCusID":"C-9","cusCode":"C9","cusName":"New","cellTel":"400",)"
              R"("desAddress":"elsewhere","priceID":1700000000000123457})"));
    stored.resetCustomerLocal(edited);
    EXPECT_EQ(stored.cusName, "New");
    EXPECT_EQ(stored.cellTel, "400");
    // A field that the edit leaves empty is cleared, not kept: the old e-mail is gone.
    EXPECT_FALSE(stored.email);
    // The value lies beyond 2^53, so a detour through a double would change its last digits.
    EXPECT_EQ(stored.priceID, 1700000000000123457LL);
    // The edit names no customerType, and the result is "03", not the former "01".
    EXPECT_EQ(stored.customerType, "03");
    // An edit without a memberCode leaves M-1 in place, whereas the second edit below brings M-2
    // and replaces it.
    EXPECT_EQ(stored.memberCode, "M-1");
    EXPECT_EQ(stored.clientCusID, "C-1");
    EXPECT_EQ(stored.cusCode, "C1");
    EXPECT_TRUE(stored.stopFlag);
    EXPECT_EQ(stored.desAddress, "2 Queen St");
    EXPECT_EQ(stored.syncStatus, 2);

    CustomerBrief member;
    member.customerType = QStringLiteral("02");
    member.memberCode = QStringLiteral("M-2");
    stored.resetCustomerLocal(member);
    EXPECT_EQ(stored.customerType, "02");
    EXPECT_EQ(stored.memberCode, "M-2");
}

TEST(SupplierBriefTest, FlagsHaveThreeStates)
{
    struct TriCase {
        const char *json;
        std::optional<bool> stopFlag;
        Json written;
    };
    // An absent key and null leave the flag empty, and it is written as null. A value that is
    // there decides it, so the text "1" gives false and is written as 0.
    for (const TriCase &c :
         {TriCase{R"({})", std::nullopt, nullptr},
          TriCase{R"({"stopFlag":null})", std::nullopt, nullptr},
          TriCase{R"({"stopFlag":0})", false, 0}, TriCase{R"({"stopFlag":"1"})", false, 0},
          TriCase{R"({"stopFlag":1})", true, 1}, TriCase{R"({"stopFlag":true})", true, 1}}) {
        const SupplierBrief supplier = SupplierBrief::fromJson(parse(c.json));
        EXPECT_EQ(supplier.stopFlag, c.stopFlag) << c.json;
        EXPECT_EQ(supplier.toJson()["stopFlag"], c.written) << c.json;
        const ReturnReasonBrief reason = ReturnReasonBrief::fromJson(parse(c.json));
        EXPECT_EQ(reason.stopFlag, c.stopFlag) << c.json;
    }
    EXPECT_EQ(SupplierBrief::fromJson(parse(R"({"innerOrg":true})")).innerOrg, true);
    EXPECT_TRUE(SupplierBrief().toJson()["innerOrg"].is_null());

    ReturnReasonBrief stopped;
    stopped.stopFlag = true;
    // Kept in a variable because the iterators taken from its end are only valid while it lives.
    const Json json = stopped.toJson();
    EXPECT_EQ(std::prev(json.end()).key(), "stopFlag");
    EXPECT_EQ(std::prev(json.end()).value(), Json(1));

    // Two-state flags of the warehouse read as not set when absent.
    EXPECT_EQ(
        WareHouseBrief::fromJson(parse(R"({"wareHouseCode":"W1"})")).toJson()["positionEnabled"],
        Json(0));
}

TEST(SupplierBriefTest, DetailAddressLeavesOutEmptyParts)
{
    SupplierBrief supplier;
    EXPECT_EQ(supplier.getDetailAddress(), "");
    supplier.address = QStringLiteral("3 Collins St");
    supplier.suburb = QStringLiteral("Melbourne");
    supplier.postCode = QStringLiteral("3000");
    supplier.state = QStringLiteral("VIC");
    supplier.country = QString();
    EXPECT_EQ(supplier.getDetailAddress(), "3 Collins St Melbourne 3000 VIC");
    supplier.address.reset();
    // As with the customer, the address alone keeps its separator when it is not set; the empty
    // country above added nothing.
    EXPECT_EQ(supplier.getDetailAddress(), " Melbourne 3000 VIC");
}

} // namespace
