/*
 * Checks how the simulator hands out bill numbers and keeps their counters. Counters are pushed
 * and queried through the datasync routes, while takes go through the billNumber route, and both
 * must work on the same store. The tests cover the held rules, counters that never go down, the
 * key filter, interleaved clients and a table of golden numbers. That table is run twice, once
 * with a rule held by the simulator and once after the rule is deleted. Each test starts from the
 * demo data, in department D001.
 */
#include "cloud_sim_test_support.h"

#include "services/sequence/data/bill_number_sync_data_service.h"
#include "services/sequence/model/bill_brief.h"
#include "services/sequence/model/bill_number_brief.h"
#include "services/sequence/service/bill_number_rules.h"
#include "support/golden_bill_numbers.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

class CloudSimNumberingTest : public CloudSimFixture {
protected:
    void SetUp() override
    {
        CloudSimFixture::SetUp();
        sim().resetDemo();
        useDepartment(QStringLiteral("D001"));
    }

    // Returns the whole response unchecked, so callers can test the code and also read the counter
    // held after the push.
    ApiResponse<Json> addCounter(const QString &billCode, const QString &itemCode, qint64 now)
    {
        return postThroughClient(QStringLiteral("datasync/bill-numbers"),
                                 Json{{"billCode", billCode},
                                      {"itemCode", itemCode},
                                      {"nowNumber", now},
                                      {"syncStatus", 1}});
    }
};

TEST_F(CloudSimNumberingTest, TheRulesAreTheElevenBuiltInOnes)
{
    const auto rules =
        listThroughClient(QStringLiteral("datasync/bill"), Json::object(), readWith<BillBrief>());
    ASSERT_TRUE(rules.data);
    // The count and the loop work together: every held rule must have a built-in twin, and there
    // must be eleven of them.
    EXPECT_EQ(rules.data->size(), 11);
    for (const Json &row : *rules.data) {
        const BillBrief rule = BillBrief::fromJson(row);
        const auto builtIn = BillNumberRules::builtInRule(*rule.billCode);
        ASSERT_TRUE(builtIn) << rule.billCode->toStdString();
        // A missing prefix and an empty one count as equal.
        EXPECT_EQ(rule.profix.value_or(QString()), builtIn->profix.value_or(QString()));
        EXPECT_EQ(rule.glideMode, builtIn->glideMode);
        EXPECT_EQ(rule.numberLength, builtIn->numberLength);
    }
}

TEST_F(CloudSimNumberingTest, AnAddNeverLowersACounter)
{
    const QString key = QStringLiteral("05012024D001M1");
    // Each pair is the number pushed and the number held afterwards: 12 after 15 leaves 15, and 20
    // raises it. The order matters, as each push meets the counter left by the last.
    const qint64 pushes[][2] = {{15, 15}, {12, 15}, {20, 20}};
    for (const auto &push : pushes) {
        const auto reply = addCounter("1220", key, push[0]);
        ASSERT_EQ(reply.code, QStringLiteral("1000")) << reply.message.toStdString();
        EXPECT_EQ(BillNumberBrief::fromJson(*reply.data).nowNumber, push[1]) << push[0];
    }
}

TEST_F(CloudSimNumberingTest, TheCounterQueryAnswersExactlyTheAskedKeys)
{
    ASSERT_EQ(addCounter("1220", QStringLiteral("K-DAY"), 3).code, QStringLiteral("1000"));
    ASSERT_EQ(addCounter("1220", QStringLiteral("K-MONTH"), 4).code, QStringLiteral("1000"));
    ASSERT_EQ(addCounter("0215", QStringLiteral("K-MONTH"), 5).code, QStringLiteral("1000"));
    ASSERT_EQ(addCounter("1220", QStringLiteral("K-OTHER"), 6).code, QStringLiteral("1000"));
    ASSERT_EQ(addCounter("1030", QStringLiteral("K-DAY"), 7).code, QStringLiteral("1000"));
    // The three single keys and the key list are joined, and the bill codes arrive as one
    // comma-separated string. K-DAY is asked for twice but comes once, K-NONE matches nothing,
    // 1030 fails on its bill code and K-OTHER on its key.
    const auto reply = listThroughClient(QStringLiteral("datasync/bill-numbers"),
                                         Json{{"billCodes", "1220,0215"},
                                              {"itemCode1", "K-DAY"},
                                              {"itemCode2", nullptr},
                                              {"itemCode3", "K-NONE"},
                                              {"itemCodes", {"K-MONTH", "K-DAY"}}},
                                         readWith<BillNumberBrief>());
    ASSERT_TRUE(reply.data);
    QStringList got;
    for (const Json &row : *reply.data)
        got.append(PosJson::toQString(row.at("billCode")) + QLatin1Char('/') +
                   PosJson::toQString(row.at("itemCode")));
    got.sort();
    EXPECT_EQ(got, (QStringList{"0215/K-MONTH", "1220/K-DAY", "1220/K-MONTH"}));
}

TEST_F(CloudSimNumberingTest, FourClientsTaking250NumbersEachGetDistinctNumbers)
{
    // Captures nothing, so the coroutine frame holds all it needs. Provider, request and task are
    // locals of that frame and stay alive across the co_await.
    auto client = [](int count) -> QCoro::Task<QStringList> {
        QStringList numbers;
        for (int i = 0; i < count; ++i) {
            RestfulDataProvider provider(ProviderTypes::cloud);
            const SimBody request(Json{{"billCode", "1220"},
                                       {"billDate", "2024-05-01T10:00:00"},
                                       {"deptCode", "D001"},
                                       {"machineSimpleFlag", "M1"},
                                       {"option", 1}});
            auto task =
                provider.commonPostAsync<Json>(QStringLiteral("/api/data/billNumber"), request,
                                               [](const Json &data) { return data; });
            const ApiResponse<Json> reply = co_await task;
            // An answer without data adds no number, which later shows as a total below 1000.
            if (reply.data)
                numbers.append(PosJson::toQString(reply.data->at("billNumberCode")));
        }
        co_return numbers;
    };
    // A QCoro task starts running when it is created, so all four clients are under way before the
    // first is awaited and their takes can interleave.
    std::vector<QCoro::Task<QStringList>> clients;
    for (int i = 0; i < 4; ++i)
        clients.push_back(client(250));
    QSet<QString> distinct;
    qsizetype total = 0;
    for (auto &task : clients) {
        const QStringList numbers = awaitTask(std::move(task));
        total += numbers.size();
        for (const QString &number : numbers)
            distinct.insert(number);
    }
    // The total catches lost answers and the set catches repeated numbers; neither check alone
    // would find both.
    EXPECT_EQ(total, 1000);
    EXPECT_EQ(distinct.size(), 1000);
    // The serial follows the machine flag and is padded to three digits: M1 with 001 gives M1001.
    // It may outgrow that width, so the thousandth number ends in M1 and 1000.
    EXPECT_TRUE(distinct.contains(QStringLiteral("SO-240501-M1001")));
    EXPECT_TRUE(distinct.contains(QStringLiteral("SO-240501-M11000")));
    // The takes went through the same counter store the counter query reads.
    const auto counters = listThroughClient(
        QStringLiteral("datasync/bill-numbers"),
        Json{{"billCodes", "1220"},
             {"itemCodes", {BillNumberRules::dayKey(QDate(2024, 5, 1), "D001", "M1")}}});
    ASSERT_EQ(counters.data->size(), 1);
    // The counter holds the next number to give: after 1000 takes it stands at 1001.
    EXPECT_EQ(counters.data->first().at("nowNumber"), Json(1001));
}

// The same table the terminal's numbering is tested against, here through
// the simulator's routes.
class CloudSimGoldenNumberTest : public CloudSimNumberingTest,
                                 public ::testing::WithParamInterface<GoldenBillNumber> {
protected:
    // Takes one number for the row and compares it, or the refusal, with the table. A row with a
    // counter key first sets that counter to the wanted serial, so the take must use exactly that
    // one. Any rule change must be made before this call.
    void expectGoldenTake(const GoldenBillNumber &row)
    {
        const QString code = goldenBillCodeOf(row);
        if (row.counterKey) {
            ASSERT_EQ(addCounter(code, row.counterKey, row.serial).code, "1000");
        }
        auto task = [](Json body) -> QCoro::Task<ApiResponse<Json>> {
            RestfulDataProvider provider(ProviderTypes::cloud);
            const SimBody request(std::move(body));
            auto inner =
                provider.commonPostAsync<Json>(QStringLiteral("/api/data/billNumber"), request,
                                               [](const Json &data) { return data; });
            co_return co_await inner;
        };
        const ApiResponse<Json> answer =
            awaitTask(task(Json{{"billCode", code.toStdString()},
                                {"billDate", std::string(row.billDate) + "T10:00:00"},
                                {"deptCode", row.deptCode},
                                {"machineSimpleFlag", row.machineSimpleFlag},
                                {"option", 1}}));
        // A row without a number is one that must be refused, with the message the table gives.
        if (row.number) {
            ASSERT_EQ(answer.code, "1000") << answer.message.toStdString();
            EXPECT_EQ(answer.data->at("billNumberCode"), Json(row.number));
        } else {
            EXPECT_EQ(answer.code, "1001");
            EXPECT_EQ(answer.message, row.failure);
        }
        if (!row.counterKey)
            return;
        // With serial 7, for example, the counter must read 8 after a successful take and still 7
        // after a refused one.
        const auto counters = listThroughClient(
            QStringLiteral("datasync/bill-numbers"),
            Json{{"billCodes", code.toStdString()}, {"itemCode1", row.counterKey}});
        ASSERT_TRUE(counters.data);
        ASSERT_EQ(counters.data->size(), 1);
        // A failed take burns no serial.
        EXPECT_EQ(counters.data->first().at("nowNumber"),
                  Json(row.number ? row.serial + 1 : row.serial));
    }
};

TEST_P(CloudSimGoldenNumberTest, ATakeMakesTheGoldenNumberFromTheHeldRule)
{
    const GoldenBillNumber &row = GetParam();
    // A row that names no standard rule brings its own, which has to be stored before the take.
    if (!row.standardRule)
        sim().admin("PUT", QStringLiteral("rows/bill"), goldenRule(row));
    expectGoldenTake(row);
}

INSTANTIATE_TEST_SUITE_P(Golden, CloudSimGoldenNumberTest, ::testing::ValuesIn(goldenBillNumbers()),
                         [](const auto &info) { return std::string(info.param.name); });

// An instantiation feeds its rows to every parameterized test of a suite, so the test below needs
// a suite of its own to run on a different selection of rows.
class CloudSimStandardNumberTest : public CloudSimGoldenNumberTest {};

TEST_P(CloudSimStandardNumberTest, ATakeMakesTheGoldenNumberWithoutAHeldRule)
{
    const GoldenBillNumber &row = GetParam();
    // With the held rule gone, the take must still give the number in the table.
    sim().admin("DELETE", QStringLiteral("rows/bill/") + QString::fromLatin1(row.standardRule));
    expectGoldenTake(row);
}

INSTANTIATE_TEST_SUITE_P(Golden, CloudSimStandardNumberTest,
                         ::testing::ValuesIn(goldenBillNumbers(true)),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
