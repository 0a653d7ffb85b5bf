/*
 * Takes channel payments through their whole round: a payment is started and completed in the
 * local tables, uploaded to the cloud simulator, and then pulled, queried or refunded. The fixture
 * empties the simulator, seeds department D001 and points the options at it before each test. A
 * second till is imitated on the same database by deleting the local payment rows, so whatever is
 * found afterwards must have come from the cloud. The simulator's receipts show how often each key
 * was uploaded, which is how the tests prove that nothing is sent twice.
 */
#include "../../data_service_fixture.h"

#include "data/application/data_sync/sync_basic_data_service.h"
#include "data/application/data_sync/sync_business_data_service.h"
#include "data/business/channel_payment_activity.h"
#include "data/business/channel_payment_transaction.h"
#include "data/common/db_version.h"
#include "dataservices/application/payment/channel_pay_data_service.h"
#include "dataservices/channel_payment_transaction_data_service.h"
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
        // Assigned before the base SetUp runs, so that it already finds both payment tables in the
        // list.
        moreTableDefines = {ChannelPaymentActivity::tableDefine(),
                            ChannelPaymentTransaction::tableDefine()};
        DataServiceFixture::SetUp();
        registerTableDataServices(dataServiceManager());
        // The simulator is one instance shared by the tests, so rows and receipts of an earlier
        // test would be counted here without the reset. The clock and the department are set after
        // it, because a reset would otherwise come last and leave neither.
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

    // A payment of 10 under the fixed key B-1. Only the till differs between calls, so
    // tender("T2") after tender("T1") meets the same activity again. Tests that need another key,
    // amount or channel change the returned copy.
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

    // A table without a version row gives a default DbVersion, whose id and version callers must
    // not take as filled.
    DbVersion versionOf(const QString &table)
    {
        return awaitTask(DbDataProvider::instance().getById<DbVersion>(table))
            .value_or(DbVersion{});
    }

    // Uploads the waiting activities first and the waiting transactions after them. An ASSERT here
    // leaves only this helper: a failed activity upload is recorded and skips the transactions,
    // but the calling test goes on.
    void push()
    {
        SyncBusinessDataService pushes(dbDataProvider());
        for (const char *table :
             {"eft_channel_payment_activity", "eft_channel_payment_transaction"}) {
            DbVersion version = versionOf(QString::fromLatin1(table));
            // The id is set from the table name because the row may be missing, and a missing
            // version counts as 1.0. The helper stores neither value itself.
            version.id = QString::fromLatin1(table);
            version.version = version.version.value_or(1.0);
            // The loop variable is a const char pointer, so comparing it directly with the literal
            // would compare addresses. QByteArray makes it a comparison of the text.
            const auto pushed = QByteArray(table) == "eft_channel_payment_activity"
                                    ? awaitTask(pushes._syncChannelPayInfo(version))
                                    : awaitTask(pushes._syncChannelPayTransInfo(version));
            ASSERT_TRUE(pushed.isSuccess()) << pushed.message.toStdString();
        }
    }

    // Upload key -> how often it was received.
    static std::map<std::string, Json> receipts(const char *upload)
    {
        // The counts stay Json values so that a whole map can be compared with a literal such as
        // {"B-1", 1}. A key that never arrived has no entry, so an unexpected upload changes the
        // map as much as a repeated one.
        std::map<std::string, Json> counts;
        for (const Json &receipt : sim().admin("GET", QStringLiteral("receipts/") + upload))
            counts[receipt.at("key").get<std::string>()] = receipt.at("receipts");
        return counts;
    }

    // Reads the database file itself instead of asking a data service, so the check does not
    // depend on the code under test. There is no ORDER BY, which does not matter while the tests
    // compare a single row.
    Json activityRows() const
    {
        return sqliteCli(dbFile(), QStringLiteral("SELECT buzTrxID, status, syncStatus FROM "
                                                  "eft_channel_payment_activity"));
    }

    // Members are built before SetUp runs, so the time already stands at 09:00 when the fixture
    // prepares its data.
    ScopedFakeClock m_clock{kNow};
    ChannelPayDataService m_pay;
};

TEST_F(ChannelPaySyncTest, CompletedRowsGoUpOnceAndComeBackToAnotherTillAsUploaded)
{
    ASSERT_TRUE(awaitTask(m_pay.startChannelPayActivity(tender("T1"))).isSuccess());
    // transactionId carries the activity's buzTrxID, which ties this answer to the payment just
    // started. Its payStatus 3 turns up below as the status of the activity.
    ChannelPaymentTransaction declined;
    declined.transactionId = QStringLiteral("B-1");
    declined.payStatus = 3;
    declined.baseAmount = 10;
    declined.channelTrxId = QStringLiteral("TX-1");
    ASSERT_TRUE(awaitTask(m_pay.channelTransactionCompleteCallbackAsync(declined)).isSuccess());
    const std::string requestID =
        ChannelPayDataService::transactionRequestID(declined).toStdString();

    push();
    // The second push must find nothing waiting. If the first had left its rows unmarked, both
    // receipts would read 2 instead of 1.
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
    // Only the activity table's define is run, with the version stored for that table, so the test
    // sees this one pull and not a full synchronisation.
    for (const SyncDataDefine &define : pulls.listSyncDataDefines()) {
        if (define.tableName != table)
            continue;
        const auto answer = awaitTask(define.syncAction(versionOf(table)));
        ASSERT_EQ(answer.data, 1) << answer.message.toStdString();
        pulled = true;
    }
    // Without this check a define list lacking the table would let the loop pass without having
    // pulled anything.
    ASSERT_TRUE(pulled);
    EXPECT_EQ(activityRows(), Json::parse(R"([{"buzTrxID":"B-1","status":3,"syncStatus":2}])"));

    push();
    // The pulled row arrived with syncStatus 2, so this push skips it and the count stays at 1.
    // Had it been stored as waiting, the till would have sent the cloud's own row back.
    EXPECT_EQ(receipts("payment/add-activity"), once);
    // The failed attempt does not hold its key there: a new tender starts.
    const auto again = awaitTask(m_pay.startChannelPayActivity(tender("T2")));
    ASSERT_TRUE(again.hasSuccessData()) << again.message.toStdString();
    EXPECT_TRUE(again.data->isNewRequest);
    EXPECT_EQ(again.data->initStatus, 1);
    // The new tender takes over key B-1 instead of adding a row: status goes from 3 to 1, and
    // syncStatus from 2 to null.
    EXPECT_EQ(activityRows(), Json::parse(R"([{"buzTrxID":"B-1","status":1,"syncStatus":null}])"));
}

// The key buzTrxID makes the cloud call repeatable. The same command sent again gets the first
// redirect URL with isNewRequest false, while a different payAmount (12 instead of 10) under the
// same key is refused with 1001.
TEST_F(ChannelPaySyncTest, ACloudPaymentIsKeptAsSentAndItsStatusComesBack)
{
    ChannelPayCommand pay = tender("T1");
    pay.isNewRequest = true;
    pay.linkToDevice = 5;
    const auto first = awaitTask(m_pay.cloudChannelPayAsync(pay));
    ASSERT_TRUE(first.hasSuccessData()) << first.message.toStdString();
    EXPECT_EQ(first.data->isNewRequest, true);
    EXPECT_FALSE(first.data->redirectUrl.value_or(QString()).isEmpty());
    const auto again = awaitTask(m_pay.cloudChannelPayAsync(pay));
    ASSERT_TRUE(again.hasSuccessData()) << again.message.toStdString();
    EXPECT_EQ(again.data->isNewRequest, false);
    EXPECT_EQ(again.data->redirectUrl, first.data->redirectUrl);
    ChannelPayCommand other = pay;
    other.payAmount = 12;
    EXPECT_EQ(awaitTask(m_pay.cloudChannelPayAsync(other)).code, "1001");

    // The attempt holds every key of the command as it was sent.
    const Json attempts = sim().admin("GET", QStringLiteral("rows/eft-channel-pays"));
    ASSERT_EQ(attempts.size(), 1u);
    // The loop runs over the keys of the command's own JSON, so a field added to the command is
    // checked without a change here. The default "absent" keeps a key missing from the stored row
    // apart from one stored as null.
    const Json sent = pay.toJson();
    for (const auto &[key, value] : sent.items())
        EXPECT_EQ(attempts[0].value(key, Json("absent")), value) << key;

    // Plays the gateway's answer reaching the cloud. The test writes status 2 and GW-1 nowhere
    // else, so the query below can only have them from the simulator.
    sim().admin("PATCH", QStringLiteral("rows/eft-channel-pays/B-1"),
                Json{{"status", 2}, {"channelTrxId", "GW-1"}});
    ChannelPayQuery query;
    query.orderNo = QStringLiteral("SO-1");
    query.machineID = QStringLiteral("T1");
    query.deptCode = QStringLiteral("D001");
    query.channel = QStringLiteral("Tyro");
    const auto statuses = awaitTask(m_pay.checkOutQueryAsync(query, true));
    ASSERT_TRUE(statuses.hasSuccessData()) << statuses.message.toStdString();
    ASSERT_EQ(statuses.data->size(), 1);
    EXPECT_EQ(statuses.data->at(0).buzTrxID, "B-1");
    EXPECT_EQ(statuses.data->at(0).status, 2);
    EXPECT_EQ(statuses.data->at(0).channelTrxId, "GW-1");
    EXPECT_EQ(statuses.data->at(0).linkToDevice, 5);
}

// The blank and the ampersand have a meaning in a URL. Put unescaped into a query, "T 1&x" would
// end at "T 1", which is why that shorter name is also looked up below and must find nothing.
TEST_F(ChannelPaySyncTest, ThePairedTerminalIsFoundByTheTillAsTyped)
{
    sim().admin("POST", QStringLiteral("rows/eft-machines"),
                Json::array({Json{{"machineID", "T 1&x"},
                                  {"eftposType", 4},
                                  {"eftPosAddress", "10.0.0.7"},
                                  {"eftPort", 2011},
                                  {"integratedReceipt", true}}}));
    const auto found = awaitTask(m_pay.cloudGetOneEftMachine(QStringLiteral("T 1&x"), 4));
    ASSERT_TRUE(found.hasSuccessData()) << found.message.toStdString();
    EXPECT_EQ(found.data->machineID, "T 1&x");
    EXPECT_EQ(found.data->eftPosAddress, "10.0.0.7");
    EXPECT_EQ(found.data->eftPort, 2011);
    EXPECT_EQ(found.data->eftposType, 4);
    EXPECT_EQ(found.data->integratedReceipt, true);
    // Till and type must both match: the right till with type 5 fails just as the wrong till with
    // type 4 does.
    EXPECT_EQ(awaitTask(m_pay.cloudGetOneEftMachine(QStringLiteral("T 1&x"), 5)).code, "1001");
    EXPECT_EQ(awaitTask(m_pay.cloudGetOneEftMachine(QStringLiteral("T 1"), 4)).code, "1001");
}

TEST_F(ChannelPaySyncTest, ARefundOfAPaymentUploadedFromAnotherTillFindsItInTheCloud)
{
    struct Case {
        const char *channel;
        const char *originalChannelTrxId;
    };
    // Both rounds store the same two references, channelTrxId TX-1 and resultText PSP-1. The
    // channel decides which one a refund must quote: Tyro the first, Adyen the second.
    const Case all[] = {{"Tyro", "TX-1"}, {"Adyen", "PSP-1"}};
    for (const Case &c : all) {
        SCOPED_TRACE(c.channel);
        // Each round uses key B-1 again, so the previous round's payment must be gone from the
        // cloud, and the clock and department are set anew after the reset.
        sim().resetEmpty();
        sim().admin("POST", QStringLiteral("clock"), Json{{"set", kSimNow}});
        sim().admin("POST", QStringLiteral("rows/all-org-depts"),
                    Json::array({Json{{"deptCode", "D001"}}}));
        ChannelPayCommand paid = tender("T1");
        paid.channel = QString::fromLatin1(c.channel);
        ASSERT_TRUE(awaitTask(m_pay.startChannelPayActivity(paid)).isSuccess());
        ChannelPaymentTransaction approved;
        approved.transactionId = QStringLiteral("B-1");
        approved.payStatus = 2;
        approved.baseAmount = 10;
        approved.channel = paid.channel;
        approved.channelTrxId = QStringLiteral("TX-1");
        approved.resultText = QStringLiteral("PSP-1");
        ASSERT_TRUE(awaitTask(m_pay.channelTransactionCompleteCallbackAsync(approved)).isSuccess());
        push();
        awaitTask(dbDataProvider().executeSql(
            QStringLiteral("DELETE FROM eft_channel_payment_activity")));
        awaitTask(dbDataProvider().executeSql(
            QStringLiteral("DELETE FROM eft_channel_payment_transaction")));

        // With the local rows deleted, the original B-1 can be found only in the cloud. The
        // negative payAmount makes this a refund of 4, and it needs a key of its own, B-R.
        ChannelPayCommand refund = tender("T2");
        refund.channel = paid.channel;
        refund.posRefId = QStringLiteral("B-R");
        refund.buzTrxID = QStringLiteral("B-R");
        refund.payAmount = -4;
        refund.originalBuzTrxID = QStringLiteral("B-1");
        const auto started = awaitTask(m_pay.startChannelPayActivity(refund));
        ASSERT_TRUE(started.hasSuccessData()) << started.message.toStdString();
        EXPECT_EQ(started.data->originalChannelTrxId, c.originalChannelTrxId);
        // The balance is the full 10 that was paid: the 4 now being started are not yet taken off.
        EXPECT_EQ(started.data->originalChannelBalance, JsonNumber(10.0));
    }
}

TEST_F(ChannelPaySyncTest, ATransactionUploadedBetweenTheTwoReadsIsListedOnce)
{
    ASSERT_TRUE(awaitTask(m_pay.startChannelPayActivity(tender("T1"))).isSuccess());
    // Answers for the same payment that differ only in channelTrxId, so TX-1 and TX-2 count as two
    // transactions of activity B-1.
    const auto answer = [](const char *trx) {
        ChannelPaymentTransaction t;
        t.transactionId = QStringLiteral("B-1");
        t.machineID = QStringLiteral("T1");
        t.payStatus = 3;
        t.baseAmount = 10;
        t.channelTrxId = QString::fromLatin1(trx);
        return t;
    };
    ASSERT_TRUE(
        awaitTask(m_pay.channelTransactionCompleteCallbackAsync(answer("TX-1"))).isSuccess());
    push();
    ASSERT_TRUE(
        awaitTask(m_pay.channelTransactionCompleteCallbackAsync(answer("TX-2"))).isSuccess());
    push();
    // TX-2 counts as waiting here still, as if read before its upload ended.
    awaitTask(dbDataProvider().executeSql(QStringLiteral(
        "UPDATE eft_channel_payment_transaction SET syncStatus = 1 WHERE channelTrxId = 'TX-2'")));

    ChannelPaymentTransactionDataService transactions;
    ChannelTransactionQuery query;
    query.buzTrxID = QStringLiteral("B-1");
    query.machineID = QStringLiteral("T1");
    const auto combined = awaitTask(transactions.queryCombinePaymentTransactions(query));
    ASSERT_TRUE(combined.hasSuccessData());
    QStringList ids;
    for (const ChannelPaymentTransaction &t : *combined.data)
        ids.append(t.channelTrxId.value_or(QString()));
    // TX-2 is now both a waiting local row and a row in the cloud. Joining the two reads without
    // matching them would list it twice.
    EXPECT_EQ(ids, QStringList({"TX-2", "TX-1"}));
    query.machineID = QStringLiteral("T9");
    // A till without transactions gets an empty list, not an answer without data.
    EXPECT_TRUE(awaitTask(transactions.queryCombinePaymentTransactions(query)).data->isEmpty());
}

} // namespace channel_pay_sync_test
} // namespace
