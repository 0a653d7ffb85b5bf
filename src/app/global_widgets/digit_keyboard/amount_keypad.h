#pragma once

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

// The number pad of one amount (two decimals) in a dialog of its own, with
// Exit and OK: they are told apart by which button was pressed, never by
// what it reads, and either closes the pad.
namespace AmountKeypad {

// OK hands the typed text over.
QWidget *make(const QString &objectName, std::function<void(const QString &typed)> onOk);
// A system dialog on a phone layout, else a dialog; done once it closed.
QCoro::Task<> show(QWidget *pad);

} // namespace AmountKeypad
