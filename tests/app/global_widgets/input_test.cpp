/*
 * Drives the app's input fields inside a real, active window and checks what a user would see and
 * get: selection on tap, echo mode, fill, text colour and submitted text. The fixture sets the
 * theme, window size and screen units first, because fields are built against them. A test then
 * passes a new field to add(), which lays it out and shows it, and sends mouse and key events to
 * the line edit within. The theme and the screen units are process-wide, so the tests put them
 * back after use.
 */
#include "core/main_window.h"
#include "core/screen_units.h"
#include "core/theme/app_theme.h"
#include "global_widgets/input/app_input_field.h"
#include "global_widgets/keyboard/custom_keyboard.h"

#include "support/fake_clock.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {
namespace input_test {

class InputFieldTest : public ::testing::Test {
protected:
    // A failed wait here is fatal, so the test body is skipped; without an active window the focus
    // and key checks would mean nothing.
    void SetUp() override
    {
        AppTheme::apply(QStringLiteral("blue"));
        window.resize(1194, 834);
        ScreenUnits::instance()->attach(&window);
        column = new QVBoxLayout(&window);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // The window is a member and is destroyed after TearDown, so the shared units let go of it
    // while it still exists.
    void TearDown() override { ScreenUnits::instance()->attach(nullptr); }
    // The layout makes the window the field's parent, and so its owner. Events are processed
    // before returning so that the field has its real geometry when a test clicks at a position in
    // it.
    template<typename Field> Field *add(Field *field)
    {
        column->addWidget(field);
        field->show();
        QCoreApplication::processEvents();
        return field;
    }

    // Declared before the window, so it is destroyed after the window and all fields in it.
    ScopedFakeClock clock;
    QWidget window;
    QVBoxLayout *column = nullptr;
};

TEST_F(InputFieldTest, ATapSelectsTheWholeTextSoTheNextKeyReplacesIt)
{
    auto *field = add(new AppInputField(InputFields::number, {.initialText = QStringLiteral("12.50")}));
    // The click lands 4 pixels from the left edge. If it merely placed the caret, the 7 would join
    // the old text instead of replacing it.
    QTest::mouseClick(field->edit(), Qt::LeftButton, {}, QPoint(4, field->edit()->height() / 2));
    EXPECT_EQ(field->edit()->selectedText(), QStringLiteral("12.50"));
    QTest::keyClick(field->edit(), Qt::Key_7);
    EXPECT_EQ(field->text(), QStringLiteral("7"));
}

TEST_F(InputFieldTest, ThePasswordEyeShowsAndHidesTheTextAndNoSuffixTextShows)
{
    // Both a password kind and a suffix are given on purpose: the eye wins and "kg" is dropped,
    // with no label even created for it.
    auto *field = add(new AppInputField(
        InputFields::password, {.initialText = QStringLiteral("secret"), .suffixText = QStringLiteral("kg")}));
    EXPECT_EQ(field->suffixLabel(), nullptr);
    EXPECT_EQ(field->findChild<QLabel *>(QStringLiteral("suffixText")), nullptr);
    ASSERT_NE(field->eye(), nullptr);
    EXPECT_EQ(field->edit()->echoMode(), QLineEdit::Password);
    // The icon is compared as rendered pixels, which shows that the picture itself changes and
    // that a second tap brings the first one back.
    const QImage hiddenIcon = field->eye()->icon().pixmap(22, 22).toImage();
    QTest::mouseClick(field->eye(), Qt::LeftButton);
    EXPECT_EQ(field->edit()->echoMode(), QLineEdit::Normal);
    EXPECT_NE(field->eye()->icon().pixmap(22, 22).toImage(), hiddenIcon);
    QTest::mouseClick(field->eye(), Qt::LeftButton);
    EXPECT_EQ(field->edit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(field->eye()->icon().pixmap(22, 22).toImage(), hiddenIcon);
    // Other kinds keep their suffix text and have no eye.
    auto *weight = add(new AppInputField(InputFields::text, {.suffixText = QStringLiteral("kg")}));
    ASSERT_NE(weight->suffixLabel(), nullptr);
    EXPECT_EQ(weight->suffixLabel()->text(), QStringLiteral("kg"));
    EXPECT_EQ(weight->eye(), nullptr);
}

TEST_F(InputFieldTest, ADisabledFieldIsTransparentAndTakesNoInput)
{
    // The yellow fill is set to show that being disabled overrides it; the enabled field further
    // down keeps the same yellow.
    auto *field = add(new AppInputField(
        InputFields::text,
        {.initialText = QStringLiteral("5"), .enabled = false, .fillColor = Qt::yellow}));
    EXPECT_EQ(field->resolvedFill(), QColor(Qt::transparent));
    QTest::mouseClick(field->edit(), Qt::LeftButton);
    QTest::keyClicks(field->edit(), QStringLiteral("99"));
    EXPECT_EQ(field->text(), QStringLiteral("5"));
    EXPECT_FALSE(field->edit()->hasSelectedText());
    auto *enabled = add(new AppInputField(InputFields::text, {.fillColor = Qt::yellow}));
    EXPECT_EQ(enabled->resolvedFill(), QColor(Qt::yellow));
}

// Screens name their fields ("loginPassword", "searchField", ...): the name
// must not take the field's looks with it, in the light or the dark theme.
TEST_F(InputFieldTest, ARenamedFieldKeepsItsFillAndTextColour)
{
    for (const char *theme : {"blue", "dark"}) {
        AppTheme::apply(QString::fromLatin1(theme));
        for (const char *name : {"inputField", "searchField"}) {
            auto *field = new AppInputField(InputFields::text,
                                            {.initialText = QStringLiteral("W"), .fillColor = Qt::yellow});
            // The name is set before the field is laid out and first shown, so its looks are
            // worked out with the new name in place.
            field->setObjectName(QString::fromLatin1(name));
            add(field)->resize(200, 48);
            QCoreApplication::processEvents();
            const QImage drawn = field->grab().toImage();
            // Samples 4 pixels in from the right at mid height, at (196, 24) for an unscaled 200
            // by 48 grab. The "W" sits at the other end, so the pixel holds the fill.
            EXPECT_EQ(drawn.pixelColor(drawn.width() - 4, drawn.height() / 2), QColor(Qt::yellow))
                << theme << " " << name;
            EXPECT_EQ(field->edit()->palette().color(QPalette::Text), AppTheme::current().textColor)
                << theme << " " << name;
            delete field;
        }
    }
    AppTheme::apply(QStringLiteral("blue"));
}

TEST_F(InputFieldTest, KindsNameTheirKeyboards)
{
    // An empty type stands for a kind that brings up no custom keyboard. An unset property also
    // reads as an empty string, so both forms match.
    struct Case {
        InputFields kind;
        QString type;
    };
    const Case cases[] = {
        {InputFields::text, {}},
        {InputFields::number, {}},
        {InputFields::password, {}},
        {InputFields::customAlpha, QStringLiteral("QivNumberKeyboardText")},
        {InputFields::customNumber, QStringLiteral("QivNumberKeyboardNumberNew")},
    };
    for (const Case &c : cases) {
        auto *field = add(new AppInputField(c.kind));
        EXPECT_EQ(field->edit()->property(CustomKeyboards::inputTypeProperty).toString(), c.type)
            << int(c.kind);
    }
}

TEST_F(InputFieldTest, WithoutAControllerTheFieldKeepsWhatWasTyped)
{
    auto *field = add(new AppInputField(InputFields::text, {.initialText = QStringLiteral("a")}));
    field->edit()->setFocus();
    // End drops any selection that came with the focus, so "bc" is appended to "a" and does not
    // replace it.
    QTest::keyClick(field->edit(), Qt::Key_End);
    QTest::keyClicks(field->edit(), QStringLiteral("bc"));
    // The resize lays the field out anew; the initial text "a" must not be put back over "abc"
    // when that happens.
    window.resize(800, 700);
    QCoreApplication::processEvents();
    EXPECT_EQ(field->text(), QStringLiteral("abc"));
}

TEST_F(InputFieldTest, AutoSelectDropsTheDollarPrefixAndSelectsAll)
{
    // This field is itself the line edit, so clicks and keys go straight to it and not to an
    // edit() inside.
    auto *field = add(new AutoSelectTextField);
    int taps = 0;
    QStringList submitted;
    field->onTap = [&taps] { ++taps; };
    field->onSubmitted = [&submitted](const QString &text) { submitted.append(text); };
    field->setText(QStringLiteral("$ 10.00"));
    // One tap does three things: it calls onTap, turns "$ 10.00" into "10.00" and selects what is
    // left. Return then submits the text without the prefix.
    QTest::mouseClick(field, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(field->text(), QStringLiteral("10.00"));
    EXPECT_EQ(field->selectedText(), QStringLiteral("10.00"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(submitted, QStringList{QStringLiteral("10.00")});
}

} // namespace input_test
} // namespace
