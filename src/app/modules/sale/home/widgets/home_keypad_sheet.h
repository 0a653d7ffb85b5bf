#pragma once

#include "global_widgets/home_keypad/home_digit_keyboard.h"

#include <QWidget>

class HomeController;

// The sales keypad's five mode keys in the current language; a press hands
// its mode key, never the translated label, to the controller. The price and
// discount keys are greyed without their rights and still react.
HomeDigitKeyBoardSettings salesKeypadSettings(HomeController *controller);

// The phone's keypad: a sheet from the bottom with a close button above it.
class HomeKeypadSheet : public QWidget {
    Q_OBJECT
public:
    explicit HomeKeypadSheet(HomeController *controller, QWidget *parent = nullptr);

    HomeDigitKeyBoard *keypad() const { return m_keypad; }

    // Opens the sheet; it stays until its close button, a tap outside or a
    // drag down.
    static void show(HomeController *controller);

private:
    HomeDigitKeyBoard *m_keypad;
};
