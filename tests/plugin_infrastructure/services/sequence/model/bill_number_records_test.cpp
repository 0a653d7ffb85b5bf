/*
 * Checks how the sequence records turn into JSON and back, and how the rule and the counter lay
 * out their tables. Each test fills a record or parses fixed JSON, sends it through fromJson,
 * toJson or tableDefine and compares the result exactly, order included. The strictness differs by
 * field: a flag of the wrong kind reads as false, while a width, counter value or date of the
 * wrong kind throws PosError.
 */
#include "common/pos_error.h"
#include "services/sequence/model/bill_brief.h"
#include "services/sequence/model/bill_number_brief.h"
#include "services/sequence/model/bill_number_request.h"
#include "services/sequence/model/bill_number_sync_qc.h"

#include <gtest/gtest.h>

namespace {

// Keys come out in the order the object holds them. The expected lists are not alphabetical, so
// comparing against this checks the order of writing as well as which keys exist.
QStringList keysOf(const Json &json)
{
    QStringList keys;
    for (auto it = json.begin(); it != json.end(); ++it)
        keys.append(QString::fromStdString(it.key()));
    return keys;
}

QStringList columnsOf(const TableDefine &define)
{
    QStringList columns;
    for (const TableColumnDefine &c : define.columns)
        columns.append(c.columnId);
    return columns;
}

// Flags are JSON booleans here, as opposed to the 1 and 0 that a table row holds. There is no
// billName2.
Json cloudRule()
{
    return Json::parse(R"({"billCode":"1220","billName":"Sales Order","billTypeCode":"Xs_OrderMain",
        "billTypeName":"SalesOrder","profix":"SO","glideMode":"D","mGetMode":true,"getYearMode":true,
        "notIncludeYMN":false,"numberLength":3,"fillCipher":true,"includeItemCode":false,
        "updateAt":"2026-12-01T08:00:00.000Z"})");
}

TEST(BillBriefTest, JsonAndColumnsHaveTheirOwnOrders)
{
    const BillBrief rule = BillBrief::fromJson(cloudRule());
    const Json json = rule.toJson();
    EXPECT_EQ(keysOf(json),
              QStringList({"billCode", "billName", "billTypeCode", "billTypeName", "profix",
                           "glideMode", "mGetMode", "getYearMode", "notIncludeYMN", "numberLength",
                           "fillCipher", "includeItemCode", "updateAt"}));
    // Flags are written as booleans even though reading also accepts the integer 1.
    EXPECT_EQ(json.at("fillCipher"), Json(true));
    EXPECT_EQ(json.at("notIncludeYMN"), Json(false));
    EXPECT_EQ(json.at("numberLength"), Json(3));

    const TableDefine define = BillBrief::tableDefine();
    EXPECT_EQ(define.entityKey, "billbrief");
    EXPECT_EQ(define.tableName, "gy_bill");
    EXPECT_EQ(define.version, 1.0);
    EXPECT_FALSE(define.attachSql);
    EXPECT_EQ(columnsOf(define),
              QStringList({"billCode", "billName", "billName2", "billTypeCode", "billTypeName",
                           "profix", "glideMode", "notIncludeYMN", "numberLength", "fillCipher",
                           "includeItemCode", "mGetMode", "getYearMode", "updateAt"}));
    EXPECT_EQ(define.getColumnId(), "billCode");
    // The three newer columns carry version 1.2 while the table itself stays at 1.0, so a column's
    // version has to be checked on its own.
    for (const TableColumnDefine &c : define.columns) {
        const bool newer =
            c.columnId == "billName2" || c.columnId == "mGetMode" || c.columnId == "getYearMode";
        EXPECT_EQ(c.version, newer ? 1.2 : 1.0) << c.columnId.toStdString();
    }
    // No rule fills billName2: its rows leave the column empty.
    EXPECT_FALSE(RecordRows::toRow(rule).contains("billName2"));
    // A value that does sit in the column is dropped on reading and does not come back in the
    // JSON.
    Json row = RecordRows::toRow(rule);
    row["billName2"] = "ignored";
    EXPECT_FALSE(BillBrief::fromJson(row).toJson().contains("billName2"));
}

TEST(BillBriefTest, NewRuleHasFalseFlagsAndWidthOne)
{
    const BillBrief rule;
    EXPECT_FALSE(rule.mGetMode || rule.getYearMode || rule.notIncludeYMN || rule.fillCipher ||
                 rule.includeItemCode);
    EXPECT_EQ(rule.numberLength, 1);
    // An unset text is written as an explicit null; its key is not left out.
    EXPECT_EQ(rule.toJson().at("billCode"), Json(nullptr));
}

struct FlagCase {
    const char *name;
    Json value;
    bool read;
};

class BillBriefFlagTest : public ::testing::TestWithParam<FlagCase> {};

// Only JSON true and the integer 1 count as true. The integer 2, the text "1" and null all read as
// false without an error.
TEST_P(BillBriefFlagTest, TrueOrOneIsTrueAnythingElseFalse)
{
    Json json = cloudRule();
    json["fillCipher"] = GetParam().value;
    EXPECT_EQ(BillBrief::fromJson(json).fillCipher, GetParam().read);
}

INSTANTIATE_TEST_SUITE_P(Cases, BillBriefFlagTest,
                         ::testing::Values(FlagCase{"CloudTrue", Json(true), true},
                                           FlagCase{"RowOne", Json(1), true},
                                           FlagCase{"RowZero", Json(0), false},
                                           FlagCase{"Two", Json(2), false},
                                           FlagCase{"TextOne", Json("1"), false},
                                           FlagCase{"Null", Json(nullptr), false}),
                         [](const auto &info) { return std::string(info.param.name); });

// Unlike a flag, the width has no fallback on reading: both a missing value and the text "3"
// throw, so the default width of 1 never stands in for a bad rule.
TEST(BillBriefTest, RuleWithoutWidthCannotBeRead)
{
    Json json = cloudRule();
    json.erase("numberLength");
    EXPECT_THROW(BillBrief::fromJson(json), PosError);
    json["numberLength"] = "3";
    EXPECT_THROW(BillBrief::fromJson(json), PosError);
}

TEST(BillNumberBriefTest, ReadsTextsAndIntegersOnly)
{
    const Json json = Json::parse(
        R"({"billCode":"1220","itemCode":"12202026D001M1","nowNumber":15,"syncStatus":1})");
    const BillNumberBrief counter = BillNumberBrief::fromJson(json);
    EXPECT_EQ(counter.nowNumber, 15);
    EXPECT_EQ(counter.toJson(), json);
    // An absent nowNumber stays empty instead of becoming 0, and no error is raised.
    EXPECT_EQ(BillNumberBrief::fromJson(Json::parse(R"({"billCode":"1220"})")).nowNumber,
              std::nullopt);
    // Text is not converted to a number, even when it holds only digits.
    Json bad = json;
    bad["nowNumber"] = "15";
    EXPECT_THROW(BillNumberBrief::fromJson(bad), PosError);

    const TableDefine define = BillNumberBrief::tableDefine();
    // The table's name is misspelt everywhere it is used.
    EXPECT_EQ(define.tableName, "gy_billbumber");
    // One bill code can own several counters, told apart by itemCode, so the two columns are
    // needed together to name a row.
    EXPECT_EQ(define.getColumnId(), "billCode");
    EXPECT_EQ(define.getColumnParanetId(), "itemCode");
    EXPECT_EQ(columnsOf(define), QStringList({"billCode", "itemCode", "nowNumber", "syncStatus"}));
}

// The option is a bool in memory but travels as the number 1, and the date is written with
// milliseconds and without a zone.
TEST(BillNumberRequestTest, OptionIsTheNumberOne)
{
    BillNumberRequest request;
    request.billCode = QStringLiteral("1220");
    request.billDate = QDateTime(QDate(2026, 12, 20), QTime(9, 30), Qt::LocalTime);
    request.deptCode = QStringLiteral("D001");
    request.machineSimpleFlag = QStringLiteral("M1");
    request.option = true;
    const Json json = request.toJson();
    EXPECT_EQ(PosJson::dump(json),
              R"({"billCode":"1220","billDate":"2026-12-20T09:30:00.000","deptCode":"D001",)"
              R"("machineSimpleFlag":"M1","option":1})");
    const BillNumberRequest back = BillNumberRequest::fromJson(json);
    EXPECT_TRUE(back.option);
    EXPECT_EQ(back.billDate, request.billDate);

    // This is the reverse of the BillBrief flags: here JSON true reads as false, because just the
    // number 1 is accepted.
    Json truthValue = json;
    truthValue["option"] = true;
    EXPECT_FALSE(BillNumberRequest::fromJson(truthValue).option);

    // A date must be text that parses. Both a number and unreadable text throw, so no request
    // comes out of fromJson with an invalid date.
    Json numberDate = json;
    numberDate["billDate"] = 20261220;
    EXPECT_THROW(BillNumberRequest::fromJson(numberDate), PosError);
    Json garbledDate = json;
    garbledDate["billDate"] = "yesterday";
    EXPECT_THROW(BillNumberRequest::fromJson(garbledDate), PosError);
}

TEST(BillNumberSyncQcTest, WritesTheExchangedBillCodesAndEveryCurrentKey)
{
    BillNumberSyncQC query;
    // toJson writes its own fixed list of codes, so whatever is set here must not show up in the
    // output.
    query.billCodes = QStringLiteral("ignored");
    query.itemCode1 = QStringLiteral("12202026D001M1");
    query.itemCode2 = QStringLiteral("12192026D001M1");
    query.itemCode3 = QStringLiteral("12212026D001M1");
    query.itemCodes = QStringList({"12202026D001M1", "122026D001M1"});
    EXPECT_EQ(PosJson::dump(query.toJson()),
              R"({"billCodes":"1120,1220,0210,0220,0215,1402,1233,1030,1018,1011,1035",)"
              R"("itemCode1":"12202026D001M1","itemCode2":"12192026D001M1",)"
              R"("itemCode3":"12212026D001M1","itemCodes":["12202026D001M1","122026D001M1"]})");
}

} // namespace
