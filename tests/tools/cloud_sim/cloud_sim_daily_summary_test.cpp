/*
 * Seeds a simulated cloud with one fixed set of sales documents, asks it for the daily sales
 * summary through RestfulDataProvider, and compares the answer with figures written out in the
 * tests. The fixture gives each test the same department D001 and the same documents; some tests
 * then add or delete rows through the simulator's admin calls and query again. dayQuery builds a
 * request, querySummary sends it and waits for the reply, and sortsOf reduces category lists to
 * comparable rows. The expected numbers depend on the whole seed, so a change to the seeded
 * documents has to be matched here.
 */
#include "cloud_sim_test_support.h"
#include "support/cloud_sim/daily_sales_documents.h"

#include <gtest/gtest.h>

namespace {
namespace cloud_sim_daily_summary_test {

ApiResponse<Json> querySummary(Json query)
{
    // The query is a parameter, not a capture: a coroutine's parameters live in its own frame
    // across a suspension, while captures stay in the lambda object. The provider and the body are
    // locals of the same frame, so they last until the awaited call has finished.
    auto task = [](Json query) -> QCoro::Task<ApiResponse<Json>> {
        const RestfulDataProvider cloud(ProviderTypes::cloud);
        const SimBody body(std::move(query));
        auto inner = cloud.queryOneAsync<Json>(QStringLiteral("sales-report/daily-summary"), body,
                                               [](const Json &data) { return data; });
        co_return co_await std::move(inner);
    };
    return awaitTask(task(std::move(query)));
}

// Spans one whole calendar day, both ends included to the second: "2026-12-20" becomes 2026-12-20
// 00:00:00 to 2026-12-20 23:59:59. The department is fixed to D001, the one the fixture seeds.
Json dayQuery(const char *day, const char *machine = "", const char *user = "")
{
    return Json{{"deptCode", "D001"},
                {"machineID", machine},
                {"operator", user},
                {"startReportDate", std::string(day) + " 00:00:00"},
                {"endReportDate", std::string(day) + " 23:59:59"}};
}

// The figures worked out from the stored documents: a fixed day of sales,
// refunds, a void pair, a lay-by, held and cancelled orders that count
// nowhere, payments in every bucket, cash floats, and a day before.
class CloudSimDailySummaryTest : public CloudSimFixture {
protected:
    // The department is stored and selected before the documents are seeded, and the base set-up
    // precedes both because the later steps go through the fixture's simulator.
    void SetUp() override
    {
        CloudSimFixture::SetUp();
        sim().admin("POST", QStringLiteral("rows/all-org-depts"), Json::array({Json{{"deptCode", "D001"}}}));
        useDepartment(QStringLiteral("D001"));
        DailySalesDocuments::seed(sim());
    }

    // Keeps four fields of each category as a plain array, so a test can compare the whole list
    // with a JSON literal. Row order is kept and therefore checked too, and a row lacking one of
    // the fields makes at() throw, which fails the test.
    static Json sortsOf(const Json &list)
    {
        Json rows = Json::array();
        for (const Json &sort : list)
            rows.push_back(Json::array({sort.at("materialSortCode"), sort.at("materialSortName"), sort.at("quantity"),
                                        sort.at("amount")}));
        return rows;
    }
};

TEST_F(CloudSimDailySummaryTest, TheFiguresAreTheSumsOfTheDaysDocuments)
{
    const ApiResponse<Json> answer = querySummary(dayQuery("2026-12-20"));
    ASSERT_TRUE(answer.hasSuccessData()) << answer.message.toStdString();
    const Json &s = *answer.data;
    // Many figures hang together. Net of tax is 145.1 - 3.0 = 142.1, the subtotal is 145.1 - 8.0 =
    // 137.1, and the lay-by balance 100.0 - 30.0 = 70.0 leaves 75.1 settled. The payment buckets
    // and the rounding add up to 69.1 received. The average 48.37 is 145.1 over 3, not over the 5
    // transactions. The period percentages fit growth over a previous day of 60.0 in 2 orders:
    // 85.1 / 60.0 is 141.83 percent.
    const std::pair<const char *, double> figures[] = {
        {"totalSales", 145.1},         {"salesRefund", -8.0},         {"gstCollected", 3.0},
        {"excludeGSTTotalSales", 142.1}, {"itemDiscount", 1.5},        {"dollorDiscount", 0.5},
        {"voucherDiscount", 2.0},      {"redeemPoints", 1.0},         {"salesSubtotal", 137.1},
        {"totalNetSales", 134.1},      {"layBySales", 100.0},         {"labySettledAmount", 30.0},
        {"salesBalance", 70.0},        {"settledSales", 75.1},        {"averageSales", 48.37},
        {"voidItemQty", 1.0},          {"voidItemFAmount", 3.0},      {"roundingPayment", 0.05},
        {"cashPayment", 24.0},         {"eftPOSPayment", 12.95},      {"acctPayment", 12.1},
        {"giftCardPayment", 20.0},     {"depositPayment", 0.0},       {"creditNotesPayment", 0.0},
        {"otherPayment", 0.0},         {"totalReceived", 69.1},       {"cashReceived", 24.0},
        {"cashFloatIn", 100.0},        {"cashFloatOut", 30.5},        {"cashInDrawer", 88.5},
        {"remissionPayment", 0.0},     {"toPayablePayment", 0.0},     {"memberDeposit", 0.0},
        {"giftCardSales", 0.0},        {"periodTotalSales", 145.1},   {"periodAverageSales", 48.37},
        {"periodTotalSalesPercent", 141.83}, {"periodOrderCntPercent", 150.0},
        {"periodAverageSalesPercent", 61.23},
    };
    for (const auto &[key, value] : figures) {
        // Asserting the key first names a missing figure in the failure; at() would otherwise
        // throw and end the test without saying which one.
        ASSERT_TRUE(s.contains(key)) << key;
        EXPECT_DOUBLE_EQ(s.at(key).get<double>(), value) << key;
    }
    EXPECT_EQ(s.at("totalTransactions"), Json(5));
    EXPECT_EQ(s.at("periodOrderCnt"), Json(5));
    // Categories without sales that day are still listed with zeros, and the one that sold carries
    // 137.1, the subtotal after refunds, not the 145.1 of total sales.
    EXPECT_EQ(sortsOf(s.at("materialSorts")),
              Json::parse(R"([["MILK","牛奶",0.0,0.0],["TEA","Tea",0.0,0.0],["TOOL","Tools",3.0,137.1]])"));
    EXPECT_EQ(sortsOf(s.at("rootMaterialSorts")),
              Json::parse(R"([["FOOD","Food",0.0,0.0],["TOOL","Tools",3.0,137.1]])"));
    Json methods = Json::array();
    // Each payment method is checked with its amount and its order count, in the order the answer
    // lists them.
    for (const Json &p : s.at("payments"))
        methods.push_back(Json::array({p.at("ssCode"), p.at("ssName"), p.at("payAmount"), p.at("orderCount")}));
    EXPECT_EQ(methods, Json::parse(R"([["CASH","Cash",24.0,3],["CARD","Card",12.95,1],["RND","Rounding",0.05,1],)"
                                   R"(["ACCT","ACCOUNT",12.1,1],["GIFT","Gift",20.0,1]])"));
}

// The terminal uploads its lines without their category: such a line goes
// by its product's, named as the category rows name it.
TEST_F(CloudSimDailySummaryTest, ALineWithoutCategoryIsFiledUnderItsProducts)
{
    sim().admin("POST", QStringLiteral("rows/material-infos"),
                Json{{"materialCode", "PT1"}, {"materialName", "Green tea"}, {"materialSortCode", "TEA"}});
    // The order line carries no materialSortCode, so PT1's product row is the only link to TEA.
    // Its 2 pieces and 4.0 must show up under TEA and again under the root FOOD, both of which
    // stand at zero in the plain seed.
    sim().admin("POST", QStringLiteral("rows/sales-orders"),
                DailySalesDocuments::order("U1", "2026-12-20T15:00:00.000", 4.0,
                                           Json::array({Json{{"materialCode", "PT1"}, {"quantity", 2}, {"fAmount", 4.0}}})));
    const ApiResponse<Json> answer = querySummary(dayQuery("2026-12-20"));
    ASSERT_TRUE(answer.hasSuccessData()) << answer.message.toStdString();
    EXPECT_EQ(sortsOf(answer.data->at("materialSorts")),
              Json::parse(R"([["MILK","牛奶",0.0,0.0],["TEA","Tea",2.0,4.0],["TOOL","Tools",3.0,137.1]])"));
    EXPECT_EQ(sortsOf(answer.data->at("rootMaterialSorts")),
              Json::parse(R"([["FOOD","Food",2.0,4.0],["TOOL","Tools",3.0,137.1]])"));
}

// The terminal uploads an order without its tax total and paid amount: the
// lines carry the tax, the order's payment bills what was paid (cash taken
// out of the drawer apart).
TEST_F(CloudSimDailySummaryTest, AnUploadedOrderTakesItsTaxFromItsLinesAndItsPaidAmountFromItsPayments)
{
    // The same day is queried before and after the upload and only the differences are checked, so
    // the seeded figures drop out of the expectations.
    const ApiResponse<Json> before = querySummary(dayQuery("2026-12-20"));
    ASSERT_TRUE(before.hasSuccessData()) << before.message.toStdString();
    using namespace DailySalesDocuments;
    Json lines = Json::array({line("TEA", "Tea", 1, 11.0), line("TOOL", "Tools", 1, 22.0)});
    lines[0]["gstAmount"] = 1.0;
    lines[1]["gstAmount"] = 2.0;
    Json upload = order("U2", "2026-12-20T16:00:00.000", 33.0, lines);
    // With both totals erased the order itself no longer states them, so the tax has to come from
    // the lines (1.0 + 2.0 = 3.0) and the paid amount from the payment.
    upload.erase("totalGSTAmount");
    upload.erase("ePayAmount");
    sim().admin("POST", QStringLiteral("rows/sales-orders"), upload);
    // The second cash line must not lower what was paid. Were its -5.0 counted, the order would
    // show 15.0 settled and 18.0 open instead of 20.0 and 13.0.
    sim().admin("POST", QStringLiteral("rows/local-payments"),
                payment("U2", "2026-12-20T16:00:00.000", Json::array({payLine("CASH", 20.0), payLine("CASH", -5.0, 4, 5.0)})));
    const ApiResponse<Json> after = querySummary(dayQuery("2026-12-20"));
    ASSERT_TRUE(after.hasSuccessData()) << after.message.toStdString();
    const auto grew = [&](const char *key) { return after.data->at(key).get<double>() - before.data->at(key).get<double>(); };
    EXPECT_DOUBLE_EQ(grew("gstCollected"), 3.0);
    // 20 of the 33 paid: 13 open.
    EXPECT_DOUBLE_EQ(grew("salesBalance"), 13.0);
    EXPECT_DOUBLE_EQ(grew("settledSales"), 20.0);
}

TEST_F(CloudSimDailySummaryTest, TheMachineAndTheOperatorNarrowEveryDocument)
{
    // One sale of 12.1, paid on account, belongs to T2. The cash float must drop to zero as well,
    // which shows that the filter reaches the float documents and not just the orders.
    const ApiResponse<Json> machine = querySummary(dayQuery("2026-12-20", "T2"));
    ASSERT_TRUE(machine.hasSuccessData()) << machine.message.toStdString();
    EXPECT_DOUBLE_EQ(machine.data->at("totalSales").get<double>(), 12.1);
    EXPECT_EQ(machine.data->at("totalTransactions"), Json(1));
    EXPECT_DOUBLE_EQ(machine.data->at("acctPayment").get<double>(), 12.1);
    EXPECT_DOUBLE_EQ(machine.data->at("cashFloatIn").get<double>(), 0.0);
    // Nothing under T2 the day before: no change to speak of.
    EXPECT_TRUE(machine.data->at("periodTotalSalesPercent").is_null());

    // The refund of -2.0 is reported apart from the sales, so totalSales stays at 12.1 while the
    // transaction count rises to 2.
    const ApiResponse<Json> user = querySummary(dayQuery("2026-12-20", "", "u2"));
    ASSERT_TRUE(user.hasSuccessData());
    EXPECT_DOUBLE_EQ(user.data->at("totalSales").get<double>(), 12.1);
    EXPECT_DOUBLE_EQ(user.data->at("salesRefund").get<double>(), -2.0);
    EXPECT_EQ(user.data->at("totalTransactions"), Json(2));
}

TEST_F(CloudSimDailySummaryTest, AStoredSummaryWinsWhileSetAndABrokenPeriodIsRefused)
{
    // A stored row replaces the computed answer as a whole: only totalSales comes back, with no
    // computed figure merged in and without the deptCode that files the row.
    sim().admin("POST", QStringLiteral("rows/daily-summary"), Json{{"deptCode", "D001"}, {"totalSales", 7.5}});
    const ApiResponse<Json> fixed = querySummary(dayQuery("2026-12-20"));
    ASSERT_TRUE(fixed.hasSuccessData());
    EXPECT_EQ(*fixed.data, Json::parse(R"({"totalSales":7.5})"));
    // The stored row is addressed by its department code, and once it is gone the documents are
    // summed again.
    sim().admin("DELETE", QStringLiteral("rows/daily-summary/D001"));
    EXPECT_DOUBLE_EQ(querySummary(dayQuery("2026-12-20")).data->at("totalSales").get<double>(), 145.1);

    Json broken = dayQuery("2026-12-20");
    // Only the start is unreadable while the end stays valid, so the refusal must come from this
    // value, and the message has to quote it.
    broken["startReportDate"] = "yesterday";
    const ApiResponse<Json> refused = querySummary(broken);
    EXPECT_FALSE(refused.isSuccess());
    EXPECT_NE(refused.message.indexOf(QStringLiteral("yesterday")), -1) << refused.message.toStdString();
}

} // namespace cloud_sim_daily_summary_test
} // namespace
