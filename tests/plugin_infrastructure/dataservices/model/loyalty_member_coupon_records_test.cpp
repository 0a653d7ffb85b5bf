/*
 * Checks how the loyalty member and coupon records turn JSON into fields and fields back into
 * JSON, including the values they reject and the requests they send. Most checks are tables of
 * short JSON texts: each row is parsed, passed through a record's fromJson, and then written,
 * inspected or expected to fail with the offending key in the message. Results are mostly compared
 * as dumped text, so key order and number form count as well as values. Times and birthdays depend
 * on the local time zone, so tests that use them hold a ZoneScope while records are read and
 * written.
 */
#include "common/logging/log_redaction.h"
#include "data/basic/customer_brief.h"
#include "data/common/record_fields.h"
#include "dataservices/enums/gender_type.h"
#include "dataservices/model/loyalty/coupon_info_dto.h"
#include "dataservices/model/loyalty/coupon_item.h"
#include "dataservices/model/loyalty/coupon_valid_req.h"
#include "dataservices/model/loyalty/member_brief.h"
#include "dataservices/model/loyalty/member_detail_dto.h"
#include "dataservices/model/loyalty/member_requests.h"
#include "dataservices/model/loyalty/valid_coupon_dto.h"
#include "support/failure_of.h"

#include <QByteArray>
#include <QDateTime>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <vector>

using ::testing::HasSubstr;

namespace {
namespace loyalty_member_coupon_records_test {

Json parsed(const char *text)
{
    return PosJson::parse(QByteArray(text));
}

// The dump keeps keys in the order they were written and tells 100 from 100.0, so comparing two
// texts is stricter than comparing values. Changing the order of a record's fields therefore
// breaks these tests.
std::string text(const Json &json)
{
    return PosJson::dump(json).toStdString();
}

// Each instance has the same signature whatever R is, which lets unrelated record types share one
// table through the function member of WrittenForm.
template<typename R> Json written(const char *input)
{
    return R::fromJson(parsed(input)).toJson();
}

// Delays the read: building the table row throws nothing, and the failure appears when failureOf
// runs the returned function.
template<typename R> std::function<void()> reading(const char *input)
{
    // Captures the pointer, not the characters, so the text must outlive the function. The string
    // literals passed by the tests do.
    return [input] { R::fromJson(parsed(input)); };
}

// Runs the process in another time zone for the life of the scope.
class ZoneScope {
public:
    // Both members are initialised before the body runs, so they hold the outer setting and not
    // the new zone. TZ belongs to the whole process, so code on other threads would see the change
    // too.
    explicit ZoneScope(const char *zone)
        : m_hadZone(qEnvironmentVariableIsSet("TZ"))
        , m_previous(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        // Makes the C library take up the new TZ value. Without it, local time conversions could
        // go on using the zone read earlier.
        tzset();
    }
    ~ZoneScope()
    {
        // An unset TZ and an empty one both come back from qgetenv as empty bytes, yet they mean
        // different things: unset selects the system's default zone. The flag keeps them apart, so
        // a TZ that was absent is removed again and not left set to an empty value.
        if (m_hadZone)
            qputenv("TZ", m_previous);
        else
            qunsetenv("TZ");
        // Runs after either branch, so the C library follows the restored environment before the
        // next test starts.
        tzset();
    }
    // A copy would restore TZ a second time, at the end of its own life, and could undo a scope
    // opened in between.
    ZoneScope(const ZoneScope &) = delete;
    ZoneScope &operator=(const ZoneScope &) = delete;

private:
    bool m_hadZone;
    QByteArray m_previous;
};

// A record read from `input` and written again gives `output`, key for key.
struct WrittenForm {
    const char *name;
    // Reads the input as one record type and returns what that record writes, normally an instance
    // of written.
    std::function<Json(const char *)> write;
    const char *input;
    // Parsed and dumped again before the comparison, so spacing in the literal doesn't matter, but
    // key order and the difference between 1 and 1.0 do.
    const char *output;
};

// The birthday, 647992800000 ms, is 22:00 UTC on 14 July 1990, which is midnight on the 15th in
// Berlin. The coupon's start falls in winter time (09:20 UTC becomes 10:20) and its end in summer
// time (22:30 UTC becomes 00:30 the next day), so both offsets are covered. The redeem rule holds
// whole numbers here but is written with reals, such as 100.0, while points and balance stay
// integers.
const char *const s_memberWire =
    R"({"merchantId":"M1","customerId":"C-9","customerName":"Ann Lee","memberCode":"VIP009",)"
    R"("region":"+61","mobile":"0412345678","email":"ann@example.com","gradeCode":"G",)"
    R"("gradeName1":"Gold","gradeName2":"Or","defaultDiscount":0.1,"points":120,)"
    R"("balance":2550,"couponCount":1,"birthday":647992800000,"isActive":true,"notes":"n",)"
    R"("pointModeType":2,"hardwareCode":"HW-1",)"
    R"("couponList":[{"couponId":"CP1","merchantId":"M1","couponName":"Five off",)"
    R"("couponType":1,"minConsumeAmount":2000,"discountVolume":500,"couponStatus":0,)"
    R"("couponDesc":"d","availablePeriod":"p","availableDays":30,)"
    R"("availStartTime":1709630400000,"availEndTime":1717281000000,)"
    R"("couponAvailableDesc":"shown"}],)"
    R"("redeemRule":{"basePoint":100,"redeemAmount":1,"minUsePoint":100,"maxUsePoint":5000,)"
    R"("payAmountLimit":10},)"
    R"("guestsInfo":{"id":"G1","gender":"F","times":3,)"
    R"("memberInfo":{"memberId":"MB1","joinTime":1709630400000,"gender":"female"}}})";
// Birthday and times in Berlin, the guest's gender in its text form.
const char *const s_memberWritten =
    R"({"merchantId":"M1","customerId":"C-9","customerName":"Ann Lee","memberCode":"VIP009",)"
    R"("region":"+61","mobile":"0412345678","email":"ann@example.com","gradeCode":"G",)"
    R"("gradeName1":"Gold","gradeName2":"Or","defaultDiscount":0.1,"points":120,)"
    R"("balance":2550,"couponCount":1,"birthday":"1990-07-15","isActive":true,"notes":"n",)"
    R"("pointModeType":2,"hardwareCode":"HW-1",)"
    R"("couponList":[{"couponId":"CP1","merchantId":"M1","couponName":"Five off",)"
    R"("couponType":1,"minConsumeAmount":2000,"discountVolume":500,"couponStatus":0,)"
    R"("couponDesc":"d","availablePeriod":"p","availableDays":30,)"
    R"("availStartTime":"2024-03-05T10:20:00.000","availEndTime":"2024-06-02T00:30:00.000",)"
    R"("couponAvailableDesc":"shown"}],)"
    R"("redeemRule":{"basePoint":100.0,"redeemAmount":1.0,"minUsePoint":100.0,)"
    R"("maxUsePoint":5000.0,"payAmountLimit":10.0},)"
    R"("guestsInfo":{"id":"G1","merchantId":null,"branchId":null,"times":3,"customerId":null,)"
    R"("memberCode":null,"userName":null,"phoneRegion":null,"phone":null,"email":null,)"
    R"("firstReservationTime":null,"lastReservationTime":null,"address":null,)"
    R"("gender":"GenderType.F","notes":null,"birthday":null,)"
    R"("memberInfo":{"customerId":null,"merchantId":null,"memberId":"MB1","memberCode":null,)"
    R"("joinTime":"2024-03-05T10:20:00.000","customerName":null,"birthday":null,)"
    R"("phoneRegion":null,"phone":null,"email":null,"gender":"female","hardwareCode":null,)"
    R"("notes":null},)"
    R"("street":null,"streetNo":null,"city":null,"state":null,"country":null,"postcode":null,)"
    R"("companyName":null}})";
// What a member read from an empty object writes. Missing simple values become null, except
// birthday, which is written as an empty text. The coupon list, redeem rule and guest record are
// left out entirely, so their keys must not appear here.
const char *const s_emptyMember =
    R"({"merchantId":null,"customerId":null,"customerName":null,"memberCode":null,)"
    R"("region":null,"mobile":null,"email":null,"gradeCode":null,"gradeName1":null,)"
    R"("gradeName2":null,"defaultDiscount":null,"points":null,"balance":null,)"
    R"("couponCount":null,"birthday":"","isActive":null,"notes":null,"pointModeType":null,)"
    R"("hardwareCode":null})";

// The keys stand in exactly the reverse of the written order, which shows that the order comes
// from the record and not from the input. The birthday is a text here and passes through
// unchanged, unlike the member detail's birthday, which is read from milliseconds.
const char *const s_guestWire =
    R"({"companyName":"Lee Pty","postcode":"2000","country":"AU","state":"NSW","city":"Sydney",)"
    R"("streetNo":"1","street":"George St","birthday":"1990-07-15","notes":"window",)"
    R"("gender":"GenderType.M","address":"1 George St","lastReservationTime":1735685999000,)"
    R"("firstReservationTime":1709630400000,"email":"a@b.c","phone":"0412","phoneRegion":"+61",)"
    R"("userName":"Ann","memberCode":"VIP009","customerId":"C-9","times":4,"branchId":"B1",)"
    R"("merchantId":"M1","id":"G1"})";
// The two reservation times become Berlin local time: 1735685999000 is 22:59:59 UTC and stays
// within 31 December as 23:59:59. There is no memberInfo key, because a nested record that was not
// read is not written as null.
const char *const s_guestWritten =
    R"({"id":"G1","merchantId":"M1","branchId":"B1","times":4,"customerId":"C-9",)"
    R"("memberCode":"VIP009","userName":"Ann","phoneRegion":"+61","phone":"0412",)"
    R"("email":"a@b.c","firstReservationTime":"2024-03-05T10:20:00.000",)"
    R"("lastReservationTime":"2024-12-31T23:59:59.000","address":"1 George St",)"
    R"("gender":"GenderType.M","notes":"window","birthday":"1990-07-15","street":"George St",)"
    R"("streetNo":"1","city":"Sydney","state":"NSW","country":"AU","postcode":"2000",)"
    R"("companyName":"Lee Pty"})";

// The target's keys begin with capitals on the way in and with small letters on the way out. The
// three lists arrive as week, time, target and are written as target, time, week.
const char *const s_couponInfoLists =
    R"({"couponId":"CP2","couponType":2,"discountVolume":15,)"
    R"("weekList":[{"dayOfWeek":6},{"dayOfWeek":7}],)"
    R"("timeList":[{"startHour":9,"startMinute":0,"endHour":17,"endMinute":30}],)"
    R"("targetList":[{"TargetType":"SORT","TargetCode":"S1","TargetName":"Drinks"}]})";
// The lists sit between availEndTime and couponAvailableDesc. A held coupon read without them
// omits their keys, as the coupon inside the member detail shows, while its missing simple values
// are null.
const char *const s_couponInfoListsWritten =
    R"({"couponId":"CP2","merchantId":null,"couponName":null,"couponType":2,)"
    R"("minConsumeAmount":null,"discountVolume":15,"couponStatus":null,"couponDesc":null,)"
    R"("availablePeriod":null,"availableDays":null,"availStartTime":null,"availEndTime":null,)"
    R"("targetList":[{"targetType":"SORT","targetCode":"S1","targetName":"Drinks"}],)"
    R"("timeList":[{"startHour":9,"startMinute":0,"endHour":17,"endMinute":30}],)"
    R"("weekList":[{"dayOfWeek":6},{"dayOfWeek":7}],"couponAvailableDesc":null})";

// Serves as both input and expected output. An offered coupon keeps its times as milliseconds,
// where a held coupon writes local date texts, and couponValue keeps the number form it came in:
// 10 stays 10, and 12.5 stays 12.5 in the valid coupon case.
const char *const s_couponItemWire =
    R"({"couponId":"CI1","couponName1":"Ten off","couponName2":"Dix","couponType":1,)"
    R"("couponValue":10,"availableStartTime":1709630400000,"availableEndTime":1717281000000,)"
    R"("privilegeAmount":1000,"minConsumeAmount":5000,"couponAvailableDesc":"a",)"
    R"("couponAvailableDesc1":"b","couponAvailableDesc2":"c","createdAt":1709630400000,)"
    R"("targetList":[{"targetType":"MAT","targetCode":"P1","targetName1":"Cup",)"
    R"("targetName2":"Tasse","privilegeAmount":250}],"targetScopeList":[]})";
// The two lists differ when missing: targetList is written as null, while targetScopeList is left
// out. An empty targetScopeList that was read is still written as [], as the full coupon shows.
const char *const s_emptyCouponItem =
    R"({"couponId":null,"couponName1":null,"couponName2":null,"couponType":null,)"
    R"("couponValue":null,"availableStartTime":null,"availableEndTime":null,)"
    R"("privilegeAmount":null,"minConsumeAmount":null,"couponAvailableDesc":null,)"
    R"("couponAvailableDesc1":null,"couponAvailableDesc2":null,"createdAt":null,)"
    R"("targetList":null})";

// The exchange rules mix an object, a number and a text, and all three must come through
// untouched, since the elements of that list are not read as a fixed record. The point value 120
// is written as 120.0, while deposit stays an integer.
const char *const s_validCouponWire =
    R"({"customerId":"C-9","merchantId":"M1","maxPrivilege":1500,"deposit":2550,"point":120,)"
    R"("pointModeType":1,"couponList":[{"couponId":"CI1","couponValue":12.5}],)"
    R"("exchangeRules":[{"points":100,"gift":"mug"},7,"raw"],)"
    R"("redeemRule":{"basePoint":100,"redeemAmount":1.5},)"
    R"("rewardRule":{"gradeCode":"G","incomeAmount":10,"rewardPoint":1.5}})";
const char *const s_validCouponWritten =
    R"({"customerId":"C-9","merchantId":"M1","maxPrivilege":1500,"deposit":2550,"point":120.0,)"
    R"("pointModeType":1,"couponList":[{"couponId":"CI1","couponName1":null,)"
    R"("couponName2":null,"couponType":null,"couponValue":12.5,"availableStartTime":null,)"
    R"("availableEndTime":null,"privilegeAmount":null,"minConsumeAmount":null,)"
    R"("couponAvailableDesc":null,"couponAvailableDesc1":null,"couponAvailableDesc2":null,)"
    R"("createdAt":null,"targetList":null}],)"
    R"("exchangeRules":[{"points":100,"gift":"mug"},7,"raw"],)"
    R"("redeemRule":{"basePoint":100.0,"redeemAmount":1.5,"minUsePoint":null,)"
    R"("maxUsePoint":null,"payAmountLimit":null},)"
    R"("rewardRule":{"gradeCode":"G","incomeAmount":10.0,"rewardPoint":1.5}})";

TEST(LoyaltyMemberCouponRecordsTest, AnswerRecordsReadTheirKeysAndWriteThemInOrder)
{
    // Must be in place before the rows run, because the expected times and birthday are Berlin
    // local time. It lasts until the test ends, so it covers every row.
    const ZoneScope berlin("Europe/Berlin");
    // Apart from full records, the rows pin down three edge cases: an empty list is kept, a null
    // list is dropped on writing, and a held coupon's target given with small initials is not
    // recognised, so its fields come out null.
    const std::vector<WrittenForm> cases{
        {"member brief", written<MemberBrief>,
         R"({"hardwareCode":"HW-1","mobile":"0412","region":"+61","email":"a@b.c",)"
         R"("alias":"Ann","memberCode":"VIP009","customerId":"C-9","merchantId":"M1"})",
         R"({"merchantId":"M1","customerId":"C-9","memberCode":"VIP009","alias":"Ann",)"
         R"("email":"a@b.c","region":"+61","mobile":"0412","hardwareCode":"HW-1"})"},
        {"member list", written<MemberListRecord>, R"({"recordList":[{"memberCode":"VIP009"}]})",
         R"({"recordList":[{"merchantId":null,"customerId":null,"memberCode":"VIP009",)"
         R"("alias":null,"email":null,"region":null,"mobile":null,"hardwareCode":null}]})"},
        {"empty member list", written<MemberListRecord>, R"({"recordList":[]})",
         R"({"recordList":[]})"},
        {"member list without a list", written<MemberListRecord>, R"({"recordList":null})", "{}"},
        {"member code rule", written<MemberCodeRuleDTO>,
         R"({"length":8,"suffix":"X","ruleType":1,"prefix":"VIP"})",
         R"({"prefix":"VIP","ruleType":1,"suffix":"X","length":8})"},
        {"empty member code rule", written<MemberCodeRuleDTO>, "{}",
         R"({"prefix":null,"ruleType":null,"suffix":null,"length":null})"},
        {"member detail", written<MemberDetailDTO>, s_memberWire, s_memberWritten},
        {"empty member detail", written<MemberDetailDTO>, "{}", s_emptyMember},
        {"guest", written<GuestInfoDTO>, s_guestWire, s_guestWritten},
        {"held coupon with lists", written<CouponInfoDTO>, s_couponInfoLists,
         s_couponInfoListsWritten},
        {"target of a held coupon", written<TargetLimitDTO>,
         R"({"TargetType":"MAT","TargetCode":"P1","TargetName":"Cup"})",
         R"({"targetType":"MAT","targetCode":"P1","targetName":"Cup"})"},
        {"target with small initials", written<TargetLimitDTO>,
         R"({"targetType":"MAT","targetCode":"P1","targetName":"Cup"})",
         R"({"targetType":null,"targetCode":null,"targetName":null})"},
        {"offered coupon", written<CouponItem>, s_couponItemWire, s_couponItemWire},
        {"empty offered coupon", written<CouponItem>, "{}", s_emptyCouponItem},
        {"valid coupons", written<ValidCouponDTO>, s_validCouponWire, s_validCouponWritten},
        {"valid coupons without rules", written<ValidCouponDTO>,
         R"({"exchangeRules":[],"couponList":null})",
         R"({"customerId":null,"merchantId":null,"maxPrivilege":null,"deposit":null,)"
         R"("point":null,"pointModeType":null,"exchangeRules":[]})"},
    };
    for (const WrittenForm &c : cases)
        EXPECT_EQ(text(c.write(c.input)), text(parsed(c.output))) << c.name;
}

// Reads convert no kinds: "2550" is not taken as 2550, 1 is not true, and 8.0 is not an integer
// even though it is whole. The one row of the right kind that still fails is the birthday of
// 9223372036854775807, the largest 64-bit integer, which lies beyond the dates that can be
// represented.
TEST(LoyaltyMemberCouponRecordsTest, AValueOfAnotherKindFailsTheRead)
{
    struct Failure {
        const char *name;
        std::function<void()> read;
        // The key that the failure text must contain. For a bad list element this is the list's
        // key, such as couponList for [1], so the message leads to the right place in the input.
        const char *key;
    };
    const std::vector<Failure> cases{
        {"points as a real", reading<MemberDetailDTO>(R"({"points":1.5})"), "points"},
        {"balance as a text", reading<MemberDetailDTO>(R"({"balance":"2550"})"), "balance"},
        {"active as 1", reading<MemberDetailDTO>(R"({"isActive":1})"), "isActive"},
        {"birthday as a text", reading<MemberDetailDTO>(R"({"birthday":"1990-07-15"})"),
         "birthday"},
        {"birthday beyond the dates",
         reading<MemberDetailDTO>(R"({"birthday":9223372036854775807})"), "birthday"},
        {"held coupon no record", reading<MemberDetailDTO>(R"({"couponList":[1]})"), "couponList"},
        {"guest as a list", reading<MemberDetailDTO>(R"({"guestsInfo":[]})"), "guestsInfo"},
        {"gender as a number", reading<GuestInfoDTO>(R"({"gender":1})"), "gender"},
        {"join time as a text", reading<GuestMemberInfoDTO>(R"({"joinTime":"2024-03-05"})"),
         "joinTime"},
        {"alias as a number", reading<MemberBrief>(R"({"alias":7})"), "alias"},
        {"member list element no record", reading<MemberListRecord>(R"({"recordList":["x"]})"),
         "recordList"},
        {"code rule length as a real", reading<MemberCodeRuleDTO>(R"({"length":8.0})"), "length"},
        {"target list element no record", reading<CouponInfoDTO>(R"({"targetList":[null]})"),
         "targetList"},
        {"time list element no record", reading<CouponInfoDTO>(R"({"timeList":[[]]})"), "timeList"},
        {"week list element no record", reading<CouponInfoDTO>(R"({"weekList":[6]})"), "weekList"},
        {"target type as a number", reading<TargetLimitDTO>(R"({"TargetType":1})"), "TargetType"},
        {"coupon value as a text", reading<CouponItem>(R"({"couponValue":"10"})"), "couponValue"},
        {"scope element no record", reading<CouponItem>(R"({"targetScopeList":[1]})"),
         "targetScopeList"},
        {"privilege as a real", reading<CouponTargetLimitDTO>(R"({"privilegeAmount":2.5})"),
         "privilegeAmount"},
        {"offered coupon no record", reading<ValidCouponDTO>(R"({"couponList":["CI1"]})"),
         "couponList"},
        {"exchange rules no list", reading<ValidCouponDTO>(R"({"exchangeRules":{}})"),
         "exchangeRules"},
        {"point as a text", reading<ValidCouponDTO>(R"({"point":"120"})"), "point"},
        {"base point as a text", reading<RedeemRuleDTO>(R"({"basePoint":"100"})"), "basePoint"},
        {"reward point as a truth", reading<PointRewardRuleDTO>(R"({"rewardPoint":true})"),
         "rewardPoint"},
    };
    for (const Failure &c : cases)
        EXPECT_THAT(failureOf(c.read), HasSubstr(c.key)) << c.name;
}

// The same instant can fall on different dates. Zero is 09:00 on 1 January 1970 in Tokyo but 19:00
// on 31 December 1969 in New York. A null or missing birthday gives an empty text and not the date
// of zero.
TEST(LoyaltyMemberCouponRecordsTest, ABirthdayIsTheLocalDateOfItsMilliseconds)
{
    struct Birthday {
        const char *zone;
        const char *wire;
        const char *date;
    };
    const Birthday cases[] = {
        {"Asia/Tokyo", R"({"birthday":0})", "1970-01-01"},
        {"UTC", R"({"birthday":0})", "1970-01-01"},
        {"America/New_York", R"({"birthday":0})", "1969-12-31"},
        {"Europe/Berlin", R"({"birthday":647992800000})", "1990-07-15"},
        {"America/New_York", R"({"birthday":647992800000})", "1990-07-14"},
        {"Asia/Tokyo", R"({"birthday":null})", ""},
        {"Asia/Tokyo", "{}", ""},
    };
    for (const Birthday &c : cases) {
        // Created afresh for each row, so the outer zone is back before the next row sets its own.
        const ZoneScope zone(c.zone);
        EXPECT_EQ(MemberDetailDTO::fromJson(parsed(c.wire)).birthday.toStdString(), c.date)
            << c.zone << " " << c.wire;
    }
}

// Writing and reading use different forms: toJson puts out the date text, while fromJson expects
// milliseconds. Output of this record therefore can't be fed back into it, and code that stores
// and reloads it needs another route.
TEST(LoyaltyMemberCouponRecordsTest, AWrittenMemberDetailDoesNotReadBack)
{
    MemberDetailDTO member;
    member.memberCode = QStringLiteral("VIP009");
    member.birthday = QStringLiteral("1990-07-15");
    const Json json = member.toJson();
    EXPECT_EQ(json["birthday"], Json("1990-07-15"));
    EXPECT_THAT(failureOf([&] { MemberDetailDTO::fromJson(json); }), HasSubstr("birthday"));
}

// Matching is by exact text, with case and spaces counted, so "m", "male" and " M" all become U,
// just like an empty, null or missing value. A gender that is not a text at all fails the read
// instead.
TEST(LoyaltyMemberCouponRecordsTest, AGuestsGenderMatchesATextFormOrABareNameExactly)
{
    struct Gender {
        const char *wire;
        GenderType gender;
    };
    const Gender cases[] = {
        {R"({"gender":"GenderType.M"})", GenderType::M},
        {R"({"gender":"M"})", GenderType::M},
        {R"({"gender":"F"})", GenderType::F},
        {R"({"gender":"GenderType.F"})", GenderType::F},
        {R"({"gender":"GenderType.U"})", GenderType::U},
        {R"({"gender":"m"})", GenderType::U},
        {R"({"gender":"male"})", GenderType::U},
        {R"({"gender":" M"})", GenderType::U},
        {R"({"gender":""})", GenderType::U},
        {R"({"gender":null})", GenderType::U},
        {"{}", GenderType::U},
    };
    for (const Gender &c : cases)
        EXPECT_EQ(GuestInfoDTO::fromJson(parsed(c.wire)).gender, c.gender) << c.wire;
    // Writing uses the prefixed form in every case, so a guest read with a bare "M" is written
    // with "GenderType.M".
    EXPECT_EQ(toString(GenderType::U), QStringLiteral("GenderType.U"));
    EXPECT_EQ(toString(GenderType::M), QStringLiteral("GenderType.M"));
    EXPECT_EQ(toString(GenderType::F), QStringLiteral("GenderType.F"));
}

// The target reads TargetType but writes targetType, and likewise for its code and name. Its own
// output therefore holds none of the keys it looks for, and all three fields come back without a
// value and without an error.
TEST(LoyaltyMemberCouponRecordsTest, AWrittenHeldCouponTargetReadsBackEmpty)
{
    TargetLimitDTO target;
    target.targetType = QStringLiteral("MAT");
    target.targetCode = QStringLiteral("P1");
    target.targetName = QStringLiteral("Cup");
    const TargetLimitDTO back = TargetLimitDTO::fromJson(target.toJson());
    EXPECT_FALSE(back.targetType);
    EXPECT_FALSE(back.targetCode);
    EXPECT_FALSE(back.targetName);

    // The offered coupon's target keeps its small initials both ways.
    CouponTargetLimitDTO offered;
    offered.targetCode = QStringLiteral("P1");
    offered.privilegeAmount = 250;
    const CouponTargetLimitDTO offeredBack = CouponTargetLimitDTO::fromJson(offered.toJson());
    EXPECT_EQ(offeredBack.targetCode, QStringLiteral("P1"));
    EXPECT_EQ(offeredBack.privilegeAmount, 250);
}

// Tells an empty list from a missing one: [] gives a list with no elements, no key gives no list
// at all. A null counts as missing too, as the written form of a null recordList shows. Callers
// must check that the list exists before using it.
TEST(LoyaltyMemberCouponRecordsTest, ListsAreAbsentOnlyWithoutTheirKey)
{
    const ValidCouponDTO empty = ValidCouponDTO::fromJson(parsed(R"({"exchangeRules":[]})"));
    ASSERT_TRUE(empty.exchangeRules);
    EXPECT_TRUE(empty.exchangeRules->isEmpty());
    EXPECT_FALSE(ValidCouponDTO::fromJson(parsed("{}")).exchangeRules);

    const ValidCouponDTO whole = ValidCouponDTO::fromJson(parsed(R"({"point":120})"));
    // Stops the test here if there is no value, because the next line dereferences it. A whole 120
    // is accepted for this real field.
    ASSERT_TRUE(whole.point);
    EXPECT_EQ(*whole.point, 120.0);

    const MemberListRecord none = MemberListRecord::fromJson(parsed("{}"));
    EXPECT_FALSE(none.recordList);
    const MemberListRecord listed = MemberListRecord::fromJson(parsed(R"({"recordList":[]})"));
    ASSERT_TRUE(listed.recordList);
    EXPECT_TRUE(listed.recordList->isEmpty());
}

// couponType decides what discountVolume means. With type 1 it is cents, so 550 gives 5.50 off;
// with type 2 it is a percentage, so 15 gives 15 percent. The accessor that does not fit the type
// returns no value, so callers can test which one applies.
TEST(LoyaltyMemberCouponRecordsTest, AHeldCouponIsMoneyOffInCentsOrAPercentage)
{
    const CouponInfoDTO moneyOff =
        CouponInfoDTO::fromJson(parsed(R"({"couponType":1,"discountVolume":550})"));
    ASSERT_TRUE(moneyOff.moneyOff());
    EXPECT_DOUBLE_EQ(*moneyOff.moneyOff(), 5.50);
    EXPECT_FALSE(moneyOff.percentOff());

    const CouponInfoDTO percent =
        CouponInfoDTO::fromJson(parsed(R"({"couponType":2,"discountVolume":15})"));
    EXPECT_FALSE(percent.moneyOff());
    EXPECT_EQ(percent.percentOff(), 15);
}

// The region is joined with a hyphen when both parts are filled. An empty region counts as
// missing, and a region without a number gives an empty text, so a lone "+61" is never shown.
TEST(LoyaltyMemberCouponRecordsTest, TheMobileNumberShowsItsRegionOnlyWithANumber)
{
    struct Mobile {
        const char *wire;
        const char *shown;
    };
    const Mobile cases[] = {
        {R"({"region":"+61","mobile":"0412345678"})", "+61-0412345678"},
        {R"({"region":"","mobile":"0412345678"})", "0412345678"},
        {R"({"mobile":"0412345678"})", "0412345678"},
        {R"({"region":"+61","mobile":""})", ""},
        {R"({"region":"+61"})", ""},
        {"{}", ""},
    };
    for (const Mobile &c : cases)
        EXPECT_EQ(MemberDetailDTO::fromJson(parsed(c.wire)).getMobileNo().toStdString(), c.shown)
            << c.wire;
}

// Also fixes how requests tidy their values and fill what was not set. The join request drops the
// spaces inside the mobile number, and its unset gender becomes null while its unset hardwareCode
// becomes an empty text.
TEST(LoyaltyMemberCouponRecordsTest, MemberRequestsWriteExactlyTheirKeys)
{
    JoinMemberReq join;
    join.region = QStringLiteral("+61");
    join.mobile = QStringLiteral("0412 345 678");
    join.email = QStringLiteral("ann@example.com");
    join.customerName = QStringLiteral("Ann Lee");
    join.birthday = QStringLiteral("1990-07-15");
    join.verifyCode = QStringLiteral("123456");
    join.branchId = QStringLiteral("B1");
    join.codeType = QStringLiteral("mobile");
    EXPECT_EQ(text(join.toJson()),
              R"({"region":"+61","mobile":"0412345678","email":"ann@example.com",)"
              R"("customerName":"Ann Lee","gender":null,"birthday":"1990-07-15",)"
              R"("verifyCode":"123456","branchId":"B1","hardwareCode":"","codeType":"mobile"})");

    EXPECT_EQ(
        text(SmsCodeReq::toMobile(QStringLiteral("+61"), QStringLiteral("0412345678")).toJson()),
        R"({"loginCode":"+61-0412345678","type":"mobile","scene":1})");
    EXPECT_EQ(text(SmsCodeReq::toEmail(QStringLiteral("  ann@example.com ")).toJson()),
              R"({"loginCode":"ann@example.com","type":"email","scene":1})");

    // The card code is assigned with outer spaces and written without them, so the trimming
    // happens on writing and the field itself may still hold the spaces.
    HardwareModifyReq card;
    card.memberCode = QStringLiteral("VIP009");
    card.hardwareCode = QStringLiteral(" HW-2 ");
    card.operatedBy = QStringLiteral("U1");
    EXPECT_EQ(text(card.toJson()),
              R"({"memberCode":"VIP009","hardwareCode":"HW-2","operatedBy":"U1"})");
}

// The expected key is the digest of abc without the spaces around it, so stray spaces at either
// end of a password don't change the result. The password itself must not appear in the request,
// and the amount passes through as given.
TEST(LoyaltyMemberCouponRecordsTest, APaymentCheckSendsOnlyTheMarkedDigestOfTheTrimmedPassword)
{
    const PaymentVerifyReq check =
        PaymentVerifyReq::create(QStringLiteral("VIP009"), QStringLiteral(" abc "), 2550);
    EXPECT_EQ(text(check.toJson()), R"({"memberCode":"VIP009",)"
                                    R"("paymentKey":"900150983cd24fb0d6963f7d28e17f72",)"
                                    R"("amount":2550})");
    // Looks the secret fields up by the record's name and expects paymentKey to be the whole list.
    // A further secret field in this record has to be added here.
    EXPECT_EQ(RecordFields::secretFieldsOf(QStringLiteral("PaymentVerifyReq")),
              QStringList{QStringLiteral("paymentKey")});
    // The name must also be in the combined list of secret names, which is looked up without
    // naming a record.
    EXPECT_TRUE(RecordFields::secretFieldNames().contains(QStringLiteral("paymentKey")));
}

// Digits past the second decimal are cut, not rounded: 12.346 gives 1234. Yet 0.29 times 100 is
// slightly below 29 in binary floating point, so a bare cast would give 28; the conversion has to
// absorb that error before it cuts. Negative amounts are cut towards zero in the same way.
TEST(LoyaltyMemberCouponRecordsTest, CouponQuestionsSendCentsWithTheFractionCutOff)
{
    struct Cents {
        double amount;
        qint64 cents;
    };
    const Cents cases[] = {
        {0.29, 29}, {-0.29, -29}, {12.346, 1234}, {49.90, 4990}, {0.0, 0}, {1.005, 100},
    };
    for (const Cents &c : cases) {
        CouponValidMenuItemReq line;
        line.amount = c.amount;
        // The line and the question's total are checked with the same amounts, so the two
        // conversions can't drift apart and leave lines that disagree with the total.
        EXPECT_EQ(line.toJson()["amount"], Json(c.cents)) << c.amount;
        CouponValidReq question;
        question.totalAmount = c.amount;
        EXPECT_EQ(question.toJson()["totalAmount"], Json(c.cents)) << c.amount;
    }
}

TEST(LoyaltyMemberCouponRecordsTest, ACouponQuestionWritesItsFixedValuesAndLocalTime)
{
    const ZoneScope berlin("Europe/Berlin");
    CouponValidMenuItemReq line;
    line.itemCode = QStringLiteral("P1");
    // Built from a JSON integer so that the quantity is written as 2 and not as 2.0.
    line.itemNumber = JsonNumber::fromJson(Json(2));
    line.amount = 9.9;
    CouponValidReq question;
    question.branchId = QStringLiteral("B1");
    question.customerId = QStringLiteral("C-9");
    question.orderNo = QStringLiteral("1220-000001");
    question.totalAmount = 9.9;
    // The instant is turned into Berlin time and keeps its milliseconds, .123, with no zone offset
    // in the text. The scope above must therefore be active when the question is written.
    question.prePayTime = QDateTime::fromMSecsSinceEpoch(1709630400123);
    question.orderMenuList = QList<CouponValidMenuItemReq>{line};
    EXPECT_EQ(text(question.toJson()),
              R"({"branchId":"B1","customerId":"C-9","orderNo":"1220-000001","totalAmount":990,)"
              R"("prePayTime":"2024-03-05T10:20:00.123","orderMenuList":[{"itemCategory":"",)"
              R"("itemCode":"P1","itemNumber":2,"amount":990,"orderTime":null}]})");

    // An order without lines sends no list.
    question.orderMenuList = QList<CouponValidMenuItemReq>{};
    EXPECT_FALSE(question.toJson().contains("orderMenuList"));
    // An optional without a value is written just like an empty list, so the receiver can't tell
    // them apart. This differs from the exchange rules of ValidCouponDTO, where an empty list is
    // written as [].
    question.orderMenuList.reset();
    EXPECT_FALSE(question.toJson().contains("orderMenuList"));
}

// A person's field is masked in the log, yet stays open to the server
// node's SQL, which matches customers by mobile.
struct PersonalProbe : JsonRecord<PersonalProbe> {
    QString mobile;
    QString region;
    // The schema is a local static, built on the first call and alive until the program ends, so
    // the returned reference stays valid. The order of its fields is the order of the written
    // keys.
    static const RecordSchema<PersonalProbe> &schema()
    {
        using F = Fields<PersonalProbe>;
        static const RecordSchema<PersonalProbe> s{
            QStringLiteral("PersonalProbe"),
            {F::text("probeMobile", &PersonalProbe::mobile).personalField(), F::text("probeRegion", &PersonalProbe::region)}};
        return s;
    }
};

// redactText receives plain text and no record, so it has to recognise the field by its key,
// probeMobile. The value is replaced as a whole by three stars, which gives away neither its
// digits nor its length, and the unmarked region stays readable.
TEST(LoyaltyMemberCouponRecordsTest, APersonalFieldIsMaskedInTheLogOnly)
{
    PersonalProbe probe;
    probe.mobile = QStringLiteral("0412345678");
    probe.region = QStringLiteral("+61");
    const QString logged = LogRedaction::redactText(QString::fromStdString(text(probe.toJson())));
    EXPECT_EQ(logged, QStringLiteral(R"({"probeMobile":"***","probeRegion":"+61"})"));
    // Personal and secret are separate marks: this field is masked in the log but must stay out of
    // the secret names, where paymentKey is listed.
    EXPECT_FALSE(RecordFields::secretFieldNames().contains(QStringLiteral("probeMobile")));
}

} // namespace loyalty_member_coupon_records_test
} // namespace
