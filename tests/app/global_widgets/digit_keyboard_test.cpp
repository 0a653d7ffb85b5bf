#include "widget_window_test.h"

#include "core/main_window.h"
#include "core/overlay_layer.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "core/theme/app_theme.h"
#include "global_widgets/digit_keyboard/digit_key_entry.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/digit_keyboard/digit_keyboard.h"
#include "global_widgets/input/app_input_field.h"
#include "global_widgets/loading/app_loading.h"

#include "support/fake_clock.h"
#include "support/task_probe.h"

#include "utils/text_tables.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {
namespace digit_keyboard_test {

// Runs keys on the entry alone and records what it reports.
struct KeyRun {
    QString text;
    QStringList reports;
    QStringList extends;
    QStringList toasts;
    QStringList quick;
};

KeyRun press(DigitKeyEntry::Rules rules, const QString &start, const QStringList &keys,
             bool extendCallback)
{
    auto run = std::make_shared<KeyRun>();
    run->text = start;
    rules.onValueChanged = [run](std::optional<double> value) {
        run->reports.append(value ? QString::number(*value) : QStringLiteral("none"));
    };
    if (extendCallback) {
        rules.onExtendClick = [run](const QString &label, const QString &text) {
            run->extends.append(label + QLatin1Char(':') + text);
        };
    }
    rules.toast = [run](const QString &message) { run->toasts.append(message); };
    rules.extendNumberClick = [run](const QString &value) { run->quick.append(value); };
    DigitKeyEntry entry(
        rules, [run] { return run->text; }, [run](QString text) { run->text = text; });
    for (const QString &key : keys) {
        if (key.startsWith(QLatin1Char('#')))
            entry.pickQuick(key.mid(1));
        else
            entry.press(key);
    }
    KeyRun result = *run;
    // The message standing at the end comes first.
    if (!entry.error().isEmpty())
        result.toasts.prepend(QStringLiteral("error=") + entry.error());
    return result;
}

TEST(DigitKeyEntryTest, KeySequences)
{
    const QString ok = Texts::lookup(QStringLiteral("ok"));
    const QString exitText = Texts::lookup(QStringLiteral("exit"));
    const QString maxMessage = QStringLiteral("error=") +
                               Texts::lookupPositional(QStringLiteral("input_number_max_limit"),
                                                       {QStringLiteral("100.0")});
    const QString minMessage = QStringLiteral("error=") +
                               Texts::lookupPositional(QStringLiteral("input_number_min_limit"),
                                                       {QStringLiteral("2.5")});
    DigitKeyEntry::Rules plain;
    DigitKeyEntry::Rules clearFirst;
    clearFirst.firstPressClear = true;
    DigitKeyEntry::Rules twoPlaces;
    twoPlaces.decimalPlaces = 2;
    DigitKeyEntry::Rules noPlaces;
    noPlaces.decimalPlaces = 0;
    DigitKeyEntry::Rules noMinus;
    noMinus.navigateEnabled = false;
    DigitKeyEntry::Rules max100;
    max100.maxValue = 100;
    max100.extend2 = exitText;
    max100.extend3 = ok;
    DigitKeyEntry::Rules min25;
    min25.minValue = 2.5;
    DigitKeyEntry::Rules both = max100;
    both.minValue = 2.5;
    DigitKeyEntry::Rules listening;
    listening.nullValueListening = true;
    DigitKeyEntry::Rules actions;
    actions.extend2 = exitText;
    actions.extend3 = ok;
    DigitKeyEntry::Rules silentActions;
    silentActions.extend2 = exitText;
    silentActions.extend3 = ok;
    DigitKeyEntry::Rules quick;
    quick.extendNumberList = {QStringLiteral("50"), QStringLiteral("200")};
    quick.maxValue = 100;

    struct Case {
        const char *name;
        DigitKeyEntry::Rules rules;
        QString start;
        QStringList keys;
        QString text;
        QStringList reports;
        QStringList extends = {};
        QStringList toasts = {};
        QStringList quick = {};
        bool extendCallback = true;
    };
    const Case cases[] = {
        {"digits append", plain, "", {"1", "2", ".", "5"}, "12.5", {"1", "12", "12", "12.5"}},
        {"first press clears once", clearFirst, "12.00", {"5", "0"}, "50", {"5", "50"}},
        {"point first keeps the clear pending", clearFirst, "12.00", {".", "7"}, "7", {"12", "7"}},
        {"second point ignored", plain, "1.5", {"."}, "1.5", {"1.5"}},
        {"places full ignores digit", twoPlaces, "3.14", {"1"}, "3.14", {}},
        {"places not full takes digit", twoPlaces, "3.1", {"4", "1"}, "3.14", {"3.14"}},
        {"no places: point yes, digit no", noPlaces, "3", {".", "1"}, "3.", {"3"}},
        {"minus toggles", plain, "", {"-", "5", "-", "-"}, "-5", {"-5", "5", "-5"}},
        {"minus disabled", noMinus, "5", {"-"}, "5", {}},
        {"C on empty", plain, "", {"C"}, "", {}},
        {"C removes last", plain, "125", {"C"}, "12", {"12"}},
        {"AC empties", plain, "-12.5", {"AC"}, "", {}},
        {"null reported when listening", listening, "7", {"AC", "-", "."}, "-.", {"none", "none", "none"}},
        {"over the maximum", max100, "", {"1", "0", "1"}, "101", {"1", "10", "101"}, {}, {maxMessage}},
        {"C lifts the message", max100, "", {"1", "0", "1", "C"}, "10", {"1", "10", "101", "10"}},
        {"ok refused while the message shows", max100, "", {"1", "0", "1", ok}, "101",
         {"1", "10", "101"}, {}, {maxMessage, maxMessage.mid(6)}},
        {"exit passes while the message shows", max100, "", {"1", "0", "1", exitText}, "",
         {"1", "10", "101"}, {exitText + ":101"}, {maxMessage}},
        {"under the minimum", min25, "", {"2"}, "2", {"2"}, {}, {minMessage}},
        {"minimum message wins", both, "", {"2"}, "2", {"2"}, {}, {minMessage}},
        {"a lone minus is only cleared", actions, "", {"-", ok, "4", ok}, "",
         {"4"}, {ok + ":4"}},
        {"no callback: action does nothing", silentActions, "5", {ok}, "5", {}, {}, {}, {}, false},
        {"quick value", quick, "", {"#50"}, "50", {"50"}, {}, {}, {"50"}},
        {"quick value over the limit", quick, "", {"#200"}, "200", {"200"}, {}, {maxMessage}, {"200"}},
        {"unknown quick value", quick, "1", {"#75"}, "1", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const KeyRun run = press(c.rules, c.start, c.keys, c.extendCallback);
        EXPECT_EQ(run.text, c.text);
        EXPECT_EQ(run.reports, c.reports);
        EXPECT_EQ(run.extends, c.extends);
        EXPECT_EQ(run.toasts, c.toasts);
        EXPECT_EQ(run.quick, c.quick);
    }
}

TEST(DigitKeyEntryTest, LimitTexts)
{
    const std::pair<double, const char *> cases[] = {
        {100, "100.0"}, {2.5, "2.5"}, {0, "0.0"}, {-3, "-3.0"}, {0.1, "0.1"}, {1234.56, "1234.56"}};
    for (const auto &[limit, text] : cases)
        EXPECT_EQ(DigitKeyEntry::limitText(limit), QLatin1String(text)) << limit;
}

using DigitKeyboardTest = WidgetWindowTest;

TEST_F(DigitKeyboardTest, LayoutForZeroOneAndTwoActionButtons)
{
    const qreal keyW = 80;
    const qreal keyH = 60;
    struct Case {
        const char *name;
        QString extend2;
        QString extend3;
        qreal padding;
        int columns;
        int actionHeight;
    };
    const Case cases[] = {
        {"none", {}, {}, 0, 4, 0},
        {"none, padded", {}, {}, 10, 4, 0},
        {"one", {}, QStringLiteral("OK"), 0, 5, 4 * 60 + 12},
        {"two", QStringLiteral("Exit"), QStringLiteral("OK"), 6, 5, 2 * 60 + 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DigitKeyboardSettings settings;
        settings.extend2 = c.extend2;
        settings.extend3 = c.extend3;
        settings.paddingWidth = c.padding;
        settings.defaultValue = 5;
        DigitKeyboard keyboard(AppTextStyle::largeRegular(), keyH, keyW, settings, &window);
        keyboard.show();
        FakeClock::drainEvents();
        EXPECT_EQ(keyboard.columns(), c.columns);
        const int gap = qRound(ScreenUnits::w(4));
        EXPECT_EQ(keyboard.width(), c.columns * 80 + 3 * gap + gap + qRound(2 * c.padding));
        EXPECT_EQ(keyboard.text(), QStringLiteral("5.00"));
        EXPECT_EQ(keyboard.key(QStringLiteral("0"))->width(), 3 * 80 + 2 * gap);
        EXPECT_EQ(keyboard.key(QStringLiteral("1"))->size(), QSize(80, 60));
        for (const QString &label : {c.extend2, c.extend3}) {
            if (label.isEmpty())
                continue;
            AppButton *button = keyboard.key(label);
            ASSERT_NE(button, nullptr) << label.toStdString();
            EXPECT_EQ(button->height(), c.actionHeight);
            EXPECT_EQ(button->width(), 80);
            EXPECT_GT(button->x(), keyboard.key(QStringLiteral("C"))->x());
        }
        if (!c.extend2.isEmpty()) {
            EXPECT_EQ(keyboard.key(c.extend2)->kind(), Buttons::action);
        }
        if (!c.extend3.isEmpty()) {
            EXPECT_EQ(keyboard.key(c.extend3)->kind(), Buttons::primary);
        }
    }
}

TEST_F(DigitKeyboardTest, TapsShowTheMessageAndRefusedOkToasts)
{
    QStringList closed;
    DigitKeyboardSettings settings;
    settings.maxValue = 100;
    settings.extend2 = Texts::lookup(QStringLiteral("exit"));
    settings.extend2Style = Buttons::secondary;
    settings.extend3 = Texts::lookup(QStringLiteral("ok"));
    settings.onExtendClick = [&closed](const QString &label, const QString &text) {
        closed.append(label + QLatin1Char(':') + text);
    };
    DigitKeyboard keyboard(AppTextStyle::largeRegular(), 60, 80, settings, &window);
    keyboard.show();
    auto *message = keyboard.findChild<QLabel *>(QStringLiteral("errorMessage"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(keyboard.key(settings.extend2)->kind(), Buttons::secondary);
    for (const char *key : {"1", "0", "1"})
        QTest::mouseClick(keyboard.key(QString::fromLatin1(key)), Qt::LeftButton);
    EXPECT_TRUE(message->isVisibleTo(&keyboard));
    EXPECT_EQ(message->text(), QStringLiteral("Only enter numbers less than or equal to 100.0"));
    EXPECT_EQ(message->palette().color(QPalette::WindowText), AppColorStyle::accentWarning());

    QTest::mouseClick(keyboard.key(settings.extend3), Qt::LeftButton);
    FakeClock::drainEvents();
    EXPECT_TRUE(closed.isEmpty());
    EXPECT_EQ(keyboard.text(), QStringLiteral("101"));
    ASSERT_TRUE(AppLoading::isShowing());
    EXPECT_EQ(AppLoading::current()->findChild<QLabel *>(QStringLiteral("loadingText"))->text(),
              message->text());
    AppLoading::dismiss();

    QTest::mouseClick(keyboard.key(QStringLiteral("C")), Qt::LeftButton);
    EXPECT_FALSE(message->isVisibleTo(&keyboard));
    QTest::mouseClick(keyboard.key(settings.extend3), Qt::LeftButton);
    EXPECT_EQ(closed, QStringList{settings.extend3 + QStringLiteral(":10")});
    EXPECT_TRUE(keyboard.text().isEmpty());
}

TEST_F(DigitKeyboardTest, ALentControllerKeepsItsTextWithoutTheDisplay)
{
    QLineEdit lent(QStringLiteral("3"));
    QList<std::optional<double>> values;
    DigitKeyboardSettings settings;
    settings.editingController = &lent;
    settings.showInputFile = false;
    settings.defaultValue = 9;
    settings.nullValueListening = true;
    settings.onValueChanged = [&values](std::optional<double> value) { values.append(value); };
    DigitKeyboard keyboard(AppTextStyle::largeRegular(), 60, 80, settings, &window);
    EXPECT_EQ(keyboard.findChild<AppInputField *>(), nullptr);
    EXPECT_EQ(lent.text(), QStringLiteral("3"));
    QTest::mouseClick(keyboard.key(QStringLiteral("4")), Qt::LeftButton);
    QTest::mouseClick(keyboard.key(QStringLiteral("AC")), Qt::LeftButton);
    EXPECT_EQ(lent.text(), QString());
    EXPECT_EQ(values, (QList<std::optional<double>>{34.0, std::nullopt}));
}

TEST_F(DigitKeyboardTest, AKeyboardsKeysPressThePadsOwnInTheDialogThatHoldsIt)
{
    QStringList closed;
    DigitKeyboardSettings settings;
    settings.maxValue = 100;
    settings.extend2 = Texts::lookup(QStringLiteral("exit"));
    settings.extend3 = Texts::lookup(QStringLiteral("ok"));
    settings.onExtendClick = [&closed](const QString &label, const QString &text) {
        closed.append(label + QLatin1Char(':') + text);
    };
    auto *keyboard = new DigitKeyboard(AppTextStyle::largeRegular(), 60, 80, settings);
    TaskProbe<std::any> dialog(AppDialog::show(keyboard));
    FakeClock::drainEvents();
    // The pad holds the focus its dialog took: typing reaches it unaimed.
    ASSERT_EQ(QApplication::focusWidget(), keyboard);
    const auto type = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1x2.5e"));
    EXPECT_EQ(keyboard->text(), QStringLiteral("12.5"));
    type(Qt::Key_Backspace);
    EXPECT_EQ(keyboard->text(), QStringLiteral("12."));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_7, Qt::KeypadModifier);
    type(Qt::Key_Enter);
    EXPECT_EQ(closed, QStringList{settings.extend3 + QStringLiteral(":12.7")});
    // Over the limit Enter is refused as a tap on "ok" is.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("101"));
    type(Qt::Key_Return);
    EXPECT_EQ(closed.size(), 1);
    EXPECT_EQ(keyboard->text(), QStringLiteral("101"));
    AppLoading::dismiss();
    top()->finish({});
    FakeClock::drainEvents();
}

} // namespace digit_keyboard_test
} // namespace
