#pragma once

#include <QApplication>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>

// The one handler of errors nobody awaits: each is logged at error level as
// "catch error=" followed by its text, and the application goes on.
namespace GuardedZone {

void logCaught(const QString &text);
// The text of the exception being handled, for catch (...) blocks.
QString currentExceptionText();

// Starts a task that no one awaits; its failure is logged, not lost.
void start(QCoro::Task<> task);
template<typename T> void start(QCoro::Task<T> task);

// Runs one delivery of an event; what it throws is logged and the event
// counts as not handled.
bool deliver(const std::function<bool()> &delivery);

// Logs the uncaught exception before the process ends through the handler
// that was installed before.
void installTerminateHandler();

namespace detail {
QCoro::Task<> guarded(QCoro::Task<> task);
template<typename T> QCoro::Task<> guardedValue(QCoro::Task<T> task)
{
    try {
        (void)co_await std::move(task);
    } catch (...) {
        logCaught(currentExceptionText());
    }
}
} // namespace detail

template<typename T> void start(QCoro::Task<T> task)
{
    // A QCoro task runs on when its handle is dropped.
    (void)detail::guardedValue(std::move(task));
}

} // namespace GuardedZone

// The application whose event handlers cannot end the process with an
// exception: what a handler throws is logged, and the event counts as not
// handled.
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
