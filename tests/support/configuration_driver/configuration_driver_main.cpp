// A terminal in a process of its own, set up through its configuration
// screen's controller from a script, for tests that run two terminals:
//
//   configuration_driver <data folder> <cloud address> <merchant>
//
// Every folder of the terminal (settings, database, documents, logs) lies in
// the data folder. It starts as the application does, without windows, with
// its secrets in "<data folder>/secrets.json" and a device id of its own.
// It reads one JSON command per line from its standard input and answers
// each with one JSON line on its standard output; its log goes to the error
// output. It ends when its standard input is closed.
//
//   {"do": "register", "dept", "user", "password", "machine", "role": "node" | "client" | "none",
//    "ip", "port" (node), "node" (client: the machine id of its node), "pairing" (client)}
//        -> {"closed": the dialog closed, "messages": [...]}
//   {"do": "export", "dept", "user", "password"} -> {"text": the node's pairing text}
//   {"do": "hold port"}                        -> {"port"}: a listening socket kept for the node
//   {"do": "listening"}                        -> {"port": the node's port, 0 when none}
//   {"do": "pull"}                             -> {"code"}: the department's data from the cloud
//   {"do": "search", "text"}                   -> {"code", "message", "materialCodes": [...]}
//   {"do": "pin", "user", "pin"}               -> {"code", "message"}: a PIN sign-in
//   {"do": "state"}                            -> {"allowLocalCache", "serverNodeAddress"}

#include "common/app_folders.h"
#include "common/json.h"
#include "core/guarded_zone.h"
#include "common/secret_store.h"
#include "common/service_locator.h"
#include "config/config_x_service.h"
#include "config/infrastructure_options.h"
#include "data/application/data_sync/data_base_sync_x_service.h"
#include "dataservices/application/auth_app_service.h"
#include "dataservices/material_data_service.h"
#include "modules/framework/configuration/configuration_controller.h"
#include "startup/app_startup.h"
#include "startup/application_parts.h"
#include "startup/infra_global.h"
#include "startup/infrastructure_startup.h"
#include "support/held_node_port.h"
#include "utils/text_tables.h"
#include "windows_system_info/windows_unique_id.h"

#include <QApplication>
#include <QDir>
#include <QSocketNotifier>

#include <qcoro/qcorotask.h>
#include <qcoro/qcorotimer.h>

#include <cstdio>
#include <deque>
#include <unistd.h>

namespace {

// The answers' channel: the standard output as it was at start, since the
// log's console lines go to the error output.
int s_answers = -1;

struct Terminal {
    QString folder;
    QString cloud;
    QString merchant;
};

QString textOf(const Json &command, const char *key)
{
    const auto found = command.find(key);
    return found == command.end() || found->is_null() ? QString() : PosJson::toQString(*found);
}

// The screen's dialogs as a script answers them: the verification asks the
// cloud for the command's user, the registration runs the command's steps.
class ScriptedDialogs : public ConfigurationDialogs {
public:
    QStringList messages;
    QString dept;
    QString user;
    QString password;
    std::function<QCoro::Task<>(ConfigurationController *)> onRegistration;
    QString pairingText;

    QCoro::Task<> message(QString text, QString title) override
    {
        messages << (title.isEmpty() ? text : title + QStringLiteral("|") + text);
        co_return;
    }
    void toast(QString text) override { messages << text; }
    void setLoading(bool) override {}
    QCoro::Task<std::optional<LoginResp>> verifyUser() override
    {
        const ConfigXService &running = configXService();
        // An operator types for a while: the data layer has taken the typed
        // address by then.
        for (int tries = 0; tries < 200 && infraOptions().cloudServerAddress != running.cloudServerAddress; ++tries)
            co_await QCoro::sleepFor(std::chrono::milliseconds(25));
        LoginReq request;
        request.merchantID = running.merchantID;
        // The user of the department the terminal is set up for.
        request.deptCode = dept;
        request.userCode = user;
        request.password = password;
        request.byPin = 0;
        AuthAppService auth;
        const ApiResponse<LoginResp> answer = co_await auth.cloudVerifyUser(std::move(request));
        if (!answer.hasSuccessData()) {
            messages << answer.message;
            co_return std::nullopt;
        }
        co_return *answer.data;
    }
    QCoro::Task<> registration(ConfigurationController *controller) override
    {
        if (onRegistration)
            co_await onRegistration(controller);
    }
    QCoro::Task<std::optional<CctvEntries>> cctvForm(CctvEntries, bool) override { co_return std::nullopt; }
    QCoro::Task<> nodePairing(QString exportText) override
    {
        pairingText = exportText;
        co_return;
    }
    // A scripted operator agrees to what the screen asks.
    QCoro::Task<bool> confirm(QString text) override
    {
        messages << text;
        co_return true;
    }
};

// The registration dialog's steps for one role.
QCoro::Task<> registerAs(ConfigurationController *c, Json command, std::shared_ptr<bool> closed)
{
    const QString role = textOf(command, "role");
    co_await c->chooseDepartment(textOf(command, "dept"));
    c->state.machineId = textOf(command, "machine");
    c->setAsServerNode(role == QLatin1String("node"));
    c->setConnectToServerNode(role == QLatin1String("client"));
    if (role == QLatin1String("node")) {
        c->texts.machineIP = textOf(command, "ip");
        c->texts.machinePort = textOf(command, "port");
    }
    if (role == QLatin1String("client")) {
        // Chosen by its label, as an operator reads the list.
        const QString node = textOf(command, "node") + QLatin1Char('(');
        for (const ConfigurationChoice &choice : c->state.serverNodeItems)
            if (choice.label.startsWith(node))
                c->state.serverNodeDeviceId = choice.value;
        c->texts.nodePairingCode = textOf(command, "pairing");
    }
    *closed = co_await c->registerDevice();
}

QCoro::Task<Json> run(Terminal terminal, Json command)
{
    const QString what = textOf(command, "do");
    if (what == QLatin1String("register") || what == QLatin1String("export")) {
        auto dialogs = std::make_shared<ScriptedDialogs>();
        dialogs->user = textOf(command, "user");
        dialogs->password = textOf(command, "password");
        dialogs->dept = textOf(command, "dept");
        auto closed = std::make_shared<bool>(false);
        dialogs->onRegistration = [command, closed](ConfigurationController *c) {
            return registerAs(c, command, closed);
        };
        auto screen = std::make_unique<ConfigurationController>(dialogs);
        screen->setFromLogin(true);
        co_await screen->load();
        Json answer = Json::object();
        if (what == QLatin1String("register")) {
            screen->texts.serverAddress = terminal.cloud;
            screen->texts.merchant = terminal.merchant;
            co_await screen->setSettingValue();
            co_await screen->showRegisterPage();
            answer["closed"] = *closed;
        } else {
            co_await screen->showNodePairing();
            answer["text"] = Json(dialogs->pairingText);
        }
        screen->onClose();
        Json messages = Json::array();
        for (const QString &m : dialogs->messages)
            messages.push_back(Json(m));
        answer["messages"] = messages;
        co_return answer;
    }
    if (what == QLatin1String("hold port"))
        co_return Json{{"port", holdNodePort()}};
    if (what == QLatin1String("listening"))
        co_return Json{{"port", InfrastructureStartup::serverNodePort()}};
    if (what == QLatin1String("pull")) {
        const auto sync = ServiceLocator::get<DataBaseSyncXService>();
        const ApiResponse<int> basic = co_await sync->pullDefaultBasicData();
        if (!basic.isSuccess())
            co_return Json{{"code", Json(basic.code)}, {"message", Json(basic.message)}};
        const ApiResponse<int> products = co_await sync->pullOnlyBasicProductData();
        co_return Json{{"code", Json(products.code)},
                       {"message", Json(products.message)}};
    }
    if (what == QLatin1String("search")) {
        MaterialDataService materials;
        const ApiResponse<QList<MaterialBrief>> found = co_await materials.searchMaterialSKUList(textOf(command, "text"));
        Json codes = Json::array();
        for (const MaterialBrief &m : found.data.value_or(QList<MaterialBrief>()))
            codes.push_back(Json(m.materialCode.value_or(QString())));
        co_return Json{{"code", Json(found.code)},
                       {"message", Json(found.message)},
                       {"materialCodes", codes}};
    }
    if (what == QLatin1String("pin")) {
        const ConfigXService &running = configXService();
        LoginReq request;
        request.merchantID = running.merchantID;
        request.deptCode = running.deptCode;
        request.userCode = textOf(command, "user");
        request.password = textOf(command, "pin");
        request.byPin = 1;
        AuthAppService auth;
        const ApiResponse<LoginResp> answer = co_await auth.login(std::move(request));
        co_return Json{{"code", Json(answer.code)}, {"message", Json(answer.message)}};
    }
    if (what == QLatin1String("state")) {
        const ConfigXService &running = configXService();
        co_return Json{{"allowLocalCache", running.allowLocalCache()},
                       {"serverNodeAddress", Json(running.serverNodeAddress)}};
    }
    co_return Json{{"error", "unknown command"}};
}

void answer(const Json &reply)
{
    const QByteArray line = QByteArray::fromStdString(reply.dump()) + '\n';
    if (::write(s_answers, line.constData(), size_t(line.size())) != line.size())
        QCoreApplication::exit(1);
}

// Commands run one after another, in the order they came, once the
// terminal has started.
class Script {
public:
    explicit Script(Terminal terminal)
        : m_terminal(std::move(terminal))
    {
    }
    void add(const QByteArray &line)
    {
        m_waiting.push_back(line);
        runWaiting();
    }
    void start()
    {
        m_started = true;
        runWaiting();
    }

private:
    void runWaiting()
    {
        if (m_started && !m_running && !m_waiting.empty())
            GuardedZone::start(next());
    }
    QCoro::Task<> next()
    {
        m_running = true;
        while (!m_waiting.empty()) {
            const QByteArray line = m_waiting.front();
            m_waiting.pop_front();
            Json reply;
            try {
                const Json command = PosJson::parse(line);
                reply = co_await run(m_terminal, command);
            } catch (const std::exception &e) {
                reply = Json{{"error", e.what()}};
            }
            answer(reply);
        }
        m_running = false;
    }

    Terminal m_terminal;
    std::deque<QByteArray> m_waiting;
    bool m_started = false;
    bool m_running = false;
};

} // namespace

int main(int argc, char *argv[])
{
    std::fflush(stdout);
    s_answers = ::dup(STDOUT_FILENO);
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 4) {
        std::fprintf(stderr, "usage: configuration_driver <data folder> <cloud address> <merchant>\n");
        return 2;
    }
    const Terminal terminal{arguments.at(1), arguments.at(2), arguments.at(3)};
    qputenv("LOCALAPPDATA", QDir(terminal.folder).filePath(QStringLiteral("localappdata")).toUtf8());
    AppFolders::setRootForTests(terminal.folder);
    SecretStore::setInstance(std::make_shared<FileSecretStore>(QDir(terminal.folder).filePath("secrets.json")));
    // Two terminals on one machine: each folder has a device of its own.
    WindowsUniqueId::setDeviceIdSource(
        std::make_shared<LinuxDeviceIdSource>(QStringList{QDir(terminal.folder).filePath("no-machine-id")},
                                              terminal.folder));

    StartupParts parts = applicationStartupParts();
    parts.installSecretStore = nullptr;
    parts.initPayment = nullptr;
    parts.registerPageService = nullptr;
    parts.registerKeyboards = nullptr;
    parts.setFullScreen = nullptr;
    parts.initFlavor = nullptr;
    parts.showRoot = nullptr;
    parts.showSettingsProblem = nullptr;
    AppStartup startup(parts);
    Script script(terminal);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[4096];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        pending.append(buffer, got);
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            script.add(pending.left(end));
            pending.remove(0, end + 1);
        }
    });
    auto started = [](AppStartup *s, Script *sc) -> QCoro::Task<> {
        co_await s->run(AppRole::cashier);
        // Ready: the first answer says so.
        answer(Json{{"ready", true}});
        sc->start();
    };
    GuardedZone::start(started(&startup, &script));
    const int code = app.exec();
    InfrastructureStartup::resetServerNodeForTests();
    return code;
}
