/*
 * Checks the home keypad on two levels: the key logic in HomeKeyEntry, driven by key labels
 * without a window, and the HomeDigitKeyBoard widget, measured and clicked inside the fixture's
 * window. In both, callbacks append what they receive to a local list, which is then compared with
 * the expected calls. An empty label stands for a function key that is absent, and the two levels
 * rely on that together.
 */
#include "widget_window_test.h"

#include "core/main_window.h"
#include "core/screen_units.h"
#include "core/theme/app_theme.h"
#include "global_widgets/home_keypad/home_digit_keyboard.h"
#include "global_widgets/home_keypad/home_key_entry.h"
#include "global_widgets/input/app_input_field.h"

#include "support/fake_clock.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {
namespace home_keypad_test {

// A table of key presses with the text left over and the calls made. The sign is toggled, not
// appended: "12.5" becomes "-12.5" and a second minus takes it off again. A function key hands
// over the text and empties it, so "3", "Qty", "5" reports "Qty:3" and leaves "5".
TEST(HomeKeyEntryTest, KeySequences)
{
    struct Case {
        const char *name;
        QStringList keys;
        QString text;
        // Calls in order, as "label:text". A function key pressed after a lone minus goes to the
        // other callback and is written "minus:label", while "-2" counts as a number and gives
        // "Qty:-2".
        QStringList handed;
    };
    const Case cases[] = {
        {"second point ignored", {"1", "2", ".", "5", "."}, "12.5", {}},
        {"minus in front and off", {"1", "2", ".", "5", "-"}, "-12.5", {}},
        {"minus twice", {"1", "2", ".", "5", "-", "-"}, "12.5", {}},
        {"lone minus", {"-"}, "-", {}},
        {"C on empty", {"C"}, "", {}},
        {"C on -1", {"-", "1", "C"}, "-", {}},
        {"C on -", {"-", "C"}, "", {}},
        {"AC", {"9", "-", "AC"}, "", {}},
        {"no limit on length or places", {"1", ".", "2", "3", "4", "5", "6"}, "1.23456", {}},
        {"function key after minus", {"-", "Qty"}, "", {"minus:Qty"}},
        {"function key with negative", {"-", "2", "Qty"}, "", {"Qty:-2"}},
        {"function key on empty", {"Price"}, "", {"Price:"}},
        {"plu key", {"4", "0", "0", "6", "PLU"}, "", {"PLU:4006"}},
        {"keeps going after a function", {"3", "Qty", "5"}, "5", {"Qty:3"}},
    };
    for (const Case &c : cases) {
        // Adds the case name to failures. The checks are EXPECTs, so one failing row does not hide
        // the rows after it.
        SCOPED_TRACE(c.name);
        QStringList handed;
        // List and entry are new for each row, so no text or call leaks from one case into the
        // next.
        HomeKeyEntry entry({.functionLabels = {"PLU", "Qty+-", "Qty", "Disc%", "Price"},
                            .onFunctionKey = [&handed](const QString &label, const QString &text) {
                                handed.append(label + QLatin1Char(':') + text);
                            },
                            .onMinusFunctionKey = [&handed](const QString &label) {
                                handed.append(QStringLiteral("minus:") + label);
                            }});
        for (const QString &key : c.keys)
            entry.press(key);
        EXPECT_EQ(entry.text(), c.text);
        EXPECT_EQ(handed, c.handed);
    }
}

// Unused labels stay empty in the keypad settings, so an empty key must not match an empty label
// and fire the callback.
TEST(HomeKeyEntryTest, EmptyLabelsAreNoFunctionKeys)
{
    QStringList handed;
    HomeKeyEntry entry({.functionLabels = {QString(), "Qty"},
                        .onFunctionKey = [&handed](const QString &label, const QString &) {
                            handed.append(label);
                        }});
    entry.press(QString());
    EXPECT_TRUE(handed.isEmpty());
}

using HomeKeypadTest = WidgetWindowTest;

// Shows one to four function keys and checks that they divide the same column height between them.
TEST_F(HomeKeypadTest, FunctionKeysShareTheColumn)
{
    const QStringList labels = {"Qty+-", "Qty", "Disc%", "Price"};
    for (int shown = 1; shown <= 4; ++shown) {
        SCOPED_TRACE(shown);
        HomeDigitKeyBoardSettings settings;
        settings.qtyStepLabel = labels[0];
        settings.qtyLabel = shown >= 2 ? labels[1] : QString();
        settings.discountLabel = shown >= 3 ? labels[2] : QString();
        settings.priceLabel = shown >= 4 ? labels[3] : QString();
        settings.priceKind = Buttons::actionDisabled;
        // A fresh keypad per pass. As a stack object it leaves its parent when destroyed, so the
        // window does not delete it again.
        HomeDigitKeyBoard keypad(settings, &window);
        keypad.show();
        const int h = keypad.keyHeight();
        // The column is four keys high plus three gaps of 4 pixels, and the gaps between function
        // keys come off before sharing. With h = 48 that is 204 for one key, 100 for two, 65 for
        // three (integer division drops the remainder) and 48 for four.
        const int expected = shown == 1 ? 4 * h + 12 : shown == 2 ? 2 * h + 4 : shown == 3 ? 4 * h / 3 + 1 : h;
        for (int i = 0; i < shown; ++i) {
            AppButton *function = keypad.key(labels[i]);
            ASSERT_NE(function, nullptr);
            EXPECT_EQ(function->height(), expected);
            EXPECT_EQ(function->width(), keypad.keyWidth());
        }
        // Five key columns plus 16 scaled units for the gaps, rounded once as a sum. The heights
        // above use plain pixels instead.
        EXPECT_EQ(keypad.width(), 5 * keypad.keyWidth() + qRound(ScreenUnits::w(16)));
        // The price key exists in the last pass only, so its own kind can be checked just there;
        // the digit keys keep theirs in all passes.
        if (shown >= 4) {
            EXPECT_EQ(keypad.key(labels[3])->kind(), Buttons::actionDisabled);
        }
        EXPECT_EQ(keypad.key(QStringLiteral("7"))->kind(), Buttons::action);
    }
}

// With a PLU label the first row offers that key and no AC; without one AC is there.
TEST_F(HomeKeypadTest, TheFirstRowFollowsThePluLabelAndRefreshEmpties)
{
    QStringList handed;
    HomeDigitKeyBoardSettings settings;
    settings.pluLabel = QStringLiteral("PLU");
    settings.qtyLabel = QStringLiteral("Qty");
    settings.onFunctionKey = [&handed](const QString &label, const QString &text) {
        handed.append(label + QLatin1Char(':') + text);
    };
    HomeDigitKeyBoard withPlu(settings, &window);
    EXPECT_NE(withPlu.key(QStringLiteral("PLU")), nullptr);
    EXPECT_EQ(withPlu.key(QStringLiteral("AC")), nullptr);
    for (const char *key : {"1", "2"})
        QTest::mouseClick(withPlu.key(QString::fromLatin1(key)), Qt::LeftButton);
    EXPECT_EQ(withPlu.display()->text(), QStringLiteral("12"));
    // The display's editor is disabled, so its text comes from the keypad and not from typing into
    // it.
    EXPECT_FALSE(withPlu.display()->edit()->isEnabled());
    // Must empty the entry and the display alike. The later "PLU:5" confirms it: had "12"
    // survived, the callback would have received "PLU:125".
    withPlu.refresh();
    EXPECT_TRUE(withPlu.text().isEmpty());
    EXPECT_TRUE(withPlu.display()->text().isEmpty());
    QTest::mouseClick(withPlu.key(QStringLiteral("5")), Qt::LeftButton);
    QTest::mouseClick(withPlu.key(QStringLiteral("PLU")), Qt::LeftButton);
    EXPECT_EQ(handed, QStringList{QStringLiteral("PLU:5")});
    EXPECT_TRUE(withPlu.display()->text().isEmpty());

    // Reuses the settings with the label emptied, which is how a keypad without the PLU key is
    // asked for.
    settings.pluLabel.clear();
    HomeDigitKeyBoard withoutPlu(settings, &window);
    EXPECT_NE(withoutPlu.key(QStringLiteral("AC")), nullptr);
    EXPECT_NE(withoutPlu.key(QStringLiteral("C")), nullptr);
}

} // namespace home_keypad_test
} // namespace
