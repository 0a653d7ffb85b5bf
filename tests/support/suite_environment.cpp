/*
 * Sets process-wide variables for zone, locale and Qt platform; tzset makes the C library reread
 * TZ.
 */
#include "suite_environment.h"

#include <QtGlobal>

#include <ctime>

namespace SuiteEnvironment {

const char *zone = "Europe/Berlin";

void apply()
{
    qputenv("TZ", zone);
    tzset();
    qputenv("LC_ALL", "C.UTF-8");
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace SuiteEnvironment
