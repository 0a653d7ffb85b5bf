/*
 * Sends print jobs to the cloud through PrintJobService and checks which ones the queue hands back
 * and how it counts reports. The tests run against the simulator, whose clock is set in the set-up
 * and then moved by hand, so a job's age is exact to the millisecond.
 */
#include "services/print_job/data/print_job_service.h"
#include "support/await_task.h"
#include "support/cloud_sim/cloud_sim_fixture.h"

#include <gtest/gtest.h>

namespace {
namespace print_job_cloud_test {

// The cloud's own queue answers the terminal's three calls by the rules of
// a terminal's store, on the simulator's clock.
class PrintJobCloudTest : public CloudSimFixture {
protected:
    // The simulator is used only after the base SetUp. The department row is added before it is
    // chosen, and the clock is fixed so that createAt can be compared as text.
    void SetUp() override
    {
        CloudSimFixture::SetUp();
        sim().admin("POST", QStringLiteral("rows/all-org-depts"), Json::array({Json{{"deptCode", "D1"}}}));
        useDepartment(QStringLiteral("D1"));
        sim().admin("POST", QStringLiteral("clock"), Json{{"set", "2026-07-01T09:05:00.000Z"}});
    }

    void advance(qint64 ms) { sim().admin("POST", QStringLiteral("clock"), Json{{"advanceMs", ms}}); }

    QStringList dueIds()
    {
        PrintJobActiveQuery query;
        query.machineID = QStringLiteral("M-1");
        const ApiResponse<QList<PrintJobDTO>> answer =
            awaitTask(m_service.listActivePrintJobs(query, {.providerType = ProviderTypes::cloud}));
        EXPECT_EQ(answer.code, "1000") << answer.message.toStdString();
        QStringList ids;
        // An answer without data yields an empty list here; if that came from a failed call, the
        // code check above has already marked the test as failed.
        for (const PrintJobDTO &job : answer.data.value_or(QList<PrintJobDTO>{}))
            ids.append(job.jobId.value_or(QString()));
        return ids;
    }

    ApiResponse<BooleanResult> report(const QString &id, qint64 result)
    {
        PrintCompleteReq req;
        req.jobId = id;
        req.printResult = result;
        req.printMessage = QStringLiteral("connect fail");
        return awaitTask(m_service.printedCallBack(req, {.providerType = ProviderTypes::cloud}));
    }

    PrintJobService m_service;
};

TEST_F(PrintJobCloudTest, TheCloudQueueKeepsTheDueWindowAndTheRetryRules)
{
    PrintJobDTO job;
    job.invokeType = 0;
    job.jobKind = PrintJobDTO::kindSignatureSlip;
    job.machineID = QStringLiteral("M-1");
    job.businessAttach = QStringLiteral("SIGN");
    // Starting at 58, two failed reports bring the count to 60, which is where the job drops out
    // of the due list; at 59 it is still listed.
    job.retryTimes = 58;
    const ApiResponse<BooleanResult> added =
        awaitTask(m_service.addPrintJob(job, {.providerType = ProviderTypes::cloud}));
    ASSERT_EQ(added.code, "1000") << added.message.toStdString();
    const Json stored = sim().admin("GET", QStringLiteral("print-jobs"));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.at(0).at("createAt"), "2026-07-01T09:05:00.000Z");
    EXPECT_EQ(stored.at(0).at("printResult"), 0);
    const QString id = PosJson::toQString(stored.at(0).at("jobId"));

    EXPECT_EQ(dueIds(), QStringList{});
    advance(1500);
    EXPECT_EQ(dueIds(), QStringList{id});
    // Two failures use up the retries; a later report of 4 changes nothing.
    EXPECT_EQ(report(id, 3).data->result, true);
    EXPECT_EQ(dueIds(), QStringList{id});
    EXPECT_EQ(report(id, 3).data->result, true);
    EXPECT_EQ(dueIds(), QStringList{});
    EXPECT_EQ(report(id, 4).data->result, true);
    // An unknown result is answered with false and leaves the row as it was, while 0 is refused
    // with a message.
    EXPECT_EQ(report(id, 7).data->result, false);
    const Json after = sim().admin("GET", QStringLiteral("print-jobs")).at(0);
    EXPECT_EQ(after.at("printResult"), 3);
    EXPECT_EQ(after.at("retryTimes"), 60);
    EXPECT_EQ(report(id, 0).message, "PrintJob invalid");
    EXPECT_EQ(report(QStringLiteral("nope"), 4).message, "PrintJob not found");
}

TEST_F(PrintJobCloudTest, AJobOlderThanTenMinutesIsNeverDue)
{
    PrintJobDTO job;
    job.invokeType = 0;
    job.machineID = QStringLiteral("M-1");
    ASSERT_EQ(awaitTask(m_service.addPrintJob(job, {.providerType = ProviderTypes::cloud})).code, "1000");
    // The steps add up to ages of 500, 1000, 1001, 599999, 600000 and 601000 ms. The job is due
    // strictly between 1000 and 600000, so both limits are themselves outside.
    const struct {
        qint64 stepMs;
        bool due;
    } steps[] = {{500, false}, {500, false}, {1, true}, {598998, true}, {1, false}, {1000, false}};
    for (const auto &step : steps) {
        advance(step.stepMs);
        EXPECT_EQ(dueIds().size(), step.due ? 1 : 0);
    }
}

} // namespace print_job_cloud_test
} // namespace
