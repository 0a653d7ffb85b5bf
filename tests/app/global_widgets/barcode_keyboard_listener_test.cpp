#include "global_widgets/barcode_keyboard_listener.h"

#include "support/fake_clock.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <variant>

namespace {
namespace barcode_keyboard_listener_test {

struct Pause {
    qint64 msecs;
};
struct Key {
    Qt::Key key;
    quint32 scanCode = 0;
};
using Step = std::variant<char, Key, Pause>;

const Key enter{Qt::Key_Return};
// X11 scan code of the left Shift key.
const Key leftShift{Qt::Key_Shift, 50};

class BarcodeKeyboardListenerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&window);
        field = new QLineEdit;
        listener = new BarcodeKeyboardListener(
            field, [this](const QString &code) { codes.append(code); }, &window);
        layout->addWidget(listener);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        field->setFocus();
    }

    // Each key goes where the keyboard would send it: the focused widget,
    // else the window.
    void play(const std::vector<Step> &steps)
    {
        for (const Step &step : steps) {
            QWidget *target = QApplication::focusWidget();
            if (!target)
                target = &window;
            if (const auto *pause = std::get_if<Pause>(&step)) {
                clock->advance(pause->msecs);
            } else if (const auto *key = std::get_if<Key>(&step)) {
                QKeyEvent press(QEvent::KeyPress, key->key, Qt::NoModifier, key->scanCode, 0, 0);
                QCoreApplication::sendEvent(target, &press);
            } else {
                QTest::keyClick(target, std::get<char>(step));
            }
        }
    }

    ScopedFakeClock clock;
    QWidget window;
    QLineEdit *field = nullptr;
    BarcodeKeyboardListener *listener = nullptr;
    QStringList codes;
};

struct BurstCase {
    const char *name;
    std::vector<Step> steps;
    QStringList codes;
};

TEST_F(BarcodeKeyboardListenerTest, handsEachBurstToTheCallback)
{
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
    field->setFocus();
    play({'2', enter});
    EXPECT_EQ(codes, QStringList({"2"}));
}

TEST_F(BarcodeKeyboardListenerTest, countsEachKeyOnceWhereverTheFocusIs)
{
    // A widget that ignores keys hands them on to every parent.
    auto *quiet = new QWidget(&window);
    quiet->setFocusPolicy(Qt::StrongFocus);
    window.layout()->addWidget(quiet);
    quiet->show();
    quiet->setFocus();
    ASSERT_TRUE(quiet->hasFocus());
    play({'7', '8', enter});
    EXPECT_EQ(codes, QStringList({"78"}));

    codes.clear();
    QApplication::focusWidget()->clearFocus();
    ASSERT_EQ(QApplication::focusWidget(), nullptr);
    play({'3', enter});
    EXPECT_EQ(codes, QStringList({"3"}));
}

} // namespace barcode_keyboard_listener_test
} // namespace
