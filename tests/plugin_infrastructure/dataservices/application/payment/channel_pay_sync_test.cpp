#include "../../data_service_fixture.h"

#include "data/application/data_sync/sync_basic_data_service.h"
#include "data/application/data_sync/sync_business_data_service.h"
#include "data/business/channel_payment_activity.h"
#include "data/business/channel_payment_transaction.h"
#include "data/common/db_version.h"
#include "dataservices/application/payment/channel_pay_data_service.h"
#include "dataservices/data_service_registrations.h"
#include "support/cloud_sim/cloud_sim_fixture.h"

#include <gmock/gmock.h>

namespace {
namespace channel_pay_sync_test {

const QDateTime kNow(QDate(2026, 12, 21), QTime(9, 0), Qt::UTC);
// Before the terminal's clock, so that a pull's watermark lies after every upload.
const QString kSimNow = QStringLiteral("2026-12-21T08:50:00.000Z");

// Activities and transactions going up to the cloud simulator and coming
// back to another terminal of the department.
class ChannelPaySyncTest : public DataServiceFixture {
protected:
    void SetUp() override
    {
        moreTableDefines = {ChannelPaymentActivity::tableDefine(),
                            ChannelPaymentTransaction::tableDefine()};
        DataServiceFixture::SetUp();
        registerTableDataServices(dataServiceManager());
        sim().resetEmpty();
        sim().admin("POST", QStringLiteral("clock"), Json{{"set", kSimNow}});
        sim().admin("POST", QStringLiteral("rows/all-org-depts"),
                    Json::array({Json{{"deptCode", "D001"}}}));
        options().cloudServerAddress = sim().baseUrl();
        options().merchantID = sim().merchant();
        options().deptCode = QStringLiteral("D001");
        options().deviceSettings.machineSimpleFlag = QStringLiteral("M1");
    }

    static CloudSimProcess &sim() { return CloudSimProcess::instance(); }

    static ChannelPayCommand tender(const QString &machine)
    {
        ChannelPayCommand c;
        c.deptCode = QStringLiteral("D001");
        c.orderNo = QStringLiteral("SO-1");
        c.orderVersion = QStringLiteral("1");
        c.machineID = machine;
        c.posRefId = QStringLiteral("B-1");
        c.buzTrxID = QStringLiteral("B-1");
        c.channel = QStringLiteral("Tyro");
        c.payAmount = 10;
        c.amount = 10;
        c.cashOut = 0;
        return c;
    }

    DbVersion versionOf(const QString &table)
    {
        return awaitTask(DbDataProvider::instance().getById<DbVersion>(table))
            .value_or(DbVersion{});
    }

    void push()
    {
        SyncBusinessDataService pushes(dbDataProvider());
        for (const char *table :
             {"eft_channel_payment_activity", "eft_channel_payment_transaction"}) {
            DbVersion version = versionOf(QString::fromLatin1(table));
            version.id = QString::fromLatin1(table);
            version.version = version.version.value_or(1.0);
            const auto pushed = QByteArray(table) == "eft_channel_payment_activity"
                                    ? awaitTask(pushes._syncChannelPayInfo(version))
                                    : awaitTask(pushes._syncChannelPayTransInfo(version));
            ASSERT_TRUE(pushed.isSuccess()) << pushed.message.toStdString();
        }
    }

    // Upload key -> how often it was received.
    static std::map<std::string, Json> receipts(const char *upload)
    {
        std::map<std::string, Json> counts;
        for (const Json &receipt : sim().admin("GET", QStringLiteral("receipts/") + upload))
            counts[receipt.at("key").get<std::string>()] = receipt.at("receipts");
        return counts;
    }

    Json activityRows() const
    {
        return sqliteCli(dbFile(), QStringLiteral("SELECT buzTrxID, status, syncStatus FROM "
                                                  "eft_channel_payment_activity"));
    }

    ScopedFakeClock m_clock{kNow};
    ChannelPayDataService m_pay;
};

TEST_F(ChannelPaySyncTest, CompletedRowsGoUpOnceAndComeBackToAnotherTillAsUploaded)
{
    ASSERT_TRUE(awaitTask(m_pay.startChannelPayActivity(tender("T1"))).isSuccess());
    ChannelPaymentTransaction declined;
    declined.transactionId = QStringLiteral("B-1");
    declined.payStatus = 3;
    declined.baseAmount = 10;
    declined.channelTrxId = QStringLiteral("TX-1");
    ASSERT_TRUE(awaitTask(m_pay.channelTransactionCompleteCallbackAsync(declined)).isSuccess());
    const std::string requestID =
        ChannelPayDataService::transactionRequestID(declined).toStdString();

    push();
    push();
    const std::map<std::string, Json> once{{"B-1", 1}};
    EXPECT_EQ(receipts("payment/add-activity"), once);
    EXPECT_EQ(receipts("payment/add-transaction"), (std::map<std::string, Json>{{requestID, 1}}));

    // Another till of the department: its own table, filled by its pull.
    awaitTask(
        dbDataProvider().executeSql(QStringLiteral("DELETE FROM eft_channel_payment_activity")));
    awaitTask(
        dbDataProvider().executeSql(QStringLiteral("DELETE FROM eft_channel_payment_transaction")));
    SyncBasicDataService pulls(DbDataProvider::instance());
    const QString table = QStringLiteral("eft_channel_payment_activity");
    bool pulled = false;
    for (const SyncDataDefine &define : pulls.listSyncDataDefines()) {
        if (define.tableName != table)
            continue;
        const auto answer = awaitTask(define.syncAction(versionOf(table)));
        ASSERT_EQ(answer.data, 1) << answer.message.toStdString();
        pulled = true;
    }
    ASSERT_TRUE(pulled);
    EXPECT_EQ(activityRows(), Json::parse(R"([{"buzTrxID":"B-1","status":3,"syncStatus":2}])"));

    push();
    EXPECT_EQ(receipts("payment/add-activity"), once);
    // The failed attempt does not hold its key there: a new tender starts.
    const auto again = awaitTask(m_pay.startChannelPayActivity(tender("T2")));
    ASSERT_TRUE(again.hasSuccessData()) << again.message.toStdString();
    EXPECT_TRUE(again.data->isNewRequest);
    EXPECT_EQ(again.data->initStatus, 1);
    EXPECT_EQ(activityRows(), Json::parse(R"([{"buzTrxID":"B-1","status":1,"syncStatus":null}])"));
}

} // namespace channel_pay_sync_test
} // namespace
