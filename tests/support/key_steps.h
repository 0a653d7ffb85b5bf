#pragma once

#include "support/fake_clock.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <variant>
#include <vector>

// Key strokes with pauses on the fake clock, for the scanner tests.
namespace key_steps {

struct Pause {
    qint64 msecs;
};
// A key without text; scanCode is the X11 one.
struct Key {
    Qt::Key key;
    quint32 scanCode = 0;
};
// A character typed, a key without text, or a pause.
using Step = std::variant<char, Key, Pause>;

inline const Key enter{Qt::Key_Return};

// A table row: the keys typed and the codes they give.
struct BurstCase {
    const char *name;
    std::vector<Step> steps;
    QStringList codes;
};
inline constexpr quint32 x11LeftShift = 50;
inline constexpr quint32 x11RightShift = 62;

// Each step goes to target when given, else where the keyboard would send
// it: the focused widget, else window.
inline void playKeys(FakeClock &clock, const std::vector<Step> &steps, QWidget *window,
                     QWidget *target = nullptr)
{
    for (const Step &step : steps) {
        QWidget *receiver = target ? target : QApplication::focusWidget();
        if (!receiver)
            receiver = window;
        if (const auto *pause = std::get_if<Pause>(&step)) {
            clock.advance(pause->msecs);
        } else if (const auto *key = std::get_if<Key>(&step)) {
            QKeyEvent press(QEvent::KeyPress, key->key, Qt::NoModifier, key->scanCode, 0, 0);
            QCoreApplication::sendEvent(receiver, &press);
        } else {
            QTest::keyClick(receiver, std::get<char>(step));
        }
    }
    FakeClock::drainEvents();
}

// Shows window and waits until it is the active one, as the cashier's is.
inline bool showActive(QWidget &window)
{
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// A focused widget that ignores keys, so that each key also reaches every
// parent of it.
inline QWidget *focusKeyIgnoringWidget(QWidget *window)
{
    auto *quiet = new QWidget(window);
    quiet->setFocusPolicy(Qt::StrongFocus);
    if (window->layout())
        window->layout()->addWidget(quiet);
    quiet->show();
    quiet->setFocus();
    return quiet;
}

} // namespace key_steps
