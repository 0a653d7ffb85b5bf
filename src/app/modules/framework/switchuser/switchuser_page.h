#pragma once

#include <QWidget>

class LoginController;
class PinInputWidget;

// "/switchuser": another cashier signs in by PIN over the lock screen.
// Touches here do not restart the idle timer.
class SwitchuserPage : public QWidget {
    Q_OBJECT
public:
    SwitchuserPage(LoginController *controller, bool fromLock, QWidget *parent = nullptr);
    PinInputWidget *grid() const { return m_grid; }

private:
    PinInputWidget *m_grid;
};
