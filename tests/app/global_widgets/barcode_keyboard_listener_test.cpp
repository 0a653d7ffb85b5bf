/*
 * Checks how single key presses are gathered into barcodes. The fixture puts a listener around a
 * line edit, replays keys and pauses on the fake clock and collects each code handed to the
 * callback. Enter ends a code, and a gap of more than 200 ms between keys drops what was gathered
 * before it.
 */
#include "global_widgets/barcode_keyboard_listener.h"

#include "support/fake_clock.h"
#include "support/key_steps.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {
namespace barcode_keyboard_listener_test {

using namespace key_steps;

// Qt::Key_Shift is the same for both shift keys, so the second value is needed to tell the left
// one.
const Key leftShift{Qt::Key_Shift, x11LeftShift};

class BarcodeKeyboardListenerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&window);
        field = new QLineEdit;
        listener = new BarcodeKeyboardListener(
            field, [this](const QString &code) { codes.append(code); }, &window);
        layout->addWidget(listener);
        ASSERT_TRUE(showActive(window));
        field->setFocus();
    }

    void play(const std::vector<Step> &steps) { playKeys(clock.clock(), steps, &window); }

    ScopedFakeClock clock;
    QWidget window;
    QLineEdit *field = nullptr;
    BarcodeKeyboardListener *listener = nullptr;
    QStringList codes;
};

TEST_F(BarcodeKeyboardListenerTest, handsEachBurstToTheCallback)
{
    // The limit is inclusive: a gap of 200 ms joins "12", while 250 ms drops the "4". If Enter
    // itself comes too late, the callback still runs, with an empty text. In the space case 150 +
    // 100 ms lie between '4' and '5'; had the space counted as a key, neither gap would pass 200
    // and the result would be "45".
    const BurstCase cases[] = {
        {"quick burst", {'4', Pause{50}, '5', Pause{50}, enter}, {"45"}},
        {"enter over 200 ms after the last key", {'4', Pause{50}, '5', Pause{250}, enter}, {""}},
        {"a slow first key is dropped", {'4', Pause{250}, '5', Pause{50}, enter}, {"5"}},
        {"a pause of 400 ms", {'1', Pause{400}, '2', enter}, {"2"}},
        {"exactly 200 ms joins", {'1', Pause{200}, '2', Pause{200}, enter}, {"12"}},
        {"left shift adds nothing", {'1', leftShift, '2', enter}, {"12"}},
        // The space neither joins nor keeps the burst alive.
        {"space", {'4', Pause{150}, ' ', Pause{100}, '5', enter}, {"5"}},
        {"keys that are no characters",
         {'1', Key{Qt::Key_F2}, Key{Qt::Key_Tab}, '2', enter},
         {"12"}},
        {"two codes", {'1', enter, '2', enter}, {"1", "2"}},
    };
    for (const BurstCase &burst : cases) {
        SCOPED_TRACE(burst.name);
        codes.clear();
        // Each case starts after a quiet spell, with nothing collected.
        clock->advance(1'000);
        // This Enter empties the listener but may itself deliver an empty code, hence the second
        // clear before the real steps.
        play({enter});
        codes.clear();
        play(burst.steps);
        EXPECT_EQ(codes, burst.codes);
    }
}

TEST_F(BarcodeKeyboardListenerTest, listensOnlyWhileShown)
{
    listener->hide();
    play({'1', enter});
    EXPECT_TRUE(codes.isEmpty());

    listener->show();
    // The focus is set again after showing, so that the second burst is typed under the same
    // conditions as in the other tests.
    field->setFocus();
    play({'2', enter});
    EXPECT_EQ(codes, QStringList({"2"}));
}

TEST_F(BarcodeKeyboardListenerTest, countsEachKeyOnceWhereverTheFocusIs)
{
    // A key that the focused widget ignores is offered to its parents as well, so one press could
    // be seen several times; "7788" would show that.
    ASSERT_TRUE(focusKeyIgnoringWidget(&window)->hasFocus());
    play({'7', '8', enter});
    EXPECT_EQ(codes, QStringList({"78"}));

    codes.clear();
    // With no focus widget at all, the listener must still receive the keys.
    QApplication::focusWidget()->clearFocus();
    ASSERT_EQ(QApplication::focusWidget(), nullptr);
    play({'3', enter});
    EXPECT_EQ(codes, QStringList({"3"}));
}

} // namespace barcode_keyboard_listener_test
} // namespace
