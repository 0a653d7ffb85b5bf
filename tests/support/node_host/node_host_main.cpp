// A server node in a process of its own, for tests that talk to a node as
// another terminal would: its own data folder, database and secrets file.
// It starts the node as a terminal set up as the node does, with every route.
//
//   node_host <data folder> [merchant] [dept]
//
// It listens on a free port and prints that port as the first line of its
// standard output. Its TLS identity and credential are kept in
// "<data folder>/secrets.json", from which a test exports them for its
// client. It ends when its standard input is closed.

#include "common/app_folders.h"
#include "common/secret_store.h"
#include "config/infrastructure_options.h"
#include "dataservices/data_service_manager.h"
#include "provider/data_header.h"
#include "startup/infra_global.h"
#include "startup/infrastructure_startup.h"
#include "support/sync_test_row.h"

#include <QCoreApplication>
#include <QDir>
#include <QSocketNotifier>

#include <qcoro/qcorotask.h>

#include <cstdio>
#include <unistd.h>

namespace {

// Where the port goes: the standard output as it was at start, since the
// log's console lines are sent to the error output.
int s_portOutput = -1;

QCoro::Task<> run(QString folder, QString merchant, QString dept)
{
    qputenv("LOCALAPPDATA", QDir(folder).filePath(QStringLiteral("localappdata")).toUtf8());
    AppFolders::setRootForTests(folder);
    auto store = std::make_shared<FileSecretStore>(QDir(folder).filePath("secrets.json"));
    SecretStore::setInstance(store);

    InfrastructureStartup::init([&](InfrastructureOptions &options) {
        options.providerType = ProviderTypes::local;
        options.merchantID = merchant;
        options.deptCode = dept;
        options.deviceSettings.asServerNode = true;
        options.configRemoteAccessSettings([](InfrastructureRemoteAccessSettings &settings) {
            settings.buildHeaders = [](ProviderTypes type) {
                return DataHeader::buildHeaders(type);
            };
            settings.getBaseUrl = DataHeader::getBaseUrl;
        });
    });
    std::vector<TableDefine> defines;
    defines.push_back(SyncTestRow::tableDefine());
    auto opened = InfrastructureStartup::initDatabase(false, std::move(defines));
    co_await opened;
    InfrastructureStartup::registerServices(nullptr);
    dataServiceManager().registerDataService<SyncTestRow>(
        s_syncTestTable, std::make_shared<SyncTestRowDataService>(), &SyncTestRow::fromJson);

    // Its identity and credential are made in the secrets file at this first start.
    InfrastructureStartup::registerServerNodeApi(0);
    const quint16 port = InfrastructureStartup::serverNodePort();
    if (port == 0) {
        QCoreApplication::exit(1);
        co_return;
    }
    const QByteArray line = QByteArray::number(port) + '\n';
    if (::write(s_portOutput, line.constData(), size_t(line.size())) != line.size())
        QCoreApplication::exit(1);
}

} // namespace

int main(int argc, char *argv[])
{
    std::fflush(stdout);
    s_portOutput = ::dup(STDOUT_FILENO);
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: node_host <data folder> [merchant] [dept]\n");
        return 2;
    }
    auto task = run(arguments.at(1), arguments.value(2, QStringLiteral("M1")),
                    arguments.value(3, QStringLiteral("D1")));

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&input] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
        }
    });
    const int code = app.exec();
    // The node's sockets go while the application still exists.
    InfrastructureStartup::resetServerNodeForTests();
    return code;
}
