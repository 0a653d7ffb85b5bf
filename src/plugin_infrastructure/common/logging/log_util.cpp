/*
 * Turns each logging call into one record for LoggerManager: the function's name goes before the
 * text, an empty error becomes none, and record() queues the result for the writer thread. The
 * text is built inside the try, so a failure there or in the manager does not reach the caller.
 * Error records also carry a call stack in their text, and record() normally waits until they are
 * written.
 */
#include "log_util.h"

#include "common/pos_error.h"
#include "logger_manager.h"
#include "stack_trace.h"

#include <optional>

namespace {

// record() captures the frames of an error record only when the optional is empty, so an empty
// string must not pass as a present error: logE("x") gets frames, logE("x", "timeout") does not.
std::optional<QString> errorOf(const QString &error)
{
    if (error.isEmpty())
        return std::nullopt;
    return error;
}

// The fixed skip of 2 counts real frames, so inlining this helper would shift where the printed
// stack starts.
__attribute__((noinline)) QString withCallStack(const QString &text)
{
    // Frames: currentStackTrace, this helper, logE, then the caller's own.
    return QStringLiteral("logE :: ") + text + QStringLiteral("\nCall Stack:\n") +
           currentStackTrace(2).join(QLatin1Char('\n'));
}

} // namespace

// Each calls LoggerManager::record itself (never through another logging
// function), so that the frames shown start at the caller.

__attribute__((noinline)) void logV(const QString &text)
{
    try {
        LoggerManager::instance().record(LogLevel::trace, QStringLiteral("logV :: ") + text,
                                         std::nullopt, {});
    } catch (...) {
    }
}

__attribute__((noinline)) void logD(const QString &text)
{
    try {
        LoggerManager::instance().record(LogLevel::debug, QStringLiteral("logD :: ") + text,
                                         std::nullopt, {});
    } catch (...) {
    }
}

__attribute__((noinline)) void logI(const QString &text, const QString &error)
{
    try {
        LoggerManager::instance().record(LogLevel::info, QStringLiteral("logI :: ") + text,
                                         errorOf(error), {});
    } catch (...) {
    }
}

__attribute__((noinline)) void logI(const QString &text, const std::exception &error)
{
    try {
        LoggerManager::instance().record(LogLevel::info, QStringLiteral("logI :: ") + text,
                                         errorOf(exceptionText(error)), {});
    } catch (...) {
    }
}

__attribute__((noinline)) void logI(std::function<QString()> makeText)
{
    try {
        // The prefix is added when makeText runs, normally on the writer thread. An exception
        // there is caught by the writer, which drops the record; the catch below does not see it.
        LoggerManager::instance().record(
            LogLevel::info, [makeText = std::move(makeText)] { return QStringLiteral("logI :: ") + makeText(); });
    } catch (...) {
    }
}

__attribute__((noinline)) void logE(const QString &text, const QString &error,
                                    const QStringList &stackTrace)
{
    try {
        LoggerManager::instance().record(LogLevel::error, withCallStack(text), errorOf(error),
                                         stackTrace);
    } catch (...) {
    }
}

__attribute__((noinline)) void logE(const QString &text, const std::exception &error,
                                    const QStringList &stackTrace)
{
    try {
        LoggerManager::instance().record(LogLevel::error, withCallStack(text),
                                         errorOf(exceptionText(error)), stackTrace);
    } catch (...) {
    }
}
