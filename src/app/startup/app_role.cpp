/*
 * Picks the customer display on either sign alone, the route or the first argument; otherwise the
 * cashier.
 */
#include "app_role.h"

AppRole chooseAppRole(const QString &defaultRoute, const QStringList &arguments)
{
    // Compared without a slash: "/presentation" does not match.
    if (defaultRoute == QLatin1String("presentation"))
        return AppRole::customerDisplay;
    const QString first = arguments.isEmpty() ? QString() : arguments.first();
    if (first == QLatin1String("multi_window"))
        return AppRole::customerDisplay;
    return AppRole::cashier;
}
