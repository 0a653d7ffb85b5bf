#pragma once

#include <QString>
#include <QStringList>

// What this process is: the cashier application or the customer display
// that the cashier application opens as a second process.
enum class AppRole { cashier, customerDisplay };

// The window's default route is tested first, then the first argument after
// the program's name ("" when there is none).
AppRole chooseAppRole(const QString &defaultRoute, const QStringList &arguments);
