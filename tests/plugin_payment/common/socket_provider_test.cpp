/*
 * Connects a socket provider to a real TCP server on loopback and checks what each side receives.
 * Host and port are set first, then connectSocket() is awaited and gives false on failure.
 * Incoming data reaches the callbacks both as raw bytes and as decoded text, and the peer's close
 * reaches the done callback. The sockets need a running event loop, so the tests spin it until the
 * expected state is there.
 */
#include "common/socket_provider.h"
#include "support/await_task.h"
#include "support/event_loop_wait.h"
#include "support/temp_folder_fixture.h"
#include "utils/logger.h"
#include "utils/logger_file_output.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace {
namespace socket_provider_test {

using payment::SocketProvider;

// A terminal on loopback that keeps its one accepted connection.
struct LoopbackPeer {
    QTcpServer server;
    // A QPointer becomes null when its socket is deleted, and it is null until a connection is
    // accepted, which the tests wait for.
    QPointer<QTcpSocket> peer;
    QByteArray received;

    LoopbackPeer()
    {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            peer = server.nextPendingConnection();
            QObject::connect(peer, &QTcpSocket::readyRead, [this] { received += peer->readAll(); });
        });
    }
    quint16 port() const { return server.serverPort(); }
};

class SocketProviderTest : public TempFolderFixture {
protected:
    void TearDown() override
    {
        payment::LogHelper::resetForTests();
        TempFolderFixture::TearDown();
    }
    // Flushes first, so that lines still held by the logger are on disk. It then joins every .log
    // file in the folder, so a caller need not know the file's name; with no log files the result
    // is empty.
    QString dayLog()
    {
        payment::LogHelper::instance().fileOutput().flush();
        QString all;
        const QDir folder(QDir(AppFolders::documents()).filePath("qiv_plugin_payment"));
        for (const QString &name : folder.entryList({QStringLiteral("*.log")})) {
            QFile file(folder.filePath(name));
            file.open(QIODevice::ReadOnly);
            all += QString::fromUtf8(file.readAll());
        }
        return all;
    }
};

TEST_F(SocketProviderTest, AConnectWhereNothingListensGivesFalseWithOneLogLine)
{
    quint16 closedPort = 0;
    {
        // The server closes at the end of this block, which leaves a port number on which nothing
        // listens.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        closedPort = probe.serverPort();
    }
    SocketProvider socket;
    socket.host = QStringLiteral("127.0.0.1");
    socket.port = closedPort;
    EXPECT_FALSE(awaitTask(socket.connectSocket()));
    // Read before the second provider tries to connect, so the count belongs to the first attempt
    // alone.
    EXPECT_EQ(dayLog().count(QStringLiteral("Unable to connect: ")), 1);

    SocketProvider unset;
    EXPECT_FALSE(awaitTask(unset.connectSocket()));
    // A failed connect is an ordinary false, but using a connection that was never made throws. A
    // caller therefore has to look at the result of connectSocket() before it goes on.
    EXPECT_THROW(unset.writeData(QStringLiteral("x")), payment::MissingConnectionError);
    EXPECT_THROW(unset.flush(), payment::MissingConnectionError);
    EXPECT_THROW(unset.close(), payment::MissingConnectionError);
    EXPECT_THROW(unset.destroy(), payment::MissingConnectionError);
}

TEST_F(SocketProviderTest, TextGoesOutAsUtf8AndSplitCharactersArriveWhole)
{
    LoopbackPeer terminal;
    SocketProvider socket;
    socket.host = QStringLiteral("127.0.0.1");
    socket.port = terminal.port();
    ASSERT_TRUE(awaitTask(socket.connectSocket()));
    // The client can be connected before the server has handled its own signal, and the test
    // writes through peer further down.
    ASSERT_TRUE(spinUntil([&] { return terminal.peer != nullptr; }));

    socket.writeData(QStringLiteral("Zahlung €"));
    socket.flush();
    // Compares bytes, not characters: the euro sign takes 3 bytes in UTF-8, so these 9 characters
    // arrive as 11 bytes.
    ASSERT_TRUE(spinUntil(
        [&] { return terminal.received.size() == QStringLiteral("Zahlung €").toUtf8().size(); }));
    EXPECT_EQ(terminal.received, QStringLiteral("Zahlung €").toUtf8());

    QStringList texts;
    QByteArray bytes;
    socket.setReceiveCallback([&](const QString &text) { texts.append(text); });
    socket.setReceiveBytesCallback([&](const QByteArray &chunk) { bytes += chunk; });
    const QByteArray euro = QStringLiteral("€").toUtf8();
    // Sends A and the first two of the euro sign's three bytes. The bytes callback gets all 3 at
    // once, while the decoder has to hold back the unfinished character.
    terminal.peer->write("A" + euro.left(2));
    terminal.peer->flush();
    ASSERT_TRUE(spinUntil([&] { return bytes.size() == 3; }));
    terminal.peer->write(euro.mid(2) + "B");
    terminal.peer->flush();
    ASSERT_TRUE(spinUntil([&] { return bytes.size() == 5; }));
    EXPECT_EQ(texts.join(QString()), QStringLiteral("A€B"));
    // Two texts, A and then the euro sign with B. The half character was neither handed on by
    // itself nor replaced.
    EXPECT_EQ(texts.size(), 2);

    // Neither 0xFF nor 0xFE can occur in UTF-8. Each becomes one replacement character, and the
    // plain character after it must survive.
    terminal.peer->write("\xff!");
    terminal.peer->write("\xfe?");
    terminal.peer->flush();
    ASSERT_TRUE(spinUntil([&] { return texts.join(QString()).endsWith(QLatin1Char('?')); }));
    EXPECT_EQ(texts.join(QString()), QStringLiteral("A€B\uFFFD!\uFFFD?"));
    // Two bad bytes, but a single line in the log.
    EXPECT_EQ(dayLog().count(QStringLiteral("invalid UTF-8")), 1);
}

TEST_F(SocketProviderTest, ThePeersCloseRunsTheDoneCallbackOnce)
{
    LoopbackPeer terminal;
    SocketProvider socket;
    socket.host = QStringLiteral("127.0.0.1");
    socket.port = terminal.port();
    int done = 0;
    QStringList errors;
    socket.setDoneCallback([&] { ++done; });
    socket.setErrorCallback([&](const QString &error) { errors.append(error); });
    ASSERT_TRUE(awaitTask(socket.connectSocket()));
    ASSERT_TRUE(spinUntil([&] { return terminal.peer != nullptr; }));
    terminal.peer->disconnectFromHost();
    ASSERT_TRUE(spinUntil([&] { return done > 0; }));
    // Keeps the loop running a little longer, so that a second call of the done callback would be
    // counted.
    spinUntil([] { return false; }, 50);
    EXPECT_EQ(done, 1);
    // Qt reports a close by the other side as a socket error, RemoteHostClosedError. Here it must
    // count as a normal end and stay out of the error callback.
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_FALSE(socket.isConnected());
}

TEST_F(SocketProviderTest, TwoProvidersKeepTheirOwnTerminalAndCallbacks)
{
    LoopbackPeer main;
    LoopbackPeer backup;
    SocketProvider mainSocket;
    SocketProvider backupSocket;
    mainSocket.host = backupSocket.host = QStringLiteral("127.0.0.1");
    mainSocket.port = main.port();
    backupSocket.port = backup.port();
    QString toMain;
    QString toBackup;
    // Both providers are alive and connected at the same time, so a callback or socket shared
    // between them would mix up the texts.
    mainSocket.setReceiveCallback([&](const QString &text) { toMain += text; });
    backupSocket.setReceiveCallback([&](const QString &text) { toBackup += text; });
    ASSERT_TRUE(awaitTask(mainSocket.connectSocket()));
    ASSERT_TRUE(awaitTask(backupSocket.connectSocket()));
    ASSERT_TRUE(spinUntil([&] { return main.peer && backup.peer; }));

    mainSocket.writeData(QStringLiteral("to main"));
    backupSocket.writeData(QStringLiteral("to backup"));
    main.peer->write("from main");
    backup.peer->write("from backup");
    // The numbers are the lengths of the four messages. All four must be complete before the texts
    // are compared, because the directions finish in no fixed order.
    ASSERT_TRUE(spinUntil([&] {
        return main.received.size() == 7 && backup.received.size() == 9 && toMain.size() == 9 &&
               toBackup.size() == 11;
    }));
    EXPECT_EQ(main.received, "to main");
    EXPECT_EQ(backup.received, "to backup");
    EXPECT_EQ(toMain, QStringLiteral("from main"));
    EXPECT_EQ(toBackup, QStringLiteral("from backup"));
}

} // namespace socket_provider_test
} // namespace
