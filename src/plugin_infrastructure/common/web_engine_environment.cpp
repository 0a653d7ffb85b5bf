/*
 * Adjusts the browser engine's environment variables, adding to flags already set rather than
 * replacing them.
 */
#include "common/web_engine_environment.h"

#include <QByteArray>
#include <QGuiApplication>

#include <unistd.h>

void prepareWebEngineEnvironment()
{
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Qt knows the platform name only once the QGuiApplication has been constructed.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        if (!flags.contains("--disable-gpu"))
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags + " --disable-gpu").trimmed());
    }
}
