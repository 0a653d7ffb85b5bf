/*
 * Compares generateMd5 with known digests written in lower-case hexadecimal, covering a null
 * QString, ASCII texts and one text whose bytes depend on the encoding chosen before hashing.
 */
#include "utils/md5.h"

#include <gtest/gtest.h>

namespace {

TEST(Md5Test, DigestsAsLowerCaseHex)
{
    // The 80-digit text is longer than MD5's 64-byte block, so it also covers a digest carried
    // over from one block to the next.
    struct Case {
        QString text;
        const char *digest;
    } cases[] = {
        // RFC 1321, appendix A.5
        {QString(), "d41d8cd98f00b204e9800998ecf8427e"},
        {QStringLiteral("a"), "0cc175b9c0f1b6a831c399e269772661"},
        {QStringLiteral("abc"), "900150983cd24fb0d6963f7d28e17f72"},
        {QStringLiteral("message digest"), "f96b697d7cb7938d525a2f31aaf161d0"},
        {QStringLiteral("abcdefghijklmnopqrstuvwxyz"), "c3fcd3d76192e4007dfb496cca67e13b"},
        {QStringLiteral("1234567890123456789012345678901234567890123456789012345678901234567890"
                        "1234567890"),
         "57edf4a22be3c955ac49da2e2107b67a"},
        // UTF-8 bytes, not Latin-1 or UTF-16
        {QStringLiteral("Grüße 你好"), "6c566e5895487f78e6075c8ed92c6e8f"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(generateMd5(c.text).toStdString(), c.digest) << c.text.toStdString();
}

} // namespace
