/*
 * Lays out six payment tiles on a page of a real main window, captures a picture at three window
 * sizes and then measures the same tiles. The layout follows the shot: a phone gets two columns
 * and fixed pixel sizes, other sizes get three columns and scaled units. Animations are set to
 * zero before anything is built, so that picture and measurements both see the tiles at rest. The
 * measurements read the live widgets, not the picture.
 */
#include "support/fake_clock.h"
#include "support/screenshot/screenshot_tool.h"

#include "core/main_window.h"
#include "core/navigator.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/buttons/app_button.h"
#include "core/responsive.h"
#include "modules/sale/paymentmethod/widgets/payment_card.h"

#include <QDir>
#include <QGridLayout>
#include <QLabel>

#include <gtest/gtest.h>

namespace {
namespace payment_card_screenshot {

class PaymentCardScreenshot : public ::testing::TestWithParam<ScreenshotShot> {};

QWidget *countBadge(const QString &count)
{
    auto *label = new QLabel(count);
    AppTextStyle::miniSemibold().withColor(AppColorStyle::onPrimary()).applyTo(label);
    label->setAlignment(Qt::AlignCenter);
    // The size hint is taken after style and text are set, so the minimum fits the count as it is
    // drawn.
    label->setMinimumSize(label->sizeHint());
    return label;
}

TEST_P(PaymentCardScreenshot, TilesWithBadgesKeepTheirLabelsWhole)
{
    const ScreenshotShot &shot = GetParam();
    ScopedFakeClock clock;
    // The slide time is shared by all cards, so it is set before the first one exists; otherwise a
    // badge could be caught halfway.
    PaymentCard::setBadgeSlideMs(0);
    MainWindow window;
    ScreenshotTool::prepare(&window, shot);
    window.navigator()->setTransitionDuration(0);

    const bool phone = Responsive::isMobile(shot.size);
    const qreal height = phone ? 56 : ScreenUnits::h(64);
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    grid->setSpacing(phone ? 8 : qRound(ScreenUnits::w(12)));
    grid->setContentsMargins(16, 16, 16, 16);
    const QStringList labels{QStringLiteral("Hold"), QStringLiteral("Kg"), QStringLiteral("Box"),
                             QStringLiteral("Each"), QStringLiteral("Family pack"),
                             QStringLiteral("Half dozen")};
    QList<PaymentCard *> cards;
    for (int i = 0; i < labels.size(); ++i) {
        PaymentCardSettings settings{.height = height, .text = labels[i]};
        // Tiles 0, 1 and 4 carry a badge: a short label with a count, a short one with the default
        // mark, and the longer "Family pack", where the badge is most likely to reach the text.
        settings.showBadge = i == 0 || i == 1 || i == 4;
        if (i == 0)
            settings.badgeContent = [] { return countBadge(QStringLiteral("2")); };
        auto *card = new PaymentCard(std::move(settings));
        cards << card;
        const int columns = phone ? 2 : 3;
        // Tile 4 lands in row 1, column 1 with three columns, and in row 2, column 0 with two.
        grid->addWidget(card, i / columns, i % columns);
    }
    // rowCount() is one past the last used row, so an empty row takes the spare height and the
    // tiles stay at the top.
    grid->setRowStretch(grid->rowCount(), 1);
    window.navigator()->pushPage(QStringLiteral("paymentCards"), page);

    QDir().mkpath(ScreenshotTool::folder() + QStringLiteral("/payment"));
    const QString path = ScreenshotTool::capture(&window, shot);
    ASSERT_FALSE(path.isEmpty());

    for (PaymentCard *card : cards) {
        const QRect inWindow(card->mapTo(&window, QPoint()), card->size());
        EXPECT_TRUE(window.rect().contains(inWindow)) << qPrintable(card->settings().text);
        const QFontMetrics metrics(card->button()->labelStyle().font());
        int room = card->width();
        if (card->settings().showBadge)
            room -= 2 * (card->badge()->width() + 8);
        EXPECT_GE(room, metrics.horizontalAdvance(card->settings().text))
            << "text under the badge: " << qPrintable(card->settings().text);
        EXPECT_GE(card->height(), 44) << "too small for a finger";
        if (card->settings().showBadge) {
            EXPECT_TRUE(card->rect().contains(card->badge()->geometry()));
        }
    }
    PaymentCard::setBadgeSlideMs(200);
}

INSTANTIATE_TEST_SUITE_P(
    Payment, PaymentCardScreenshot,
    ::testing::Values(ScreenshotShot{QStringLiteral("payment/payment_cards"), QSize(1194, 834)},
                      ScreenshotShot{QStringLiteral("payment/payment_cards_1280x800"),
                                     QSize(1280, 800)},
                      ScreenshotShot{QStringLiteral("payment/payment_cards_390x844"),
                                     QSize(390, 844)}),
    [](const ::testing::TestParamInfo<ScreenshotShot> &info) {
        // Test names may hold no slash, so "payment/payment_cards" becomes
        // "payment_payment_cards".
        QString name = info.param.name;
        return name.replace(QLatin1Char('/'), QLatin1Char('_')).toStdString();
    });

} // namespace payment_card_screenshot
} // namespace
