/*
 * Checks that HexColor::fromHex turns RGB or ARGB hexadecimal text, with or without "#", into four
 * channels, that these read back both as one packed number and as fractions of 255, and that
 * malformed text throws PosError.
 */
#include "common/pos_error.h"
#include "utils/hex_color.h"

#include <gtest/gtest.h>

namespace {

TEST(HexColorTest, ReadsArgbTexts)
{
    struct Case {
        const char *text;
        quint32 argb;
    } cases[] = {
        {"", 0x00000000u},
        {"#1E88E5", 0xFF1E88E5u},
        {"1E88E5", 0xFF1E88E5u},
        {"801E88E5", 0x801E88E5u},
        {"#801E88E5", 0x801E88E5u},
        {"FF000000", 0xFF000000u},
        {"ffffff", 0xFFFFFFFFu},
        // Not six or seven characters: no alpha is added, so these are transparent.
        {"#FFF", 0x00000FFFu},
        {"FFF", 0x00000FFFu},
        {"1E88E", 0x0001E88Eu},
        // The alpha goes in front before "#" is removed, wherever the "#" stands.
        {"#1E88E", 0x0FF1E88Eu},
        {"12345#", 0x0FF12345u},
    };
    for (const auto &c : cases) {
        const HexColor color = HexColor::fromHex(QString::fromLatin1(c.text));
        EXPECT_EQ(color.argb(), c.argb) << c.text;
    }
    EXPECT_EQ(HexColor::fromHex("#FFF").alpha, 0);
}

TEST(HexColorTest, ChannelsAndFractions)
{
    const HexColor color = HexColor::fromHex("801E88E5");
    EXPECT_EQ(color, (HexColor{0x80, 0x1E, 0x88, 0xE5}));
    EXPECT_DOUBLE_EQ(color.alphaF(), 128.0 / 255.0);
    EXPECT_DOUBLE_EQ(color.redF(), 30.0 / 255.0);
    EXPECT_DOUBLE_EQ(color.greenF(), 136.0 / 255.0);
    EXPECT_DOUBLE_EQ(color.blueF(), 229.0 / 255.0);
    EXPECT_DOUBLE_EQ(HexColor::fromHex("1E88E5").alphaF(), 1.0);
}

TEST(HexColorTest, RefusesNonHexadecimalText)
{
    // A lone "#" leaves no digits to read. "##FFF" shows that at most one "#" is dropped, and the
    // next rows that a prefix, a sign or a blank is not skipped. The last text has 18 digits, more
    // than 32 bits can hold.
    for (const char *text : {"#", "##FFF", "GGGGGG", "#12 456", "0x1E88E5", "-1", " 1E88E5",
                             "1E88E5 ", "#FF1E88E5FF1E88E5FF"})
        EXPECT_THROW(HexColor::fromHex(QString::fromLatin1(text)), PosError) << text;
}

} // namespace
