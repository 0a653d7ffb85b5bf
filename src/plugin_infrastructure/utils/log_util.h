#pragma once

#include <QString>
#include <QStringList>

// The four logging functions every subsystem calls. They return at once and
// never raise a failure into the caller. Texts that may carry request or reply
// bodies must pass through the redaction helper first.
void logV(const QString &text);
void logD(const QString &text);
void logI(const QString &text, const QString &error = QString());
void logE(const QString &text, const QString &error = QString(), const QStringList &stackTrace = {});
