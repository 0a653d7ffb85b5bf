// Process start to the login screen shown: qivpos launched offscreen on a
// configured folder whose database exists, its cloud a closed loopback port,
// against a bare QApplication window (this program with --bare-window).

#include "utils/time/local_zone.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

// Timed launches in each benchmark. The untimed launch that main makes first is not one of them.
// The count is even, so median averages the two middle times.
constexpr int s_launches = 10;
// The longest wait for the login line of one launch. When it runs out, loginMs stays empty and the
// launch counts as failed.
constexpr int s_lineWaitMs = 60000;

// The times of one launch, in ms from the start of the process.
struct Launch {
    // May stay empty without failing the launch: coldStart then leaves it out of the first-frame
    // times. A missing loginMs ends the benchmark.
    std::optional<double> firstFrameMs;
    std::optional<double> loginMs;
};

// Paints one window and prints the line qivpos prints for its login screen.
class BareWindow : public QWidget {
public:
    // The window keeps only a reference, so the timer has to outlive it. It is a local of main,
    // which returns after runBareWindow.
    explicit BareWindow(const QElapsedTimer &sinceStart)
        : m_sinceStart(sinceStart)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), QColor(0x1e, 0x6f, 0xd9));
        // A window can be painted more than once. Only the first paint reports, and later ones
        // just fill the rectangle again.
        if (m_reported)
            return;
        m_reported = true;
        // Only the text before the numbers matters to launch, which takes its own times and never
        // reads these.
        std::printf("qivpos-ready / %lld\nqivpos-ready /login %lld\n",
                    static_cast<long long>(m_sinceStart.elapsed()),
                    static_cast<long long>(m_sinceStart.elapsed()));
        // Output to a pipe is usually held in a buffer until it fills or the process ends. Without
        // the flush the parent would time the exit instead of the paint.
        std::fflush(stdout);
        // The quit waits for the event loop, so the paint event finishes first.
        QTimer::singleShot(0, qApp, &QApplication::quit);
    }

private:
    const QElapsedTimer &m_sinceStart;
    bool m_reported = false;
};

// Runs in the child process that the raw benchmark starts. It makes its own QApplication and never
// reaches the benchmark library.
int runBareWindow(int argc, char **argv, const QElapsedTimer &sinceStart)
{
    QApplication app(argc, argv);
    BareWindow window(sinceStart);
    window.resize(1194, 834);
    window.show();
    return QApplication::exec();
}

// Launches the program and reads its ready lines; the times are taken here,
// from the launch, so that the process's own start-up counts.
Launch launch(const QString &program, const QStringList &arguments,
              const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    // Errors of the child go to the console. Its standard output stays on the pipe, where the
    // ready lines are read.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    Launch result;
    QByteArray pending;
    // Ends on the login line, on the time limit or when the process is gone. The last two return
    // with loginMs empty.
    while (!result.loginMs && timer.elapsed() < s_lineWaitMs &&
           process.state() != QProcess::NotRunning) {
        // Arriving data ends the wait early, so the 200 ms only set how often the limit and the
        // process state are looked at again. They do not round the measured times.
        if (!process.waitForReadyRead(200))
            continue;
        // Taken once per chunk and before parsing, so lines that arrive together get the same
        // time. The bare window flushes both of its lines at once, so its two times are normally
        // equal.
        const double now = double(timer.nsecsElapsed()) / 1e6;
        pending += process.readAllStandardOutput();
        qsizetype end = 0;
        // Takes whole lines only. A chunk that ends in "qivpos-ready /lo" stays in pending until
        // the rest and its newline arrive.
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(end).trimmed();
            pending.remove(0, end + 1);
            // The space after the slash tells the two lines apart: "qivpos-ready /login 812" has
            // an "l" there and falls through to the second test. The first match is kept if the
            // line comes again.
            if (line.startsWith("qivpos-ready / ") && !result.firstFrameMs)
                result.firstFrameMs = now;
            else if (line.startsWith("qivpos-ready /login "))
                result.loginMs = now;
        }
    }
    // Ends the process after its times are taken, so shutdown is not measured. It gets 5 s to
    // close by itself before it is killed, which keeps one launch from running into the next on
    // the same folders.
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    return result;
}

// Takes a copy because sorting reorders it. An even count gives the mean of the middle pair, so 1,
// 2, 3, 10 gives 2.5. No values give 0, which main can print for the first frame.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// What one benchmark launches and what it measured. coldStart gets a pointer to it, so the times
// are still there for main after the benchmark has ended.
struct Runs {
    QString program;
    QStringList arguments;
    QProcessEnvironment environment;
    std::vector<double> loginMs;
    std::vector<double> firstFrameMs;
    bool failed = false;
};

void coldStart(benchmark::State &state, Runs *runs)
{
    for (auto _ : state) {
        const Launch result = launch(runs->program, runs->arguments, runs->environment);
        // One launch without a login line ends this benchmark. The flag makes main return 1
        // instead of printing results from fewer launches.
        if (!result.loginMs) {
            runs->failed = true;
            state.SkipWithError("no ready line for /login");
            break;
        }
        runs->loginMs.push_back(*result.loginMs);
        if (result.firstFrameMs)
            runs->firstFrameMs.push_back(*result.firstFrameMs);
        // The library expects seconds here: 850 ms is passed as 0.85.
        state.SetIterationTime(*result.loginMs / 1000.0);
    }
}

// A port nothing listens on: the terminal's cloud calls fail at once.
quint16 closedPort()
{
    // Port 0 lets the system pick a free port. The number has to be read before close, since a
    // server that is not listening reports port 0.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

} // namespace

int main(int argc, char **argv)
{
    LocalZone::pinSystemZone();
    QElapsedTimer sinceStart;
    sinceStart.start();
    // Looked for before the benchmark library and the QCoreApplication are set up: a process may
    // hold only one application object, and the bare window needs a QApplication.
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--bare-window")
            return runBareWindow(argc, argv, sinceStart);
    }

    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    // The terminal's folders, all inside one temporary folder.
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    for (const char *name : {"data", "config", "localappdata", "Documents"})
        QDir().mkpath(dir.filePath(QString::fromLatin1(name)));
    {
        // Qt on Linux reads this file from the XDG config folder to find the documents folder. The
        // block closes both files, and so writes them out, before the set-up program starts.
        QFile dirs(dir.filePath(QStringLiteral("config/user-dirs.dirs")));
        if (!dirs.open(QIODevice::WriteOnly))
            return 1;
        dirs.write("XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(dir.filePath("Documents")) + "\"\n");
        QFile salt(dir.filePath(QStringLiteral("sim-secrets.json")));
        if (!salt.open(QIODevice::WriteOnly))
            return 1;
        salt.write(R"({"passwordSalt":"cold-start"})");
    }
    // One environment serves the set-up and both benchmarks, so the set-up and the timed launches
    // work on the same folders.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("LOCALAPPDATA"), dir.filePath(QStringLiteral("localappdata")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QIVPOS_READY_LINE"), QStringLiteral("1"));
    // The start page's fixed pauses are not start-up work.
    environment.insert(QStringLiteral("QIVPOS_INTRO_PAUSES"), QStringLiteral("0"));

    QProcess setup;
    setup.setProcessEnvironment(environment);
    setup.setProcessChannelMode(QProcess::ForwardedChannels);
    setup.start(QStringLiteral(POS_DEMO_SETUP_PATH),
                {QStringLiteral("--cloud"), QStringLiteral("http://127.0.0.1:%1").arg(closedPort()),
                 QStringLiteral("--merchant"), QStringLiteral("COLD-START"),
                 QStringLiteral("--sim-secrets"), dir.filePath(QStringLiteral("sim-secrets.json"))});
    // waitForFinished is also false when the program could not be started or takes longer than 30
    // s.
    if (!setup.waitForFinished(30000) || setup.exitCode() != 0) {
        std::fprintf(stderr, "cold_start: the demo set-up failed\n");
        return 1;
    }

    Runs ours{QStringLiteral(POS_QIVPOS_PATH), {}, environment, {}, {}, false};
    // Untimed: it creates the database the timed launches find.
    if (!launch(ours.program, ours.arguments, environment).loginMs) {
        std::fprintf(stderr, "cold_start: qivpos printed no ready line for /login within %d s\n",
                     s_lineWaitMs / 1000);
        return 1;
    }
    // Starts this same executable again. The flag sends the child into runBareWindow, while launch
    // measures it exactly as it measures qivpos.
    Runs raw{QCoreApplication::applicationFilePath(), {QStringLiteral("--bare-window")},
             environment, {}, {}, false};

    // The benchmark keeps the pointer to ours, so ours and raw have to live until
    // RunSpecifiedBenchmarks returns.
    benchmark::RegisterBenchmark("cold_start_login", coldStart, &ours)
        ->Iterations(s_launches)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("cold_start_bare_window", coldStart, &raw)
        ->Iterations(s_launches)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Both sides are needed for the ratio, so a side without times ends here too, for example when
    // a benchmark filter leaves it out.
    if (ours.failed || raw.failed || ours.loginMs.empty() || raw.loginMs.empty()) {
        std::fprintf(stderr, "cold_start: a launch printed no ready line for /login\n");
        return 1;
    }

    const double oursMs = median(ours.loginMs);
    const double rawMs = median(raw.loginMs);
    // A login at 900 ms against a bare window at 300 ms prints ratio=3.000.
    std::printf("RESULT cold_start_login ours=%.0fms raw=%.0fms ratio=%.3f\n", oursMs, rawMs,
                rawMs > 0 ? oursMs / rawMs : 0.0);
    std::printf("RESULT cold_start_first_frame ours=%.0fms\n", median(ours.firstFrameMs));
    return 0;
}
