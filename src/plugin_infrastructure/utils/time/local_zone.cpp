#include "utils/time/local_zone.h"

#include <QtGlobal>

#include <time.h>

void LocalZone::pinSystemZone()
{
    if (qEnvironmentVariableIsSet("TZ"))
        return;
    // The C library's own default, named; Qt reads this value as the system
    // zone as well.
    qputenv("TZ", ":/etc/localtime");
    tzset();
}
