#pragma once

#include "data/basic/person_attendance.h"

#include <QColor>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class AppButton;

// What a grid tile does with its person.
struct PinUserCallbacks {
    // The complete PIN; the answer is the pad's verdict when it validates.
    std::function<QCoro::Task<bool>(PersonAttendance person, QString pin)> onPinEntered;
    // Whole seconds the person's pad must still wait.
    std::function<QCoro::Task<qint64>(PersonAttendance person)> waitOf;
    std::function<void(PersonAttendance person)> onClockInCallBack;
    std::function<void(PersonAttendance person)> onClockOutCallBack;
    std::function<void(PersonAttendance person)> onStartBreakCallBack;
    std::function<void(PersonAttendance person)> onEndBreakCallBack;
};

// One person of the PIN grid: painted initials in the state's colour, the
// status dot and the name; a tap opens the PIN pad.
class PinUserWidget : public QWidget {
    Q_OBJECT
public:
    PinUserWidget(PersonAttendance person, PinUserCallbacks callbacks, bool autoValidate,
                  bool attendanceMode, QWidget *parent = nullptr);

    const PersonAttendance &person() const { return m_person; }
    bool autoValidate() const { return m_autoValidate; }
    bool attendanceMode() const { return m_attendanceMode; }

    // "ab cd" gives "AC", "abc" "AB", "a" "A", white space "".
    static QString initialsOf(const QString &name);
    // Amber on a break, grey when not clocked in, else the theme's primary.
    static QColor avatarColor(const PersonAttendance &person);
    static bool dotIsGreen(const PersonAttendance &person);
    // "Hi, <name>, Please enter your PIN".
    static QString padTitle(const PersonAttendance &person);
    // The buttons under the keys that fit the person's state.
    static QWidget *attendanceFooter(const PersonAttendance &person,
                                     const PinUserCallbacks &callbacks, bool mobile);

    // What a tap does (tests call it directly too).
    QCoro::Task<> openPad();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QRectF avatarRect() const;

    PersonAttendance m_person;
    PinUserCallbacks m_callbacks;
    bool m_autoValidate;
    bool m_attendanceMode;
};
