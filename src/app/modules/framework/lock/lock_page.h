#pragma once

#include <QPointer>
#include <QWidget>

class AppButton;
class LockController;
class QLabel;

// The lock view: the time since locking, who is signed in, "switch_user"
// and "unlock".
class LockScreenWidget : public QWidget {
    Q_OBJECT
public:
    explicit LockScreenWidget(LockController *controller, QWidget *parent = nullptr);

    QLabel *nameLabel() const { return m_name; }
    AppButton *switchUserButton() const { return m_switchUser; }
    AppButton *unlockButton() const { return m_unlock; }
    QWidget *closeButton() const { return m_close; }

    // The signed-in person's name, else the user name, else nothing.
    static QString shownName();

    // What "unlock" runs (tests call it directly too).
    void unlock();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<LockController> m_controller;
    QLabel *m_name;
    AppButton *m_switchUser;
    AppButton *m_unlock;
    QWidget *m_close;
};

// "/lock".
class LockPage : public QWidget {
    Q_OBJECT
public:
    explicit LockPage(LockController *controller, QWidget *parent = nullptr);
    LockScreenWidget *view() const { return m_view; }

private:
    LockScreenWidget *m_view;
};
