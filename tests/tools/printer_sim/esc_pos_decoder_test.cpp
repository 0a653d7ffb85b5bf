/*
 * Feeds the decoder with the bytes that the program's receipt generator and label helpers produce,
 * and checks that pictures, texts, cuts and drawer kicks come back as events. Each job is decoded
 * in one call, and the test then picks its events by kind or reads its transcript. Damaged input
 * is covered too: jobs cut off inside a command, an unknown label command and random bytes must
 * still give a job that can be read.
 */
#include "esc_pos_decoder.h"

#include "services/print/escpos/esc_pos_generator.h"
#include "services/print/label/label_commands.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {
namespace esc_pos_decoder_test {

TEST(EscPosDecoderTest, ABitImageOfOddSizeComesBackDotForDot)
{
    // 7 wide and 25 high: two bands, the second with one row.
    QImage picture(7, 25, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the white ground has to be set first.
    picture.fill(Qt::white);
    // One black dot per row, at columns 0, 3, 6, 2, 5, 1, 4 and then again from 0. Each column is
    // used, so a shifted or mirrored picture would not match.
    for (int y = 0; y < 25; ++y)
        picture.setPixel((y * 3) % 7, y, qRgb(0, 0, 0));
    // Row 24 is the only one in the second band. It already has a dot at column 72 % 7 = 2 and
    // gets another in the last column.
    picture.setPixel(6, 24, qRgb(0, 0, 0));
    const EscPosGenerator generator;
    // The text after the picture shows that the decoder stopped at the right byte: taking one too
    // many or too few would spoil it.
    const SimJob job = EscPosDecoder::decode(generator.image(picture) + generator.text(QStringLiteral("after")));
    const auto images = job.ofKind(SimEvent::image);
    ASSERT_EQ(images.size(), 1);
    const QImage decoded = images[0]->picture;
    ASSERT_EQ(decoded.width(), 7);
    // Each band is 24 rows high, so 25 rows take two bands and come back as 48.
    ASSERT_EQ(decoded.height(), 48);
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 7; ++x) {
            // Rows 25 to 47 are padding and must be white. Testing y first also keeps pixel() from
            // reading outside the picture.
            const bool black = y < 25 && qGray(picture.pixel(x, y)) < 128;
            EXPECT_EQ(qGray(decoded.pixel(x, y)) < 128, black) << x << "," << y;
        }
    }
    EXPECT_EQ(job.lines(), QStringList{QStringLiteral("after")}) << "the bands' line feeds print no lines";
}

TEST(EscPosDecoderTest, AJobCutOffInsideACommandKeepsWhatCameBefore)
{
    const EscPosGenerator generator;
    QByteArray bytes = generator.text(QStringLiteral("first")) + generator.cut(false) + EscPosGenerator::openDrawer();
    // The length 6 is given because the bytes contain a zero, at which a plain C string would end.
    // They begin a command that never finishes.
    bytes += QByteArray("\x1d\x28\x6b\x10\x00\x31", 6);
    const SimJob job = EscPosDecoder::decode(bytes);
    EXPECT_EQ(job.lines().first(), QStringLiteral("first"));
    EXPECT_EQ(job.ofKind(SimEvent::cut).size(), 1);
    ASSERT_EQ(job.ofKind(SimEvent::drawer).size(), 1);
    // The unfinished command is recorded as one event and does not disturb the three complete ones
    // before it.
    EXPECT_EQ(job.ofKind(SimEvent::truncated).size(), 1);
    EXPECT_TRUE(job.transcript().contains(QStringLiteral("[CUT partial]")));
    EXPECT_TRUE(job.transcript().contains(QStringLiteral("[DRAWER pin2 51/48]")));
}

TEST(EscPosDecoderTest, RandomBytesNeverStopTheDecoder)
{
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    QRandomGenerator random(20'260'101);
    for (int round = 0; round < 300; ++round) {
        // The upper bound is exclusive, so a job has 1 to 599 bytes and is never empty.
        QByteArray bytes(int(random.bounded(1, 600)), Qt::Uninitialized);
        for (char &byte : bytes) {
            // Mostly command introducers, so the commands' lengths are tried.
            const quint32 pick = random.bounded(8);
            byte = pick == 0 ? '\x1b' : pick == 1 ? '\x1d' : pick == 2 ? '\x1c' : char(random.bounded(256));
        }
        // No particular events are expected. The decoder has to return, and its transcript has to
        // say something.
        const SimJob job = EscPosDecoder::decode(bytes);
        EXPECT_FALSE(job.transcript().isEmpty());
    }
}

TEST(EscPosDecoderTest, LabelJobsComeBackAsTheirTexts)
{
    TSPLPrinterHelper tspl;
    tspl.cleanCommand();
    tspl.cls();
    tspl.size(40, 30);
    // Quotes and Chinese characters test that the escaping and the encoding done by the helper are
    // undone by the decoder.
    tspl.text(QStringLiteral("Tea \"7\" 打印"), 10, 10);
    tspl.text(QStringLiteral("No. 7"), 10, 40, 2, 2);
    tspl.print(2);

    CPCLPrinterHelper cpcl;
    // The 100 comes back as the label size "height 100", since this language gives no size in
    // millimetres here.
    cpcl.setPageArea(0, 200, 200, 100, 1);
    cpcl.printText(QStringLiteral("Kitchen 完成"), 4, 30, 12);
    cpcl.goToNextLabel();

    struct Case {
        const char *name;
        QByteArray bytes;
        QString language;
        QString size;
        int copies;
        QList<SimLabelText> texts;
        int unknown;
        int truncated;
    };
    // The third case puts a BEEP line before PRINT. It must count as one unknown command and leave
    // the label, its texts and its two copies as in the first case.
    const QList<Case> cases = {
        {"TSPL", tspl.getCommand(), QStringLiteral("TSPL"), QStringLiteral("40 mm,30 mm"), 2,
         {{10, 10, QStringLiteral("Tea \"7\" 打印")}, {10, 40, QStringLiteral("No. 7")}}, 0, 0},
        {"CPCL", cpcl.getCommand(), QStringLiteral("CPCL"), QStringLiteral("height 100"), 1,
         {{30, 12, QStringLiteral("Kitchen 完成")}}, 0, 0},
        {"an unknown command between", tspl.getCommand().replace("PRINT 2", "BEEP\r\nPRINT 2"), QStringLiteral("TSPL"),
         QStringLiteral("40 mm,30 mm"), 2, {{10, 10, QStringLiteral("Tea \"7\" 打印")}, {10, 40, QStringLiteral("No. 7")}}, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const SimJob job = EscPosDecoder::decode(c.bytes);
        const auto labels = job.ofKind(SimEvent::label);
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels[0]->language, c.language);
        EXPECT_EQ(labels[0]->labelSize, c.size);
        EXPECT_EQ(labels[0]->copies, c.copies);
        // Stops on a different count, because the loop below indexes both lists.
        ASSERT_EQ(labels[0]->labelTexts.size(), c.texts.size());
        for (qsizetype i = 0; i < c.texts.size(); ++i) {
            EXPECT_EQ(labels[0]->labelTexts[i].x, c.texts[i].x);
            EXPECT_EQ(labels[0]->labelTexts[i].y, c.texts[i].y);
            EXPECT_EQ(labels[0]->labelTexts[i].text, c.texts[i].text);
        }
        EXPECT_EQ(job.ofKind(SimEvent::unknown).size(), c.unknown);
        EXPECT_EQ(job.ofKind(SimEvent::truncated).size(), c.truncated);
    }

    // Cut off before its PRINT: no label came out, and the rest is recorded.
    const QByteArray cutOff = tspl.getCommand().left(tspl.getCommand().indexOf("PRINT") + 3);
    // The bytes end after the first three letters of PRINT. The texts before it are complete, but
    // only PRINT makes a label, so the job holds no label event and the remaining "PRI" is kept as
    // truncated.
    const SimJob job = EscPosDecoder::decode(cutOff);
    EXPECT_TRUE(job.ofKind(SimEvent::label).isEmpty());
    ASSERT_EQ(job.ofKind(SimEvent::truncated).size(), 1);
    EXPECT_EQ(job.ofKind(SimEvent::truncated)[0]->bytes, QByteArray("PRI"));
    // In the transcript a label has a heading with language, size and copies, followed by one
    // indented line per text with its position.
    EXPECT_TRUE(EscPosDecoder::decode(tspl.getCommand()).transcript().contains(
        QStringLiteral("[LABEL TSPL 40 mm,30 mm x2]\n  @10,10 Tea \"7\" 打印\n")));
}

} // namespace esc_pos_decoder_test
} // namespace
