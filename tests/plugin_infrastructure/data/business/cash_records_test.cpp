/*
 * Covers the takings, float, declaration and attendance records beyond plain reading and writing:
 * how the takings total is summed, how takings lines and their stored text replace one another,
 * and what survives a trip through SQLite. A takings record can hold its lines as a list in items
 * and as text in jsonDetail, and which one wins depends on whether the record is being read or
 * written. The row tests create tables from the definitions, insert records, and inspect both the
 * raw row and the record read back.
 */
#include "sqlite_table_file.h"

#include "data/business/attendance_brief.h"
#include "data/business/cash_declaration_req.h"
#include "data/business/cash_float_req.h"
#include "data/business/finalise_taking_bill_brief.h"

#include <gtest/gtest.h>

namespace {

// Passing std::nullopt makes a line without a counted amount. An int or a double argument keeps
// its kind in the JsonNumber, which the checks on printed totals and stored text build on.
FinaliseTakingBillSubBrief takingLine(const char *code, std::optional<JsonNumber> counted)
{
    FinaliseTakingBillSubBrief line;
    line.ssCode = QString::fromLatin1(code);
    line.countedAmount = counted;
    return line;
}

TEST(CashRecordsTest, TakingsTotalIsARealSum)
{
    // No lines at all still gives a total, written as the real 0.0 and not as null.
    FinaliseTakingBillBrief takings;
    takings.reCalTotal();
    EXPECT_EQ(PosJson::dump(takings.toJson()["totalCountedAmount"]), "0.0");
    // A line without a count adds nothing: 10 + 5.5 = 15.5.
    takings.items = QList<FinaliseTakingBillSubBrief>{
        takingLine("CASH", 10), takingLine("CARD", std::nullopt), takingLine("GIFT", 5.5)};
    takings.reCalTotal();
    EXPECT_EQ(PosJson::dump(takings.toJson()["totalCountedAmount"]), "15.5");
    // Two integer amounts still give a real, 12.0. The old total of 15.5 is replaced, not added
    // to.
    takings.items =
        QList<FinaliseTakingBillSubBrief>{takingLine("CASH", 10), takingLine("CARD", 2)};
    takings.reCalTotal();
    EXPECT_EQ(PosJson::dump(takings.toJson()["totalCountedAmount"]), "12.0");
    // A plain double sum of 0.1 and 0.2 prints as 0.30000000000000004, so the expected 0.3 shows
    // that the total must not carry that binary remainder.
    takings.items = QList<FinaliseTakingBillSubBrief>{takingLine("CASH", 0.1), takingLine("CARD", 0.2)};
    takings.reCalTotal();
    EXPECT_EQ(PosJson::dump(takings.toJson()["totalCountedAmount"]), "0.3");
}

// Produces the text form of a list of lines. It is compared for equality with the jsonDetail a
// record makes itself, so it has to use the same writer, PosJson::dump, on the same toJson output.
QString detailOf(const QList<FinaliseTakingBillSubBrief> &lines)
{
    Json array = Json::array();
    for (const FinaliseTakingBillSubBrief &line : lines)
        array.push_back(line.toJson());
    return PosJson::dump(array);
}

TEST(CashRecordsTest, TakingsLinesAndTheirStoredText)
{
    const QList<FinaliseTakingBillSubBrief> two{takingLine("CASH", 10), takingLine("CARD", 5)};

    // A stored row: the lines come from jsonDetail, which is not kept.
    Json row = Json::object();
    row["clientID"] = "T1";
    row["jsonDetail"] = detailOf(two);
    row["utcStartTime"] = "2024-05-01T00:00:00Z";
    const FinaliseTakingBillBrief stored = FinaliseTakingBillBrief::fromJson(row);
    ASSERT_TRUE(stored.items.has_value());
    EXPECT_EQ(stored.items->size(), 2);
    EXPECT_FALSE(stored.jsonDetail.has_value());
    // Writing a record whose text was dropped leaves jsonDetail null and sends the lines as items.
    // The UTC start time given in the row is not among the written keys.
    const Json sent = stored.toJson();
    EXPECT_TRUE(sent["jsonDetail"].is_null());
    EXPECT_EQ(sent["items"].size(), 2u);
    EXPECT_FALSE(sent.contains("utcStartTime"));

    // Lines given as a list win and become the stored text.
    row["items"] = Json::array({takingLine("GIFT", 1).toJson()});
    // The row now carries both forms, with two lines in the text and one in the list. The single
    // GIFT line must replace the text, and this time jsonDetail stays set.
    const FinaliseTakingBillBrief both = FinaliseTakingBillBrief::fromJson(row);
    EXPECT_EQ(both.items->size(), 1);
    EXPECT_EQ(both.jsonDetail, detailOf({takingLine("GIFT", 1)}));

    Json emptyText = Json::object();
    emptyText["jsonDetail"] = "";
    const FinaliseTakingBillBrief empty = FinaliseTakingBillBrief::fromJson(emptyText);
    EXPECT_FALSE(empty.items.has_value());
    EXPECT_FALSE(empty.toJson().contains("items"));

    // Writing: the stored text wins over the lines held, and the record keeps them.
    FinaliseTakingBillBrief held;
    // The two forms disagree on purpose, two lines as text against three in the list, so the
    // result shows which one was used.
    held.jsonDetail = detailOf(two);
    held.items = QList<FinaliseTakingBillSubBrief>{takingLine("A", 1), takingLine("B", 2),
                                                   takingLine("C", 3)};
    const Json written = held.toJson();
    EXPECT_EQ(written["items"].size(), 2u);
    EXPECT_EQ(written["items"][0]["ssCode"], Json("CASH"));
    // toJson has an effect on the record: the three lines held before the call have become the two
    // from the text.
    EXPECT_EQ(held.items->size(), 2);
    // The order of keys is part of the expectation. The list also differs from the table:
    // createByName and items are no columns, while the columns takingID, utcStartTime and
    // utcEndTime are not written here.
    const std::vector<std::string> keys{"clientID",
                                        "localStartTime",
                                        "localEndTime",
                                        "totalCountedAmount",
                                        "totalRecordedAmount",
                                        "numberOfSales",
                                        "refundNumber",
                                        "refundItemNumber",
                                        "refundAmount",
                                        "discountAmount",
                                        "salesAmount",
                                        "salesAverage",
                                        "gst",
                                        "createAt",
                                        "createBy",
                                        "createByName",
                                        "localBillTime",
                                        "machineID",
                                        "totalSumAmount",
                                        "jsonDetail",
                                        "items",
                                        "syncStatus"};
    std::vector<std::string> writtenKeys;
    for (auto it = written.begin(); it != written.end(); ++it)
        writtenKeys.push_back(it.key());
    EXPECT_EQ(writtenKeys, keys);
}

TEST(CashRecordsTest, TakingsRowStoresItsColumnsOnly)
{
    SqliteTableFile file;
    file.create(FinaliseTakingBillBrief::tableDefine());
    FinaliseTakingBillBrief takings;
    takings.clientID = "T1";
    takings.createByName = "Ann";
    takings.items = QList<FinaliseTakingBillSubBrief>{takingLine("CASH", 10)};
    // The table has no column for items, so the lines must be put into jsonDetail to reach the
    // row; reading back rebuilds the list from there.
    takings.jsonDetail = detailOf(*takings.items);
    takings.syncStatus = 1;
    file.insert(takings);
    const Json row = file.select("SELECT * FROM ar_takingsbill").at(0);
    // Columns that the record leaves unset must exist in the row and hold null.
    for (const char *empty : {"takingID", "utcStartTime", "utcEndTime"})
        EXPECT_TRUE(row[empty].is_null()) << empty;
    EXPECT_FALSE(row.contains("createByName"));
    const FinaliseTakingBillBrief back = file.readBack<FinaliseTakingBillBrief>();
    EXPECT_EQ(back.items->size(), 1);
    EXPECT_FALSE(back.createByName.has_value());
    EXPECT_EQ(back.syncStatus, 1);
}

TEST(CashRecordsTest, CashAndAttendanceRowsStoreAndReadBack)
{
    // Three tables share one file, and readBack picks the table by the record type it is given.
    SqliteTableFile file;
    file.create(CashFloatReq::tableDefine());
    file.create(CashDeclarationReq::tableDefine());
    file.create(AttendanceBrief::tableDefine());

    CashFloatReq cashOut;
    cashOut.requestID = "F1";
    // Integers are set on purpose: a DOUBLE column has real affinity in SQLite, so 0 and 20 come
    // back as 0.0 and 20.0.
    cashOut.cashIn = 0;
    cashOut.cashOut = 20;
    file.insert(cashOut);
    const Json floatRow = file.select("SELECT * FROM gy_cashfloat").at(0);
    EXPECT_EQ(floatRow["cashIn"], Json(0.0));
    EXPECT_EQ(floatRow["cashOut"], Json(20.0));
    EXPECT_TRUE(floatRow["remark"].is_null());
    EXPECT_EQ(file.readBack<CashFloatReq>().cashOut, JsonNumber(20.0));

    const CashDeclarationReq declaration =
        CashDeclarationReq::fromJson(PosJson::parse(businessFixture("cash_declaration_req.json")));
    file.insert(declaration);
    const Json declarationRow = file.select("SELECT * FROM gy_cashdeclaration").at(0);
    EXPECT_TRUE(declarationRow["opUser"].is_null());
    // The raw row holds the flag as the number 1, and the reader below has to turn it into true.
    EXPECT_EQ(declarationRow["isOpening"], Json(1));
    const CashDeclarationReq declarationBack = file.readBack<CashDeclarationReq>();
    EXPECT_TRUE(declarationBack.isOpening);
    EXPECT_EQ(declarationBack.hundredDollar, declaration.hundredDollar);
    EXPECT_EQ(declarationBack.reason, declaration.reason);

    const AttendanceBrief attendance =
        AttendanceBrief::fromJson(PosJson::parse(businessFixture("attendance_brief.json")));
    file.insert(attendance);
    // The pid is larger than 2^53 and odd, so a detour through a double would change its last
    // digits; it has to stay a 64-bit integer all the way.
    EXPECT_EQ(file.select("SELECT stopFlag, pid FROM gy_attendance").at(0),
              Json::parse(R"({"stopFlag":0,"pid":1700000000000123457})"));
    // Comparing the printed text covers every written key at once, including the form of the
    // numbers.
    EXPECT_EQ(PosJson::dump(file.readBack<AttendanceBrief>().toJson()),
              PosJson::dump(attendance.toJson()));
}

} // namespace
