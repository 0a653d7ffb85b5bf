#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

// How the services below the screens tell the person at the till something.
// Start-up binds it to the message dialog.
namespace UserNotice {
using Show = std::function<QCoro::Task<>(QString message)>;

void bind(Show show);
// Completes when the message is closed; at once when nothing is bound.
QCoro::Task<> showMessage(QString message);
} // namespace UserNotice
