/*
 * Logs exceptions that no caller would handle: from tasks nobody awaits, from event handlers and,
 * last of all, from the terminate handler.
 */
#include "guarded_zone.h"

#include "common/logging/log_util.h"
#include "common/pos_error.h"

namespace GuardedZone {

void logCaught(const QString &text)
{
    logE(QStringLiteral("catch error=") + text);
}

QString currentExceptionText()
{
    try {
        // Rethrowing is the way to learn the type, so this gives a useful text only while an
        // exception is being handled.
        if (const std::exception_ptr current = std::current_exception())
            std::rethrow_exception(current);
    } catch (const std::exception &e) {
        return exceptionText(e);
    } catch (...) {
        return QStringLiteral("an exception of an unknown type");
    }
    return QStringLiteral("no exception");
}

namespace detail {
QCoro::Task<> guarded(QCoro::Task<> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
        logCaught(currentExceptionText());
    }
}
} // namespace detail

void start(QCoro::Task<> task)
{
    // A QCoro task runs on when its handle is dropped.
    (void)detail::guarded(std::move(task));
}

bool deliver(const std::function<bool()> &delivery)
{
    try {
        return delivery();
    } catch (...) {
        logCaught(currentExceptionText());
    }
    return false;
}

namespace {
std::terminate_handler s_previousTerminate = nullptr;

[[noreturn]] void logThenTerminate()
{
    logCaught(currentExceptionText());
    // Abort follows in case there is no earlier handler or it returns, since a terminate handler
    // must not return.
    if (s_previousTerminate)
        s_previousTerminate();
    std::abort();
}
} // namespace

void installTerminateHandler()
{
    const std::terminate_handler previous = std::set_terminate(&logThenTerminate);
    // A second installation gets this same handler back; storing it would make it call itself
    // endlessly.
    if (previous != &logThenTerminate)
        s_previousTerminate = previous;
}

} // namespace GuardedZone

GuardedApplication::GuardedApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    return GuardedZone::deliver([&] { return QApplication::notify(receiver, event); });
}
