/*
 * Calls the functions of BillNumberRules directly with plain values, without a database or a
 * service. They cover the steps behind one bill number: the rule's period selects a counter key,
 * the counter under that key gives a serial and perhaps a row to write back, and the serial is
 * joined with prefix, period and flag. Further tests cover the list of keys current around a day
 * and the decision that a key is too old. Invalid rules are reported as PosError, whose message is
 * compared.
 */
#include "common/pos_error.h"
#include "services/sequence/service/bill_number_rules.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

using BillNumberRules::Period;

const QDate kRulesDecember20(2026, 12, 20);

// A valid starting point with a two-digit year and padded serials; cases that need something else
// change single fields on a copy.
BillBrief rule(const QString &mode, const QString &prefix, qint64 width)
{
    BillBrief r;
    r.billCode = QStringLiteral("9999");
    r.glideMode = mode;
    r.profix = prefix;
    r.numberLength = width;
    r.fillCipher = true;
    r.getYearMode = true;
    return r;
}

// Turns a PosError into its message and a normal return into an empty string, so success and
// failure can be compared in the same way. Other exceptions pass through and fail the test.
QString failureOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const PosError &e) {
        return e.message();
    }
    return QString();
}

struct KeyCase {
    const char *name;
    QDate date;
    QString dept;
    QString flag;
    QString day;
    QString month;
    QString year;
    QString none;
};

class CounterKeysTest : public ::testing::TestWithParam<KeyCase> {};

// Each key is built twice, by the function for its period and by counterKey with that Period, and
// both must agree.
TEST_P(CounterKeysTest, FollowFixedPatternsWhateverTheLocale)
{
    const KeyCase &c = GetParam();
    // Keys travel to the cloud: a German default locale must not change them.
    for (const QLocale &locale : {QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::German, QLocale::Germany)}) {
        // The default locale is shared by the whole process. Under a German one, number formatting
        // that follows the locale could write 2026 with a group separator, and the key would no
        // longer match.
        QLocale::setDefault(locale);
        EXPECT_EQ(BillNumberRules::dayKey(c.date, c.dept, c.flag), c.day);
        EXPECT_EQ(BillNumberRules::monthKey(c.date, c.dept, c.flag), c.month);
        EXPECT_EQ(BillNumberRules::yearKey(c.date, c.dept, c.flag), c.year);
        EXPECT_EQ(BillNumberRules::noPeriodKey(c.dept, c.flag), c.none);
        EXPECT_EQ(BillNumberRules::counterKey(Period::day, c.date, c.dept, c.flag), c.day);
        EXPECT_EQ(BillNumberRules::counterKey(Period::month, c.date, c.dept, c.flag), c.month);
        EXPECT_EQ(BillNumberRules::counterKey(Period::year, c.date, c.dept, c.flag), c.year);
        EXPECT_EQ(BillNumberRules::counterKey(Period::none, c.date, c.dept, c.flag), c.none);
    }
    // Puts the default back for later tests. The loop uses EXPECT, which does not return on
    // failure, so this line is still reached after a mismatch.
    QLocale::setDefault(QLocale::c());
}

// Day and month carry no leading zeros: 5 January 2027 gives 1, 5 and 2027, so 152027. An empty
// department adds nothing and leaves no gap. Slashes are removed from both the department and the
// flag, so A/B and M/1 end up as ABM1.
INSTANTIATE_TEST_SUITE_P(
    Cases, CounterKeysTest,
    ::testing::Values(KeyCase{"December", kRulesDecember20, "D001", "M1", "12202026D001M1",
                              "122026D001M1", "2026D001M1", "D001M1"},
                      KeyCase{"NoLeadingZeros", QDate(2027, 1, 5), "D001", "M1", "152027D001M1",
                              "12027D001M1", "2027D001M1", "D001M1"},
                      KeyCase{"EmptyDepartment", kRulesDecember20, "", "M1", "12202026M1",
                              "122026M1", "2026M1", "M1"},
                      KeyCase{"SlashesRemovedEverywhere", QDate(2026, 3, 9), "A/B", "M/1",
                              "392026ABM1", "32026ABM1", "2026ABM1", "ABM1"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CounterKeyOfRuleTest, FollowsThePeriodOfTheRule)
{
    // The mode is read without regard to blanks or case, so " d" selects the day key and "m" the
    // month key.
    EXPECT_EQ(BillNumberRules::counterKey(rule(" d", "SO", 3), kRulesDecember20, "D001", "M1"),
              "12202026D001M1");
    EXPECT_EQ(BillNumberRules::counterKey(rule("m", "TD", 3), kRulesDecember20, "D001", "M1"),
              "122026D001M1");
    EXPECT_EQ(BillNumberRules::counterKey(rule("Y", "PKG", 4), kRulesDecember20, "D001", "M1"),
              "2026D001M1");
    // L stands for a rule without a period, so no part of the date enters the key.
    EXPECT_EQ(BillNumberRules::counterKey(rule("L", "SO", 3), kRulesDecember20, "D001", "M1"),
              "D001M1");
    // A missing mode and an unknown one such as W fail with the same message; neither is taken to
    // mean "no period".
    BillBrief absent = rule("D", "SO", 3);
    absent.glideMode.reset();
    EXPECT_EQ(
        failureOf([&] { BillNumberRules::counterKey(absent, kRulesDecember20, "D001", "M1"); }),
        "Period is Invalid.");
    EXPECT_EQ(failureOf([&] {
                  BillNumberRules::counterKey(rule("W", "SO", 3), kRulesDecember20, "D001", "M1");
              }),
              "Period is Invalid.");
}

// The days are visited as yesterday, today and tomorrow, each giving its day, month, year and
// period-free key, and a key already listed is not repeated. Around 20 December just the day keys
// differ, which leaves six. Around 31 December the third day is 1 January 2027, which adds 112027,
// 12027 and 2027 and makes eight.
TEST(CurrentKeysTest, CoverTheDaysAroundTodayUnderEveryPeriod)
{
    EXPECT_EQ(BillNumberRules::currentKeys(kRulesDecember20, "D001", "M1"),
              QStringList({"12192026D001M1", "122026D001M1", "2026D001M1", "D001M1",
                           "12202026D001M1", "12212026D001M1"}));
    // Across the year's end two months and two years are current.
    EXPECT_EQ(BillNumberRules::currentKeys(QDate(2026, 12, 31), "D001", "M1"),
              QStringList({"12302026D001M1", "122026D001M1", "2026D001M1", "D001M1",
                           "12312026D001M1", "112027D001M1", "12027D001M1", "2027D001M1"}));
}

TEST(BuiltInRuleTest, KnownCodesHaveRulesOthersNone)
{
    // The result is an optional, and an unknown code gives an empty one instead of an exception.
    const std::optional<BillBrief> sales = BillNumberRules::builtInRule("1220");
    ASSERT_TRUE(sales);
    EXPECT_EQ(sales->billTypeCode, "Xs_OrderMain");
    EXPECT_EQ(sales->billName, "Sales Order");
    EXPECT_TRUE(sales->mGetMode && sales->getYearMode && sales->fillCipher);
    EXPECT_FALSE(sales->includeItemCode || sales->notIncludeYMN);
    // For 1233 the period is kept out of the printed number.
    EXPECT_TRUE(BillNumberRules::builtInRule("1233")->notIncludeYMN);
    EXPECT_EQ(BillNumberRules::builtInRule("0215")->profix, "");
    // Listed for the counter pull, but without a rule of its own.
    EXPECT_FALSE(BillNumberRules::builtInRule("1402"));
    EXPECT_FALSE(BillNumberRules::builtInRule("7777"));
}

// One of number and failure is left empty in each case: either the call returns a number or it
// throws with that message.
struct NumberCase {
    const char *name;
    BillBrief rule;
    QDate date;
    qint64 serial;
    QString number;
    QString failure;
};

class AssembleNumberTest : public ::testing::TestWithParam<NumberCase> {};

// The layout is prefix, dash, period, dash, then flag and serial with nothing between them. An
// empty prefix or an absent period takes its dash with it. If the call throws, number keeps its
// empty starting value.
TEST_P(AssembleNumberTest, JoinsPrefixPeriodFlagAndSerial)
{
    const NumberCase &c = GetParam();
    QString number;
    const QString failure = failureOf(
        [&] { number = BillNumberRules::assembleNumber(c.rule, c.date, "M1", c.serial); });
    EXPECT_EQ(failure, c.failure);
    EXPECT_EQ(number, c.number);
}

// Just for codes that have a built-in rule, because the optional is dereferenced without a check
// while the cases are being built.
BillBrief builtIn(const char *code)
{
    return *BillNumberRules::builtInRule(QString::fromLatin1(code));
}

// Works on its own copy, so a case can change one field inside an expression and leave the rule it
// started from untouched.
BillBrief with(BillBrief r, const std::function<void(BillBrief &)> &change)
{
    change(r);
    return r;
}

// The limit is 30 characters: 24 letters, a dash, M1 and 007 make exactly 30 and pass, while a
// 25th letter fails. A width of 1000000000 must end in the same error. With getYearMode false the
// year is printed as 2026, and with width 2 serial 5 becomes 05, giving 2026-M105. With fillCipher
// false serial 7 is not padded, giving M17.
INSTANTIATE_TEST_SUITE_P(
    Cases, AssembleNumberTest,
    ::testing::Values(
        NumberCase{"Sales", builtIn("1220"), kRulesDecember20, 7, "SO-261220-M1007", {}},
        NumberCase{"Receipt", builtIn("0210"), kRulesDecember20, 7, "INV-261220-M1007", {}},
        NumberCase{"EftWithoutPrefix", builtIn("0215"), kRulesDecember20, 7, "2612-M1000007", {}},
        NumberCase{"CartonWithoutPeriod", builtIn("1233"), kRulesDecember20, 7, "PKG-M10007", {}},
        NumberCase{"StockTakeByMonth", builtIn("1030"), kRulesDecember20, 7, "TD-2612-M1007", {}},
        NumberCase{"NoPeriodRule", rule("L", "SO", 3), kRulesDecember20, 7, "SO-M1007", {}},
        NumberCase{"LowerCaseModeWithBlank",
                   rule(" d", "SO", 3),
                   kRulesDecember20,
                   1,
                   "SO-261220-M1001",
                   {}},
        NumberCase{"FullYear",
                   with(rule("Y", "", 2), [](BillBrief &r) { r.getYearMode = false; }),
                   kRulesDecember20,
                   5,
                   "2026-M105",
                   {}},
        NumberCase{"Unpadded",
                   with(rule("D", "SO", 3), [](BillBrief &r) { r.fillCipher = false; }),
                   kRulesDecember20,
                   7,
                   "SO-261220-M17",
                   {}},
        NumberCase{"LongerSerialNotCut",
                   rule("D", "SO", 3),
                   kRulesDecember20,
                   1234,
                   "SO-261220-M11234",
                   {}},
        NumberCase{"ThirtyCharacters",
                   rule("L", "ABCDEFGHIJKLMNOPQRSTUVWX", 3),
                   kRulesDecember20,
                   7,
                   "ABCDEFGHIJKLMNOPQRSTUVWX-M1007",
                   {}},
        NumberCase{"ThirtyOneCharacters",
                   rule("L", "ABCDEFGHIJKLMNOPQRSTUVWXY", 3),
                   kRulesDecember20,
                   7,
                   {},
                   "BillCode Exceeds Length."},
        NumberCase{"HugeWidth",
                   rule("L", "SO", 1000000000),
                   kRulesDecember20,
                   7,
                   {},
                   "BillCode Exceeds Length."},
        NumberCase{"AbsentMode",
                   with(rule("D", "SO", 3), [](BillBrief &r) { r.glideMode.reset(); }),
                   kRulesDecember20,
                   7,
                   {},
                   "Period is Invalid."}),
    [](const auto &info) { return std::string(info.param.name); });

// An empty writtenNumber means that no row is to be written back.
struct TakeCase {
    const char *name;
    std::optional<BillNumberBrief> stored;
    bool take;
    qint64 serial;
    std::optional<qint64> writtenNumber;
};

// The default status 2 differs from the 1 expected in the written row, so a status merely carried
// over would be noticed.
BillNumberBrief counter(std::optional<qint64> nowNumber, qint64 status = 2)
{
    BillNumberBrief c;
    c.billCode = QStringLiteral("1220");
    c.itemCode = QStringLiteral("12202026D001M1");
    c.nowNumber = nowNumber;
    c.syncStatus = status;
    return c;
}

BillNumberBrief withoutCodes(BillNumberBrief c)
{
    c.billCode = QString();
    c.itemCode = QString();
    return c;
}

class TakeFromCounterTest : public ::testing::TestWithParam<TakeCase> {};

TEST_P(TakeFromCounterTest, HandsOutTheSerialAndTheRowToWrite)
{
    const TakeCase &c = GetParam();
    const BillNumberRules::CounterTake t =
        BillNumberRules::takeFromCounter(c.stored, "1220", "12202026D001M1", c.take);
    EXPECT_EQ(t.serial, c.serial);
    // Must be an ASSERT: the comparisons below need both optionals to agree on whether there is a
    // row.
    ASSERT_EQ(t.write.has_value(), c.writtenNumber.has_value());
    if (t.write) {
        EXPECT_EQ(t.write->billCode, "1220");
        EXPECT_EQ(t.write->itemCode, "12202026D001M1");
        EXPECT_EQ(t.write->nowNumber, c.writtenNumber);
        // A written row gets status 1 whatever status the stored one had.
        EXPECT_EQ(t.write->syncStatus, 1);
    }
}

// The serial handed out is the stored value and the row written holds the one after it: 7 gives
// serial 7 and writes 8. No row, a value of 0, a missing value and a row without its codes all
// start at 1, so the 9 in the row without codes is ignored. Showing a number writes a row just
// when there was no usable counter; showing 7 writes nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, TakeFromCounterTest,
    ::testing::Values(TakeCase{"NewCounterTaken", std::nullopt, true, 1, 2},
                      TakeCase{"NewCounterShownIsStillStored", std::nullopt, false, 1, 1},
                      TakeCase{"CounterAtZero", counter(0, 0), true, 1, 2},
                      TakeCase{"CounterWithoutValue", counter(std::nullopt), false, 1, 1},
                      TakeCase{"RowWithoutCodes", withoutCodes(counter(9)), true, 1, 2},
                      TakeCase{"ExistingTaken", counter(7), true, 7, 8},
                      TakeCase{"ExistingShownChangesNothing", counter(7), false, 7, std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

struct OldKeyCase {
    const char *name;
    Period period;
    QString key;
    bool old;
};

class CounterKeyIsOldTest : public ::testing::TestWithParam<OldKeyCase> {};

// Day keys have no separators or leading zeros, so some can be read as two different dates. Such a
// key is old only if both readings lie before the window.
TEST_P(CounterKeyIsOldTest, OnlyKeysOfPeriodsBeforeTheWindowAreOld)
{
    const OldKeyCase &c = GetParam();
    // The window runs from 21 Oct 2026 to today, 20 Dec 2026.
    EXPECT_EQ(
        BillNumberRules::counterKeyIsOld(c.period, c.key, QDate(2026, 10, 21), kRulesDecember20),
        c.old);
}

// A period counts as old once it has ended before the window starts: October 2026 still overlaps
// it from the 21st and is kept, September is old. 1112025 is 11 January or 1 November 2025, both
// too early, so it is old. Keys that cannot be placed, such as month 13 or a year written as 26,
// are kept, as are dates after today. Keys without a period never become old.
INSTANTIATE_TEST_SUITE_P(
    Cases, CounterKeyIsOldTest,
    ::testing::Values(OldKeyCase{"DayBefore", Period::day, "10202026D001M1", true},
                      OldKeyCase{"FirstKeptDay", Period::day, "10212026D001M1", false},
                      OldKeyCase{"Today", Period::day, "12202026D001M1", false},
                      OldKeyCase{"Tomorrow", Period::day, "12212026D001M1", false},
                      // 1/11/2026 or 11/1/2026: one reading lies in the window.
                      OldKeyCase{"AmbiguousDayOneReadingKept", Period::day, "1112026D001M1", false},
                      OldKeyCase{"AmbiguousDayBothOld", Period::day, "1112025D001M1", true},
                      OldKeyCase{"MonthOverlappingWindow", Period::month, "102026D001M1", false},
                      OldKeyCase{"MonthBefore", Period::month, "92026D001M1", true},
                      OldKeyCase{"DecemberOfLastYear", Period::month, "122025D001M1", true},
                      OldKeyCase{"YearCurrent", Period::year, "2026D001M1", false},
                      OldKeyCase{"YearBefore", Period::year, "2025D001M1", true},
                      OldKeyCase{"NoPeriodNeverOld", Period::none, "D001M1", false},
                      OldKeyCase{"UnplacedDayKept", Period::day, "D001M1", false},
                      OldKeyCase{"UnplacedMonthKept", Period::month, "132026D001M1", false},
                      OldKeyCase{"UnplacedYearKept", Period::year, "26D001M1", false}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
