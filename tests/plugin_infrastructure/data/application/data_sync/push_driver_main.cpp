// A terminal that only pushes, in a process of its own, for tests that need
// an uploading terminal they can kill or stop at any moment.
//
//   push_driver --db <root>/<name>/Database/<name>.db --cloud URL
//               [--merchant ID] [--dept CODE] [--machine FLAG]
//               [--timeout-ms N] [--clock-offset-ms N] [--tables t1,t2,...]
//               [--folder DIR]
//
// It opens the database (already set up) and runs forced default pushes,
// each together with a named push of the same tables, until no row waits.
// Its standard output carries its own lines only: "ready" once the
// database is open, "round <n> waiting <rows> <code> <code>" after each
// round, and "drained" before it ends with 0. SIGTERM, SIGINT or a line
// "quit" on its input end it with 0 at once, also while a request still
// awaits its reply. A closed input is not a request to quit.
//
// With --pull-products it is instead another terminal that pulls the product
// tables (those always pulled and those --tables names) once into its own
// database, made when there is none yet, and ends after the line
// "pulled <code> <rows>", with 0 when the pull succeeded.

#include "common/app_folders.h"
#include "common/clock.h"
#include "common/secret_store.h"
#include "common/service_locator.h"
#include "config/infrastructure_options.h"
#include "data/application/data_sync/data_base_sync_x_service.h"
#include "data/application/data_sync/data_sync_monitor_x_service.h"
#include "data/application/data_sync/sync_business_data_service.h"
#include "data/business/business_table_defines.h"
#include "provider/data_header.h"
#include "provider/db_data_provider.h"
#include "provider/network_access.h"
#include "startup/infrastructure_startup.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QThreadPool>

#include <qcoro/qcorotask.h>

#include <csignal>
#include <cstdio>
#include <optional>
#include <unistd.h>

namespace {

// The driver's own lines go to the standard output as it was at start; the
// log's console lines are sent to the error output.
int s_lineOutput = -1;
int s_signalPipe[2] = {-1, -1};

void writeLine(const QString &text)
{
    const QByteArray line = text.toUtf8() + '\n';
    if (::write(s_lineOutput, line.constData(), size_t(line.size())) != line.size())
        std::fprintf(stderr, "push_driver: lost the output line %s", line.constData());
}

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(s_signalPipe[1], &byte, 1);
}

// The process clock moved by a fixed offset, so that a row held back until
// later can be made due without waiting for it.
class OffsetClock final : public Clock {
public:
    explicit OffsetClock(qint64 offsetMs)
        : m_offsetMs(offsetMs)
    {
    }
    QDateTime nowUtc() const override { return m_system.nowUtc().addMSecs(m_offsetMs); }
    TimerId startTimer(qint64 delayMs, std::function<void()> callback) override
    {
        return m_system.startTimer(delayMs, std::move(callback));
    }
    void cancelTimer(TimerId id) override { m_system.cancelTimer(id); }

private:
    SystemClock m_system;
    qint64 m_offsetMs;
};

struct Settings {
    QString dbFile;
    QString cloudUrl;
    QString merchant;
    QString dept;
    QString machine;
    QString folder;
    qint64 timeoutMs = 0;
    QStringList tables;
    bool pullProducts = false;
};

// Between rounds that left as many rows waiting as before: the cloud may be
// refusing for a while, and a tight loop would only flood it.
constexpr qint64 s_idleRoundMs = 200;

QCoro::Task<> drive(Settings settings)
{
    // The file is <root>/<name>/Database/<name>.db: the layout the provider opens.
    const QFileInfo file(settings.dbFile);
    const QString name = file.completeBaseName();
    if (settings.pullProducts)
        QDir().mkpath(file.absolutePath());
    QDir root = file.absoluteDir();
    if (root.dirName() != QStringLiteral("Database") || !root.cdUp() || root.dirName() != name ||
        !root.cdUp() || (!file.isFile() && !settings.pullProducts)) {
        std::fprintf(stderr,
                     "push_driver: %s is not an existing <root>/<name>/Database/<name>.db\n",
                     qPrintable(settings.dbFile));
        QCoreApplication::exit(2);
        co_return;
    }
    qputenv("LOCALAPPDATA", root.absolutePath().toUtf8());
    qunsetenv("APPDATA");
    AppFolders::setRootForTests(settings.folder);
    SecretStore::setInstance(
        std::make_shared<FileSecretStore>(QDir(settings.folder).filePath("secrets.json")));

    InfrastructureStartup::init([&settings, &name](InfrastructureOptions &options) {
        options.providerType = ProviderTypes::local;
        options.cloudServerAddress = settings.cloudUrl;
        options.merchantID = settings.merchant;
        options.deptCode = settings.dept;
        options.deviceSettings.machineSimpleFlag = settings.machine;
        options.dbAndFileSettings.dbName = name;
        options.configRemoteAccessSettings([](InfrastructureRemoteAccessSettings &remote) {
            remote.buildHeaders = [](ProviderTypes type) { return DataHeader::buildHeaders(type); };
            remote.getBaseUrl = DataHeader::getBaseUrl;
        });
    });
    NetworkAccess::shared()->setRequestTimeoutMs(settings.timeoutMs);
    auto opened = InfrastructureStartup::initDatabase(false, businessExtraTableDefines());
    co_await opened;
    if (!DbDataProvider::instance().isOpen()) {
        std::fprintf(stderr, "push_driver: the database did not open\n");
        QCoreApplication::exit(1);
        co_return;
    }
    InfrastructureStartup::registerServices({});
    const std::shared_ptr<DataBaseSyncXService> sync = ServiceLocator::get<DataBaseSyncXService>();
    if (settings.pullProducts) {
        sync->setDefaultAutoSyncTableData(settings.tables, {});
        auto pulling = sync->pullOnlyBasicProductData();
        const ApiResponse<int> pulled = co_await pulling;
        writeLine(QStringLiteral("pulled %1 %2").arg(pulled.code).arg(pulled.data.value_or(0)));
        QCoreApplication::exit(pulled.isSuccess() ? 0 : 1);
        co_return;
    }
    const std::shared_ptr<DataSyncMonitorXService> monitor =
        ServiceLocator::get<DataSyncMonitorXService>();
    if (settings.tables.isEmpty()) {
        SyncBusinessDataService business(DbDataProvider::instance());
        for (const SyncDataDefine &define : business.listSyncDataDefines())
            settings.tables.append(define.tableName);
    }
    sync->setDefaultAutoSyncTableData({}, settings.tables);
    writeLine(QStringLiteral("ready"));

    std::optional<qint64> before;
    for (int round = 1;; ++round) {
        // Both start at once: they meet at each table's push lock.
        auto defaults = sync->pushDefaultBusinessData(true);
        auto named = sync->pushCustomData(settings.tables);
        const ApiResponse<int> first = co_await defaults;
        const ApiResponse<int> second = co_await named;
        // The count is the recount of a run that succeeded; without one it is stale.
        const bool counted = first.isSuccess() || second.isSuccess();
        const qint64 waiting = monitor->toPushDataRows();
        writeLine(QStringLiteral("round %1 waiting %2 %3 %4")
                      .arg(round)
                      .arg(counted ? QString::number(waiting) : QStringLiteral("?"))
                      .arg(first.code, second.code));
        if (counted && waiting == 0)
            break;
        if (!counted || (before && waiting >= *before)) {
            auto pause = clockDelay(s_idleRoundMs);
            co_await pause;
        }
        if (counted)
            before = waiting;
    }
    writeLine(QStringLiteral("drained"));
    QCoreApplication::exit(0);
}

} // namespace

int main(int argc, char *argv[])
{
    std::fflush(stdout);
    s_lineOutput = ::dup(STDOUT_FILENO);
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("push_driver"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Pushes a terminal's waiting rows"));
    parser.addHelpOption();
    const QCommandLineOption db(QStringLiteral("db"), QStringLiteral("The database file."),
                                QStringLiteral("FILE"));
    const QCommandLineOption cloud(QStringLiteral("cloud"), QStringLiteral("The cloud address."),
                                   QStringLiteral("URL"));
    const QCommandLineOption merchant(QStringLiteral("merchant"), QStringLiteral("Merchant id."),
                                      QStringLiteral("ID"), QStringLiteral("TEST-MERCHANT"));
    const QCommandLineOption dept(QStringLiteral("dept"), QStringLiteral("Department code."),
                                  QStringLiteral("CODE"), QStringLiteral("D001"));
    const QCommandLineOption machine(QStringLiteral("machine"),
                                     QStringLiteral("The terminal's machine flag."),
                                     QStringLiteral("FLAG"), QStringLiteral("M1"));
    const QCommandLineOption timeout(QStringLiteral("timeout-ms"),
                                     QStringLiteral("Request time-out."), QStringLiteral("N"),
                                     QString::number(NetworkAccess::defaultRequestTimeoutMs));
    const QCommandLineOption offset(QStringLiteral("clock-offset-ms"),
                                    QStringLiteral("Runs the terminal's clock this far ahead."),
                                    QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption tables(QStringLiteral("tables"),
                                    QStringLiteral("The tables pushed (default: all)."),
                                    QStringLiteral("t1,t2"));
    const QCommandLineOption folder(
        QStringLiteral("folder"),
        QStringLiteral("Its own settings, documents and secrets (default: beside <root>)."),
        QStringLiteral("DIR"));
    const QCommandLineOption pullProducts(
        QStringLiteral("pull-products"),
        QStringLiteral("Pulls the product tables once instead of pushing."));
    parser.addOptions({db, cloud, merchant, dept, machine, timeout, offset, tables, folder, pullProducts});
    parser.process(app);

    Settings settings;
    settings.dbFile = parser.value(db);
    settings.cloudUrl = parser.value(cloud);
    settings.merchant = parser.value(merchant);
    settings.dept = parser.value(dept);
    settings.machine = parser.value(machine);
    bool timeoutOk = false;
    bool offsetOk = false;
    settings.timeoutMs = parser.value(timeout).toLongLong(&timeoutOk);
    const qint64 offsetMs = parser.value(offset).toLongLong(&offsetOk);
    if (settings.dbFile.isEmpty() || settings.cloudUrl.isEmpty() || !timeoutOk || !offsetOk ||
        settings.timeoutMs < 0) {
        std::fprintf(stderr, "%s", qPrintable(parser.helpText()));
        return 2;
    }
    settings.pullProducts = parser.isSet(pullProducts);
    if (parser.isSet(tables))
        settings.tables = parser.value(tables).split(QLatin1Char(','), Qt::SkipEmptyParts);
    settings.folder = parser.isSet(folder) ? parser.value(folder)
                                           : QFileInfo(settings.dbFile)
                                                 .absoluteDir()
                                                 .filePath(QStringLiteral("../../../push_driver"));
    QDir().mkpath(settings.folder);
    settings.folder = QDir(settings.folder).canonicalPath();

    OffsetClock clock(offsetMs);
    if (offsetMs != 0)
        Clock::setInstance(&clock);

    if (::pipe(s_signalPipe) != 0)
        return 1;
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
    QSocketNotifier signalNotifier(s_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &app, [] {
        writeLine(QStringLiteral("quit"));
        QCoreApplication::exit(0);
    });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray typed;
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&input, &typed] {
        char buffer[256];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            input.setEnabled(false);
            return;
        }
        typed.append(buffer, got);
        if (typed.contains("quit\n")) {
            input.setEnabled(false);
            writeLine(QStringLiteral("quit"));
            QCoreApplication::exit(0);
        }
    });

    // Started on the loop, so that its own exit codes count. A coroutine
    // still awaiting its reply is left as it is when the process ends.
    std::optional<QCoro::Task<>> task;
    QMetaObject::invokeMethod(
        &app, [&task, &settings] { task.emplace(drive(std::move(settings))); },
        Qt::QueuedConnection);
    const int code = app.exec();
    // The pool's threads end before the exit handlers tear down TLS.
    QThreadPool::globalInstance()->waitForDone();
    Clock::setInstance(nullptr);
    return code;
}
