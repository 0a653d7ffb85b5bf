#include "services/print/escpos/esc_pos_generator.h"
#include "support/printer_sim/printer_sim_process.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
namespace printer_sim_job_files_test {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void sendJob(quint16 port, const QByteArray &bytes)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(socket.waitForConnected(5000));
    socket.write(bytes);
    ASSERT_TRUE(socket.waitForBytesWritten(5000));
    socket.disconnectFromHost();
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.waitForDisconnected(5000);
}

// Each job's bytes come back from job-N.bin exactly as sent, whatever the
// decoder made of them: a receipt with a drawer kick, and bytes that are no
// valid command at all (every byte value, then a command cut off).
TEST(PrinterSimJobFilesTest, EachJobKeepsItsBytesAsSentBesideItsTranscript)
{
    QTemporaryDir dir;
    PrinterSimProcess printer(dir.path());
    ASSERT_TRUE(printer.start());

    const EscPosGenerator generator;
    QByteArray every;
    for (int value = 0; value < 256; ++value)
        every.append(char(value));
    const QByteArray jobs[] = {
        EscPosGenerator::openDrawer() + generator.text(QStringLiteral("Total 12.50")) +
            generator.cut(true),
        every + QByteArray("\x1d\x28\x6b\x10\x00\x31", 6),
    };
    for (int i = 0; i < int(std::size(jobs)); ++i) {
        SCOPED_TRACE(i + 1);
        sendJob(printer.port(), jobs[i]);
        ASSERT_FALSE(printer.awaitJob(i + 1).is_null());
        const QString stem = QDir(dir.path()).filePath(QStringLiteral("job-%1").arg(i + 1));
        EXPECT_EQ(fileBytes(stem + QStringLiteral(".bin")), jobs[i]);
        EXPECT_FALSE(printer.transcript(i + 1).isEmpty());
    }
    EXPECT_TRUE(printer.transcript(1).contains(QStringLiteral("Total 12.50")));
    EXPECT_TRUE(printer.transcript(1).contains(QStringLiteral("[DRAWER")));
}

} // namespace printer_sim_job_files_test
} // namespace
