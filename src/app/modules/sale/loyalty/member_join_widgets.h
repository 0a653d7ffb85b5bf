#pragma once

#include <QProperty>
#include <QString>

#include <functional>

class CountdownTimerView;
class QBoxLayout;
class QWidget;

// The parts the customer edit form and the registration dialog share.
namespace MemberJoinWidgets {

// "Register by mobile" and "Register by email" bound to the type: one
// above the other on a phone; firstWidth > 0 fixes the first one's width.
QBoxLayout *registerTypeChoice(QWidget *owner, QProperty<QString> &registerType, bool mobile, int firstWidth = 0);
// The "send_code" countdown of 60 seconds; tapped is told whether it counts
// and answers whether the countdown may run.
CountdownTimerView *sendCodeButton(std::function<bool(bool counting)> tapped, QWidget *parent = nullptr);

} // namespace MemberJoinWidgets
