/*
 * Packs bodies of different sizes and kinds with ReplyCompression::gzip() and unpacks them with
 * the test's own reader, expecting the same bytes back.
 */
#include "api_server/reply_compression.h"
#include "support/gzip_reader.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Whole records are added until the size is reached, then the last one is cut, so the length is
// exact. The codes jump about (record 1 gives M7919, record 13 gives M2944), so the text does not
// simply repeat.
QByteArray jsonLikeText(qsizetype size)
{
    QByteArray text;
    for (int i = 0; text.size() < size; ++i)
        text += "{\n \"materialCode\": \"M" + QByteArray::number(i * 7919 % 100003) +
                "\",\n \"price\": " + QByteArray::number(i % 97) + ".5\n},\n";
    text.truncate(size);
    return text;
}

QByteArray randomBytes(qsizetype size)
{
    // The fixed seed gives the same bytes on every run.
    QRandomGenerator random(20240305);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

TEST(ReplyCompressionTest, EveryBodyReadsBackWhole)
{
    const struct {
        const char *name;
        QByteArray body;
    } cases[] = {
        {"one byte", "x"},
        {"a short answer", R"({"code":"1000","message":"success"})"},
        {"1 KiB of JSON", jsonLikeText(1024)},
        {"a window and more of JSON", jsonLikeText(40 * 1024)},
        {"a long list of JSON", jsonLikeText(700 * 1024)},
        // Stored rather than shrunk: the bound zlib gives must hold it.
        {"random bytes", randomBytes(100 * 1024)},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const QByteArray packed = ReplyCompression::gzip(testCase.body);
        ASSERT_GE(packed.size(), 2);
        EXPECT_EQ(uchar(packed[0]), 0x1f);
        EXPECT_EQ(uchar(packed[1]), 0x8b);
        const std::optional<QByteArray> unpacked = readGzip(packed);
        ASSERT_TRUE(unpacked.has_value());
        // Comparing inside EXPECT_TRUE keeps a failure from printing two bodies of up to 700 KiB.
        EXPECT_TRUE(*unpacked == testCase.body);
    }
}

} // namespace
