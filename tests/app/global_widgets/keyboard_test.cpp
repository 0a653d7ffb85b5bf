/*
 * Checks the on-screen keyboards from the scale arithmetic up to typing in a live window. Focusing
 * a field whose edit carries an input type opens a strip at the bottom of the window, and the page
 * shrinks by the strip's height. Key taps go through the strip into the focused edit, pad switches
 * are written to storage, and closing hands the focus back to the scanner's input after a delay.
 * The strip, the storage and the scanner service are shared objects, so the fixture closes or
 * resets them around each test.
 */
#include "config/storage.h"
#include "core/main_window.h"
#include "core/overlay_layer.h"
#include "core/screen_units.h"
#include "core/theme/app_theme.h"
#include "core/keyboard_pressed_service.h"
#include "data/services/local_storage_service.h"
#include "global_widgets/buttons/qiv_scaffold.h"
#include "global_widgets/input/app_input_field.h"
#include "global_widgets/keyboard/custom_keyboard.h"
#include "global_widgets/keyboard/keyboard_key.h"
#include "global_widgets/keyboard/number_alpha_keyboard.h"
#include "global_widgets/keyboard/number_pad.h"
#include "global_widgets/keyboard/qiv_number_keyboard.h"

#include "support/await_task.h"
#include "support/fake_clock.h"
#include "support/temp_folder_fixture.h"

#include <QRegularExpressionValidator>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>

namespace {
namespace keyboard_test {

TEST(KeyboardMetricsTest, ScaleAndHeightFollowTheWindowsShape)
{
    struct Case {
        QSize window;
        qreal scale;
        qreal height;
    };
    const Case cases[] = {
        {{1920, 1080}, 1.40625, 506.25},
        {{1366, 768}, 1.0, 360.0},
        {{1080, 1920}, 1.875, 675.0},
        // A square window is not wider than high: the portrait rule.
        {{800, 800}, 0.78125, 281.25},
    };
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(KeyboardMetrics::scale(c.window), c.scale) << c.window.width();
        EXPECT_DOUBLE_EQ(KeyboardMetrics::height(c.window), c.height) << c.window.width();
    }
}

TEST(KeyboardControllerTest, InsertAndDeleteFollowTheSelection)
{
    enum class Op { insert, clearOrDelete };
    // An anchor equal to the caret means no selection; a caret below the anchor is a selection
    // made from right to left.
    struct Case {
        const char *name;
        QString text;
        int anchor;
        int caret;
        Op op;
        QString key;
        QString expected;
        int expectedCaret;
    };
    // Deleting with the caret at the start and nothing selected clears the whole field, unlike a
    // normal Backspace, which would do nothing there. After an insert the caret stands behind the
    // new text: "00" over positions 1 to 3 of "1234" gives "1004" with the caret at 3.
    const Case cases[] = {
        {"insert at the caret", "1234", 2, 2, Op::insert, "5", "12534", 3},
        {"insert over a selection", "1234", 1, 3, Op::insert, "00", "1004", 3},
        {"insert over a backwards selection", "1234", 3, 1, Op::insert, "9", "194", 2},
        {"delete before the caret", "1234", 2, 2, Op::clearOrDelete, {}, "134", 1},
        {"delete a selection", "1234", 1, 3, Op::clearOrDelete, {}, "14", 1},
        {"delete at the start empties", "1234", 0, 0, Op::clearOrDelete, {}, "", 0},
        {"delete with all selected empties", "1234", 0, 4, Op::clearOrDelete, {}, "", 0},
        {"delete on an empty field", "", 0, 0, Op::clearOrDelete, {}, "", 0},
    };
    for (const Case &c : cases) {
        QLineEdit field(c.text);
        field.setCursorPosition(c.anchor);
        // A negative step count moves backwards. Anchor 3 and caret 1 give -2, which selects "23"
        // and leaves the caret at 1.
        if (c.caret != c.anchor)
            field.cursorForward(true, c.caret - c.anchor);
        KeyboardController controller(&field);
        if (c.op == Op::insert)
            controller.insertText(c.key);
        else
            controller.clearOrDelete();
        EXPECT_EQ(field.text(), c.expected) << c.name;
        EXPECT_EQ(field.cursorPosition(), c.expectedCaret) << c.name;
        EXPECT_FALSE(field.hasSelectedText()) << c.name;
    }
}

// Builds a page with a scanner input and one field of each of three kinds, at 1366 by 768, where
// the keyboard scale is exactly 1 and key sizes can be read as plain numbers.
class KeyboardStripTest : public TempFolderFixture {
protected:
    void SetUp() override
    {
        TempFolderFixture::SetUp();
        // Storage is reset once the temporary folder is set up, and again in TearDown before the
        // folder is given up, so no stored pad state passes from one test to the next.
        Storage::resetForTests();
        AppTheme::apply(QStringLiteral("blue"));
        // Both keyboard families must be registered before a field takes the focus, since the
        // strip finds its keyboard by the type name on the edit. The function handed to the second
        // one is what saves a pad switch.
        QivNumberKeyboard::registerKeyboards();
        NumberAlphaKeyboard::registerKeyboards(&LocalStorageService::setNumberAlphaKeyboardState);
        resize(QSize(1366, 768));
        auto *body = new QWidget;
        auto *column = new QVBoxLayout(body);
        scanInput = new QLineEdit(body);
        column->addWidget(scanInput);
        // The order fixes the indexes that focus() uses: numbers at 0, letters at 1, plain text at
        // 2.
        for (InputFields kind : {InputFields::customNumber, InputFields::customAlpha,
                                 InputFields::text}) {
            auto *field = new AppInputField(kind, {}, body);
            column->addWidget(field);
            fields.append(field);
        }
        // With this setting the page body gives up the strip's height, which the body height
        // checks below rely on.
        page = new QivScaffold(body, {.resizeToAvoidBottomInset = true});
        window.pages()->addWidget(page);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // Names scanInput as the place the focus goes back to once a keyboard is done or closed.
        scanner.requestFocus(scanInput);
    }
    // The strip and the overlays are closed first and the events drained, so that deferred
    // clean-up runs while the window and the screen units are still in place.
    void TearDown() override
    {
        CustomKeyboards::instance()->closeStrip();
        window.overlays()->closeAll();
        FakeClock::drainEvents();
        ScreenUnits::instance()->attach(nullptr);
        Storage::resetForTests();
        TempFolderFixture::TearDown();
    }
    // The units are attached again after every size change, so that they follow the new window
    // size. Set the size before focusing a field, as the strip test on a wide window does.
    void resize(QSize size)
    {
        window.resize(size);
        ScreenUnits::instance()->attach(&window);
    }
    // Focuses the field as a tap would and lets events run, so the strip has opened, changed or
    // closed by the time this returns.
    QLineEdit *focus(InputFields kind)
    {
        QLineEdit *edit = fields.at(int(kind == InputFields::customNumber ? 0
                                        : kind == InputFields::customAlpha ? 1
                                                                           : 2))
                              ->edit();
        edit->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        return edit;
    }
    // Returns null when no strip is open or no visible key has the name. Both pads have keys such
    // as "1" and "close", so a search by name alone could find the one on the hidden pad.
    KeyboardKey *key(const QString &name) const
    {
        // The one of the pad that shows.
        const QWidget *keyboard = CustomKeyboards::instance()->keyboard();
        if (!keyboard)
            return nullptr;
        for (KeyboardKey *candidate : keyboard->findChildren<KeyboardKey *>(name))
            if (candidate->isVisibleTo(keyboard->window()))
                return candidate;
        return nullptr;
    }
    // The assertion ends this helper and not the test that called it; the failure is recorded and
    // the test runs on.
    void tap(const QString &name)
    {
        KeyboardKey *target = key(name);
        ASSERT_NE(target, nullptr) << name.toStdString();
        QTest::mouseClick(target, Qt::LeftButton);
    }
    // A pad switch saves asynchronously, so pending events are drained before the value is read
    // back. A key that was never written reads as an empty string.
    QString storedState()
    {
        FakeClock::drainEvents();
        return awaitTask(Storage::instance().getString(QStringLiteral("NUMBER_ALPHA_KEYBOARD")))
            .value_or(QString());
    }

    // Declared before the window, so the fake clock is still there while the window and its
    // widgets are destroyed.
    ScopedFakeClock clock;
    KeyboardPressedService &scanner = KeyboardPressedService::instance();
    MainWindow window;
    QLineEdit *scanInput = nullptr;
    QList<AppInputField *> fields;
    QivScaffold *page = nullptr;
};

TEST_F(KeyboardStripTest, EachCustomKindShowsItsPadInAStripAtTheBottom)
{
    auto *keyboards = CustomKeyboards::instance();
    QSignalSpy insets(keyboards, &CustomKeyboards::insetChanged);
    focus(InputFields::customNumber);
    // Opening the strip reports its height once, in one step of 360, so the page is not laid out
    // for heights in between.
    ASSERT_EQ(insets.size(), 1);
    EXPECT_EQ(insets.at(0).at(0).toInt(), 360);
    EXPECT_EQ(keyboards->inset(), 360);
    auto *numbers = qobject_cast<NumberAlphaKeyboard *>(keyboards->keyboard());
    ASSERT_NE(numbers, nullptr);
    EXPECT_EQ(numbers->registeredType(), QStringLiteral("QivNumberKeyboardNumberNew"));
    EXPECT_TRUE(numbers->showsNumberPad());
    EXPECT_EQ(keyboards->strip()->geometry(), QRect(0, 768 - 360, 1366, 360));
    // The page gives up the strip's height.
    EXPECT_EQ(page->body()->height(), 768 - 360);

    // Going straight from one custom field to another swaps the pad without passing through a
    // plain field.
    focus(InputFields::customAlpha);
    auto *letters = qobject_cast<NumberAlphaKeyboard *>(keyboards->keyboard());
    ASSERT_NE(letters, nullptr);
    EXPECT_EQ(letters->registeredType(), QStringLiteral("QivNumberKeyboardText"));
    EXPECT_FALSE(letters->showsNumberPad());
    EXPECT_TRUE(letters->letterPad()->isVisible());

    // A plain text field has no input type, so focusing it closes the strip. strip() is null at
    // once, while the overlay entry and the page height are checked after the events have been
    // drained.
    focus(InputFields::text);
    EXPECT_EQ(keyboards->strip(), nullptr);
    FakeClock::drainEvents();
    EXPECT_EQ(window.overlays()->count(), 0);
    EXPECT_EQ(page->body()->height(), 768);
    // How many times the inset is reported during the swap of pads is left open; the last report
    // has to be 0.
    ASSERT_GE(insets.size(), 2);
    EXPECT_EQ(insets.last().at(0).toInt(), 0);
    EXPECT_EQ(keyboards->inset(), 0);
}

// A dialog goes away with its field still focused (a right code scanned
// in): the strip closes as the field is deleted, while the dialog's panels
// are half gone, and the page gets its height back.
TEST_F(KeyboardStripTest, ADialogDeletedWithItsFieldFocusedClosesTheStrip)
{
    auto *entry = new OverlayEntry(true);
    auto *panel = new QWidget(entry);
    auto *column = new QVBoxLayout(panel);
    auto *field = new AppInputField(InputFields::customNumber, {}, panel);
    column->addWidget(field);
    window.overlays()->open(entry);
    field->edit()->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    ASSERT_NE(CustomKeyboards::instance()->strip(), nullptr);
    ASSERT_EQ(page->body()->height(), 768 - 360);

    delete entry;
    // The strip and its inset are gone as soon as the delete returns. The page's new height comes
    // with the layout events that follow.
    EXPECT_EQ(CustomKeyboards::instance()->strip(), nullptr);
    EXPECT_EQ(CustomKeyboards::instance()->inset(), 0);
    FakeClock::drainEvents();
    EXPECT_EQ(page->body()->height(), 768);
}

// Key widths grow with the scale but the gaps between them do not. Three keys of 110 * 1.40625 =
// 154.6875 take 464.0625, and 80 pixels of fixed gaps bring the delete key to 544.0625. The block
// as a whole is 590 * 1.40625 = 829.6875 wide and sits in the middle of the window.
TEST_F(KeyboardStripTest, OnAWideWindowTheStripAndKeyBlockScale)
{
    resize(QSize(1920, 1080));
    focus(InputFields::customNumber);
    OverlayEntry *strip = CustomKeyboards::instance()->strip();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->height(), qRound(506.25));
    EXPECT_EQ(strip->width(), 1920);
    auto *pad = CustomKeyboards::instance()->keyboard()->findChild<NumberPad *>();
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->block()->width(), qRound(829.6875));
    EXPECT_EQ(pad->block()->x(), (1920 - qRound(829.6875)) / 2);
    KeyboardKey *del = key(QStringLiteral("delete"));
    ASSERT_NE(del, nullptr);
    // Positions are cut to whole pixels while widths are rounded: 544.0625 becomes 544, and 180 *
    // 1.40625 = 253.125 becomes 253.
    EXPECT_EQ(del->x(), int(544.0625));
    EXPECT_EQ(del->width(), qRound(180 * 1.40625));
    EXPECT_EQ(key(QStringLiteral("1"))->size(), QSizeF(154.6875, 105.46875).toSize());
}

TEST_F(KeyboardStripTest, TapsTypeIntoTheFocusedField)
{
    QLineEdit *edit = focus(InputFields::customNumber);
    for (const char *name : {"1", "2", "3", "4"})
        tap(QString::fromLatin1(name));
    EXPECT_EQ(edit->text(), QStringLiteral("1234"));
    // With the caret between 2 and 3, "00" gives "120034" and leaves the caret at 4, so delete
    // takes the second zero and "12034" remains.
    edit->setCursorPosition(2);
    tap(QStringLiteral("00"));
    EXPECT_EQ(edit->text(), QStringLiteral("120034"));
    tap(QStringLiteral("delete"));
    EXPECT_EQ(edit->text(), QStringLiteral("12034"));
    // A tapped key must not take the focus from the field, or the next key would have no field to
    // type into.
    EXPECT_TRUE(edit->hasFocus());
    edit->selectAll();
    tap(QStringLiteral("delete"));
    EXPECT_EQ(edit->text(), QString());
}

TEST_F(KeyboardStripTest, AFieldsValidatorRefusesTheStripsKeysAsItWouldTypedOnes)
{
    QLineEdit *edit = focus(InputFields::customNumber);
    QRegularExpressionValidator digits(QRegularExpression(QStringLiteral("[0-9]*")));
    edit->setValidator(&digits);
    // textEdited reports edits made as if by the user and stays silent for setText. Two signals
    // therefore show that the strip types like a real keyboard and that the refused "q" caused no
    // edit.
    QSignalSpy edited(edit, &QLineEdit::textEdited);
    tap(QStringLiteral("1"));
    // "ABC" and "123" change pads and type nothing themselves; they are needed because the letters
    // and the numbers are on different pads.
    tap(QStringLiteral("ABC"));
    tap(QStringLiteral("q"));
    tap(QStringLiteral("123"));
    tap(QStringLiteral("5"));
    EXPECT_EQ(edit->text(), QStringLiteral("15"));
    EXPECT_EQ(edited.size(), 2);
    // The validator is local to this test while the field lives on in the window, so it is taken
    // off before it goes out of scope.
    edit->setValidator(nullptr);
}

TEST_F(KeyboardStripTest, DoneSubmitsOnceAndTheScannerGetsTheFocusBack)
{
    QLineEdit *edit = focus(InputFields::customNumber);
    QSignalSpy returns(edit, &QLineEdit::returnPressed);
    tap(QStringLiteral("7"));
    tap(QStringLiteral("done"));
    EXPECT_EQ(returns.count(), 1);
    EXPECT_FALSE(edit->hasFocus());
    EXPECT_EQ(CustomKeyboards::instance()->strip(), nullptr);
    EXPECT_FALSE(scanInput->hasFocus());
    // The focus does not jump back to the scanner at once; it is there after 300 ms on the fake
    // clock. The second count of returns shows that this later focus change does not submit the
    // field again.
    clock->advance(300);
    EXPECT_TRUE(scanInput->hasFocus());
    EXPECT_EQ(returns.count(), 1);
}

// Unlike "done", "close" emits no returnPressed. By the end of the first round the scanner has the
// focus again, so the second kind starts from the same state.
TEST_F(KeyboardStripTest, CloseHidesTheStripWithoutADoneAction)
{
    for (InputFields kind : {InputFields::customNumber, InputFields::customAlpha}) {
        QLineEdit *edit = focus(kind);
        QSignalSpy returns(edit, &QLineEdit::returnPressed);
        tap(QStringLiteral("close"));
        EXPECT_EQ(CustomKeyboards::instance()->strip(), nullptr);
        clock->advance(300);
        EXPECT_TRUE(scanInput->hasFocus());
        EXPECT_EQ(returns.count(), 0);
    }
}

TEST_F(KeyboardStripTest, PadSwitchesAreStoredAndShiftSurvivesThem)
{
    QLineEdit *edit = focus(InputFields::customAlpha);
    auto *keyboard = qobject_cast<NumberAlphaKeyboard *>(CustomKeyboards::instance()->keyboard());
    ASSERT_NE(keyboard, nullptr);
    // Shift stays on until it is tapped again: "q" and "w" both come out as capitals, and the
    // digit is not affected.
    tap(QStringLiteral("Shift"));
    tap(QStringLiteral("q"));
    tap(QStringLiteral("w"));
    tap(QStringLiteral("1"));
    EXPECT_EQ(edit->text(), QStringLiteral("QW1"));

    // Each switch is saved under the type name of the pad now showing, and the strip keeps the
    // same keyboard object throughout.
    tap(QStringLiteral("123"));
    EXPECT_TRUE(keyboard->showsNumberPad());
    EXPECT_EQ(storedState(), QStringLiteral("QivNumberKeyboardNumberNew"));
    tap(QStringLiteral("ABC"));
    EXPECT_FALSE(keyboard->showsNumberPad());
    EXPECT_EQ(storedState(), QStringLiteral("QivNumberKeyboardText"));
    // Shift outlives the trip to the number pad and back, and the key labels show it. "e"
    // therefore types "E" first, and "e" after Shift is tapped off, which makes "QW1Ee".
    EXPECT_TRUE(keyboard->shift());
    EXPECT_EQ(key(QStringLiteral("e"))->text(), QStringLiteral("E"));
    tap(QStringLiteral("e"));
    tap(QStringLiteral("Shift"));
    tap(QStringLiteral("e"));
    EXPECT_EQ(edit->text(), QStringLiteral("QW1Ee"));
    // The labels without table rows show as they stand.
    EXPECT_EQ(key(QStringLiteral("Shift"))->text(), QStringLiteral("Shift"));
    EXPECT_EQ(key(QStringLiteral("123"))->text(), QStringLiteral("123"));
}

TEST_F(KeyboardStripTest, TheOtherLetterTypesNeedTwoSwitchesToReachTheNumbers)
{
    for (const char *type : {"QivNumberKeyboardNumberWithOption", "QivNumberKeyboardCash"}) {
        // The focus is moved away first, so that the new input type is already on the edit when it
        // gains the focus, which is when the strip picks its keyboard.
        scanInput->setFocus();
        CustomKeyboards::setInputType(fields.at(2)->edit(), QString::fromLatin1(type));
        QLineEdit *edit = focus(InputFields::text);
        auto *keyboard =
            qobject_cast<NumberAlphaKeyboard *>(CustomKeyboards::instance()->keyboard());
        ASSERT_NE(keyboard, nullptr) << type;
        EXPECT_FALSE(keyboard->showsNumberPad()) << type;
        // The first "123" only changes the type to the general letter keyboard, still showing
        // letters; the second one goes from there to the numbers.
        tap(QStringLiteral("123"));
        EXPECT_EQ(keyboard->currentType(), QStringLiteral("QivNumberKeyboardText")) << type;
        EXPECT_FALSE(keyboard->showsNumberPad()) << type;
        tap(QStringLiteral("123"));
        EXPECT_TRUE(keyboard->showsNumberPad()) << type;
        // An empty type takes the custom keyboard off the edit again, so it is a plain text field
        // for the next round.
        CustomKeyboards::setInputType(edit, QString());
    }
}

TEST_F(KeyboardStripTest, TheNumericTypesShowTheirOwnLastRows)
{
    // The last row holds a wide key, one normal key and "close"; wide and third are the labels of
    // the first two.
    struct Case {
        const char *type;
        QString wide;
        QString third;
    };
    const Case cases[] = {
        {"QivNumberKeyboard", "00", "0"},
        {"QivNumberKeyboardWithOption", "0", "."},
        {"QivNumberKeyboardCashWithOption", "0", "."},
    };
    QLineEdit *edit = fields.at(2)->edit();
    for (const Case &c : cases) {
        scanInput->setFocus();
        CustomKeyboards::setInputType(edit, QString::fromLatin1(c.type));
        focus(InputFields::text);
        auto *keyboard = qobject_cast<QivNumberKeyboard *>(CustomKeyboards::instance()->keyboard());
        ASSERT_NE(keyboard, nullptr) << c.type;
        const qreal s = 1.0;
        // The fourth row starts at 5 + 10 + 3 * (75 + 10) = 270 at scale 1. Keys are matched to
        // the row by this exact y, so a change to the key height or gap has to be made here too.
        const int lastRowY = qRound(5 + 10 + 3 * (75 * s + 10));
        QList<KeyboardKey *> lastRowKeys;
        for (KeyboardKey *k : keyboard->pad()->keys())
            if (k->y() == lastRowY)
                lastRowKeys.append(k);
        // Sorted by x so that the labels are compared from left to right, whatever order the pad
        // lists its keys in.
        std::sort(lastRowKeys.begin(), lastRowKeys.end(),
                  [](KeyboardKey *a, KeyboardKey *b) { return a->x() < b->x(); });
        QStringList lastRow;
        for (KeyboardKey *k : lastRowKeys)
            lastRow.append(k->text());
        EXPECT_EQ(lastRow, (QStringList{c.wide, c.third, QStringLiteral("close")})) << c.type;
        ASSERT_FALSE(lastRowKeys.isEmpty());
        KeyboardKey *wide = lastRowKeys.first();
        // The wide key covers two normal keys and the gap between them: 2 * 110 + 20 = 240.
        EXPECT_EQ(wide->width(), 2 * 110 + 20) << c.type;

        edit->clear();
        // The normal key is tapped before the wide one, so the rows give "000" and ".0"; the label
        // on each key is also the text it types.
        tap(c.third);
        tap(c.wide);
        EXPECT_EQ(edit->text(), c.third + c.wide) << c.type;
    }
    CustomKeyboards::setInputType(edit, QString());
}

} // namespace keyboard_test
} // namespace
