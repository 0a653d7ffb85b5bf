/*
 * Prints one line per watched route with the milliseconds since the process started, when the
 * environment asks for it. watch() installs an application-wide event filter, which hands the
 * route of the current page to report() when that page gets a paint event; report() prints it or
 * passes it to the test sink. The set of reported routes is shared by all watchers and direct
 * callers, so a route gives one line however often it is painted.
 */
#include "ready_line.h"

#include "core/main_window.h"
#include "core/navigator.h"
#include "core/overlay_layer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QSet>
#include <QStackedWidget>

#include <QFile>

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

QElapsedTimer &processTimer()
{
    static QElapsedTimer s_timer;
    return s_timer;
}

// Only report() adds to this set; the watcher reads it to learn when it is finished.
QSet<QString> &reported()
{
    static QSet<QString> s_reported;
    return s_reported;
}

// The window owns the watcher as its child, so it cannot outlive the window; it may end sooner,
// once its routes are reported.
class PaintWatcher : public QObject {
public:
    PaintWatcher(MainWindow *window, QStringList routes)
        : QObject(window)
        , m_window(window)
        , m_routes(std::move(routes))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || !m_window)
            return false;
        // The application filter sees events of every widget; only a paint of the page itself
        // counts, not one of its children.
        if (watched != m_window->pages()->currentWidget())
            return false;
        const QString route = m_window->navigator()->currentRoute();
        if (m_routes.contains(route))
            ReadyLine::report(route);
        bool all = true;
        for (const QString &wanted : m_routes)
            all = all && reported().contains(wanted);
        // Deletion is deferred because the filter is still running on this object. With an empty
        // route list the first paint of a current page ends the watcher.
        if (all)
            deleteLater();
        return false;
    }

private:
    QPointer<MainWindow> m_window;
    QStringList m_routes;
};

std::function<void(const QString &)> &sink()
{
    static std::function<void(const QString &)> s_sink;
    return s_sink;
}

} // namespace

namespace ReadyLine {

void markProcessStart()
{
    processTimer().start();
}

bool enabled()
{
    return qEnvironmentVariable("QIVPOS_READY_LINE") == QLatin1String("1");
}

qint64 elapsedMs()
{
    // Field 22 of /proc/self/stat is the start in clock ticks since boot, the
    // clock CLOCK_BOOTTIME reads: loading the libraries counts too.
    QFile stat(QStringLiteral("/proc/self/stat"));
    timespec now{};
    if (stat.open(QIODevice::ReadOnly) && clock_gettime(CLOCK_BOOTTIME, &now) == 0) {
        const QByteArray text = stat.readAll();
        // The command name in parentheses may hold spaces.
        const qsizetype end = text.lastIndexOf(')');
        // Skipping ") " makes index 0 field 3, so field 22 is at 22 - 3 = 19.
        const QList<QByteArray> fields = text.mid(end + 2).split(' ');
        // Fields after the name start at field 3.
        if (end > 0 && fields.size() > 19) {
            bool ok = false;
            const qint64 ticks = fields.at(19).toLongLong(&ok);
            const long perSecond = sysconf(_SC_CLK_TCK);
            if (ok && perSecond > 0) {
                const qint64 nowMs = qint64(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
                // With 100 ticks a second, 12345 ticks are 123450 ms; at 125000 ms since boot the
                // result is 1550.
                return nowMs - ticks * 1000 / perSecond;
            }
        }
    }
    return processTimer().isValid() ? processTimer().elapsed() : 0;
}

void report(const QString &route)
{
    if (!enabled() || reported().contains(route))
        return;
    // Recorded before the output, so a sink that calls report() again for this route prints
    // nothing more.
    reported().insert(route);
    const QString line = QStringLiteral("qivpos-ready %1 %2").arg(route).arg(elapsedMs());
    if (sink()) {
        sink()(line);
        return;
    }
    std::printf("%s\n", line.toUtf8().constData());
    // A piped stdout is buffered in blocks; without the flush a waiting reader would not get the
    // line yet.
    std::fflush(stdout);
}

void setSinkForTests(std::function<void(const QString &)> lineSink)
{
    sink() = std::move(lineSink);
}

void resetForTests()
{
    reported().clear();
}

void watch(MainWindow *window, const QStringList &routes)
{
    if (enabled() && window)
        new PaintWatcher(window, routes);
}

} // namespace ReadyLine
