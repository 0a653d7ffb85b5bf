/*
 * Checks popups first as plain arithmetic on rectangles, then as widgets clicked in a shown main
 * window. popupPositionFor turns a button and an offset into distances from the overlay's left,
 * top, right and bottom edges, and PopupWindowLayout::place turns those and a window size into the
 * final rectangle. In the window tests a click opens an entry on the main window's overlay layer,
 * and the tests follow it until it is closed. The dropdown menu tests switch the route animations
 * off for the whole process, so the fixture switches them on again afterwards.
 */
#include "widget_window_test.h"

#include "core/main_window.h"
#include "core/overlay_layer.h"
#include "core/screen_units.h"
#include "core/theme/app_theme.h"
#include "global_widgets/popup/popup_window.h"

#include "support/fake_clock.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {
namespace popup_test {

TEST(PopupLayoutTest, GrowsAwayFromTheNearerEdge)
{
    const QSize overlay(1000, 800);
    const QSize window(300, 200);
    struct Case {
        const char *name;
        PopupPosition position;
        QRect placed;
    };
    // With 100 free on the right against 700 on the left, the right edge is kept: x is 1000 - 100
    // - 300 = 600. With 40 on the left against 900, x is simply 40. At equal distances neither
    // side is kept and x is 0, not 450. The top distance is used as it stands in these cases.
    const Case cases[] = {
        {"nearer the right", {700, 50, 100, 700}, QRect(1000 - 100 - 300, 50, 300, 200)},
        {"nearer the left", {40, 50, 900, 700}, QRect(40, 50, 300, 200)},
        {"equal distances", {450, 60, 450, 700}, QRect(0, 60, 300, 200)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PopupWindowLayout::place(c.position, overlay, window), c.placed) << c.name;
    // Never larger than the overlay.
    EXPECT_EQ(PopupWindowLayout::place({10, 0, 20, 0}, overlay, QSize(1400, 900)).size(), overlay);
}

TEST(PopupLayoutTest, PositionSpansTheButtonAndTheAnchor)
{
    const QSize overlay(1000, 800);
    const QRect button(900, 100, 40, 40); // right and bottom at 940 and 140
    struct Case {
        const char *name;
        QPointF offset;
        PopupPosition position;
    };
    // The right distance is 1000 - 940 = 60 in these cases. The bottom one is measured from the
    // lower of the button's bottom and the anchor: 800 - 140 = 660 while the anchor is higher, but
    // 800 - 180 = 620 for the anchor at 100 + 80.
    const Case cases[] = {
        {"anchor at the corner", {0, 0}, {900, 100, 60, 660}},
        {"anchor left and up", {-200, -20}, {700, 80, 60, 660}},
        // Below the button: the rectangle still starts at its bottom edge.
        {"anchor below", {-300, 80}, {600, 140, 60, 620}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const PopupPosition position = popupPositionFor(button, c.offset, overlay);
        EXPECT_EQ(position, c.position);
    }
    // The button near the right edge: the window's right edge meets the button's.
    const PopupPosition position = popupPositionFor(button, {-200, 50}, overlay);
    // QRect::right() is x + width - 1, hence the + 1. The distances are 700 on the left and 60 on
    // the right, so x is 1000 - 60 - 300 = 640 and the window ends at 940.
    EXPECT_EQ(PopupWindowLayout::place(position, overlay, QSize(300, 200)).right() + 1, 940);
    EXPECT_EQ(PopupWindowLayout::place(position, overlay, QSize(300, 200)).top(), 140);
}

class PopupTest : public WidgetWindowTest {
public:
    void TearDown() override
    {
        // The switch is static and would carry over into later tests. Resetting it here also
        // covers a test that ended early on a failed ASSERT.
        PopupWindowRoute::setAnimationsEnabled(true);
        WidgetWindowTest::TearDown();
    }
};

TEST_F(PopupTest, AButtonOpensAWindowInsideTheMainWindowThatATapOutsideCloses)
{
    int shown = 0;
    int dismissed = 0;
    PopupWindowSettings settings;
    settings.windowBuilder = [](QVariantAnimation *) -> QWidget * {
        auto *panel = new QLabel(QStringLiteral("filters"));
        panel->setObjectName(QStringLiteral("filterPanel"));
        // The fixed size is what the placement works with, so the coordinates checked below depend
        // on it.
        panel->setFixedSize(300, 200);
        return panel;
    };
    settings.onShow = [&shown] { ++shown; };
    settings.onDismiss = [&dismissed] { ++dismissed; };
    // With the button at 1200, 100 the anchor lies at 940, 140. The button's right edge is 1240,
    // which leaves 40 of the 1280 wide window, so the panel spans 940 to 1239.
    auto *button = new PopupWindowButton(new PopupWindowBtn, QPointF(-260, 40), settings, &window);
    button->setGeometry(1200, 100, 40, 40);
    button->show();

    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_NE(button->current(), nullptr);
    QWidget *panel = button->current()->content();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->window(), &window);
    EXPECT_EQ(shown, 1);
    // Nearer the right edge: the right edges line up.
    EXPECT_EQ(panel->geometry().right(), 1239);
    EXPECT_EQ(panel->y(), 140);

    // A click on the content does not count as one outside it.
    QTest::mouseClick(panel, Qt::LeftButton);
    EXPECT_FALSE(button->current()->isClosed());
    // x = 20 is far left of the panel, which begins at 940, so the click lands on the bare entry.
    QTest::mouseClick(button->current()->entry(), Qt::LeftButton, {}, QPoint(20, 600));
    // Closing takes 200 ms. The dismiss callback and the removal from the layer come at its end,
    // not with the click.
    clock->advance(199);
    EXPECT_EQ(dismissed, 0);
    EXPECT_EQ(window.overlays()->count(), 1);
    clock->advance(1);
    FakeClock::drainEvents();
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(window.overlays()->count(), 0);
    EXPECT_EQ(button->current(), nullptr);
}

// Builds options with ids from 1 and labels from A: channels(3) gives 1 to 3 and A to C.
QList<QVariantMap> channels(int count)
{
    QList<QVariantMap> options;
    for (int i = 0; i < count; ++i)
        options.append({{QStringLiteral("id"), i + 1}, {QStringLiteral("label"), QString(QChar('A' + i))}});
    return options;
}

TEST_F(PopupTest, DropdownFieldTexts)
{
    const QList<QVariantMap> all = channels(5);
    struct Case {
        const char *name;
        QList<QVariantMap> selected;
        QString text;
    };
    // Labels carry a leading space and are joined with a comma and a space, hence the two spaces
    // between them. They follow the order of selection, not that of the options. Up to three are
    // listed; four become a count.
    const Case cases[] = {
        {"none", {}, QStringLiteral("Choose")},
        {"one", {all[0]}, QStringLiteral(" A")},
        {"two", {all[0], all[1]}, QStringLiteral(" A,  B")},
        {"at the limit", {all[2], all[0], all[1]}, QStringLiteral(" C,  A,  B")},
        {"above the limit", {all[0], all[1], all[2], all[3]}, QStringLiteral("4 selected")},
    };
    for (const Case &c : cases) {
        MultiSelectDropdown field({.options = all, .selected = c.selected, .emptyText = QStringLiteral("Choose"),
                                   .width = 400},
                                  &window);
        EXPECT_EQ(field.fieldText(), c.text) << c.name;
        EXPECT_EQ(field.size(), QSize(400, 50));
    }
}

TEST_F(PopupTest, DropdownMenuHeightAndScrolling)
{
    PopupWindowRoute::setAnimationsEnabled(false);
    // A row is 50 high and the menu stops growing at five rows: 3 gives 150 and 5 gives 250, while
    // 7 would need 350 and scrolls within 250 instead.
    const std::tuple<int, int, bool> cases[] = {{3, 150, false}, {4, 200, false}, {5, 250, false}, {7, 250, true}};
    for (const auto &[count, height, scrolls] : cases) {
        SCOPED_TRACE(count);
        MultiSelectDropdown field({.options = channels(count), .width = 300}, &window);
        field.move(100, 100);
        field.show();
        QTest::mouseClick(&field, Qt::LeftButton);
        ASSERT_TRUE(field.isMenuOpen());
        auto *menu = qobject_cast<QScrollArea *>(field.menu());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->height(), height);
        EXPECT_EQ(menu->width(), 300);
        // The menu hangs directly below the field: 100 plus the field's height of 50.
        EXPECT_EQ(menu->mapTo(&window, QPoint(0, 0)), QPoint(100, 150));
        // Qt posts layout work as events, so the scroll range is read after they have run.
        FakeClock::drainEvents();
        EXPECT_EQ(menu->verticalScrollBar()->maximum() > 0, scrolls);
        // The field is destroyed at the end of this pass, so its menu is taken off the overlay
        // layer first.
        window.overlays()->closeAll();
        FakeClock::drainEvents();
    }
}

TEST_F(PopupTest, DropdownTilesChangeTheSelection)
{
    PopupWindowRoute::setAnimationsEnabled(false);
    const QList<QVariantMap> all = channels(3);
    QList<QList<QVariantMap>> delivered;
    MultiSelectDropdown field({.options = all,
                               .onChanged = [&delivered](const QList<QVariantMap> &selection) {
                                   delivered.append(selection);
                               },
                               .selected = {all[1]},
                               .width = 300},
                              &window);
    field.show();
    QTest::mouseClick(&field, Qt::LeftButton);
    ASSERT_TRUE(field.isMenuOpen());
    QList<CustomTile *> tiles = field.menu()->findChildren<CustomTile *>();
    ASSERT_EQ(tiles.size(), 3);
    EXPECT_FALSE(tiles[0]->selected());
    EXPECT_TRUE(tiles[1]->selected());

    QTest::mouseClick(tiles[2], Qt::LeftButton);
    ASSERT_EQ(delivered.size(), 1);
    // A newly checked option is appended to the selection. The field's own text follows at once,
    // without waiting for the caller to pass the list back.
    EXPECT_EQ(delivered.last(), (QList<QVariantMap>{all[1], all[2]}));
    EXPECT_TRUE(tiles[2]->selected());
    EXPECT_EQ(field.fieldText(), QStringLiteral(" B,  C"));

    QTest::mouseClick(tiles[1], Qt::LeftButton);
    EXPECT_EQ(delivered.last(), (QList<QVariantMap>{all[2]}));

    // The caller's list is the truth: B already gone, unchecking it again
    // changes nothing and reports nothing.
    field.setSelected({all[2]});
    // Checks the tile by hand, out of step with the selection, so that the click below is once
    // more an uncheck of B.
    tiles[1]->setSelected(true);
    QTest::mouseClick(tiles[1], Qt::LeftButton);
    EXPECT_EQ(delivered.size(), 2);
    EXPECT_EQ(field.fieldText(), QStringLiteral(" C"));
}

// Global because a Qt message handler is a plain function pointer and cannot capture anything.
QStringList debugLines;
// Messages of other types are dropped, not passed on, while this handler is installed.
void collectDebug(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtDebugMsg)
        debugLines.append(text);
}

TEST_F(PopupTest, AnUnboundedWidthFallsBackTo250)
{
    debugLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectDebug);
    // QWIDGETSIZE_MAX is Qt's largest widget size and stands for no limit. The 320 passes through
    // unchanged and logs nothing, so exactly one line is expected below.
    const int width = MultiSelectDropdown::widthFor(QWIDGETSIZE_MAX);
    const int bounded = MultiSelectDropdown::widthFor(320);
    // Put back before the checks, so that messages from then on reach the usual handler again.
    qInstallMessageHandler(previous);
    EXPECT_EQ(width, 250);
    EXPECT_EQ(bounded, 320);
    EXPECT_EQ(debugLines,
              QStringList{QStringLiteral("Invalid width given, MultiSelectDropdown's width will fallback to 250.")});
}

} // namespace popup_test
} // namespace
