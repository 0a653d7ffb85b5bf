#include "log_util.h"

#include <cstdio>

// Placeholder until the file logger lands: console only, info and above.
void logV(const QString &) {}
void logD(const QString &) {}
void logI(const QString &text, const QString &error)
{
    std::fprintf(stderr, "logI :: %s %s\n", qPrintable(text), qPrintable(error));
}
void logE(const QString &text, const QString &error, const QStringList &)
{
    std::fprintf(stderr, "logE :: %s %s\n", qPrintable(text), qPrintable(error));
}
