#pragma once

#include <QWidget>

class LoginController;
class PinInputWidget;

// "/attendance": every person of the department, for clocking in and out.
class AttendancePage : public QWidget {
    Q_OBJECT
public:
    explicit AttendancePage(LoginController *controller, QWidget *parent = nullptr);
    PinInputWidget *grid() const { return m_grid; }

private:
    PinInputWidget *m_grid;
};
