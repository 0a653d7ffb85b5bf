#include "common/socket_provider.h"
#include "linkly_peer.h"
#include "support/await_task.h"
#include "support/event_loop_wait.h"
#include "support/fake_clock.h"
#include "support/temp_folder_fixture.h"
#include "utils/logger.h"
#include "vendors/linkly/linkly_requests.h"
#include "vendors/linkly/linkly_responses.h"

#include <gtest/gtest.h>

namespace {
namespace linkly_peer_test {

using namespace payment;
using namespace payment::linkly;

// The plug-in's own transport and codecs as a bare client of the simulator:
// it acknowledges every receipt message and keeps the frames.
struct Client {
    SocketProvider socket;
    FrameReassembler reassembler;
    QStringList frames;
    bool ackReceipts = true;

    explicit Client(quint16 port)
    {
        socket.host = QStringLiteral("127.0.0.1");
        socket.port = port;
        socket.setReceiveBytesCallback([this](const QByteArray &bytes) {
            for (const QByteArray &frame : reassembler.feed(bytes)) {
                const QString text = FrameReassembler::decode(frame);
                frames.append(text);
                if (ackReceipts && ResponseParser::getResponseType(text) == ResponseType::receipt) {
                    socket.writeData(RequestBuilder::receiptAck);
                    socket.flush();
                }
            }
        });
    }
    void send(const EftRequest &request)
    {
        socket.writeData(RequestBuilder::requestToString(request));
        socket.flush();
    }
    int countOf(QChar command) const
    {
        int n = 0;
        for (const QString &frame : frames)
            n += frame.size() > 5 && frame.at(5) == command ? 1 : 0;
        return n;
    }
};

TxnRequest sale(const QString &ref, double amount, const char *type = "P")
{
    TxnRequest request;
    request.txnType = request.txnType2 = QString::fromUtf8(type);
    request.txnRef = ref;
    request.amtPurchase = amount;
    return request;
}

class LinklyPeerTest : public TempFolderFixture {
protected:
    void SetUp() override
    {
        TempFolderFixture::SetUp();
        ASSERT_TRUE(m_peer.listen());
    }
    void TearDown() override
    {
        LogHelper::resetForTests();
        TempFolderFixture::TearDown();
    }
    std::unique_ptr<Client> connected()
    {
        auto client = std::make_unique<Client>(m_peer.port());
        EXPECT_TRUE(awaitTask(client->socket.connectSocket()));
        return client;
    }

    ScopedFakeClock m_clock;
    LinklyPeer m_peer;
};

TEST_F(LinklyPeerTest, APurchaseSendsFourReceiptsEachAwaitingItsAckThenTheResult)
{
    auto client = connected();
    client->send(sale(QStringLiteral("A1"), 12.34));
    ASSERT_TRUE(spinUntil([&] { return m_peer.requests().size() == 1; }));
    EXPECT_EQ(m_peer.requests().first().frame.size(), 161);
    EXPECT_TRUE(m_peer.busy());

    m_clock->advance(LinklyPeer::defaultProcessingMs);
    ASSERT_TRUE(spinUntil([&] { return client->countOf('M') == 1; }));
    EXPECT_EQ(client->countOf('3'), 4);
    EXPECT_EQ(m_peer.acknowledgements(), 4);
    ASSERT_EQ(m_peer.ledger().size(), 1);
    EXPECT_EQ(m_peer.ledger().first().posRef, QStringLiteral("A1"));
    EXPECT_EQ(m_peer.ledger().first().cents, 1234);
    // Card data rides on the wire, as a real terminal's does.
    EXPECT_TRUE(client->frames.last().contains(QStringLiteral("4111111111111111")));
}

TEST_F(LinklyPeerTest, WithoutAnAckTheNextReceiptWaits)
{
    auto client = connected();
    client->ackReceipts = false;
    client->send(sale(QStringLiteral("A2"), 1));
    ASSERT_TRUE(spinUntil([&] { return m_peer.requests().size() == 1; }));
    m_clock->advance(LinklyPeer::defaultProcessingMs);
    ASSERT_TRUE(spinUntil([&] { return client->countOf('3') == 1; }));
    spinUntil([] { return false; }, 50);
    EXPECT_EQ(client->countOf('3'), 1);
    EXPECT_EQ(client->countOf('M'), 0);
}

TEST_F(LinklyPeerTest, WhileATransactionRunsQueriesSayInProgressAndASecondSaleIsBusy)
{
    auto first = connected();
    first->send(sale(QStringLiteral("A3"), 5));
    ASSERT_TRUE(spinUntil([&] { return m_peer.busy(); }));

    auto second = connected();
    LastTxnRequest query;
    query.txnRef = QStringLiteral("A3");
    second->send(query);
    second->send(sale(QStringLiteral("B1"), 7));
    ASSERT_TRUE(spinUntil([&] { return second->countOf('N') == 1 && second->countOf('M') == 1; }));
    ResponseParser parser;
    const auto status = std::get<LastTxnResponse>(
        parser.stringToResponse(ResponseType::getLastTransaction, second->frames.at(0)));
    EXPECT_FALSE(status.success);
    EXPECT_EQ(status.responseText.trimmed(), QStringLiteral("IN PROGRESS"));
    const auto busy = std::get<TxnResponse>(
        parser.stringToResponse(ResponseType::transaction, second->frames.at(1)));
    EXPECT_FALSE(busy.success);
    EXPECT_EQ(busy.txnRef.trimmed(), QStringLiteral("B1"));

    m_clock->advance(LinklyPeer::defaultProcessingMs);
    ASSERT_TRUE(spinUntil([&] { return first->countOf('M') == 1; }));
    ASSERT_EQ(m_peer.ledger().size(), 1);
    EXPECT_EQ(m_peer.ledger().first().posRef, QStringLiteral("A3"));
}

TEST_F(LinklyPeerTest, ALostReplyStillChargesAndTheLastTransactionNamesIt)
{
    SimFaultRule rule;
    rule.kind = ExchangeKind::purchase;
    rule.effect = SimFault::lostReply;
    m_peer.faults().add(rule);
    auto client = connected();
    client->send(sale(QStringLiteral("A4"), 9.99));
    ASSERT_TRUE(spinUntil([&] { return m_peer.busy(); }));
    m_clock->advance(LinklyPeer::defaultProcessingMs);
    spinUntil([] { return false; }, 50);
    EXPECT_EQ(client->frames.size(), 0);
    ASSERT_EQ(m_peer.ledger().size(), 1);

    LastTxnRequest query;
    query.txnRef = QStringLiteral("A4");
    client->send(query);
    ASSERT_TRUE(spinUntil([&] { return client->countOf('N') == 1; }));
    ResponseParser parser;
    const auto last = std::get<LastTxnResponse>(
        parser.stringToResponse(ResponseType::getLastTransaction, client->frames.last()));
    EXPECT_TRUE(last.lastTransactionSuccess);
    EXPECT_EQ(last.txnRef.trimmed(), QStringLiteral("A4"));
    EXPECT_DOUBLE_EQ(last.amtPurchase, 9.99);
}

TEST_F(LinklyPeerTest, ReplyFaultsChangeTheBytesButNotTheFrames)
{
    const SimFault faults[] = {SimFault::garbage, SimFault::duplicateReply, SimFault::splitReply,
                               SimFault::joinedReply};
    for (const SimFault fault : faults) {
        m_peer.reset();
        SimFaultRule rule;
        rule.kind = ExchangeKind::purchase;
        rule.effect = fault;
        m_peer.faults().add(rule);
        auto client = connected();
        client->send(sale(QStringLiteral("F1"), 2));
        ASSERT_TRUE(spinUntil([&] { return m_peer.busy(); }));
        m_clock->advance(LinklyPeer::defaultProcessingMs);
        const std::string name = simFaultName(fault).toStdString();
        ASSERT_TRUE(spinUntil([&] { return m_peer.acknowledgements() == 4; })) << name;
        // The second half of a split answer follows on the clock.
        m_clock->advance(10);
        ASSERT_TRUE(spinUntil([&] { return client->countOf('M') >= 1; })) << name;
        spinUntil([] { return false; }, 30);
        EXPECT_EQ(client->countOf('M'), fault == SimFault::duplicateReply ? 2 : 1) << name;
        EXPECT_EQ(client->countOf('3'), 4) << name;
    }
}

} // namespace linkly_peer_test
} // namespace
