/*
 * Checks that the resources compiled into the application can be loaded at their fixed paths and
 * that the fonts the interface needs are available. Each test calls AppAssets::init() first, so
 * neither depends on the other having run.
 */
#include "assets/app_assets.h"
#include "core/theme/app_theme.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QImage>

#include <gtest/gtest.h>

namespace {
namespace app_assets_test {

TEST(AppAssetsTest, PicturesAndSoundAreEmbeddedAtTheirPaths)
{
    AppAssets::init();
    const std::pair<const char *, QSize> pictures[] = {
        {":/assets/images/logo.svg", {256, 256}},
        {":/assets/images/Qiv/qiv_logo.png", {256, 256}},
        {":/assets/images/Qiv/qiv_m.png", {112, 112}},
        {":/assets/images/Qiv/avatar.png", {128, 128}},
        {":/assets/images/Qiv/new.png", {100, 100}},
        {":/assets/images/Qiv/icon_member.png", {48, 48}},
        {":/assets/images/Qiv/lock_bk.png", {1194, 834}},
        {":/assets/images/Qiv/customer_facing_display.png", {1194, 834}},
    };
    for (const auto &[path, size] : pictures) {
        const QImage picture(QString::fromLatin1(path));
        // A picture that is missing or cannot be decoded loads as a null image of size 0×0, so the
        // size check covers both cases.
        EXPECT_EQ(picture.size(), size) << path;
    }
    QFile sound(QStringLiteral(":/assets/sounds/warning_sound.mp3"));
    ASSERT_TRUE(sound.open(QIODevice::ReadOnly));
    const QByteArray head = sound.read(2);
    // An MPEG audio frame starts with eleven set bits.
    ASSERT_EQ(head.size(), 2);
    EXPECT_EQ(quint8(head[0]), 0xFF);
    // The first byte gives eight of the bits; the mask keeps the top three of the second. For
    // example, 0xFB & 0xE0 is 0xE0.
    EXPECT_EQ(quint8(head[1]) & 0xE0, 0xE0);
}

TEST(AppAssetsTest, FontsOfTheStartPageAndTheThreeLanguages)
{
    AppAssets::init();
    // This family comes from the embedded resources, unlike the ones below.
    EXPECT_TRUE(QFontDatabase::hasFamily(QString::fromLatin1(AppAssets::montserratFamily)));
    QFile licence(QStringLiteral(":/assets/fonts/Montserrat-OFL.txt"));
    ASSERT_TRUE(licence.open(QIODevice::ReadOnly));
    EXPECT_TRUE(licence.readAll().contains("SIL Open Font License"));

    // From the Debian font packages, through fontconfig.
    EXPECT_TRUE(QFontDatabase::hasFamily(QStringLiteral("Noto Sans")));
    EXPECT_TRUE(QFontDatabase::hasFamily(QStringLiteral("Noto Sans CJK SC")));
    EXPECT_TRUE(QFontDatabase::hasFamily(QStringLiteral("Noto Sans CJK JP")));

    AppTheme::apply(QStringLiteral("green"));
    // Applying a theme also sets the application-wide font.
    EXPECT_EQ(QApplication::font().family(), QStringLiteral("Noto Sans"));
}

} // namespace app_assets_test
} // namespace
