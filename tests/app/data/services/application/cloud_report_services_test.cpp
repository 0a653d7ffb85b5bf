/*
 * Runs the report and public data services against a simulated cloud and checks both the answers
 * read and the requests sent. Tests plant rows through the simulator's admin calls, ask a service,
 * and then look up the recorded request by its path. The provider is set to local in SetUp, so an
 * answer built from planted rows also shows that these calls ignore that setting.
 */
#include "data/services/application/sales_report_app_service.h"
#include "data/services/custom_pub_data_service.h"
#include "support/await_task.h"
#include "support/cloud_sim/cloud_sim_fixture.h"

#include <gtest/gtest.h>

namespace {
namespace cloud_report_services_test {

class CloudReportServicesTest : public CloudSimFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first, since the simulator and the options changed below belong to
        // it. The demo data is then reset so that rows planted by one test do not show up in the
        // next.
        CloudSimFixture::SetUp();
        sim().resetDemo();
        useDepartment(QStringLiteral("D001"));
        // Asked locally, the services still go to the cloud.
        m_options->providerType = ProviderTypes::local;
    }

    Json lastRequest(const QString &path) const
    {
        // Each match replaces the one before, so the latest request to the path is returned. The
        // result stays null when there was none, which callers check before reading the body.
        Json found;
        for (const Json &entry : CloudSimProcess::instance().admin("GET", QStringLiteral("requests")))
            if (PosJson::toQString(entry.at("path")) == path)
                found = entry;
        return found;
    }
};

TEST_F(CloudReportServicesTest, TheDailySummaryIsTheCloudsForTheDepartment)
{
    DailySummaryQc query;
    query.deptCode = QStringLiteral("D001");
    // Empty but set, so it is sent as "" and not left out. operatorCode goes out under the key
    // "operator".
    query.machineID = QString();
    query.operatorCode = QStringLiteral("cashier1");
    query.startReportDate = QStringLiteral("2026-12-21 00:00:00");
    query.endReportDate = QStringLiteral("2026-12-21 23:59:59");
    SalesReportAppService reports;
    // The demo has sold nothing yet: the figures worked out are zeros.
    const ApiResponse<DailySummaryDTO> demo = awaitTask(reports.cloudGetDailySummary(query));
    ASSERT_TRUE(demo.hasSuccessData()) << demo.message.toStdString();
    EXPECT_EQ(demo.data->totalTransactions, JsonNumber(0));
    // With no sales the payments are an empty list, while the percentage is missing altogether.
    // The planted row below has no payments key, and there the list itself is unset.
    ASSERT_TRUE(demo.data->payments);
    EXPECT_TRUE(demo.data->payments->isEmpty());
    EXPECT_FALSE(demo.data->periodTotalSalesPercent.has_value());

    sim().admin("POST", QStringLiteral("rows/daily-summary"),
                Json{{"deptCode", "D001"}, {"totalSales", 77.5}, {"voidItemQty", 1}});
    const ApiResponse<DailySummaryDTO> set = awaitTask(reports.cloudGetDailySummary(query));
    ASSERT_TRUE(set.hasSuccessData());
    EXPECT_EQ(set.data->totalSales, JsonNumber(77.5));
    EXPECT_FALSE(set.data->payments.has_value());
    const Json sent = lastRequest(QStringLiteral("/api/sales-report/daily-summary/query-one"));
    // The simulator keeps the body as text, so it has to be parsed before it can be compared.
    ASSERT_FALSE(sent.is_null());
    EXPECT_EQ(PosJson::parse(PosJson::toQString(sent.at("body"))),
              Json::parse(R"({"deptCode":"D001","machineID":"","operator":"cashier1",)"
                          R"("startReportDate":"2026-12-21 00:00:00",)"
                          R"("endReportDate":"2026-12-21 23:59:59"})"));

    // A number sent as text is a failure of the reading.
    sim().admin("POST", QStringLiteral("rows/daily-summary"),
                Json{{"deptCode", "D001"}, {"totalSales", "77.5"}});
    EXPECT_EQ(awaitTask(reports.cloudGetDailySummary(query)).code, "1001");
}

TEST_F(CloudReportServicesTest, TheAppVersionAndTheDeviceRepairReachTheirPaths)
{
    CustomPubDataService pub;
    // With no app row planted yet, the request must come back as a failure with a code and not as
    // an empty success.
    EXPECT_EQ(awaitTask(pub.cloudGetAppInfo()).code, "1001");
    sim().admin("POST", QStringLiteral("rows/app-info"),
                Json{{"appId", "zizava-zazade.raz"},
                     {"hasUpdate", true},
                     {"versionCode", "2.3.0"},
                     {"apkSize", 2048}});
    const ApiResponse<AppInfo> info = awaitTask(pub.cloudGetAppInfo());
    ASSERT_TRUE(info.hasSuccessData()) << info.message.toStdString();
    EXPECT_EQ(info.data->versionCode, "2.3.0");
    EXPECT_EQ(info.data->hasUpdate, true);
    // The application's id is part of the path and not a parameter.
    EXPECT_EQ(lastRequest(QStringLiteral("/api/pub/app-info/zizava-zazade.raz")).value("method", Json()),
              "GET");

    sim().admin("POST", QStringLiteral("rows/machines"),
                Json{{"machineID", "M7"}, {"deptCode", "D001"}, {"deviceID", "OLD"}});
    MachineBrief machine;
    machine.machineID = QStringLiteral("M7");
    machine.deptCode = QStringLiteral("D001");
    // Differs from the "OLD" id planted for the same machine, so finding it in the reply shows
    // that the new id reached the cloud.
    machine.deviceID = QStringLiteral("NEW-ID");
    const ApiResponse<QString> fixed = awaitTask(pub.setWindowsInfo(machine));
    ASSERT_TRUE(fixed.hasSuccessData()) << fixed.message.toStdString();
    EXPECT_TRUE(fixed.data->contains(QStringLiteral("NEW-ID")));
    const Json sent = lastRequest(QStringLiteral("/api/machine/auto-fix-deviceid"));
    ASSERT_FALSE(sent.is_null());
    // The whole machine record is expected as the body, not just the new id.
    EXPECT_EQ(PosJson::parse(PosJson::toQString(sent.at("body"))), machine.toJson());
}

} // namespace cloud_report_services_test
} // namespace
