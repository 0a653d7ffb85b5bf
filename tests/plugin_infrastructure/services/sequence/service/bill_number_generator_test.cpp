/*
 * Runs bill number requests through SequenceService against a real SQLite file and then reads the
 * counter table back. Tests first store a rule or a counter if they need one, then take or show a
 * number, and finally compare both the answer and the rows left behind. A stored rule goes before
 * the built-in one, and a counter row holds the next serial to hand out, not the last one used. A
 * failed request must leave the counters as they were.
 */
#include "plugin_infrastructure/dataservices/data_service_fixture.h"
#include "services/sequence/model/bill_brief.h"
#include "services/sequence/model/bill_number_brief.h"
#include "services/sequence/service/bill_number_generator.h"
#include "services/sequence/service/sequence_service.h"
#include "support/golden_bill_numbers.h"

#include <gtest/gtest.h>

namespace {

const QDateTime kDecember20(QDate(2026, 12, 20), QTime(10, 15), Qt::LocalTime);

class BillNumberGeneratorTest : public DataServiceFixture {
protected:
    // Returns the whole answer so that failure tests can look at its code and message. Each call
    // builds a new SequenceService, so a count that goes on from one call to the next has to come
    // from the database.
    ApiResponse<BillNumberResult> take(const QString &billCode, const QDateTime &date,
                                       bool option = true, const QString &flag = "M1")
    {
        BillNumberRequest request;
        request.billCode = billCode;
        request.billDate = date;
        request.deptCode = QStringLiteral("D001");
        request.machineSimpleFlag = flag;
        request.option = option;
        SequenceService sequence;
        return awaitTask(sequence.getBillNumberResult(request));
    }

    // For requests that should succeed. A failed one is reported through EXPECT and gives an empty
    // string, so missing data is never dereferenced.
    QString number(const QString &billCode, const QDateTime &date, bool option = true)
    {
        const ApiResponse<BillNumberResult> answer = take(billCode, date, option);
        EXPECT_EQ(answer.code, "1000") << answer.message.toStdString();
        return answer.data ? answer.data->billNumberCode.value_or(QString()) : QString();
    }

    // ASSERT needs a function returning void, and on failure it leaves just this helper: the
    // calling test carries on.
    void storeRule(BillBrief rule) { ASSERT_EQ(awaitTask(dbDataProvider().add(rule)), 1); }

    // Sets what shapes the number: serials padded with zeros to the given width and a two-digit
    // year. The other flags keep their default of false.
    static BillBrief rule(const QString &code, const std::optional<QString> &mode,
                          const QString &prefix, qint64 width)
    {
        BillBrief r;
        r.billCode = code;
        r.glideMode = mode;
        r.profix = prefix;
        r.numberLength = width;
        r.fillCipher = true;
        r.getYearMode = true;
        return r;
    }

    // Tests seed status 2 because a take writes 1; a row that still shows 2 afterwards was not
    // rewritten.
    void storeCounter(const QString &code, const QString &key, qint64 nowNumber, qint64 status)
    {
        BillNumberBrief c;
        c.billCode = code;
        c.itemCode = key;
        c.nowNumber = nowNumber;
        c.syncStatus = status;
        ASSERT_EQ(awaitTask(dbDataProvider().add(c)), 1);
    }

    // Reads the file directly instead of through the data provider. The fixed sort order lets the
    // rows be compared as one array.
    Json counters() const
    {
        return sqliteCli(dbFile(), QStringLiteral("SELECT billCode, itemCode, nowNumber, "
                                                  "syncStatus FROM gy_billbumber ORDER BY "
                                                  "billCode, itemCode"));
    }

    static Json counter(const QString &code, const QString &key, qint64 nowNumber,
                        qint64 status = 1)
    {
        return Json{{"billCode", code},
                    {"itemCode", key},
                    {"nowNumber", nowNumber},
                    {"syncStatus", status}};
    }
};

// The key 12202026D001M1 is month 12, day 20, year 2026, department and flag. Three takes hand out
// 1, 2 and 3, which leaves the stored value at 4, the next serial.
TEST_F(BillNumberGeneratorTest, FirstSalesOrdersOfADayCountFromOne)
{
    EXPECT_EQ(number("1220", kDecember20), "SO-261220-M1001");
    EXPECT_EQ(number("1220", kDecember20), "SO-261220-M1002");
    EXPECT_EQ(number("1220", kDecember20), "SO-261220-M1003");
    EXPECT_EQ(counters(), Json::array({counter("1220", "12202026D001M1", 4)}));
}

// With option false the number is only shown. The take that follows gets the very number shown,
// 001, and moves the counter to 2; after that, showing twice gives 002 both times and the row
// stays at 2.
TEST_F(BillNumberGeneratorTest, ShowingANumberDoesNotTakeIt)
{
    EXPECT_EQ(number("1220", kDecember20, false), "SO-261220-M1001");
    // A counter shown for the first time is stored at 1.
    EXPECT_EQ(counters(), Json::array({counter("1220", "12202026D001M1", 1)}));
    EXPECT_EQ(number("1220", kDecember20), "SO-261220-M1001");
    EXPECT_EQ(number("1220", kDecember20, false), "SO-261220-M1002");
    EXPECT_EQ(number("1220", kDecember20, false), "SO-261220-M1002");
    EXPECT_EQ(counters(), Json::array({counter("1220", "12202026D001M1", 2)}));
}

TEST_F(BillNumberGeneratorTest, StoredRuleOverridesTheBuiltInOne)
{
    // The mode " d" counts as D: blanks and case do not matter. Width 4 makes serial 1 into 0001,
    // which follows the flag M1 directly, hence M10001.
    storeRule(rule("1220", QStringLiteral(" d"), "XS", 4));
    EXPECT_EQ(number("1220", kDecember20), "XS-261220-M10001");
    // Adding a second rule for the same bill code takes the place of the first. Mode L has no
    // period, so the key shrinks to D001M1; the counter seeded there at 7 is used, and the daily
    // counter from the take above plays no part.
    BillBrief noPeriod = rule("1220", QStringLiteral("L"), "SO", 3);
    storeRule(noPeriod);
    storeCounter("1220", "D001M1", 7, 2);
    EXPECT_EQ(number("1220", kDecember20), "SO-M1007");
}

// An empty storedMode means the built-in rule of the bill code applies; otherwise a rule with that
// mode, prefix LN and width 3 is stored first.
struct PeriodCase {
    const char *name;
    QString billCode;
    std::optional<QString> storedMode;
    QDateTime first;
    QDateTime second;
    QString firstNumber;
    QString secondNumber;
};

class BillNumberPeriodTest : public BillNumberGeneratorTest,
                             public ::testing::WithParamInterface<PeriodCase> {};

// The second number goes on counting when both dates lead to the same counter key and starts again
// at 1 when they do not.
TEST_P(BillNumberPeriodTest, CountersFollowTheRulePeriodAcrossDays)
{
    const PeriodCase &c = GetParam();
    if (c.storedMode)
        storeRule(rule(c.billCode, c.storedMode, "LN", 3));
    EXPECT_EQ(number(c.billCode, c.first), c.firstNumber);
    EXPECT_EQ(number(c.billCode, c.second), c.secondNumber);
}

// Together with 20 December these dates cover each kind of step: 1 December shares its month and
// year but not its day, and 5 January shares none of them.
const QDateTime kDecember1(QDate(2026, 12, 1), QTime(8, 0), Qt::LocalTime);
const QDateTime kJanuary5(QDate(2027, 1, 5), QTime(8, 0), Qt::LocalTime);

// The period shown and the period counted are separate matters: 1233 prints no date at all,
// because its rule sets notIncludeYMN, yet it counts on from 1 to 20 December. 0215 has an empty
// prefix, so its number begins with the month 2612 and no dash, and its serial is six digits wide.
INSTANTIATE_TEST_SUITE_P(
    Cases, BillNumberPeriodTest,
    ::testing::Values(PeriodCase{"DailyStartsAgain", "1220", std::nullopt, kDecember1, kDecember20,
                                 "SO-261201-M1001", "SO-261220-M1001"},
                      PeriodCase{"StockTakeByMonth", "1030", std::nullopt, kDecember1, kDecember20,
                                 "TD-2612-M1001", "TD-2612-M1002"},
                      PeriodCase{"EftByMonth", "0215", std::nullopt, kDecember1, kDecember20,
                                 "2612-M1000001", "2612-M1000002"},
                      PeriodCase{"MonthStartsAgainNextMonth", "1011", std::nullopt, kDecember20,
                                 kJanuary5, "PS-2612-M1001", "PS-2701-M1001"},
                      PeriodCase{"CartonByYear", "1233", std::nullopt, kDecember1, kDecember20,
                                 "PKG-M10001", "PKG-M10002"},
                      PeriodCase{"NoPeriodAcrossYears", "7001", QStringLiteral("L"), kDecember20,
                                 kJanuary5, "LN-M1001", "LN-M1002"}),
    [](const auto &info) { return std::string(info.param.name); });

struct FailureCase {
    const char *name;
    QString billCode;
    std::optional<BillBrief> storedRule;
    QString message;
};

class BillNumberFailureTest : public BillNumberGeneratorTest,
                              public ::testing::WithParamInterface<FailureCase> {};

// The seeded row sits under the key without a period. Comparing the whole table afterwards shows
// both that this row kept its value 5 and status 2 and that no new counter was added.
TEST_P(BillNumberFailureTest, AFailedTakeAnswers1001AndChangesNothing)
{
    const FailureCase &c = GetParam();
    if (c.storedRule)
        storeRule(*c.storedRule);
    storeCounter(c.billCode, "D001M1", 5, 2);
    const ApiResponse<BillNumberResult> answer = take(c.billCode, kDecember20);
    EXPECT_EQ(answer.code, "1001");
    EXPECT_EQ(answer.message, c.message);
    EXPECT_FALSE(answer.data);
    EXPECT_EQ(counters(), Json::array({counter(c.billCode, "D001M1", 5, 2)}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BillNumberFailureTest,
    ::testing::Values(FailureCase{"UnknownCode", "7777", std::nullopt, "bill code not exits"},
                      // Listed for the counter pull, yet it has no built-in rule.
                      FailureCase{"CodeWithoutBuiltInRule", "1402", std::nullopt,
                                  "bill code not exits"},
                      FailureCase{"AbsentMode", "1220",
                                  [] {
                                      // The mode stays unset on purpose. 1220 does have a built-in
                                      // rule, but a stored rule is not completed from it, so the
                                      // request fails.
                                      BillBrief r;
                                      r.billCode = QStringLiteral("1220");
                                      r.numberLength = 3;
                                      return r;
                                  }(),
                                  "Period is Invalid."},
                      FailureCase{"ThirtyOneCharacters", "7002",
                                  [] {
                                      BillBrief r;
                                      r.billCode = QStringLiteral("7002");
                                      r.glideMode = QStringLiteral("L");
                                      // These 25 letters, the dash, M1 and the serial 005 make 31
                                      // characters, one more than allowed. Mode L points at the
                                      // seeded counter, so the case also shows that a number
                                      // refused for its length does not use up its serial.
                                      r.profix = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY");
                                      r.numberLength = 3;
                                      r.fillCipher = true;
                                      return r;
                                  }(),
                                  "BillCode Exceeds Length."}),
    [](const auto &info) { return std::string(info.param.name); });

// The width is a minimum: 1234 under width 3 is printed in full. The status changing from 2 to 1
// shows that the take wrote the row.
TEST_F(BillNumberGeneratorTest, ALongerSerialIsNotCut)
{
    storeCounter("1220", "12202026D001M1", 1234, 2);
    EXPECT_EQ(number("1220", kDecember20), "SO-261220-M11234");
    EXPECT_EQ(counters(), Json::array({counter("1220", "12202026D001M1", 1235)}));
}

TEST_F(BillNumberGeneratorTest, AStoredRuleWithoutWidthFailsTheRead)
{
    // Plain SQL is needed because a BillBrief always has a width, 1 by default. The unreadable row
    // causes an error naming the field; the built-in rule does not step in, and no counter is
    // created.
    sqliteCli(dbFile(), QStringLiteral("INSERT INTO gy_bill (billCode, glideMode) VALUES "
                                       "('1220', 'D')"));
    const ApiResponse<BillNumberResult> answer = take("1220", kDecember20);
    EXPECT_EQ(answer.code, "1001");
    EXPECT_TRUE(answer.message.contains("numberLength")) << answer.message.toStdString();
    EXPECT_EQ(counters(), Json::array());
}

// billDate is left unset, and the request must fail before any counter row is written.
TEST_F(BillNumberGeneratorTest, ARequestWithoutDateIsRefused)
{
    BillNumberRequest request;
    request.billCode = QStringLiteral("1220");
    request.option = true;
    const ApiResponse<BillNumberResult> answer =
        awaitTask(SequenceService().getBillNumberResult(request));
    EXPECT_EQ(answer.code, "1001");
    EXPECT_EQ(counters(), Json::array());
}

TEST_F(BillNumberGeneratorTest, TheRuleTableKeepsBillName2Empty)
{
    storeRule(rule("1220", QStringLiteral("D"), "SO", 3));
    // Flags are stored as the integers 1 and 0, which fromJson turns back into true and false.
    EXPECT_EQ(sqliteCli(dbFile(), QStringLiteral("SELECT billName2, fillCipher, notIncludeYMN "
                                                 "FROM gy_bill")),
              Json::parse(R"([{"billName2":null,"fillCipher":1,"notIncludeYMN":0}])"));
    const auto back = awaitTask(dbDataProvider().getById<BillBrief>("1220"));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->fillCipher);
    EXPECT_FALSE(back->notIncludeYMN);
    EXPECT_FALSE(back->toJson().contains("billName2"));
}

class GoldenBillNumberTest : public BillNumberGeneratorTest,
                             public ::testing::WithParamInterface<GoldenBillNumber> {};

// The same table the cloud simulator is tested against.
TEST_P(GoldenBillNumberTest, ATakeMakesTheGoldenNumber)
{
    // A row with standardRule relies on the built-in rule, so nothing is stored for it. A null
    // counterKey means the table starts without a counter, and a null number means the row expects
    // a failure.
    const GoldenBillNumber &row = GetParam();
    const QString code = goldenBillCodeOf(row);
    if (!row.standardRule)
        storeRule(BillBrief::fromJson(goldenRule(row)));
    if (row.counterKey)
        storeCounter(code, row.counterKey, row.serial, 2);
    BillNumberRequest request;
    request.billCode = code;
    request.billDate = goldenBillDate(row);
    request.deptCode = QString::fromLatin1(row.deptCode);
    request.machineSimpleFlag = QString::fromLatin1(row.machineSimpleFlag);
    request.option = true;
    const ApiResponse<BillNumberResult> answer =
        awaitTask(SequenceService().getBillNumberResult(request));
    if (row.number) {
        // ASSERT stops the test here on a failed answer, before its data is dereferenced.
        ASSERT_EQ(answer.code, "1000") << answer.message.toStdString();
        EXPECT_EQ(answer.data->billNumberCode, row.number);
        // A successful take leaves serial + 1 with status 1, although the row was seeded with
        // status 2.
        EXPECT_EQ(counters(), Json::array({counter(code, row.counterKey, row.serial + 1)}));
    } else {
        EXPECT_EQ(answer.code, "1001");
        EXPECT_EQ(answer.message, row.failure);
        // After a failure the table holds exactly what was seeded: the same row with status 2, or
        // nothing.
        EXPECT_EQ(counters(), row.counterKey
                                  ? Json::array({counter(code, row.counterKey, row.serial, 2)})
                                  : Json::array());
    }
}

INSTANTIATE_TEST_SUITE_P(Golden, GoldenBillNumberTest, ::testing::ValuesIn(goldenBillNumbers()),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
