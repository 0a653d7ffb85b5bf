#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class MainWindow;

// With QIVPOS_READY_LINE=1 the process prints "qivpos-ready <route> <ms>"
// the first time a page of each watched route has painted, ms counted from
// the process's start (markProcessStart when the system does not say); the
// start-up bench waits for these lines.
namespace ReadyLine {

// First thing in main.
void markProcessStart();
bool enabled();
qint64 elapsedMs();
// Prints the line for the route unless it was printed before.
void report(const QString &route);
// Watches the window's current page until every route has been reported.
void watch(MainWindow *window, const QStringList &routes = {QStringLiteral("/"),
                                                            QStringLiteral("/login")});

// Where the lines go instead of stdout; an empty function restores stdout.
void setSinkForTests(std::function<void(const QString &)> sink);
// Forgets the routes reported, as a new process would.
void resetForTests();

} // namespace ReadyLine
