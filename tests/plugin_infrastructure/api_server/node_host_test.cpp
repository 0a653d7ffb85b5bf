#include "../dataservices/data_service_fixture.h"

#include "api_server/node_identity.h"
#include "api_server/server_node.h"
#include "common/secret_store.h"
#include "services/sequence/service/sequence_service.h"
#include "support/event_loop_wait.h"

#include <QDir>
#include <QProcess>

#include <gmock/gmock.h>

namespace {

using ::testing::HasSubstr;

// This process as a client terminal, and a node host process with its own
// folder, database and identity; the client holds what the node exported.
class NodeHostTest : public DataServiceFixture {
protected:
    void SetUp() override
    {
        DataServiceFixture::SetUp();
        ASSERT_TRUE(QDir().mkpath(hostFolder()));
        m_host.setProgram(QStringLiteral(POS_NODE_HOST));
        m_host.setArguments({hostFolder(), QStringLiteral("M1"), QStringLiteral("D1")});
        m_host.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_host.start();
        ASSERT_TRUE(spinUntil(
            [this] { return m_host.canReadLine() || m_host.state() == QProcess::NotRunning; }));
        bool ok = false;
        const quint16 port = quint16(m_host.readLine().trimmed().toUInt(&ok));
        ASSERT_TRUE(ok && port != 0) << "the node host did not start";

        // The shop's administrator carries the node's access text over.
        const QString exported = NodeIdentity::exportForClients(
            FileSecretStore(QDir(hostFolder()).filePath(QStringLiteral("secrets.json"))));
        InfrastructureOptions &o = options();
        NodeIdentity::importOnClient(exported, SecretStore::instance(), o);
        o.merchantID = QStringLiteral("M1");
        o.deptCode = QStringLiteral("D1");
        o.providerType = ProviderTypes::remote;
        o.serverNodeAddress = ServerNode::nodeAddress(QStringLiteral("127.0.0.1"), port);
        o.deviceSettings.connectToServerNode = true;
    }

    void TearDown() override
    {
        m_host.closeWriteChannel();
        if (!m_host.waitForFinished(10000))
            m_host.kill();
        m_host.waitForFinished();
        DataServiceFixture::TearDown();
    }

    QString hostFolder() const { return path(QStringLiteral("host")); }
    Json hostRows() const
    {
        return sqliteCli(
            QDir(hostFolder()).filePath(QStringLiteral("localappdata/tesvar/Database/tesvar.db")),
            QStringLiteral("SELECT * FROM test_sync_row ORDER BY id"));
    }

    QProcess m_host;
};

TEST_F(NodeHostTest, AClientRunsTheGenericOperationsOnTheNodeProcessDatabase)
{
    const SyncTestRow a1 = SyncTestRow::make(QStringLiteral("A1"), QStringLiteral("P9"), 1, 5);
    const SyncTestRow a2 = SyncTestRow::make(QStringLiteral("A2"), QStringLiteral("P9"), 0, 6);
    const auto added = awaitTask(m_service->addAsync(a1));
    ASSERT_EQ(added.data, 1) << added.message.toStdString();
    EXPECT_EQ(awaitTask(m_service->addListAsync({a2})).data, 1);
    EXPECT_EQ(hostRows().size(), 2u);
    EXPECT_EQ(storedRows().size(), 0u);

    const auto got = awaitTask(m_service->getByIdAsync(QStringLiteral("A1")));
    ASSERT_TRUE(got.hasSuccessData()) << got.message.toStdString();
    EXPECT_EQ(got.data->toJson(), a1.toJson());
    const auto children = awaitTask(m_service->listByParentIdAsync(QStringLiteral("P9")));
    ASSERT_TRUE(children.hasSuccessData());
    EXPECT_EQ(children.data->size(), 2);

    SyncTestRow changed = a1;
    changed.amount = 77;
    EXPECT_EQ(
        awaitTask(m_service->updateAsync(changed, QStringLiteral("A1"), QStringLiteral("P9"))).data,
        1);
    EXPECT_EQ(hostRows()[0]["amount"], 77);
    EXPECT_EQ(awaitTask(m_service->removeByParentIdAsync(QStringLiteral("P9"))).data, 2);
    EXPECT_EQ(hostRows().size(), 0u);
}

TEST_F(NodeHostTest, TheNodeProcessNumbersBillsFromItsOwnCounters)
{
    BillNumberRequest request;
    request.billCode = QStringLiteral("1220");
    request.billDate = QDateTime(QDate(2026, 12, 20), QTime(10, 15), Qt::LocalTime);
    request.deptCode = QStringLiteral("D001");
    request.machineSimpleFlag = QStringLiteral("C1");
    request.option = true;
    SequenceService sequence;
    for (const char *expected : {"SO-261220-C1001", "SO-261220-C1002"}) {
        const ApiResponse<BillNumberResult> answer =
            awaitTask(sequence.getBillNumberResult(request));
        ASSERT_EQ(answer.code, "1000") << answer.message.toStdString();
        EXPECT_EQ(answer.data->billNumberCode, expected);
    }
    EXPECT_EQ(
        sqliteCli(
            QDir(hostFolder()).filePath(QStringLiteral("localappdata/tesvar/Database/tesvar.db")),
            QStringLiteral("SELECT itemCode, nowNumber FROM gy_billbumber")),
        Json::parse(R"([{"itemCode":"12202026D001C1","nowNumber":3}])"));
    EXPECT_EQ(sqliteCount(dbFile(), QStringLiteral("gy_billbumber")), 0);
}

TEST_F(NodeHostTest, AClientWithAnotherPinOrPlainHttpRefusesTheNodeProcess)
{
    const QString https = options().serverNodeAddress;
    const QString pin = options().remoteAccessSettings.nodePin;
    const struct {
        const char *name;
        QString address;
        QString pin;
        const char *message;
    } cases[] = {
        {"another node's pin", https, NodeIdentity::generate().fingerprint(),
         "does not match the pinned fingerprint"},
        {"plain http", QString(https).replace(QStringLiteral("https:"), QStringLiteral("http:")),
         pin, "https only"},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        options().serverNodeAddress = testCase.address;
        options().remoteAccessSettings.nodePin = testCase.pin;
        const auto answer = awaitTask(m_service->addAsync(
            SyncTestRow::make(QStringLiteral("A1"), QStringLiteral("P9"), 1, 5)));
        EXPECT_EQ(answer.code, "10001");
        EXPECT_THAT(answer.message.toStdString(), HasSubstr(testCase.message));
    }
    EXPECT_EQ(hostRows().size(), 0u);
}

} // namespace
