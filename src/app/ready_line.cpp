#include "ready_line.h"

#include "core/navigator.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QStackedWidget>

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

// The fallback when /proc cannot be read: as early as static set-up runs.
const QElapsedTimer &sinceStaticInit()
{
    static const QElapsedTimer timer = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return timer;
}
[[maybe_unused]] const QElapsedTimer &s_touchAtLoad = sinceStaticInit();

const QStringList &watchedRoutes()
{
    static const QStringList routes = {QStringLiteral("/"), QStringLiteral("/login")};
    return routes;
}

} // namespace

ReadyLine::ReadyLine(Navigator *navigator, QStackedWidget *pages)
    : QObject(pages)
    , m_navigator(navigator)
    , m_pages(pages)
{
    connect(pages, &QStackedWidget::currentChanged, this, [this](int index) {
        if (QWidget *page = m_pages->widget(index))
            page->installEventFilter(this);
    });
    if (QWidget *page = pages->currentWidget())
        page->installEventFilter(this);
}

bool ReadyLine::enabled()
{
    return qEnvironmentVariable("QIVPOS_READY_LINE") == QLatin1String("1");
}

qint64 ReadyLine::processAgeMs()
{
    // Field 22 of /proc/self/stat is the start in clock ticks since boot,
    // the clock CLOCK_BOOTTIME reads.
    QFile stat(QStringLiteral("/proc/self/stat"));
    timespec now{};
    if (stat.open(QIODevice::ReadOnly) && clock_gettime(CLOCK_BOOTTIME, &now) == 0) {
        const QByteArray text = stat.readAll();
        // The command name in parentheses may hold spaces.
        const qsizetype end = text.lastIndexOf(')');
        const QList<QByteArray> fields = text.mid(end + 2).split(' ');
        // Fields after the name start at field 3.
        if (end > 0 && fields.size() > 19) {
            bool ok = false;
            const qint64 ticks = fields.at(19).toLongLong(&ok);
            const long perSecond = sysconf(_SC_CLK_TCK);
            if (ok && perSecond > 0) {
                const qint64 nowMs = qint64(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
                return nowMs - ticks * 1000 / perSecond;
            }
        }
    }
    return sinceStaticInit().elapsed();
}

bool ReadyLine::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && watched == m_pages->currentWidget()) {
        const QString route = m_navigator->currentRoute();
        if (watchedRoutes().contains(route) && !m_printed.contains(route)) {
            m_printed.insert(route);
            // Queued, so the line follows the page's own painting.
            QMetaObject::invokeMethod(
                this,
                [route] {
                    std::printf("qivpos-ready %s %lld\n", qPrintable(route),
                                static_cast<long long>(processAgeMs()));
                    std::fflush(stdout);
                },
                Qt::QueuedConnection);
        }
    }
    return QObject::eventFilter(watched, event);
}
