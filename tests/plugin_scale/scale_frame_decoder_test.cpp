#include "scale_frame_decoder.h"
#include "scale_simulator.h"
#include "support/mutation/byte_mutator.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
namespace scale_frame_decoder_test {

QByteArray bytes(const char *hex)
{
    return QByteArray::fromHex(hex);
}

Decimal milli(qint64 n)
{
    return Decimal::fromMantissa(n, 3);
}

struct FrameCase {
    const char *name = "";
    qint64 type = -1;
    QList<QByteArray> chunks = {};
    // The result of the last chunk.
    std::optional<Decimal> weight = {};
    QString reply = {};
    bool zeroStatus = false;
    QStringList barcodes = {};
    std::optional<Decimal> stableWeight = {};
    QByteArray bufferAfter = {};
};

TEST(ScaleFrameDecoderTest, DecodesEachTypesFrames)
{
    const FrameCase cases[] = {
        {.name = "type 4 weight answers CR", .type = 4, .chunks = {bytes("0230313233340D")},
         .weight = milli(1234), .reply = "0D"},
        {.name = "type 4 overload c", .type = 4, .chunks = {bytes("0263313233340D")}},
        {.name = "type 4 field no number", .type = 4, .chunks = {bytes("0230312D33340D")}},
        {.name = "type 4 second frame waits", .type = 4,
         .chunks = {bytes("0230313233340D0230303030350D")}, .weight = milli(1234), .reply = "0D",
         .bufferAfter = bytes("0230303030350D")},
        {.name = "type 7 weight in three chunks", .type = 7,
         .chunks = {QByteArray("11"), QByteArray("012"), QByteArray("50\x03")}, .weight = milli(1250)},
        // "03" sits at hex offset 5, inside "30 31": found only as a byte.
        {.name = "type 7 terminator as byte", .type = 7, .chunks = {QByteArray("1101250\x03")},
         .weight = milli(1250)},
        {.name = "type 7 zero status", .type = 7, .chunks = {QByteArray("1300003\x03")},
         .zeroStatus = true},
        {.name = "type 7 weight request status", .type = 7, .chunks = {QByteArray("1300004\x03")},
         .reply = "31310303"},
        {.name = "type 7 short status", .type = 7, .chunks = {QByteArray("13\x03")}},
        {.name = "type 7 barcode", .type = 7, .chunks = {QByteArray("080123456789\x03")},
         .barcodes = {"0123456789"}},
        {.name = "type 7 empty frame", .type = 7, .chunks = {QByteArray("\x03")}},
        {.name = "type 8 weight", .type = 8, .chunks = {QByteArray("S14400500\r")},
         .weight = milli(500)},
        {.name = "type 8 barcode", .type = 8, .chunks = {QByteArray("S08ABC123\r")},
         .barcodes = {"ABC123"}},
        {.name = "type 8 other frame", .type = 8, .chunks = {QByteArray("S11\r")}},
        {.name = "type 10 leading RS dropped", .type = 10, .chunks = {bytes("1E5330313030301E")},
         .stableWeight = milli(1000)},
        {.name = "type 10 stable then unstable", .type = 10,
         .chunks = {QByteArray("S01000\x1e"), QByteArray("U01200\x1e")}, .stableWeight = Decimal()},
        {.name = "type 10 backlog takes last", .type = 10,
         .chunks = {QByteArray("S01000\x1eS02000\x1eS0")}, .stableWeight = milli(2000),
         .bufferAfter = QByteArray("S0")},
        {.name = "type 10 stable not a number", .type = 10, .chunks = {QByteArray("Sx\x1e")},
         .stableWeight = Decimal()},
        {.name = "type 0 ACK asks DC1", .type = 0, .chunks = {bytes("06")}, .reply = "11"},
        {.name = "type 0 frame", .type = 0, .chunks = {QByteArray("ST,  1.234kg\r\n ")},
         .weight = milli(1234)},
        {.name = "type 0 fifteen characters in two chunks", .type = 0,
         .chunks = {QByteArray("ST,"), QByteArray(" 01.234 kg\r\n")}, .weight = milli(1234)},
        {.name = "type 5 no number", .type = 5, .chunks = {QByteArray("ST, --.--- kg\r\n")}},
        // One strict rule for every weight field: digits, a sign, a point,
        // blanks around; no exponent and nothing inside.
        {.name = "type 0 negative", .type = 0, .chunks = {QByteArray("ST, -1.234kg\r\n ")},
         .weight = milli(-1234)},
        {.name = "type 0 exponent below", .type = 0, .chunks = {QByteArray("ST, 011e-400g\r\n")}},
        {.name = "type 0 exponent above", .type = 0, .chunks = {QByteArray("ST, 01.e34 kg\r\n")}},
        {.name = "type 0 blank inside", .type = 0, .chunks = {QByteArray("ST, 01 234 kg\r\n")}},
        {.name = "type 0 NUL inside", .type = 0, .chunks = {QByteArray("ST, 01\0" "234kg\r\n", 15)}},
        {.name = "type 0 two points", .type = 0, .chunks = {QByteArray("ST, 01..23 kg\r\n")}},
        {.name = "type 0 tab before", .type = 0, .chunks = {QByteArray("ST, \t1.234kg\r\n ")}},
        {.name = "type 4 point", .type = 4, .chunks = {bytes("02302E3233340D")}},
        {.name = "type 7 exponent", .type = 7, .chunks = {QByteArray("111e-40\x03")}},
        {.name = "type 7 NUL inside", .type = 7, .chunks = {QByteArray("1101\0" "50\x03", 8)}},
        {.name = "type 8 point", .type = 8, .chunks = {QByteArray("S1440.500\r")}},
        {.name = "type 8 blank padded", .type = 8, .chunks = {QByteArray("S144  500 \r")},
         .weight = milli(500)},
        {.name = "type 10 exponent", .type = 10, .chunks = {QByteArray("S1e3\x1e")},
         .stableWeight = Decimal()},
        {.name = "type 1 never decoded", .type = 1, .chunks = {QByteArray("anything\r\x03")},
         .bufferAfter = QByteArray("anything\r\x03")},
    };
    for (const FrameCase &c : cases) {
        SCOPED_TRACE(c.name);
        ScaleFrameDecoder decoder;
        decoder.setType(c.type);
        ScaleDecodeResult result;
        for (const QByteArray &chunk : c.chunks)
            result = decoder.feed(chunk);
        EXPECT_EQ(result.weight, c.weight);
        EXPECT_EQ(result.reply, c.reply);
        EXPECT_EQ(result.zeroStatus, c.zeroStatus);
        EXPECT_EQ(result.barcodes, c.barcodes);
        if (c.type == 10) {
            EXPECT_EQ(result.stableWeight, c.stableWeight);
        }
        EXPECT_EQ(decoder.buffer(), c.bufferAfter);
    }
}

TEST(ScaleFrameDecoderTest, GarbageNeverGivesAWeight)
{
    // 30 D0 holds "0D" across a byte boundary; C3 28 is no UTF-8.
    const QByteArray garbage[] = {bytes("30D0"), bytes("C328"), bytes("30D030D003"),
                                  bytes("021E03C30D")};
    for (qint64 type : {0, 4, 7, 8, 10}) {
        for (const QByteArray &chunk : garbage) {
            SCOPED_TRACE(QStringLiteral("type %1 %2").arg(type).arg(QString::fromLatin1(chunk.toHex())).toStdString());
            ScaleFrameDecoder decoder;
            decoder.setType(type);
            const ScaleDecodeResult result = decoder.feed(chunk);
            EXPECT_FALSE(result.weight);
            EXPECT_TRUE(result.barcodes.isEmpty());
            EXPECT_EQ(result.stableWeight.value_or(Decimal()), Decimal());
        }
    }
}

TEST(ScaleFrameDecoderTest, NoiseIsCappedAndTheNextFrameReadsClean)
{
    for (qint64 type : {0, 4, 7}) {
        SCOPED_TRACE(type);
        ScaleFrameDecoder decoder;
        decoder.setType(type);
        QByteArray noise(100 * 1024, 'x');
        for (qsizetype at = 0; at < noise.size(); at += 4096)
            decoder.feed(noise.mid(at, 4096));
        EXPECT_LE(decoder.buffer().size(), ScaleFrameDecoder::kBufferCap);
        decoder.clear();
        const QByteArray frame = type == 0   ? QByteArray("ST,  1.500kg\r\n ")
                                 : type == 4 ? bytes("02303135303" "00D")
                                             : QByteArray("1101500\x03");
        const ScaleDecodeResult result = decoder.feed(frame);
        EXPECT_EQ(result.weight, milli(1500));
    }
}

// Frames of the scale simulator, mutated: the decoder never throws, never
// keeps more than its cap, and every weight it gives is one a field of at
// most 18 digits and a few decimals can hold (an exponent cannot pass).
TEST(ScaleFrameDecoderTest, MutatedFramesOfEveryTypeNeverThrowNorReadAsOddWeights)
{
    const int count = ByteMutator::count(100'000);
    const QTemporaryDir folder;
    for (qint64 type : {0, 4, 7, 8, 10}) {
        SCOPED_TRACE(type);
        const ScaleSimulator scale(int(type), folder.filePath(QStringLiteral("scale-link")));
        QList<QByteArray> valid = {scale.weightFrame(1234), scale.weightFrame(0),
                                   scale.weightFrame(99999), scale.overloadFrame()};
        if (type == 7)
            valid += {QByteArray("1300003\x03"), QByteArray("1300004\x03"),
                      QByteArray("080123456789\x03")};
        if (type == 8)
            valid.append(QByteArray("S08ABC123\r"));
        if (type == 0)
            valid.append(bytes("06"));
        ByteMutator mutator(valid);
        mutator.announce(qPrintable(QStringLiteral("scale frames of type %1").arg(type)), count);
        ScaleFrameDecoder decoder;
        decoder.setType(type);
        int weights = 0;
        for (int i = 0; i < count; ++i) {
            const QByteArray input = mutator.next();
            // Each request starts with an empty buffer.
            decoder.clear();
            for (const QByteArray &read : mutator.reads(input)) {
                ScaleDecodeResult result;
                ASSERT_NO_THROW(result = decoder.feed(read)) << input.toHex().toStdString();
                ASSERT_LE(decoder.buffer().size(), ScaleFrameDecoder::kBufferCap);
                for (const std::optional<Decimal> &weight : {result.weight, result.stableWeight}) {
                    if (!weight || weight->isZero())
                        continue;
                    ++weights;
                    ASSERT_LE(weight->scale(), 5) << input.toHex().toStdString();
                    ASSERT_LE(std::abs(weight->toDouble()), 1e15) << input.toHex().toStdString();
                }
            }
        }
        // The run still reads weights, so the checks above were reached.
        EXPECT_GT(weights, 0);
    }
}

TEST(ScaleFrameDecoderTest, HexConversions)
{
    EXPECT_EQ(ScaleFrameDecoder::bytesToHexString(bytes("000a1eff")), "000A1EFF");
    EXPECT_EQ(ScaleFrameDecoder::hexStringToString("53313434"), "S144");
    EXPECT_EQ(ScaleFrameDecoder::hexStringToString("c3a9"), QString::fromUtf8("\xc3\xa9"));
    for (const char *bad : {"5", "5G", " 5", "+5", "C328"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(ScaleFrameDecoder::hexStringToString(QString::fromLatin1(bad)), QString());
    }
    EXPECT_FALSE(ScaleFrameDecoder::hexToBytes("0-"));
    EXPECT_EQ(ScaleFrameDecoder::hexToBytes("").value(), QByteArray());
}

} // namespace scale_frame_decoder_test
} // namespace
