#pragma once

#include <QString>
#include <QStringList>

#include <exception>
#include <functional>

// The four logging functions every subsystem calls. They return at once and
// never raise a failure into the caller. Texts that may carry request or reply
// bodies must pass through the redaction helper (log_redaction.h) first.
// An empty error means "no error".
void logV(const QString &text);
void logD(const QString &text);
void logI(const QString &text, const QString &error = QString());
void logI(const QString &text, const std::exception &error);
// For a text that is costly to make (a record's JSON form): makeText runs
// only when the record is kept, later and on the log's own thread, so it must
// hold copies of what it shows, never references to the caller's objects.
void logI(std::function<QString()> makeText);
// Adds the current call stack to the text; stackTrace (see currentStackTrace
// in stack_trace.h) is the error's own, of which the record shows 8 frames.
void logE(const QString &text, const QString &error = QString(),
          const QStringList &stackTrace = {});
void logE(const QString &text, const std::exception &error, const QStringList &stackTrace = {});
