/*
 * Checks that attendance rows are sent by their own scheduled task and left alone by the default
 * push. The fixture adds the application's tables to the test database, switches attendance on in
 * the account and registers the push list with the sync service. One test then runs both routes
 * against the simulated cloud and compares the stored rows with the document received.
 */
#include "sync_engine_fixture.h"

#include "config/infrastructure_parameter_settings.h"
#include "data/application/schedule/init_data_sync_schedule.h"
#include "data/basic/acc_information_setting.h"
#include "data/business/attendance_brief.h"
#include "data/business/business_table_defines.h"
#include "data/business/cash_float_req.h"

namespace {

// Attendance goes up by its own scheduled task, never with the default push.
class AttendancePushTaskTest : public SyncEngineFixture {
protected:
    void SetUp() override
    {
        SyncEngineFixture::SetUp();
        // The application's own tables of the push list (the takings).
        for (const TableDefine &define : businessExtraTableDefines())
            ASSERT_TRUE(awaitTask(DbDataProvider::instance().createTable(define)));
        AccInformationSetting account;
        account.attendanceEnabled = true;
        // The callback outlives SetUp, so it captures the account by value.
        m_options->parameterSettings.accInformation = [account] {
            return std::optional<AccInformationSetting>(account);
        };
        m_sync->setDefaultAutoSyncTableData({}, appPushTables());
    }

    // With no row, at(0) throws and the test fails, so a missing record cannot pass unnoticed.
    Json row(const QString &sql) const { return sqliteCli(dbFile(), sql).at(0); }

    void runTask(const QString &name)
    {
        InitDataSyncSchedule schedule(m_sync);
        for (const ScheduleTaskDefine &task : schedule.listScheduleTasks()) {
            if (task.name == name) {
                awaitTask(task.action());
                return;
            }
        }
        // Reached only when no task has the name, since a match returns from the loop. A renamed
        // task thus fails the test instead of silently running nothing.
        ADD_FAILURE() << "no task " << name.toStdString();
    }
};

TEST_F(AttendancePushTaskTest,
       TheAttendanceTaskSendsItWithTheCurrentDepartmentAndTheDefaultPushNever)
{
    // The row carries D002 while the push is expected to send D001, so the two sources of the
    // department code can be told apart.
    awaitTask(DbDataProvider::instance().add(AttendanceBrief::fromJson(
        Json{{"clientAttID", "A1"}, {"deptCode", "D002"}, {"userCode", "u1"}, {"syncStatus", 1}})));
    // The cash float is the control: its status moving from 1 to 2 proves that the default push
    // really ran and passed over attendance.
    awaitTask(DbDataProvider::instance().add(
        CashFloatReq::fromJson(Json{{"requestID", "F1"}, {"cashIn", 5}, {"syncStatus", 1}})));

    const ApiResponse<int> general = awaitTask(m_sync->pushDefaultBusinessData(true));
    ASSERT_EQ(general.code, "1000") << general.message.toStdString();
    EXPECT_EQ(row(QStringLiteral("SELECT syncStatus FROM gy_cashfloat")).at("syncStatus"), Json(2));
    EXPECT_EQ(row(QStringLiteral("SELECT syncStatus FROM gy_attendance")).at("syncStatus"),
              Json(1));
    EXPECT_TRUE(requestsTo(QStringLiteral("data/attendance")).empty());

    runTask(QStringLiteral("pushAttendanceData"));
    const Json sent =
        sim().admin("GET", QStringLiteral("receipts/data/attendance")).at(0).at("document");
    EXPECT_EQ(sent.at("clientAttID"), Json("A1"));
    EXPECT_EQ(sent.at("deptCode"), Json("D001"));
    const Json stored = row(QStringLiteral("SELECT deptCode, pid, syncStatus FROM gy_attendance"));
    EXPECT_EQ(stored.at("syncStatus"), Json(2));
    // The department is replaced only in the document that is sent; the local row keeps the code
    // it was recorded with.
    EXPECT_EQ(stored.at("deptCode"), Json("D002"));
    // The pid that went to the cloud must also be stored, so both sides know the record by the
    // same one.
    EXPECT_EQ(stored.at("pid"), sent.at("pid"));
}

} // namespace
