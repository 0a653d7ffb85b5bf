/*
 * Checks a single payment tile as a child of a bare window: where taps land, where the badge rests
 * and slides from, what it shows and which colours it takes. Sizes depend on the shared screen
 * units and the badge on a shared slide time, so the host window sets and restores the first and
 * the fixture the second. The tests build a card inside the host, change it through its setters
 * and read the geometry back at once.
 */
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "core/theme/app_theme.h"
#include "global_widgets/buttons/app_button.h"
#include "modules/sale/paymentmethod/widgets/payment_card.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {
namespace payment_card_test {

// A shown window with the screen units matched to its size. Cards are made as children of the
// window and are deleted with it, so a card must not be used after its host is gone.
struct Host {
    explicit Host(QSize size)
    {
        window.resize(size);
        ScreenUnits::instance()->update(size);
        window.show();
    }
    // The units are shared by the whole program, so they go back to 1194 x 834; otherwise a phone
    // size would leak into the next test.
    ~Host() { ScreenUnits::instance()->update(QSize(1194, 834)); }
    QWidget window;
};

class PaymentCardTest : public ::testing::Test {
protected:
    // With no slide the badge is at its resting place as soon as it is shown, which lets the tests
    // compare geometry without waiting.
    void SetUp() override { PaymentCard::setBadgeSlideMs(0); }
    void TearDown() override { PaymentCard::setBadgeSlideMs(200); }
};

TEST_F(PaymentCardTest, ATapAnywhereOnTheTileRunsOnPressedAlsoOverTheBadge)
{
    Host host(QSize(1194, 834));
    int presses = 0;
    auto *card = new PaymentCard({.height = 60, .width = 160, .text = QStringLiteral("Hold"),
                                  .onPressed = [&] { ++presses; }, .showBadge = true},
                                 &host.window);
    card->show();
    // Where a finger lands, the tile's button takes it, also under the badge.
    for (const QPoint at : {QPoint(20, 40), card->badgeRestingGeometry().center()}) {
        // childAt() answers the topmost child that takes the mouse. Getting the button at the
        // badge's centre too shows that the badge lets the tap through.
        QWidget *hit = card->childAt(at);
        ASSERT_EQ(hit, card->button()) << at.x() << "," << at.y();
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(card, at));
    }
    EXPECT_EQ(presses, 2);
    EXPECT_EQ(card->button()->kind(), Buttons::thirdly);
    EXPECT_EQ(card->size(), QSize(160, 60));
}

TEST_F(PaymentCardTest, TheBadgeShowsOnlyWhileAskedAndRestsAtTheTopEnd)
{
    Host host(QSize(1194, 834));
    auto *card = new PaymentCard({.height = 60, .width = 160, .text = QStringLiteral("Kg")},
                                 &host.window);
    card->show();
    EXPECT_FALSE(card->badge()->isVisible());

    card->setShowBadge(true);
    ASSERT_TRUE(card->badge()->isVisible());
    const QRect badge = card->badge()->geometry();
    EXPECT_EQ(badge, card->badgeRestingGeometry());
    // QRect::right() is the last pixel inside, so 1 is added to get the edge: a 160 pixel tile
    // with 8 pixels of margin puts it at 152.
    EXPECT_EQ(badge.right() + 1, 160 - 8);
    EXPECT_EQ(badge.top(), qRound(ScreenUnits::w(8)));

    card->setShowBadge(false);
    EXPECT_FALSE(card->badge()->isVisible());

    // Right to left, the end is the left side.
    card->setLayoutDirection(Qt::RightToLeft);
    card->setShowBadge(true);
    EXPECT_EQ(card->badge()->geometry().left(), 8);
}

TEST_F(PaymentCardTest, ABadgeThatAppearsSlidesDownIntoItsPlace)
{
    // Overrides the zero from SetUp; TearDown sets 200 again in any case.
    PaymentCard::setBadgeSlideMs(200);
    Host host(QSize(1194, 834));
    auto *card = new PaymentCard({.height = 60, .width = 160}, &host.window);
    card->show();
    card->setShowBadge(true);
    const QRect resting = card->badgeRestingGeometry();
    // No events run between showing the badge and this check, so it is still at the start of its
    // slide: above the resting place, but already in the right column.
    EXPECT_LT(card->badge()->y(), resting.y());
    EXPECT_EQ(card->badge()->x(), resting.x());
}

TEST_F(PaymentCardTest, TheCheckMarkIsTenPixelsOnAPhoneAndTwelveHeightUnitsOtherwise)
{
    for (const QSize size : {QSize(390, 844), QSize(1280, 800)}) {
        Host host(size);
        auto *card = new PaymentCard({.height = 50, .showBadge = true}, &host.window);
        card->show();
        auto *mark = card->badge()->findChild<RoundedCheckMark *>();
        ASSERT_TRUE(mark);
        // At 390 pixels wide the mark is 10 and the circle 20; at 1280 the mark follows the height
        // units, which the host has just updated.
        const int expected = size.width() < 600 ? 10 : qRound(ScreenUnits::h(12));
        EXPECT_EQ(mark->height(), expected) << size.width();
        // The circle holds the mark with 5 pixels all round.
        EXPECT_EQ(card->badge()->width(), expected + 10);
    }
}

TEST_F(PaymentCardTest, GivenContentAndColourReplaceTheDefaults)
{
    Host host(QSize(1194, 834));
    auto *card = new PaymentCard(
        {.height = 60, .width = 160, .showBadge = true,
         .badgeContent = [] { return new QLabel(QStringLiteral("3")); },
         .badgeColor = QColor(Qt::red),
         .badgePosition = BadgePosition{.top = 2, .end = {}, .bottom = {}, .start = 4}},
        &host.window);
    card->show();
    auto *label = card->badge()->findChild<QLabel *>();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), QStringLiteral("3"));
    EXPECT_FALSE(card->badge()->findChild<RoundedCheckMark *>());
    EXPECT_EQ(card->badge()->geometry().topLeft(), QPoint(4, 2));
    // Two pixels below the top, in the middle column, lies the margin around the content, so the
    // fill colour is read there and not the digit.
    EXPECT_EQ(card->badge()->grab().toImage().pixelColor(card->badge()->width() / 2, 2),
              QColor(Qt::red));

    // An empty function brings the check mark back. The old label must be gone at once, as
    // findChild() would still find one that merely waits for deletion.
    card->setBadgeContent({});
    EXPECT_TRUE(card->badge()->findChild<RoundedCheckMark *>());
    EXPECT_FALSE(card->badge()->findChild<QLabel *>());
}

TEST_F(PaymentCardTest, TheLabelIsWrittenInTheThemesOnBackgroundColour)
{
    Host host(QSize(1194, 834));
    const QString before = AppTheme::currentName();
    auto *card = new PaymentCard({.height = 60, .width = 160, .text = QStringLiteral("Box")},
                                 &host.window);
    AppTheme::apply(QStringLiteral("dark"));
    // The expected colour is read after the switch, so a card that kept the colour from its
    // construction would fail here.
    EXPECT_EQ(card->button()->labelStyle().color, AppColorStyle::onBackground());
    // The theme is shared too, so the one found at the start is put back, and the card has to
    // follow a second change.
    AppTheme::apply(before);
    EXPECT_EQ(card->button()->labelStyle().color, AppColorStyle::onBackground());
}

} // namespace payment_card_test
} // namespace
