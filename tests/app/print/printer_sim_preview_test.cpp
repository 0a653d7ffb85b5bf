#include "services/print/escpos/esc_pos_generator.h"

#include "esc_pos_decoder.h"
#include "printer_sim_server.h"

#include <QDir>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The preview draws text, so it runs under the GUI application of app_tests.
namespace {
namespace printer_sim_preview_test {

// Dark dots inside a box of the preview.
int inkIn(const QImage &image, const QRect &box)
{
    int ink = 0;
    const QRect inside = box.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            ink += qGray(image.pixel(x, y)) < 128;
    }
    return ink;
}

TEST(PrinterSimPreviewTest, TheWholeTicketIsDrawnWhereThePaperPutsIt)
{
    const EscPosGenerator generator(6);
    EscTextStyle centred;
    centred.align = EscAlign::center;
    QImage square(48, 48, QImage::Format_RGB32);
    square.fill(Qt::black);
    EscTextStyle right;
    right.align = EscAlign::right;
    const QByteArray bytes = generator.text(QStringLiteral("TITLE"), centred)
                             + generator.row({{QStringLiteral("Tea"), 6, {}}, {QStringLiteral("$4.50"), 6, right}})
                             + generator.image(square) + generator.cut(false);
    const SimJob job = EscPosDecoder::decode(bytes);
    const QImage preview = job.preview(576);
    ASSERT_EQ(preview.width(), 576);

    // The title is centred: ink in the middle, none at the edges of its line.
    EXPECT_GT(inkIn(preview, QRect(240, 0, 96, 24)), 20);
    EXPECT_EQ(inkIn(preview, QRect(0, 0, 200, 24)), 0);
    EXPECT_EQ(inkIn(preview, QRect(380, 0, 196, 24)), 0);
    // The row's columns: left at its start, right at the paper's end.
    EXPECT_GT(inkIn(preview, QRect(0, 30, 60, 24)), 10);
    EXPECT_GT(inkIn(preview, QRect(500, 30, 76, 24)), 10);
    EXPECT_EQ(inkIn(preview, QRect(120, 30, 300, 24)), 0);

    // The bit image comes back dot for dot below the text.
    const auto images = job.ofKind(SimEvent::image);
    ASSERT_EQ(images.size(), 1);
    int top = -1;
    for (int y = 60; y < preview.height() && top < 0; ++y) {
        for (int x = 0; x < 576; ++x) {
            if (qGray(preview.pixel(x, y)) < 128 && inkIn(preview, QRect(x, y, 48, 48)) == 48 * 48) {
                top = y;
                break;
            }
        }
    }
    EXPECT_GE(top, 60) << "the 48-dot black square is somewhere below the two lines";
}

TEST(PrinterSimPreviewTest, EachJobWritesItsPreviewBesideTheTranscript)
{
    QTemporaryDir dir;
    PrinterSimServer server;
    server.setOutputFolder(dir.path());
    ASSERT_TRUE(server.listen());
    QSignalSpy received(&server, &PrinterSimServer::jobReceived);
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.port());
    ASSERT_TRUE(socket.waitForConnected(5000));
    socket.write(EscPosGenerator(6).text(QStringLiteral("Receipt 打印")) + EscPosGenerator(6).cut(true));
    ASSERT_TRUE(socket.waitForBytesWritten(5000));
    socket.disconnectFromHost();
    ASSERT_TRUE(received.wait(30'000));
    ASSERT_EQ(server.jobs().size(), 1);
    const QImage preview(QDir(dir.path()).filePath(QStringLiteral("job-1.png")));
    ASSERT_FALSE(preview.isNull());
    EXPECT_EQ(preview.width(), 576);
    EXPECT_GT(inkIn(preview, QRect(0, 0, 576, 24)), 20);
    EXPECT_TRUE(QFile::exists(QDir(dir.path()).filePath(QStringLiteral("job-1.txt"))));
}

} // namespace printer_sim_preview_test
} // namespace
