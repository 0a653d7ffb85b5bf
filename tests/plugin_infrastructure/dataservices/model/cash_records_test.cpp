#include "dataservices/model/gy/cash_declaration_info_dto.h"
#include "dataservices/model/gy/cash_declaration_opening_qc.h"
#include "dataservices/model/gy/cash_float_query.h"
#include "dataservices/model/gy/taking_record_query.h"
#include "support/failure_of.h"

#include <gmock/gmock.h>

#include <functional>
#include <vector>

namespace {
namespace cash_records_test {

using ::testing::HasSubstr;

template<typename R> std::function<std::string()> rewritten(const char *input)
{
    return [input] {
        return PosJson::dump(R::fromJson(PosJson::parse(QByteArray(input))).toJson()).toStdString();
    };
}

TEST(CashRecordsTest, QueriesWriteTheirKeysInOrder)
{
    struct Form {
        const char *name;
        std::function<std::string()> written;
        const char *json;
    };
    const std::vector<Form> forms{
        {"opening query",
         rewritten<CashDeclarationOpeningQC>(R"({"machineID":"T1","deptCode":"D1"})"),
         R"({"deptCode":"D1","machineID":"T1"})"},
        // The page size is never sent, whatever arrives.
        {"cash float query",
         rewritten<CashFloatQuery>(R"({"pageItems":50,"endTime":"2024-05-20T11:00:00.000",)"
                                   R"("startTime":"2024-05-20T09:00:00.000","pageIndex":2,)"
                                   R"("machineID":"T1","deptCode":"D1"})"),
         R"({"deptCode":"D1","machineID":"T1","startTime":"2024-05-20T09:00:00.000",)"
         R"("endTime":"2024-05-20T11:00:00.000","pageIndex":2,"pageItems":null})"},
        {"empty cash float query", rewritten<CashFloatQuery>("{}"),
         R"({"deptCode":null,"machineID":null,"startTime":null,"endTime":null,)"
         R"("pageIndex":null,"pageItems":null})"},
        {"takings query",
         rewritten<TakingRecordQuery>(R"({"operator":"u1","endDate":"2024-05-31",)"
                                      R"("startDate":"2024-05-01","machineID":"T1",)"
                                      R"("deptCode":"D1"})"),
         R"({"deptCode":"D1","machineID":"T1","startDate":"2024-05-01",)"
         R"("endDate":"2024-05-31","operator":"u1"})"},
    };
    for (const Form &form : forms)
        EXPECT_EQ(form.written(), form.json) << form.name;
}

TEST(CashRecordsTest, TheDeclarationSummaryIsWrittenInTheScreensOrder)
{
    CashDeclarationInfoDTO summary;
    EXPECT_EQ(PosJson::dump(summary.toJson()).toStdString(),
              R"({"userCode":null,"startDateTime":null,"endDateTime":null,"totalAmount":null,)"
              R"("expectedAmount":null,"openingAmount":null,"closingCashIn":null,"reason":null,)"
              R"("closed":false,"willIncrementValue":{"cashOut":null,"cashIn":null,)"
              R"("cashReceived":null},"hundredDollar":null,"fiftyDollar":null,)"
              R"("twentyDollar":null,"tenDollar":null,"fiveDollar":null,"twoDollar":null,)"
              R"("oneDollar":null,"fiftyCent":null,"twentyCent":null,"tenCent":null,)"
              R"("fiveCent":null})");

    summary.userCode = QStringLiteral("u1");
    summary.totalAmount = JsonNumber(200);
    summary.expectedAmount = JsonNumber(355.5);
    summary.closed = true;
    summary.willIncrementValue.cashIn = JsonNumber(20.0);
    summary.hundredDollar = 2;
    summary.fiveCent = 0;
    const Json written = summary.toJson();
    EXPECT_EQ(written.at("closed"), true);
    EXPECT_EQ(PosJson::dump(written.at("totalAmount")), "200");
    EXPECT_EQ(PosJson::dump(written.at("expectedAmount")), "355.5");
    EXPECT_EQ(PosJson::dump(written.at("willIncrementValue")),
              R"({"cashOut":null,"cashIn":20.0,"cashReceived":null})");
    EXPECT_EQ(written.at("hundredDollar"), 2);
    EXPECT_EQ(written.at("fiveCent"), 0);
}

TEST(CashRecordsTest, AQueryValueOfTheWrongKindFailsTheRead)
{
    struct Case {
        const char *name;
        std::function<void()> read;
        const char *key;
    };
    const auto reading = [](auto reader, const char *json) {
        return [reader, json] { reader(PosJson::parse(QByteArray(json))); };
    };
    const std::vector<Case> cases{
        {"till as a number", reading(&CashDeclarationOpeningQC::fromJson, R"({"machineID":7})"),
         "machineID"},
        {"bound as a number", reading(&CashFloatQuery::fromJson, R"({"startTime":20240520})"),
         "startTime"},
        {"page as a text", reading(&CashFloatQuery::fromJson, R"({"pageIndex":"1"})"), "pageIndex"},
        {"operator as a number", reading(&TakingRecordQuery::fromJson, R"({"operator":1})"),
         "operator"},
    };
    for (const Case &c : cases)
        EXPECT_THAT(failureOf(c.read), HasSubstr(c.key)) << c.name;
}

} // namespace cash_records_test
} // namespace
