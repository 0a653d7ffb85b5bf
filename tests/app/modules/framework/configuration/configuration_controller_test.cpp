/*
 * Drives the configuration screen's validator and controller through their public calls and checks
 * four places after each step: the recorded dialogs, the running ConfigXService, the stored
 * settings record and the cloud simulator. The validator tests are pure functions over entry
 * structs; the others share a fixture that gives each test its own storage and secret store. A
 * typical test stores a record, builds a controller with loaded(), changes its texts or state,
 * awaits save() or registerDevice(), and then compares running and stored values. Recording
 * doubles take the place of payment vendors, customer display windows and user dialogs. Waits on
 * the event loop are needed where the effect arrives as an event or over a socket.
 */
#include "app/modules/framework/configuration/machine_rows.h"
#include "app/modules/framework/configuration/recording_configuration_dialogs.h"
#include "app/modules/framework/custom_table/scripted_custom_table_dialogs.h"
#include "app/startup/app_infrastructure_fixture.h"

#include "common/logging/log_util.h"
#include "common/logging/logger_manager.h"
#include "api_server/node_identity.h"
#include "common/secret_store.h"
#include "config/infrastructure_options.h"
#include "config/shell_settings.h"
#include "data/application/service/support_recipients.h"
#include "modules/sale/secondscreen/windows_cds_service.h"
#include "plugin_payment.h"
#include "services/mail/mail_service.h"
#include "startup/infra_global.h"
#include "utils/logger.h"
#include "common/service_locator.h"
#include "config/config_x_service.h"
#include "config/storage.h"
#include "core/theme/app_theme.h"
#include "data/application/data_sync/data_sync_monitor_x_service.h"
#include "data/model/custom_menu_group.h"
#include "data/model/custom_table/desktop_model.h"
#include "data/services/custom_menu_group_service.h"
#include "data/services/local_storage_service.h"
#include "data/services/net_work_utils.h"
#include "event_bus/event_bus_util.h"
#include "event_bus/infrastructure_events.h"
#include "modules/framework/configuration/configuration_controller.h"
#include "modules/framework/configuration/configuration_validator.h"
#include "modules/framework/custom_table/custom_table_controller.h"
#include "modules/sale/home/home_controller.h"
#include "startup/infrastructure_startup.h"
#include "support/event_loop_wait.h"
#include "support/held_node_port.h"
#include "support/log_capture.h"
#include "support/smtp_sink.h"
#include "support/sqlite_cli.h"
#include "support/zip_entries.h"
#include "utils/text_tables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrlQuery>
#include <QSslSocket>
#include <QTimeZone>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace {
namespace configuration_controller_test {

QString text(const char *key)
{
    // Expected texts go through the same lookup as the screen, so the tests do not depend on the
    // wording of a translation.
    return Texts::lookup(key);
}

QString message(const char *key)
{
    // The dialog recorder writes a message as "message title|text". Nothing stands before the bar
    // here because these messages have no title; a titled one reads "message Error config|...".
    return QStringLiteral("message |") + text(key);
}

// The accepted baseline. Each case changes it in one respect, so a refusal can come only from that
// change. Both node roles are left at their defaults, which is why the role cases switch them on
// themselves.
ConfigurationEntries valid()
{
    ConfigurationEntries e;
    e.serverAddress = QStringLiteral("https://cloud.example.com");
    e.merchant = QStringLiteral("M1");
    e.lockScreenTime = QStringLiteral("5");
    e.lockPrintTime = QStringLiteral("5");
    e.closingCashInAmount = QStringLiteral("100");
    e.machinePort = QStringLiteral("19527");
    e.machineIP = QStringLiteral("192.168.1.20");
    return e;
}

TEST(ConfigurationValidatorTest, AnswersTheFirstRefusedEntryInScreenOrder)
{
    // A case without an expected failure must be accepted; otherwise both the field to focus and
    // the message key have to match.
    struct Case {
        const char *name;
        std::function<void(ConfigurationEntries &)> change;
        std::optional<ConfigurationFailure> expected;
    };
    auto refused = [](const char *field, const char *key) {
        return std::optional<ConfigurationFailure>(
            ConfigurationFailure{QString::fromLatin1(field), QString::fromLatin1(key)});
    };
    const Case cases[] = {
        {"valid", [](ConfigurationEntries &) {}, std::nullopt},
        {"empty address", [](ConfigurationEntries &e) { e.serverAddress = QStringLiteral("  "); },
         refused("serverAddress", "server_address_empty")},
        {"plain http", [](ConfigurationEntries &e) { e.serverAddress = QStringLiteral("http://cloud.example.com"); },
         refused("serverAddress", "server_address_invalid")},
        {"no scheme", [](ConfigurationEntries &e) { e.serverAddress = QStringLiteral("cloud.example.com"); },
         refused("serverAddress", "server_address_invalid")},
        {"user in address",
         [](ConfigurationEntries &e) { e.serverAddress = QStringLiteral("https://me:pw@cloud.example.com"); },
         refused("serverAddress", "server_address_invalid")},
        {"http to loopback", [](ConfigurationEntries &e) { e.serverAddress = QStringLiteral("http://127.0.0.1:8080"); },
         std::nullopt},
        {"http to localhost", [](ConfigurationEntries &e) { e.serverAddress = QStringLiteral("http://localhost:80"); },
         std::nullopt},
        {"address before merchant",
         [](ConfigurationEntries &e) {
             // Two entries are wrong at once. Only the address is answered, which fixes the order:
             // the address is checked before the merchant.
             e.serverAddress.clear();
             e.merchant.clear();
         },
         refused("serverAddress", "server_address_empty")},
        {"empty merchant", [](ConfigurationEntries &e) { e.merchant.clear(); }, refused("merchant", "merchant_empty")},
        {"minutes abc", [](ConfigurationEntries &e) { e.lockScreenTime = QStringLiteral("abc"); },
         refused("lockScreenTime", "lock_time_invalid")},
        {"minutes below 0", [](ConfigurationEntries &e) { e.lockScreenTime = QStringLiteral("-1"); },
         refused("lockScreenTime", "lock_time_invalid")},
        {"minutes 7.5", [](ConfigurationEntries &e) { e.lockScreenTime = QStringLiteral("7.5"); }, std::nullopt},
        {"minutes empty", [](ConfigurationEntries &e) { e.lockScreenTime.clear(); }, std::nullopt},
        {"seconds x", [](ConfigurationEntries &e) { e.lockPrintTime = QStringLiteral("x"); },
         refused("lockPrintTime", "lock_time_invalid")},
        {"cash-in abc", [](ConfigurationEntries &e) { e.closingCashInAmount = QStringLiteral("abc"); },
         refused("closingCashInAmount", "closing_cash_in_invalid")},
        {"cash-in below 0", [](ConfigurationEntries &e) { e.closingCashInAmount = QStringLiteral("-0.01"); },
         refused("closingCashInAmount", "closing_cash_in_invalid")},
        {"cash-in empty", [](ConfigurationEntries &e) { e.closingCashInAmount.clear(); }, std::nullopt},
        {"cash-in 250.50", [](ConfigurationEntries &e) { e.closingCashInAmount = QStringLiteral(" 250.50 "); },
         std::nullopt},
        // Typed amounts are digits and one point: no exponent, no name of a number.
        {"cash-in 1e3", [](ConfigurationEntries &e) { e.closingCashInAmount = QStringLiteral("1e3"); },
         refused("closingCashInAmount", "closing_cash_in_invalid")},
        {"cash-in 9e-1", [](ConfigurationEntries &e) { e.closingCashInAmount = QStringLiteral("9e-1"); },
         refused("closingCashInAmount", "closing_cash_in_invalid")},
        {"cash-in NaN", [](ConfigurationEntries &e) { e.closingCashInAmount = QStringLiteral("NaN"); },
         refused("closingCashInAmount", "closing_cash_in_invalid")},
        {"cash-in 67.32E20", [](ConfigurationEntries &e) { e.closingCashInAmount = QStringLiteral("67.32E20"); },
         refused("closingCashInAmount", "closing_cash_in_invalid")},
        {"minutes 1e1", [](ConfigurationEntries &e) { e.lockScreenTime = QStringLiteral("1e1"); },
         refused("lockScreenTime", "lock_time_invalid")},
        {"minutes inf", [](ConfigurationEntries &e) { e.lockScreenTime = QStringLiteral("inf"); },
         refused("lockScreenTime", "lock_time_invalid")},
        {"port x, not a node", [](ConfigurationEntries &e) { e.machinePort = QStringLiteral("x"); }, std::nullopt},
        {"node port x",
         [](ConfigurationEntries &e) {
             // The port counts only for a node: the same "x" passes in the case above, where the
             // role is off.
             e.asServerNode = true;
             e.machinePort = QStringLiteral("x");
         },
         refused("machinePort", "machine_port_invalid")},
        {"node port 65536",
         [](ConfigurationEntries &e) {
             e.asServerNode = true;
             // One above 65535, the largest TCP port.
             e.machinePort = QStringLiteral("65536");
         },
         refused("machinePort", "machine_port_invalid")},
        {"node port 0",
         [](ConfigurationEntries &e) {
             e.asServerNode = true;
             // Port 0 is refused too, as it means "any free port" to a listener and clients could
             // not be told where to connect.
             e.machinePort = QStringLiteral("0");
         },
         refused("machinePort", "machine_port_invalid")},
        {"node port empty",
         [](ConfigurationEntries &e) {
             e.asServerNode = true;
             // An empty port is accepted, unlike an unreadable one; a save then stores 19527 for
             // it.
             e.machinePort.clear();
         },
         std::nullopt},
        {"node address 256",
         [](ConfigurationEntries &e) {
             e.asServerNode = true;
             // Each of the four parts ends at 255, so 256 is refused although the shape is right.
             e.machineIP = QStringLiteral("192.168.1.256");
         },
         refused("machineIP", "input_ip_valid")},
        {"node address of three parts",
         [](ConfigurationEntries &e) {
             e.asServerNode = true;
             // Three parts are refused, even though some address parsers read such a short form as
             // a full address.
             e.machineIP = QStringLiteral("192.168.1");
         },
         refused("machineIP", "input_ip_valid")},
        {"detected address not checked",
         [](ConfigurationEntries &e) {
             e.asServerNode = true;
             // With a detected address the typed one is not looked at, so even an empty field
             // passes for a node.
             e.ipDetected = true;
             e.machineIP.clear();
         },
         std::nullopt},
        {"client without node", [](ConfigurationEntries &e) { e.connectToServerNode = true; },
         refused("serverNode", "server_node_not_chosen")},
        {"client with node",
         [](ConfigurationEntries &e) {
             e.connectToServerNode = true;
             // Being a client needs a chosen node; the case above has the role without an address
             // and is refused.
             e.serverNodeAddress = QStringLiteral("https://192.168.1.2:19527");
         },
         std::nullopt},
        {"client of an unpaired node without its code",
         [](ConfigurationEntries &e) {
             e.connectToServerNode = true;
             e.serverNodeAddress = QStringLiteral("https://192.168.1.2:19527");
             // The code is demanded only while pairing is needed; the case above has the same node
             // without this flag and passes.
             e.pairingNeeded = true;
             // Spaces alone count as no code.
             e.nodePairingCode = QStringLiteral("  ");
         },
         refused("nodePairingCode", "node_pairing_invalid")},
        {"client of an unpaired node with a code",
         [](ConfigurationEntries &e) {
             e.connectToServerNode = true;
             e.serverNodeAddress = QStringLiteral("https://192.168.1.2:19527");
             e.pairingNeeded = true;
             // A code that is present is enough at this stage, whatever its form. Whether it
             // really fits a node is decided during registration.
             e.nodePairingCode = QStringLiteral("node-access:x");
         },
         std::nullopt},
    };
    for (const Case &c : cases) {
        // A fresh copy for each case keeps one change from leaking into the next.
        ConfigurationEntries e = valid();
        c.change(e);
        EXPECT_EQ(validateConfiguration(e), c.expected) << c.name;
    }
}

TEST(ConfigurationValidatorTest, TheCctvFormRefusesEachFieldWithItsMessage)
{
    // The third entry, the channel, is empty and still valid: the form shows 1 for it, and that is
    // what an empty channel means.
    const CctvEntries ok{QStringLiteral("/opt/cctv/client"), QStringLiteral("10.0.0.8"), QString(),
                         QStringLiteral("admin"), QStringLiteral("pw")};
    struct Case {
        const char *name;
        std::function<void(CctvEntries &)> change;
        // Whether a password is already kept from an earlier save. It turns an empty password
        // field from a refusal into "leave it as it is".
        bool stored;
        // Null when the entries must be accepted; the key is then null as well and must not be
        // turned into a string.
        const char *field;
        const char *key;
    };
    const Case cases[] = {
        {"valid", [](CctvEntries &) {}, false, nullptr, nullptr},
        {"path", [](CctvEntries &e) { e.clientPath = QStringLiteral(" "); }, false, "path", "input_cctv_path"},
        {"part above 255", [](CctvEntries &e) { e.ip = QStringLiteral("10.0.0.256"); }, false, "ip", "input_ip_valid"},
        {"three parts", [](CctvEntries &e) { e.ip = QStringLiteral("10.0.0"); }, false, "ip", "input_ip_valid"},
        {"user", [](CctvEntries &e) { e.user.clear(); }, false, "user", "input_cctv_user"},
        {"no password, none stored", [](CctvEntries &e) { e.password.clear(); }, false, "password",
         "input_cctv_password"},
        {"no password, one stored", [](CctvEntries &e) { e.password.clear(); }, true, nullptr, nullptr},
    };
    for (const Case &c : cases) {
        CctvEntries e = ok;
        c.change(e);
        const std::optional<ConfigurationFailure> refused = validateCctv(e, c.stored);
        // Handled apart so that the null field and key never reach the comparison below.
        if (!c.field) {
            EXPECT_EQ(refused, std::nullopt) << c.name;
            continue;
        }
        EXPECT_EQ(refused, (ConfigurationFailure{QString::fromLatin1(c.field), QString::fromLatin1(c.key)})) << c.name;
    }
}

// A server that answers every request with one reply and keeps what it got.
class OneReplyServer {
public:
    // Takes the reply body; the status line and headers are added when a request is answered.
    explicit OneReplyServer(QByteArray body)
        : m_body(std::move(body))
    {
        // No port is given, so the system picks a free one and parallel runs do not collide.
        // address() reads it back.
        m_server.listen(QHostAddress::LocalHost);
        // The server itself is the context object, so the connection ends with it and the captured
        // pointer is not used afterwards.
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            QTcpSocket *socket = m_server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                // TCP may hand over a request in pieces. They are collected until the blank line
                // that ends the headers, and only then is the reply sent.
                request += socket->readAll();
                if (!request.contains("\r\n\r\n"))
                    return;
                // The length and "Connection: close" tell the client where the reply ends, so it
                // need not wait for more.
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: " +
                              QByteArray::number(m_body.size()) + "\r\n\r\n" + m_body);
                // Closes only after the pending bytes are written; an abort here could cut the
                // reply short.
                socket->disconnectFromHost();
            });
        });
    }
    // Plain http is enough because the address points at the loopback interface, for which the
    // validator allows it.
    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    // All bytes received so far, so a test can check what was sent and also what was not.
    QByteArray request;

private:
    QTcpServer m_server;
    QByteArray m_body;
};

// True when a TLS handshake on the port ends with the pinned certificate.
bool answersPinned(quint16 port, const QString &pin)
{
    // Each call makes a new connection, so the answer reflects the listener at this moment and not
    // an earlier session.
    QSslSocket socket;
    bool pinned = false;
    // The pin is compared only in this handler, which runs when normal verification finds errors.
    // A certificate that verifies without any error would leave pinned false.
    QObject::connect(&socket, &QSslSocket::sslErrors, &socket, [&](const QList<QSslError> &errors) {
        // The handshake goes on only for the expected fingerprint. With another one the errors
        // stand, the socket drops the connection and the result is false.
        pinned = NodeIdentity::fingerprint(socket.peerCertificate()) == pin;
        if (pinned)
            socket.ignoreSslErrors(errors);
    });
    socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
    // Either end state stops the wait: encrypted on success, unconnected when the port is closed
    // or the handshake fails. A refused port is thus answered quickly instead of by a timeout.
    spinUntil([&socket] { return socket.isEncrypted() || socket.state() == QAbstractSocket::UnconnectedState; });
    return pinned && socket.isEncrypted();
}

// The screen's controller on a terminal folder of its own: a real SQLite
// file, the preferences file and the simulator.
class ConfigurationControllerTest : public AppInfrastructureFixture {
protected:
    // The base fixture comes first, since path() and the simulator belong to it. The running
    // configuration is registered before any controller is built, because the screen and the
    // services work on that shared object.
    void SetUp() override
    {
        AppInfrastructureFixture::SetUp();
        // Drops the open Storage object so that the next access reads this test's own preferences
        // file.
        Storage::resetForTests();
        // Secrets go to a file in the test's folder, which keeps the machine's real secret store
        // out of play.
        SecretStore::setInstance(std::make_shared<FileSecretStore>(path("secrets.json")));
        m_running = std::make_shared<ConfigXService>();
        ServiceLocator::put<ConfigXService>(m_running);
        m_running->deptCode = QStringLiteral("D001");
        // The test machine's own Wi-Fi stays out of the screen.
        NetWorkUtils::setWifiIp([] { return QString(); });
        // Counts the requests for an account sync. The subscription handle is kept in a member so
        // that it lives as long as the test.
        m_sync = EventBusUtil::listen<AccInformationSyncEvent>([this](const AccInformationSyncEvent &) { ++syncs; });
    }
    void TearDown() override
    {
        // The controller goes first, while the services it works with still exist.
        m_controller.reset();
        // An empty function takes the test's Wi-Fi source away again; it is static state and would
        // otherwise reach later tests.
        NetWorkUtils::setWifiIp({});
        // Stops a node that a test may have started, so that its port and certificate do not
        // outlive the test.
        InfrastructureStartup::resetServerNodeForTests();
        ServiceLocator::remove<ConfigXService>();
        m_running.reset();
        SecretStore::setInstance(nullptr);
        Storage::resetForTests();
        AppInfrastructureFixture::TearDown();
    }

    // A stored record, as an earlier save left it, applied as start-up does.
    void store(const Json &record)
    {
        // Both steps are needed: the first writes the record to the file, the second brings the
        // running configuration to the same values. With only one of them, stored and running
        // would differ before the test begins.
        awaitTask(LocalStorageService::storeLocalSetting(LocalSetting::fromJson(record)));
        awaitTask(m_running->setByLocalSetting(LocalSetting::fromJson(record), false));
    }

    // Reads the record back from disk. Storage is reset first, so a value that was set in memory
    // but never written is not found. The result is null JSON when nothing is stored.
    Json storedRecord()
    {
        Storage::resetForTests();
        const std::optional<QString> textOf =
            awaitTask(Storage::instance().getString(LocalStorageService::localSettingsKey));
        return textOf ? Json::parse(textOf->toStdString()) : Json();
    }

    // The raw bytes of the preferences file, for checks that nothing changed or that a secret
    // appears nowhere in it. A file that cannot be opened gives an empty array, so a comparison
    // should first make sure that there is content.
    QByteArray settingsFile()
    {
        QFile file(Storage::storeFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Builds and loads the screen anew, as if it were opened again. The controller is owned by the
    // fixture, and each call destroys the previous one, so a reference from an earlier call must
    // not be used after this.
    ConfigurationController &loaded(bool fromLogin = false)
    {
        m_controller = std::make_unique<ConfigurationController>(dialogs);
        // Set before load(), which is the step that fills the screen.
        m_controller->setFromLogin(fromLogin);
        // Focus requests are collected from the start, including any made while loading.
        QObject::connect(m_controller.get(), &ConfigurationController::focusField,
                         [this](const QString &field) { focused << field; });
        awaitTask(m_controller->load());
        return *m_controller;
    }

    void offerFreeMachine() const
    {
        // Adds machine T09 to the cloud without a device, so a registration has something to bind.
        sim().admin("POST", QStringLiteral("rows/machines"), Json::array({MachineRows::unbound("T09")}));
    }
    Json machineRow(const char *machineID) const { return MachineRows::row(sim(), machineID); }

    // Decides who the verification dialog answers with. The user belongs to the simulator's
    // merchant, and no real login dialog appears.
    void verifyAs(const char *userCode)
    {
        LoginResp user;
        user.userCode = QString::fromLatin1(userCode);
        user.merchantID = sim().merchant();
        dialogs->user = user;
    }

    // A complete registered terminal pointing at the simulator. Its print mode is "command" and
    // its lock time 5, so tests that save "graphic" or 7.5 can see the difference. Tests of a
    // first registration erase the machine id.
    Json baseRecord() const
    {
        return Json{{"cloudServerAddress", sim().baseUrl().toStdString()},
                    {"merchantID", sim().merchant().toStdString()},
                    {"deptCode", "D001"},
                    {"deptName", "Main street"},
                    {"machineID", "T01"},
                    {"machineSimpleFlag", "A"},
                    {"theme", "blue"},
                    {"lockScreenTime", 5},
                    {"printMode", "command"},
                    {"warningSoundsEnable", true}};
    }
    CloudSimProcess &sim() const { return CloudSimProcess::instance(); }

    // Shared by the fixture and every controller it builds, so the recorded calls survive a
    // reload. Tests clear `shown` when only later calls matter.
    std::shared_ptr<RecordingConfigurationDialogs> dialogs = std::make_shared<RecordingConfigurationDialogs>();
    std::shared_ptr<ConfigXService> m_running;
    std::unique_ptr<ConfigurationController> m_controller;
    // Names of the fields the screen asked to focus, in order, across all controllers of the test.
    QStringList focused;
    int syncs = 0;
    // Hides the base fixture's member of the same name. Tests that need the data sync service have
    // to write AppInfrastructureFixture::m_sync.
    EventSubscription m_sync;
};

TEST_F(ConfigurationControllerTest, ARefusedSaveShowsItsMessageFocusesTheFieldAndChangesNothing)
{
    store(baseRecord());
    struct Case {
        const char *name;
        std::function<void(ConfigurationController &)> change;
        const char *field;
        const char *key;
    };
    const Case cases[] = {
        {"address", [](ConfigurationController &c) { c.texts.serverAddress.clear(); }, "serverAddress",
         "server_address_empty"},
        {"plain http", [](ConfigurationController &c) { c.texts.serverAddress = QStringLiteral("http://shop.example"); },
         "serverAddress", "server_address_invalid"},
        {"merchant", [](ConfigurationController &c) { c.texts.merchant.clear(); }, "merchant", "merchant_empty"},
        {"minutes", [](ConfigurationController &c) { c.texts.lockScreenTime = QStringLiteral("abc"); },
         "lockScreenTime", "lock_time_invalid"},
        {"cash-in", [](ConfigurationController &c) { c.texts.closingCashInAmount = QStringLiteral("abc"); },
         "closingCashInAmount", "closing_cash_in_invalid"},
        {"port",
         [](ConfigurationController &c) {
             // The role has to be on, or the port would not be checked and the save would go
             // through.
             c.state.asServerNode = true;
             c.texts.machinePort = QStringLiteral("x");
         },
         "machinePort", "machine_port_invalid"},
    };
    // Taken as bytes, so that even a rewritten but equal-looking record would be noticed if a
    // single byte differs.
    const QByteArray before = settingsFile();
    // An empty snapshot would make the later comparisons pass without proving anything.
    ASSERT_FALSE(before.isEmpty());
    for (const Case &c : cases) {
        // Reloads the stored values, which removes what the previous case typed.
        ConfigurationController &screen = loaded();
        // Cleared after loading, so the single message and focus expected below can only come from
        // the save.
        dialogs->shown.clear();
        focused.clear();
        // Typed, not saved: what the save must not leak to the running configuration.
        screen.texts.merchant = QStringLiteral("TYPED");
        // Runs after the merchant is typed, because one case clears that very field.
        c.change(screen);
        // The result says whether the save went through; a caller can keep the screen open on
        // false.
        EXPECT_FALSE(awaitTask(screen.save())) << c.name;
        EXPECT_EQ(dialogs->messages(), QStringList{message(c.key)}) << c.name;
        EXPECT_EQ(focused, QStringList{QString::fromLatin1(c.field)}) << c.name;
        EXPECT_EQ(settingsFile(), before) << c.name;
        // The typed "TYPED" must not have reached the running configuration, even though another
        // field was the one refused.
        EXPECT_EQ(m_running->merchantID, sim().merchant()) << c.name;
        EXPECT_EQ(m_running->cloudServerAddress, sim().baseUrl()) << c.name;
        EXPECT_EQ(m_running->lockScreenTime, 5) << c.name;
    }
}

TEST_F(ConfigurationControllerTest, ASaveStoresTheWholeRecordAndAppliesIt)
{
    store(baseRecord());
    ConfigurationController &screen = loaded();
    int callbacks = 0;
    // The callback that a save runs after applying the record. The counter shows that it is
    // awaited exactly once per save.
    m_running->onSettingChanged = [&callbacks]() -> QCoro::Task<> {
        ++callbacks;
        co_return;
    };
    // Fractions of a minute are allowed and must arrive as the number 7.5, not rounded or kept as
    // text.
    screen.texts.lockScreenTime = QStringLiteral("7.5");
    // An emptied field is valid and falls back to its default, stored below as 5.
    screen.texts.lockPrintTime.clear();
    screen.state.lockPrintTimeEnable = true;
    screen.state.landscapeInvoiceEnable = true;
    screen.state.closingCashInEnable = true;
    // Goes through the setter and not the text member, because the setter also parses the amount
    // into the state.
    screen.setClosingCashInText(QStringLiteral("250.50"));
    screen.state.printMode = PrintTicketMode::graphic;
    screen.state.asServerNode = true;
    screen.state.machineIP = QStringLiteral("192.168.1.20");
    screen.texts.machineIP = QStringLiteral("192.168.1.20");
    // Emptied with the node role on: the save fills in 19527.
    screen.texts.machinePort.clear();

    ASSERT_TRUE(awaitTask(screen.save()));
    EXPECT_EQ(dialogs->messages(), QStringList());
    // One save means one callback, however many fields have changed.
    EXPECT_EQ(callbacks, 1);
    const Json stored = storedRecord();
    // Compared as JSON values, so a number stored as text would fail.
    EXPECT_EQ(stored.at("lockScreenTime"), Json(7.5));
    EXPECT_EQ(stored.at("lockPrintTime"), Json(5));
    EXPECT_EQ(stored.at("lockPrintTimeEnable"), Json(true));
    EXPECT_EQ(stored.at("landscapeInvoiceEnable"), Json(true));
    EXPECT_EQ(stored.at("closingCashInEnable"), Json(true));
    EXPECT_EQ(stored.at("closingCashInDefaultAmount"), Json(250.5));
    EXPECT_EQ(stored.at("printMode"), Json("graphic"));
    EXPECT_EQ(stored.at("machinePort"), Json(19527));
    EXPECT_EQ(stored.at("merchantID"), Json(sim().merchant().toStdString()));
    // The running object must match without a restart; it is compared separately because storing
    // and applying are two steps.
    EXPECT_EQ(m_running->lockScreenTime, 7.5);
    EXPECT_TRUE(m_running->landscapeInvoiceEnable);
    EXPECT_EQ(m_running->closingCashInDefaultAmount, 250.5);
    EXPECT_EQ(m_running->printMode, PrintTicketMode::graphic);
    // A terminal with its own database asks for no account sync.
    QCoreApplication::processEvents();
    EXPECT_EQ(syncs, 0);
}

TEST_F(ConfigurationControllerTest, AFailedApplyLeavesThePreviousRecordStoredAndApplied)
{
    store(baseRecord());
    const Json before = storedRecord();
    ConfigurationController &screen = loaded();
    int callbacks = 0;
    m_running->onSettingChanged = [&callbacks]() -> QCoro::Task<> {
        ++callbacks;
        // Fails after the new record has already been applied, which is the moment when both the
        // file and the running values must be rolled back.
        throw PosError(QStringLiteral("tables not re-created"));
        // Never reached, but its presence makes the lambda a coroutine. Without it the body would
        // be an ordinary function, and the exception would leave the call itself and not the
        // awaited task.
        co_return;
    };
    screen.texts.merchant = QStringLiteral("M-NEW");
    screen.texts.lockScreenTime = QStringLiteral("9");

    EXPECT_FALSE(awaitTask(screen.save()));
    // Putting the old record back does not run the callback a second time; a second run would
    // throw again in the middle of the rollback.
    EXPECT_EQ(callbacks, 1);
    // The exception's own text is shown, under the "error" title.
    EXPECT_EQ(dialogs->messages(), QStringList{QStringLiteral("message %1|tables not re-created").arg(text("error"))});
    EXPECT_EQ(storedRecord(), before);
    EXPECT_EQ(m_running->merchantID, sim().merchant());
    EXPECT_EQ(m_running->lockScreenTime, 5);
    // The loading indicator has to be off at the end of the failing path too, or the screen would
    // stay blocked.
    EXPECT_EQ(dialogs->shown.filter(QStringLiteral("loading")).last(), QStringLiteral("loading off"));
}

TEST_F(ConfigurationControllerTest, LeavingWithoutASaveAppliesTheStoredRecordAgain)
{
    store(baseRecord());
    ConfigurationController &screen = loaded();
    int optionResets = 0;
    // Counts the event that tells the data layer to take its options again. The handle must stay
    // in scope, as the subscription ends with it.
    EventSubscription resets = EventBusUtil::listen<InfraOptionRelateChangedEvent>(
        [&optionResets](const InfraOptionRelateChangedEvent &) { ++optionResets; });
    screen.texts.serverAddress = QStringLiteral("https://typed.example");
    // Applies the typed entries to the running configuration without storing them, as the
    // connection test needs.
    awaitTask(screen.setSettingValue());
    // Proves that there is something to undo; otherwise the check after closing would pass by
    // itself.
    ASSERT_EQ(m_running->cloudServerAddress, QStringLiteral("https://typed.example"));

    // The idle lock replaces every route: the screen closes unsaved.
    screen.onClose();
    // The stored address is back as soon as onClose() returns, with no wait.
    EXPECT_EQ(m_running->cloudServerAddress, sim().baseUrl());
    // The event is delivered through the event loop, so it has to be waited for.
    EXPECT_TRUE(spinUntil([&optionResets] { return optionResets == 1; }));
    EXPECT_EQ(storedRecord().at("cloudServerAddress"), Json(sim().baseUrl().toStdString()));
}

TEST_F(ConfigurationControllerTest, AFreshTerminalShowsAndKeepsTheRunningDefaults)
{
    // Start-up applies the built-in record when nothing is stored.
    awaitTask(m_running->setByLocalSetting(LocalStorageService::builtInLocalSetting(), false));
    ConfigurationController &screen = loaded(true);
    // The built-in record has neither: the running values show.
    EXPECT_TRUE(screen.state.warningSoundsEnable);
    EXPECT_EQ(screen.state.printMode, PrintTicketMode::graphic);
    EXPECT_TRUE(screen.state.ready);
    // The port and the minutes show their defaults as text, because the screen edits text fields
    // and not numbers.
    EXPECT_EQ(screen.texts.machinePort, QStringLiteral("19527"));
    EXPECT_EQ(screen.texts.lockScreenTime, QStringLiteral("5"));
    // A first save needs these two, since an empty address or merchant is refused.
    screen.texts.serverAddress = sim().baseUrl();
    screen.texts.merchant = sim().merchant();
    ASSERT_TRUE(awaitTask(screen.save()));
    const Json stored = storedRecord();
    // The shown defaults are written out with the record, so the next start finds them stored
    // instead of missing.
    EXPECT_EQ(stored.at("printMode"), Json("graphic"));
    EXPECT_EQ(stored.at("warningSoundsEnable"), Json(true));
    EXPECT_TRUE(m_running->warningSoundsEnable);
    EXPECT_EQ(m_running->printMode, PrintTicketMode::graphic);
}

TEST_F(ConfigurationControllerTest, AClientSaveAsksForTheAccountSettings)
{
    Json record = baseRecord();
    // The client role is what makes the difference: the same save in a terminal with its own
    // database fires no sync event.
    record["connectToServerNode"] = true;
    record["serverNodeAddress"] = "http://192.168.1.2:19527";
    store(record);
    ConfigurationController &screen = loaded();
    ASSERT_TRUE(awaitTask(screen.save()));
    // Waits for the event instead of checking at once, because it arrives after save() has
    // returned.
    EXPECT_TRUE(spinUntil([this] { return syncs == 1; }));
}

TEST_F(ConfigurationControllerTest, TheConnectionTestSendsNoCredentialAndRefusesANode)
{
    store(baseRecord());
    ConfigurationController &screen = loaded(true);
    // A recognisable token in the running options, so that its absence from the captured request
    // means something.
    m_options->authSettings.token = QStringLiteral("secret-token-123");

    screen.texts.serverAddress = sim().baseUrl();
    // The order matters: the typed address is applied first, and the connection test then runs
    // against it.
    awaitTask(screen.setSettingValue());
    awaitTask(screen.verifyRemoteConnect());
    // The version text of the server is the success message.
    EXPECT_EQ(dialogs->messages(), QStringList{QStringLiteral("message |Cloud simulator 1.0")});

    // A server that answers correctly but names itself "App server", as a node does. The
    // connection works, yet the address is not accepted as the cloud.
    OneReplyServer node("App server 2.1");
    dialogs->shown.clear();
    screen.texts.serverAddress = node.address();
    awaitTask(screen.setSettingValue());
    awaitTask(screen.verifyRemoteConnect());
    // The message carries both the answer and the address, so the user can see which server was
    // reached.
    EXPECT_EQ(dialogs->messages(),
              QStringList{QStringLiteral("message Error config|App server 2.1.\n\r\n\r[%1] is not the cloud server.")
                              .arg(node.address())});
    // Fixes the method and the path. The trailing space ends the path, so no query may follow it.
    EXPECT_TRUE(node.request.startsWith("GET /Status/Version "));
    EXPECT_FALSE(node.request.contains("secret-token-123"));
    // Lowered first, because header names may be written in any case.
    EXPECT_FALSE(node.request.toLower().contains("authorization"));

    dialogs->shown.clear();
    // Nothing is expected to listen on port 1 of the loopback interface, so the connection fails
    // without any outside server.
    screen.texts.serverAddress = QStringLiteral("http://127.0.0.1:1");
    awaitTask(screen.setSettingValue());
    awaitTask(screen.verifyRemoteConnect());
    ASSERT_EQ(dialogs->messages().size(), 1);
    // Only the start is compared; the rest is the network error, whose wording depends on the
    // platform.
    EXPECT_TRUE(dialogs->messages().first().startsWith(QStringLiteral("message |Fail:")));
}

TEST_F(ConfigurationControllerTest, ProductButtonChoicesAreStoredAtOnceAndTheThemeApplies)
{
    store(baseRecord());
    ConfigurationController &screen = loaded();
    EXPECT_EQ(screen.state.fontSizeOptions.size(), 3);
    // The defaults while nothing is stored: size "0" and 6 products.
    EXPECT_EQ(screen.state.homeProductFontSize, QStringLiteral("0"));
    EXPECT_EQ(screen.state.homeProductNumber, 6);
    // These four setters write straight to storage and do not wait for save().
    screen.setHomeProductFontSize(QStringLiteral("2"));
    screen.setHomeProductFontWeight(QStringLiteral("1"));
    screen.setHomeProductNumber(8);
    screen.setHomeProductBackground(QColor::fromRgba(0xFF112233));
    // Left unsaved, as through the idle lock.
    screen.onClose();
    // Both the controller and the open Storage are dropped, so the values below can only come from
    // the file.
    m_controller.reset();
    Storage::resetForTests();
    EXPECT_EQ(awaitTask(LocalStorageService::getHomeProductFontSize()), QStringLiteral("2"));
    EXPECT_EQ(awaitTask(LocalStorageService::getHomeProductFontWeight()), QStringLiteral("1"));
    EXPECT_EQ(awaitTask(LocalStorageService::getHomeProductNumber()), 8);
    // The colour is read as a 64-bit number: 0xFF112233 is 4279312947, above the 2147483647 that a
    // signed 32-bit value holds.
    EXPECT_EQ(awaitTask(LocalStorageService::getHomeProductBackground()), qint64(0xFF112233));

    ConfigurationController &again = loaded();
    // Takes effect without a save, as the next line reads it from the theme itself.
    again.changeTheme(QStringLiteral("green"));
    EXPECT_EQ(AppTheme::currentName(), QStringLiteral("green"));
    EXPECT_EQ(again.state.themeName, text("green"));
    // The current theme is static state and outlasts the test, so it is set back to the one in the
    // base record.
    again.changeTheme(QStringLiteral("blue"));
}

TEST_F(ConfigurationControllerTest, ANegativeCashInEmptiesTheFieldWithAToast)
{
    store(baseRecord());
    ConfigurationController &screen = loaded();
    // The setter reacts while typing: text and amount are both reset, and a toast explains it,
    // before any save.
    screen.setClosingCashInText(QStringLiteral("-5"));
    EXPECT_EQ(screen.texts.closingCashInAmount, QString());
    // The parsed amount is cleared together with the text. An old amount left behind could be
    // saved under an empty field.
    EXPECT_TRUE(screen.state.closingCashInDefaultAmount.isZero());
    EXPECT_EQ(dialogs->messages(), QStringList{QStringLiteral("toast ") + text("default_amount_cannot_less_than_zero")});
}

TEST_F(ConfigurationControllerTest, ATypedCashInWithAnExponentIsNoAmount)
{
    store(baseRecord());
    ConfigurationController &screen = loaded();
    for (const char *typed : {"1e3", "9e-1", "67.32E20", "NaN", "0x10"}) {
        SCOPED_TRACE(typed);
        // Sets a known amount first, so it can be seen that the refused text leaves the previous
        // 12.50 and does not turn it into 0, 1000 or 0.9.
        screen.setClosingCashInText(QStringLiteral("12.5"));
        screen.setClosingCashInText(QString::fromLatin1(typed));
        // Kept as typed for the save to refuse; never read as a number.
        EXPECT_EQ(screen.texts.closingCashInAmount, QString::fromLatin1(typed));
        // Compared at two decimals, so 12.5 reads "12.50".
        EXPECT_EQ(screen.state.closingCashInDefaultAmount.toFixedString(2), QStringLiteral("12.50"));
    }
    // Typing alone raises no message for these texts; the refusal is left to the save.
    EXPECT_EQ(dialogs->messages(), QStringList());
}

TEST_F(ConfigurationControllerTest, DesktopChoicesFollowTheDepartmentsGroups)
{
    CustomMenuGroupDTO group;
    group.deptCode = QStringLiteral("D001");
    group.groupName = QStringLiteral("Drinks");
    group.row = 2;
    group.column = 3;
    group.pageCount = 1;
    CustomMenuGroupService groups;
    // The service writes the group locally and gives it its id, which the choice below must carry.
    ASSERT_TRUE(awaitTask(groups.saveCustomMenuAsync(group)).isSuccess());
    Json record = baseRecord();
    // An id that belongs to no group, as when the desktop has been deleted since the last save.
    record["customMenuDesktopId"] = "gone";
    store(record);
    m_running->customMenuDesktopId = QStringLiteral("gone");

    ConfigurationController &screen = loaded();
    // Two entries: the placeholder at index 0 and the saved group at index 1.
    ASSERT_EQ(screen.state.desktopItems.size(), 2);
    EXPECT_EQ(screen.state.desktopItems[1].label, QStringLiteral("Drinks"));
    EXPECT_EQ(screen.state.desktopItems[1].value, group.clientGroupID.value_or(QString()));
    // An id no longer offered is dropped on the screen and in the running configuration.
    EXPECT_EQ(screen.state.customMenuDesktopId, QString());
    EXPECT_EQ(m_running->customMenuDesktopId, QString());
}

TEST_F(ConfigurationControllerTest, RegistrationBindsAFreeMachineAndSavesTheScreen)
{
    offerFreeMachine();
    Json record = baseRecord();
    // Without a machine id the terminal counts as not yet registered.
    record.erase("machineID");
    store(record);
    // The id of this device, which the cloud has to store on the machine that gets bound.
    m_running->deviceId = QStringLiteral("DEV-NEW");
    ConfigurationController &screen = loaded(true);
    // A fixed clock one hour ahead of UTC. 08:00 there must be sent as 07:00Z, which would fail if
    // the local time were sent unchanged.
    screen.now = [] { return QDateTime(QDate(2026, 12, 29), QTime(8, 0), QTimeZone(3600)); };
    LoginResp user;
    user.userCode = QStringLiteral("cashier1");
    user.merchantID = sim().merchant();
    // The answer to the verification dialog, which comes before the registration page.
    dialogs->user = user;
    QStringList offered;
    QStringList nodes;
    // Runs in place of the registration dialog, while showRegisterPage() is waiting for it. The
    // lists are therefore read exactly as a user would see them.
    dialogs->onRegistration = [&](ConfigurationController *c) -> QCoro::Task<> {
        for (const ConfigurationChoice &m : c->state.machineItems)
            offered << m.value;
        for (const ConfigurationChoice &n : c->state.serverNodeItems)
            nodes << n.label;
        c->state.machineId = QStringLiteral("T09");
        // The two roles exclude each other: switching the client role on has to switch the node
        // role off. The client role is then taken back, so the device registers with neither.
        c->setAsServerNode(true);
        c->setConnectToServerNode(true);
        EXPECT_FALSE(c->state.asServerNode);
        c->setConnectToServerNode(false);
        // True means that the registration succeeded and the dialog may close.
        const bool closed = co_await c->registerDevice();
        EXPECT_TRUE(closed);
    };

    awaitTask(screen.showRegisterPage());
    EXPECT_TRUE(screen.state.verified);
    // The department of the stored record is chosen beforehand, so its machines are already
    // listed.
    EXPECT_EQ(screen.state.selectedDeptCode, QStringLiteral("D001"));
    // Bound elsewhere: not offered; the placeholder first.
    EXPECT_EQ(offered, (QStringList{QString(), QStringLiteral("POS-02"), QStringLiteral("T09")}));
    // A node's label is its machine id with address and port, and the list starts with the
    // placeholder.
    EXPECT_EQ(nodes, (QStringList{text("please_select_item"), QStringLiteral("POS-01(192.168.1.10:19527)")}));
    EXPECT_TRUE(dialogs->messages().contains(QStringLiteral("message |") + text("processed_success")))
        << dialogs->shown.join(QLatin1Char('\n')).toStdString();

    const Json bound = machineRow("T09");
    // Stops here when the row is missing, since at() below would throw.
    ASSERT_TRUE(bound.is_object());
    EXPECT_EQ(bound.at("deviceID"), Json("DEV-NEW"));
    // The record as sent: every field in the cloud's order, the time in UTC.
    Json sent;
    // Walks all requests the simulator has kept and ends with the last one to "machine/bind".
    for (const Json &entry : sim().admin("GET", QStringLiteral("requests")))
        if (PosJson::toQString(entry.at("path")).endsWith(QStringLiteral("machine/bind")))
            sent = Json::parse(entry.at("body").get<std::string>());
    // Still null when no bind request was sent.
    ASSERT_TRUE(sent.is_object());
    QStringList keys;
    // Iterates in the order of the request body. The expected list is not alphabetical, so this
    // also relies on the JSON type keeping the order of insertion.
    for (auto it = sent.begin(); it != sent.end(); ++it)
        keys << QString::fromStdString(it.key());
    EXPECT_EQ(keys.join(QLatin1Char(',')),
              QStringLiteral("machineID,deviceID,deptCode,asServerNode,machineIP,machinePort,deviceType,isActive,"
                             "stopFlag,connectToServerNode,serverNodeDeviceID,serverNodeMachineID,serverNodeIP,"
                             "serverNodePort,simpleFlag,updateAt,bindChannels"));
    EXPECT_EQ(sent.at("updateAt"), Json("2026-12-29T07:00:00.000Z"));
    EXPECT_EQ(sent.at("machinePort"), Json(19527));
    // The node port carries its default even though no node was chosen.
    EXPECT_EQ(sent.at("serverNodePort"), Json(19527));
    // Sent as an explicit null and not left out, so the cloud receives every field.
    EXPECT_TRUE(sent.at("serverNodeIP").is_null());
    EXPECT_TRUE(sent.at("deviceType").is_null());
    const Json stored = storedRecord();
    // Registration saves the whole screen as well, so the new machine id is both stored and
    // running without a separate save.
    EXPECT_EQ(stored.at("machineID"), Json("T09"));
    EXPECT_EQ(stored.at("deptCode"), Json("D001"));
    EXPECT_EQ(m_running->machineID, QStringLiteral("T09"));
}

TEST_F(ConfigurationControllerTest, TheCctvPasswordIsKeptSecretAndNeverShownAgain)
{
    // Created before anything else, so the check at the end covers the log lines of the whole
    // test.
    LogCapture log;
    store(baseRecord());
    ConfigurationController &screen = loaded();
    const QString password = QStringLiteral("cam-Secret-77");
    // What the dialog returns as if the user had confirmed it. The channel is left empty on
    // purpose.
    dialogs->cctvAnswer = CctvEntries{QStringLiteral("/opt/cctv/client"), QStringLiteral("10.0.0.8"), QString(),
                                      QStringLiteral("admin"), password};
    awaitTask(screen.cctvSettings());
    // The channel left at the shown 1 is channel 0.
    EXPECT_EQ(screen.localSetting.cctvID, QStringLiteral("0"));
    EXPECT_EQ(screen.cctvIdShown(), QStringLiteral("1"));
    ASSERT_TRUE(awaitTask(screen.save()));
    // The password has its own entry in the secret store; the settings file must not contain it.
    EXPECT_EQ(SecretStore::instance().read(LocalStorageService::cctvPasswordSecretKey), std::optional<QString>(password));
    EXPECT_FALSE(settingsFile().contains(password.toUtf8()));

    // Reopened: the password stays out of the form; empty keeps it; channel 16 is "15".
    ConfigurationController &again = loaded();
    // Only the address and the channel are new. The empty password means "keep the stored one".
    dialogs->cctvAnswer = CctvEntries{QStringLiteral("/opt/cctv/client"), QStringLiteral("10.0.0.9"),
                                      QStringLiteral("16"), QStringLiteral("admin"), QString()};
    awaitTask(again.cctvSettings());
    // What the form was opened with: an empty password, plus a flag that one is stored, so the
    // form can say so without showing it.
    EXPECT_EQ(dialogs->cctvStart.password, QString());
    EXPECT_TRUE(dialogs->cctvPasswordStored);
    EXPECT_EQ(dialogs->cctvStart.ip, QStringLiteral("10.0.0.8"));
    // Shown 16 minus 1.
    EXPECT_EQ(again.localSetting.cctvID, QStringLiteral("15"));
    EXPECT_EQ(again.cctvIdShown(), QStringLiteral("16"));
    // The old password is carried over; saving an empty one would break the camera login.
    EXPECT_EQ(again.localSetting.cctvPassword, password);

    // Cancelled: nothing changes.
    dialogs->cctvAnswer.reset();
    // Compared as a whole, so a change to any setting in the record would be noticed, not just to
    // the camera fields.
    const Json before = again.localSetting.toJson();
    awaitTask(again.cctvSettings());
    EXPECT_EQ(again.localSetting.toJson(), before);
    EXPECT_FALSE(QString::fromStdString(log.text()).contains(password));
}

// A vendor whose settings dialog saves what it was given, writing down each
// call with its settings.
class RecordingProvider : public BaseProvider {
public:
    using BaseProvider::BaseProvider;
    // One entry per call, made of the method name and its settings as JSON text. Tests compare the
    // list in order, so a missing, extra or swapped call fails.
    QStringList calls;

    // Notes the call before handing it to the base class, so it is listed even if the base call
    // fails.
    QCoro::Task<> init(Json settings, QPointer<QWidget> context = {}) override
    {
        calls << QStringLiteral("init ") + QString::fromStdString(settings.dump());
        co_await BaseProvider::init(settings, context);
    }
    QCoro::Task<bool> connect() override
    {
        // Answers true without a terminal, so the steps that follow a connection can run.
        calls << QStringLiteral("connect");
        co_return true;
    }
    QCoro::Task<> config(QPointer<QWidget> context, ConfigureDone done, Json settings = Json()) override
    {
        // The text is taken before the settings are moved into the base call. A caller that passes
        // no settings is recorded as "config null".
        calls << QStringLiteral("config ") + QString::fromStdString(settings.dump());
        co_await BaseProvider::config(context, std::move(done), std::move(settings));
    }
};

// Every vendor made by the plug-in is a RecordingProvider kept here.
struct RecordingVendors {
    // Replaces the factory of each vendor, so whatever type the screen picks, no real payment
    // provider is built.
    RecordingVendors()
    {
        // Relies on the vendor values running from 0 to vendorCount - 1 without gaps.
        for (int v = 0; v < PluginPayment::vendorCount; ++v)
            PluginPayment::instance().setProviderFactory(Vendor(v), [this](Vendor vendor, QPointer<QWidget>) {
                auto made = std::make_shared<RecordingProvider>(vendor);
                // Keeps a shared reference to the provider. If one vendor is made twice, the later
                // one replaces the earlier, and callsOf() then sees only the later calls.
                providers[int(vendor)] = made;
                return made;
            });
    }
    // The factories hold a pointer to this object, so they have to be taken out before it goes.
    ~RecordingVendors() { PluginPayment::resetForTests(); }
    // Returns an empty list for a vendor that was never made, so an empty result also proves that
    // its dialog was not opened.
    QStringList callsOf(Vendor vendor) const
    {
        const auto found = providers.find(int(vendor));
        return found == providers.end() ? QStringList() : found->second->calls;
    }
    // Keyed by the number of the vendor, which is not the number of the terminal type: type 11 and
    // its vendor have separate numberings.
    std::map<int, std::shared_ptr<RecordingProvider>> providers;
};

// Reduces the choices to their stored values, so the lists can be compared without the translated
// labels.
QStringList valuesOf(const QList<ConfigurationChoice> &choices)
{
    QStringList values;
    for (const ConfigurationChoice &choice : choices)
        values << choice.value;
    return values;
}

// In the order in which the screen offers them, which is not numerical: "5" stands before "4". The
// comparisons are sensitive to that order.
const QStringList s_allEftPos{"0", "1", "5", "4", "6", "7", "9", "10", "11"};

// The list a row should show when the other row uses this type. "0" is never removed this way in
// the tests, since both rows may be disabled.
QStringList allEftPosBut(const char *type)
{
    QStringList left = s_allEftPos;
    left.removeAll(QString::fromLatin1(type));
    return left;
}

TEST_F(ConfigurationControllerTest, TheTerminalListsExcludeEachOtherAndAlwaysOfferDisabled)
{
    store(baseRecord());
    struct Case {
        // The running types before loading, followed by what the screen should show for them.
        qint64 main, backup;
        qint64 shownMain, shownBackup;
        QStringList mainItems, backupItems;
    };
    const Case cases[] = {
        {5, 0, 5, 0, s_allEftPos, allEftPosBut("5")},
        {5, 11, 5, 11, allEftPosBut("11"), allEftPosBut("5")},
        // A running type no list holds shows as "Disabled" and stays running.
        {8, 0, 0, 0, s_allEftPos, s_allEftPos},
        {-3, 4, 0, 4, allEftPosBut("4"), s_allEftPos},
    };
    for (const Case &c : cases) {
        // Set on the running object directly, because the screen reads these two types from there.
        m_running->eftPosType = c.main;
        m_running->eftPosBackupType = c.backup;
        ConfigurationController &screen = loaded();
        EXPECT_EQ(screen.state.eftPosType, c.shownMain) << c.main;
        EXPECT_EQ(screen.state.eftPosBackupType, c.shownBackup) << c.main;
        EXPECT_EQ(valuesOf(screen.state.eftPosTypeItems), c.mainItems) << c.main;
        EXPECT_EQ(valuesOf(screen.state.eftPosBackupTypeItems), c.backupItems) << c.main;
        // Opening the screen must not change a running type, even when it cannot be displayed.
        EXPECT_EQ(m_running->eftPosType, c.main);
        EXPECT_EQ(valuesOf(screen.state.qrPayTypeItems), (QStringList{"0", "1", "2"}));
    }

    // A choice applies at once and narrows the other row; nothing is stored.
    m_running->eftPosType = 5;
    m_running->eftPosBackupType = 0;
    ConfigurationController &screen = loaded();
    screen.chooseEftPosBackupType(QStringLiteral("11"));
    EXPECT_EQ(m_running->eftPosBackupType, 11);
    EXPECT_EQ(valuesOf(screen.state.eftPosTypeItems), allEftPosBut("11"));
    // Text that is no number counts as 0. The main row then blocks nothing, so the backup list is
    // complete again.
    screen.chooseEftPosType(QStringLiteral("x"));
    EXPECT_EQ(m_running->eftPosType, 0);
    EXPECT_EQ(valuesOf(screen.state.eftPosBackupTypeItems), s_allEftPos);
    screen.chooseQrPayType(QStringLiteral("2"));
    EXPECT_EQ(m_running->qrPayType, 2);
    // -1 is what the getter answers when no type has been stored. Choosing changes only the
    // running value; the set-up button is what stores it.
    EXPECT_EQ(awaitTask(LocalStorageService::getEftPosType()), -1);
    EXPECT_EQ(awaitTask(LocalStorageService::getQrPayType()), -1);
}

TEST_F(ConfigurationControllerTest, TheTerminalButtonsStoreTheirTypeAndOpenTheVendorsDialog)
{
    store(baseRecord());
    // The business name handed to the vendor is looked up in the local department table.
    rows(QStringLiteral("INSERT INTO gy_department (deptCode, deptName) VALUES ('D001', 'Main street')"));
    // Set up before the screen is used, so that the first provider made is already a recording
    // one.
    RecordingVendors vendors;
    LogCapture log;
    ConfigurationController &screen = loaded();

    // "Disabled" stores 0 and asks for a type.
    m_running->eftPosType = 0;
    awaitTask(screen.eftPosSetting());
    // Zero is stored although the button then asks for a type: the choice is kept before anything
    // else is checked.
    EXPECT_EQ(awaitTask(LocalStorageService::getEftPosType()), 0);
    EXPECT_EQ(dialogs->messages(), QStringList{message("eftpos_select_message")});

    // Adyen in the test environment: "dev" first, then the dialog with the
    // map; its save initialises and connects the provider.
    const QString token = QStringLiteral("branch-Token-5521");
    // The branch data of the department. The id is a number here and reaches the vendor as the
    // text "42".
    DeptBriefDTO dept;
    dept.branchID = QStringLiteral("B7");
    dept.qivBranchToken = token;
    dept.qivID = 42;
    m_running->deptInfo = dept;
    m_running->isTestEnvironment = true;
    m_running->eftPosType = 11;
    dialogs->shown.clear();
    awaitTask(screen.eftPosSetting());
    EXPECT_EQ(awaitTask(LocalStorageService::getEftPosType()), 11);
    // Built in the order of the keys expected, because the comparison is made on the dumped text.
    const Json map{{"posId", "T01"},
                   {"name", "QivPOS R"},
                   {"version", m_running->version.toStdString()},
                   {"businessName", "Main street"},
                   {"merchantId", sim().merchant().toStdString()},
                   {"branchId", "B7"},
                   {"token", token.toStdString()},
                   {"posStoreId", "42"}};
    const QString mapText = QString::fromStdString(map.dump());
    // Four calls in a fixed order. The environment must be set before the dialog opens; the last
    // two calls come from the dialog's save callback, which passes on the settings it was given.
    EXPECT_EQ(vendors.callsOf(Vendor::adyen),
              (QStringList{QStringLiteral("init {\"env\":\"dev\"}"), QStringLiteral("config ") + mapText,
                           QStringLiteral("init ") + mapText, QStringLiteral("connect")}));
    // The running configuration must hold the very provider that was set up, not a second one
    // without its settings.
    EXPECT_EQ(m_running->eftPosProvider, vendors.providers.at(int(Vendor::adyen)));
    // A set-up that works shows no message.
    EXPECT_TRUE(dialogs->messages().isEmpty()) << dialogs->shown.join('\n').toStdString();

    // The backup row: its own key and provider; no Adyen keys for Linkly.
    m_running->eftPosBackupType = 4;
    awaitTask(screen.eftPosBackUpSetting());
    EXPECT_EQ(awaitTask(LocalStorageService::getEftPosBackupType()), 4);
    const Json linkly{{"posId", "T01"},
                      {"name", "QivPOS R"},
                      {"version", m_running->version.toStdString()},
                      {"businessName", "Main street"}};
    // The first call is already "config": the step that sets the environment is made only for the
    // other vendor.
    EXPECT_EQ(vendors.callsOf(Vendor::linkly).value(0), QStringLiteral("config ") + QString::fromStdString(linkly.dump()));
    EXPECT_EQ(m_running->eftPosBackupProvider, vendors.providers.at(int(Vendor::linkly)));

    // QR pay: type 2 is HuePay, any other Supay; the save stores the type.
    const std::pair<qint64, Vendor> gateways[] = {{2, Vendor::huePay}, {0, Vendor::supay}};
    for (const auto &[type, vendor] : gateways) {
        screen.chooseQrPayType(QString::number(type));
        awaitTask(screen.supaySetting());
        // The dialog is opened without settings, hence "null", and its save hands over an empty
        // object.
        EXPECT_EQ(vendors.callsOf(vendor),
                  (QStringList{QStringLiteral("config null"), QStringLiteral("init {}"), QStringLiteral("connect")}));
        EXPECT_EQ(awaitTask(LocalStorageService::getQrPayType()), type);
        EXPECT_EQ(m_running->qrPayProvider, vendors.providers.at(int(vendor)));
    }

    // Without a machine id the set-up is not complete; the type stays stored.
    screen.state.machineId.clear();
    m_running->eftPosType = 6;
    awaitTask(screen.eftPosSetting());
    // The type is stored before the machine id is checked, so it remains even though the set-up
    // stops here.
    EXPECT_EQ(awaitTask(LocalStorageService::getEftPosType()), 6);
    EXPECT_EQ(dialogs->messages().last(), message("config_not_completed"));
    // No provider was made for this type, so no dialog could have opened.
    EXPECT_TRUE(vendors.callsOf(Vendor::worldline).isEmpty());
    // The vendor's key never reaches the log or the settings file.
    EXPECT_FALSE(QString::fromStdString(log.text()).contains(token));
    EXPECT_FALSE(settingsFile().contains(token.toUtf8()));
}

TEST_F(ConfigurationControllerTest, TheWebSetUpAddressEncodesEveryValue)
{
    Json record = baseRecord();
    // Characters with a meaning inside a query: an unencoded "&" would end the merchant after "M",
    // and "#" in the user code would cut off everything behind it.
    record["merchantID"] = "M&1 x";
    record["machineID"] = "T=01";
    store(record);
    infraOptions().authSettings.userCode = QStringLiteral("u#2");
    ConfigurationController &screen = loaded();
    // The type is passed in as a number and becomes the last value of the address. Here it is 8,
    // which the selection lists do not offer.
    const QUrl url = screen.eftPosSetupUrl(8);
    // Compared in fully encoded form, as toString() could otherwise show some characters decoded
    // and hide a missing escape. The department code is sent as branchId.
    EXPECT_EQ(url.toString(QUrl::FullyEncoded),
              sim().baseUrl() + QStringLiteral("/eftui/configuration?machineId=T%3D01&merchantId=M%261%20x"
                                               "&branchId=D001&userCode=u%232&eftPosType=8"));
    const QUrlQuery query(url);
    // Decoding gives the original value back, so nothing was encoded twice.
    EXPECT_EQ(query.queryItemValue(QStringLiteral("merchantId"), QUrl::FullyDecoded), QStringLiteral("M&1 x"));
    // Takes the user code out again, as the options object is reached through a global function.
    infraOptions().authSettings.userCode = QString();
}

// A display window of the test: where it opened, the codes it received and
// whether it was closed.
struct OpenedDisplay {
    // The area the service asked for, in desktop coordinates.
    QRect frame;
    bool closed = false;
    // Message codes in the order of delivery; the entry at the same index in `payloads` belongs to
    // it.
    QStringList codes;
    QList<Json> payloads;
};

// Writes everything into a shared OpenedDisplay. The service owns the window and may destroy it,
// while the test can still read the record afterwards.
class RecordedDisplayWindow : public WindowsCDSService::DisplayWindow {
public:
    explicit RecordedDisplayWindow(std::shared_ptr<OpenedDisplay> opened)
        : m_opened(std::move(opened))
    {
    }
    void close() override { m_opened->closed = true; }
    // Reports the closed state back to the service, so a closed window is not taken for an open
    // one.
    bool ended() const override { return m_opened->closed; }
    void deliver(const QString &text) override
    {
        // The data inside the envelope is itself JSON in a string, so it is parsed a second time.
        // An envelope without data gives null, and the two lists stay equally long.
        const Json envelope = Json::parse(text.toStdString());
        m_opened->codes << QString::fromStdString(envelope.value("code", std::string()));
        m_opened->payloads << Json::parse(envelope.value("data", std::string("null")));
    }

private:
    std::shared_ptr<OpenedDisplay> m_opened;
};

// Two screens side by side; every window opened is kept.
struct TwoScreens {
    // Takes a function and not a value, so the service sees a display id that changes while the
    // test is running.
    TwoScreens(std::function<QString()> displayId)
    {
        auto settings = std::make_shared<ShellSettings>();
        settings->customerDisplayId = std::move(displayId);
        // The display service finds the chosen screen through these settings, so they are
        // registered before any window is opened.
        ServiceLocator::put<ShellSettings>(settings);
        WindowsCDSService &windows = WindowsCDSService::instance();
        // The second screen begins at x = 1194, where the first one ends. The display ids count
        // from 1, so "1" is the area at 0 and "2" the one at 1194.
        windows.setScreenLister([] { return QList<QRect>{QRect(0, 0, 1194, 834), QRect(1194, 0, 1280, 800)}; });
        // Keeps a second reference to the record before the window goes to the service.
        windows.setWindowOpener([this](const QString &, const QRect &frame) {
            auto display = std::make_shared<OpenedDisplay>();
            display->frame = frame;
            opened.append(display);
            return std::make_unique<RecordedDisplayWindow>(display);
        });
    }
    // The window is closed while the test's settings and functions are still in place; only then
    // are they removed. The opener holds a pointer to this object and must not stay behind.
    ~TwoScreens()
    {
        WindowsCDSService &windows = WindowsCDSService::instance();
        windows.closeWindowsSubScreen();
        windows.setWindowOpener({});
        windows.setScreenLister({});
        ServiceLocator::remove<ShellSettings>();
    }
    // One entry per window ever opened, also after it was closed, so its size tells how often a
    // window was made.
    QList<std::shared_ptr<OpenedDisplay>> opened;
};

TEST_F(ConfigurationControllerTest, TheCustomerDisplayMovesToTheChosenScreenWithItsProfileAndImages)
{
    store(baseRecord());
    TwoScreens screens([this] { return m_running->customerDisplayId; });

    // A stored "3" with two screens is cleared.
    m_running->customerDisplayId = QStringLiteral("3");
    ConfigurationController &first = loaded();
    EXPECT_EQ(first.state.displayItems,
              (QList<ConfigurationChoice>{{"", ""}, {"1", "1"}, {"2", "2"}}));
    EXPECT_EQ(m_running->customerDisplayId, QString());
    EXPECT_EQ(first.state.displayId, QString());

    // Start-up opened it on screen 2; "1" chosen moves it there.
    m_running->customerDisplayId = QStringLiteral("2");
    // Opens the window before the screen is loaded, so the later choice is a move and not a first
    // opening.
    WindowsCDSService::instance().showWindowsSubScreen();
    // Later lines use the index, so the number of windows is checked first.
    ASSERT_EQ(screens.opened.size(), 1);
    ConfigurationController &screen = loaded();
    // The chosen id and the id of the window now showing are kept apart; after loading they agree.
    EXPECT_EQ(screen.state.displayId, QStringLiteral("2"));
    EXPECT_EQ(screen.state.shownDisplayId, QStringLiteral("2"));
    // Only marks the choice. The running id stays "2" until the button is pressed.
    screen.chooseDisplay(QStringLiteral("1"));
    EXPECT_EQ(m_running->customerDisplayId, QStringLiteral("2"));
    awaitTask(screen.toggleDisplays());
    // A move makes a new window and closes the old one, so two records exist.
    ASSERT_EQ(screens.opened.size(), 2);
    EXPECT_TRUE(screens.opened[0]->closed);
    EXPECT_EQ(screens.opened[1]->frame, QRect(0, 0, 1194, 834));
    EXPECT_EQ(m_running->customerDisplayId, QStringLiteral("1"));
    // Both messages are sent to the new window without any further action, in this order: the
    // first carries the department, the second a payload that is not empty.
    EXPECT_EQ(screens.opened[1]->codes, (QStringList{"20000", "20002"}));
    EXPECT_EQ(screens.opened[1]->payloads.value(0).value("deptName", Json()), Json("Main street"));
    EXPECT_GE(screens.opened[1]->payloads.value(1).size(), 1u);

    // The blank choice hides it and clears all three ids.
    screen.chooseDisplay(QString());
    // With a blank choice the same button closes the window and opens none.
    awaitTask(screen.toggleDisplays());
    EXPECT_TRUE(screens.opened[1]->closed);
    EXPECT_EQ(m_running->customerDisplayId, QString());
    EXPECT_EQ(screen.state.shownDisplayId, QString());
    ASSERT_TRUE(awaitTask(screen.save()));
    // Stored as an empty text, so the next start opens no display.
    EXPECT_EQ(storedRecord().at("customerDisplayId"), Json(""));
}

TEST_F(ConfigurationControllerTest, SupportUploadsMailTheZippedDatabaseAndLogsOnlyToTheSupportAddress)
{
    // The mail is expected to contain a dated log file, so file logging has to be running before
    // the test writes its line.
    LoggerManager::instance().initLogger();
    store(baseRecord());
    // Put into the database so that its absence from the mailed copy can be proved.
    const QString password = QStringLiteral("Cashier-Pw-8812");
    rows(QStringLiteral("INSERT INTO gy_deptuser (userCode, deptCode, password) VALUES ('U9', 'D001', '%1')")
             .arg(password));
    ConfigurationController &screen = loaded();

    // No support address: the message, and nothing is built or sent.
    awaitTask(screen.pushDBToSupport());
    awaitTask(screen.pushLogToSupport());
    EXPECT_EQ(dialogs->messages(), (QStringList{message("support_address_not_configured"),
                                                message("support_address_not_configured")}));

    // A local SMTP server that keeps the messages it receives, so nothing leaves the machine.
    SmtpTestRelay relay = startSmtpTestRelay(path(QStringLiteral("mail")));
    ServiceLocator::put<MailService>(std::make_shared<MailService>(relay.settings));
    // The support address is kept in the secret store. Writing it there is all that is needed to
    // enable the uploads; the screen is not reloaded.
    SecretStore::instance().write(QString::fromLatin1(SupportRecipients::addressKey),
                                  QStringLiteral("desk@vendor.example"));
    dialogs->shown.clear();
    awaitTask(screen.pushDBToSupport());
    // One line for each of the two loggers, so that both have something to send.
    logI(QStringLiteral("support check line"));
    payment::LogHelper::instance().info(QStringLiteral("payment check line"));
    awaitTask(screen.pushLogToSupport());
    // The service points at the relay of this test and must not be found by a later one.
    ServiceLocator::remove<MailService>();
    // Its file timer must go before the process's clock does.
    payment::LogHelper::resetForTests();
    EXPECT_EQ(dialogs->messages(), (QStringList{message("processed_success"), message("processed_success")}));
    // The messages are read by index below, first the database and then the log.
    ASSERT_EQ(relay.sink->messages().size(), 2);

    const Json db = relay.sink->parsed(0);
    // The list of envelope recipients is compared as a whole, so a further hidden recipient would
    // fail the test too.
    EXPECT_EQ(db["rcptTos"], Json::array({"desk@vendor.example"}));
    EXPECT_EQ(db["subject"], "DB");
    EXPECT_EQ(db["parts"][1]["contentType"], "application/zip");
    // Merchant and department name the file, so the receiver can tell which shop it came from.
    EXPECT_EQ(PosJson::toQString(db["parts"][1]["filename"]), sim().merchant() + QStringLiteral("(Main street)-db.zip"));
    const QString copy = path(QStringLiteral("mailed.db"));
    const QByteArray mailed = ZipEntries::saveMailedDatabase(db["parts"][1], copy);
    // The user's row is still in the copy and only its password is null, so the data stays usable
    // for support.
    EXPECT_EQ(sqliteCli(copy, QStringLiteral("SELECT userCode, password FROM gy_deptuser WHERE userCode = 'U9'")),
              Json::parse(R"([{"userCode":"U9","password":null}])"));
    // The query alone is not enough: SQLite can leave overwritten values in unused parts of its
    // file. The raw bytes are searched for that reason.
    EXPECT_FALSE(mailed.contains(password.toUtf8()));

    const Json logs = relay.sink->parsed(1);
    EXPECT_EQ(logs["subject"], "logs");
    EXPECT_EQ(PosJson::toQString(logs["parts"][1]["filename"]), sim().merchant() + QStringLiteral("(Main street)-log.zip"));
    const auto logEntries = ZipEntries::unzip(ZipEntries::bytesOf(logs["parts"][1]["data"]));
    QStringList names;
    for (const auto &[name, data] : logEntries)
        names << name;
    // The payment logs arrive as an archive inside the archive, next to the dated files.
    EXPECT_TRUE(names.contains(QStringLiteral("logs/payment_logs.zip"))) << names.join(' ').toStdString();
    // The date depends on the day of the run, so only its pattern is checked.
    EXPECT_FALSE(names.filter(QRegularExpression(QStringLiteral("^logs/\\d{4}-\\d{2}-\\d{2}\\.log$"))).isEmpty())
        << names.join(' ').toStdString();
}

TEST_F(ConfigurationControllerTest, PushDbWithoutADatabaseFileSaysSoAndMailsNothing)
{
    store(baseRecord());
    ConfigurationController &screen = loaded();
    SmtpTestRelay relay = startSmtpTestRelay(path(QStringLiteral("mail")));
    ServiceLocator::put<MailService>(std::make_shared<MailService>(relay.settings));
    // An address is configured, so the missing database is the only reason left to stop.
    SecretStore::instance().write(QString::fromLatin1(SupportRecipients::addressKey),
                                  QStringLiteral("desk@vendor.example"));
    // The file and its folder are gone, the connections closed.
    DbDataProvider::resetForTests();
    const QString folder = QFileInfo(dbFile()).absolutePath();
    ASSERT_TRUE(QDir(folder).removeRecursively());

    dialogs->shown.clear();
    awaitTask(screen.pushDBToSupport());
    ServiceLocator::remove<MailService>();
    // The whole sequence is compared: the indicator is switched off before the message appears, so
    // it does not cover it.
    EXPECT_EQ(dialogs->shown, (QStringList{QStringLiteral("loading on"), QStringLiteral("loading off"),
                                           message("db_not_initialized")}));
    EXPECT_TRUE(relay.sink->messages().isEmpty());
    // The folder is made all the same; no database file is.
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // Opening a missing SQLite file usually creates an empty one. The check makes sure that the
    // upload does not leave such a file behind.
    EXPECT_FALSE(QFileInfo::exists(dbFile()));
}

TEST_F(ConfigurationControllerTest, ClearingTheCacheNamesTheWaitingRowsWhichTheRebuildKeeps)
{
    store(baseRecord());
    // Status 1 marks a row that still waits for upload, status 2 one that was sent. Two of the
    // three are waiting.
    rows(QStringLiteral("INSERT INTO gy_loginlog (clientCusID, userCode, syncStatus) VALUES "
                        "('LL1', 'u1', 1), ('LL2', 'u1', 1), ('LL3', 'u1', 2)"));
    ConfigurationController &screen = loaded(true);

    // Declined: the switch stays off.
    dialogs->confirmAnswer = false;
    awaitTask(screen.setClearLocalCache(true));
    EXPECT_FALSE(screen.state.clearLocalCache);
    // value(0) gives an empty text when no question was asked, so the checks below fail instead of
    // reading past the end of the list.
    const QString question = dialogs->shown.filter(QStringLiteral("confirm ")).value(0);
    EXPECT_TRUE(question.startsWith(QStringLiteral("confirm ") + text("clear_local_cache_confirm"))) << question.toStdString();
    // The count must be 2: the row already sent is not at risk and is not counted.
    EXPECT_TRUE(question.contains(Texts::lookup(QStringLiteral("rows_waiting_upload"), {{QStringLiteral("count"), QStringLiteral("2")}})))
        << question.toStdString();

    dialogs->confirmAnswer = true;
    awaitTask(screen.setClearLocalCache(true));
    EXPECT_TRUE(screen.state.clearLocalCache);
    // The switch can be taken back before the save, and then set again.
    awaitTask(screen.setClearLocalCache(false));
    EXPECT_FALSE(screen.state.clearLocalCache);
    awaitTask(screen.setClearLocalCache(true));
    ASSERT_TRUE(awaitTask(screen.save()));
    // The save only leaves this mark; the rebuild itself is a separate step.
    EXPECT_TRUE(m_running->needReinitDatabase);
    // The rebuild the change callback runs carries the waiting rows over; the
    // pushed one goes with the cache.
    awaitTask(UseInfrastructure::initDatabase(true));
    // LL1 and LL2 are still present and still waiting, so clearing the cache loses no data that
    // exists only on this terminal.
    EXPECT_EQ(rows(QStringLiteral("SELECT clientCusID FROM gy_loginlog WHERE syncStatus = 1 ORDER BY clientCusID")),
              Json::parse(R"([{"clientCusID":"LL1"},{"clientCusID":"LL2"}])"));
    // And the next push sends them.
    const ApiResponse<int> pushed =
        awaitTask(ServiceLocator::get<DataBaseSyncXService>()->pushCustomData({QStringLiteral("gy_loginlog")}));
    ASSERT_TRUE(pushed.isSuccess()) << pushed.message.toStdString();
    // Both rows changed from status 1 to 2. LL3 is absent, as it was dropped together with the
    // cache.
    EXPECT_EQ(rows(QStringLiteral("SELECT clientCusID, syncStatus FROM gy_loginlog ORDER BY clientCusID")),
              Json::parse(R"([{"clientCusID":"LL1","syncStatus":2},{"clientCusID":"LL2","syncStatus":2}])"));
}

TEST_F(ConfigurationControllerTest, AWifiAddressFoundOnTheMachineReplacesTheRecordsOne)
{
    Json record = baseRecord();
    record["machineIP"] = "10.1.1.5";
    store(record);
    // An empty Wi-Fi address means that none was found, and the address of the record is kept.
    const struct {
        const char *wifi;
        const char *shown;
        bool detected;
    } cases[] = {{"192.168.7.33", "192.168.7.33", true}, {"", "10.1.1.5", false}};
    for (const auto &c : cases) {
        const QString wifi = QString::fromLatin1(c.wifi);
        // Captured by value, because the function stays installed after this round of the loop has
        // ended.
        NetWorkUtils::setWifiIp([wifi] { return wifi; });
        ConfigurationController &screen = loaded();
        EXPECT_EQ(screen.state.machineIP, QString::fromLatin1(c.shown)) << c.wifi;
        // The state and the text field hold the address separately, so both are checked.
        EXPECT_EQ(screen.texts.machineIP, QString::fromLatin1(c.shown)) << c.wifi;
        // The flag also tells the validator to skip the address check for a node, so it must be
        // set only when an address was really found.
        EXPECT_EQ(screen.state.ipDetected, c.detected) << c.wifi;
    }
}

TEST_F(ConfigurationControllerTest, TheRegistrationListsFollowTheCloudsMachines)
{
    store(baseRecord());
    m_running->deviceId = QStringLiteral("DEV-OURS");
    // D001: a node without an address, and one without a port.
    sim().admin("POST", QStringLiteral("rows/machines"),
                Json::array({Json{{"machineID", "POS-07"}, {"deptCode", "D001"}, {"deviceID", "DEV-7"},
                                  {"asServerNode", true}, {"machineIP", nullptr}},
                             Json{{"machineID", "POS-08"}, {"deptCode", "D001"}, {"deviceID", "DEV-8"},
                                  {"asServerNode", true}, {"machineIP", "192.168.1.18"}, {"machinePort", nullptr}}}));
    ConfigurationController &screen = loaded(true);
    LoginResp user;
    // This user code is treated specially: it makes the session a system user's, which allows the
    // registration at the end of the test.
    user.userCode = QStringLiteral("system");
    dialogs->user = user;
    // The dialog closes at once. The test only needs the lists that are loaded before it opens.
    dialogs->onRegistration = [](ConfigurationController *) -> QCoro::Task<> { co_return; };
    awaitTask(screen.showRegisterPage());
    ASSERT_TRUE(screen.state.systemUser);
    QStringList nodes;
    for (const ConfigurationChoice &n : screen.state.serverNodeItems)
        nodes << n.label;
    // POS-07 has no address to connect to and is left out. POS-08 only lacks its port and is
    // listed with 19527.
    EXPECT_EQ(nodes, (QStringList{text("please_select_item"), QStringLiteral("POS-01(192.168.1.10:19527)"),
                                  QStringLiteral("POS-08(192.168.1.18:19527)")}));

    // D002's one free machine is another device's: offered after the placeholder, not chosen.
    awaitTask(screen.chooseDepartment(QStringLiteral("D002")));
    // The placeholder and one machine. Nothing is chosen for the user, since taking over a machine
    // must be a decision.
    ASSERT_EQ(screen.state.machineItems.size(), 2);
    EXPECT_EQ(screen.state.machineItems[0].label, text("please_select_item"));
    EXPECT_EQ(screen.state.machineId, QString());
    // Bound to this device: chosen at once, no placeholder.
    sim().admin("POST", QStringLiteral("rows/machines"),
                Json::array({Json{{"machineID", "POS-01"}, {"deptCode", "D002"}, {"deviceID", "DEV-OURS"}}}));
    // Choosing the same department again fetches the list anew, so the changed row is seen.
    awaitTask(screen.chooseDepartment(QStringLiteral("D002")));
    ASSERT_EQ(screen.state.machineItems.size(), 1);
    // POS-01 carries the device id of this terminal, so there is nothing left to choose.
    EXPECT_EQ(screen.state.machineId, QStringLiteral("POS-01"));

    // The system user with no machine registers the pseudo-machine without the cloud.
    awaitTask(screen.chooseDepartment(QStringLiteral("D001")));
    // Without this the machine of the other department might still be the one to register.
    screen.state.machineId.clear();
    ASSERT_TRUE(awaitTask(screen.registerDevice()));
    EXPECT_EQ(screen.state.machineId, QStringLiteral("System"));
    // The device id is replaced too, so the "DEV-OURS" set at the start is gone from the running
    // configuration.
    EXPECT_EQ(m_running->deviceId, std::optional<QString>(QStringLiteral("System")));
    // Looks through all machines of the cloud, as the name must not appear under any department.
    for (const Json &row : sim().admin("GET", QStringLiteral("rows/machines")))
        EXPECT_NE(row.value("machineID", Json()), Json("System"));
}

TEST_F(ConfigurationControllerTest, AUserVerifiedBeforeOpeningIsNotAskedAgain)
{
    store(baseRecord());
    m_running->deviceId = QStringLiteral("DEV-OURS");
    // Built by hand and not by loaded(), because the verified user has to be handed over before
    // load().
    m_controller = std::make_unique<ConfigurationController>(dialogs);
    LoginResp user;
    user.userCode = QStringLiteral("system");
    user.merchantID = QStringLiteral("M-VERIFIED");
    m_controller->setFromLogin(true);
    m_controller->setVerifiedUser(user);
    awaitTask(m_controller->load());
    // The merchant of the verified user wins over the one in the stored record.
    EXPECT_EQ(m_controller->texts.merchant, QStringLiteral("M-VERIFIED"));
    EXPECT_TRUE(m_controller->state.systemUser);
    awaitTask(m_controller->showRegisterPage());
    // Verification is skipped, while the registration page still opens.
    EXPECT_FALSE(dialogs->shown.contains(QStringLiteral("verify")));
    EXPECT_TRUE(dialogs->shown.contains(QStringLiteral("registration")));
}

TEST_F(ConfigurationControllerTest, TheNodeListensOnItsRegisteredPortUntilItsRoleIsSwitchedOff)
{
    offerFreeMachine();
    Json record = baseRecord();
    record.erase("machineID");
    store(record);
    m_running->deviceId = QStringLiteral("DEV-NODE");
    // As start-up wires it: a save's change callback resets the data layer.
    m_running->onSettingChanged = []() -> QCoro::Task<> {
        EventBusUtil::fire(InfraOptionRelateChangedEvent());
        co_return;
    };
    ConfigurationController &screen = loaded(true);
    // The answer is kept, so the later verification for the pairing text gets the same user.
    verifyAs("cashier1");
    const quint16 port = holdNodePort();
    dialogs->onRegistration = [port](ConfigurationController *c) -> QCoro::Task<> {
        c->state.machineId = QStringLiteral("T09");
        // Empties the text first, so the row address is seen in its incomplete state before the
        // two fields are filled.
        c->texts.machineIP.clear();
        c->setAsServerNode(true);
        // Nothing typed yet: no half address to show.
        EXPECT_EQ(c->serverNodeRowAddress(), QString());
        c->texts.machineIP = QStringLiteral("127.0.0.1");
        c->texts.machinePort = QString::number(port);
        // Built from the typed fields, before anything is saved or listening.
        EXPECT_EQ(c->serverNodeRowAddress(), QStringLiteral("https://127.0.0.1:%1").arg(port));
        const bool closed = co_await c->registerDevice();
        EXPECT_TRUE(closed);
    };
    awaitTask(screen.showRegisterPage());
    // The listener comes up after the registration has returned, so its port is waited for.
    ASSERT_TRUE(spinUntil([port] { return InfrastructureStartup::serverNodePort() == port; }))
        << dialogs->shown.join(QLatin1Char('\n')).toStdString();
    // The same port has to be in the local record and in the cloud row, because clients learn it
    // from the cloud.
    EXPECT_EQ(storedRecord().at("machinePort"), Json(port));
    EXPECT_EQ(machineRow("T09").at("machinePort"), Json(port));

    // The pairing text comes after a verification; its pin is the listener's certificate.
    dialogs->shown.clear();
    awaitTask(screen.showNodePairing());
    // The order is the point: the text contains a credential and is shown only after the user has
    // been verified.
    EXPECT_EQ(dialogs->shown, (QStringList{QStringLiteral("verify"), QStringLiteral("pairing")}));
    ASSERT_EQ(dialogs->pairingTexts.size(), 1);
    // The text has the form prefix:pin:credential.
    const QString pin = dialogs->pairingTexts.first().section(QLatin1Char(':'), 1, 1);
    // Takes everything from the third part on, so a colon within the credential would not cut it
    // short.
    const QString credential = dialogs->pairingTexts.first().section(QLatin1Char(':'), 2);
    ASSERT_FALSE(credential.isEmpty());
    // A real handshake, which shows that the pin in the text belongs to the certificate now in
    // use.
    EXPECT_TRUE(answersPinned(port, pin));
    EXPECT_FALSE(settingsFile().contains(credential.toUtf8()));

    // A new port: the node moves there.
    const quint16 moved = holdNodePort();
    // Only the port is changed, and an ordinary save has to be enough; no new registration is
    // made.
    screen.texts.machinePort = QString::number(moved);
    ASSERT_TRUE(awaitTask(screen.save()));
    ASSERT_TRUE(spinUntil([moved] { return InfrastructureStartup::serverNodePort() == moved; }));
    // The old port must have been given up, or the node would answer on both.
    EXPECT_FALSE(answersPinned(port, pin));
    // The pin is unchanged, so clients paired earlier need no new code after a move.
    EXPECT_TRUE(answersPinned(moved, pin));

    // Registered with neither role, it stops.
    dialogs->onRegistration = [](ConfigurationController *c) -> QCoro::Task<> {
        c->setAsServerNode(false);
        const bool closed = co_await c->registerDevice();
        EXPECT_TRUE(closed);
    };
    awaitTask(screen.showRegisterPage());
    // Switching the role off also travels through the change event, so the end of the node is
    // waited for.
    ASSERT_TRUE(spinUntil([] { return !InfrastructureStartup::serverNodeApiRegistered(); }));
    // Port 0 stands for a node that is not listening.
    EXPECT_EQ(InfrastructureStartup::serverNodePort(), 0);
    EXPECT_FALSE(answersPinned(moved, pin));
}

TEST_F(ConfigurationControllerTest, AClientBindsOnlyWithItsNodesPairingCode)
{
    offerFreeMachine();
    Json record = baseRecord();
    record.erase("machineID");
    store(record);
    m_running->deviceId = QStringLiteral("DEV-CLIENT");
    // The identity of the node lives in a store of its own, as on another machine. In the client's
    // store it would already look paired.
    FileSecretStore nodeStore(path("node-secrets.json"));
    const NodeIdentity node = NodeIdentity::loadOrCreate(nodeStore);
    // The text a user would copy from the node: its pin together with its credential.
    const QString exported = NodeIdentity::exportForClients(nodeStore);
    ConfigurationController &screen = loaded(true);
    verifyAs("cashier1");
    dialogs->onRegistration = [&exported](ConfigurationController *c) -> QCoro::Task<> {
        c->state.machineId = QStringLiteral("T09");
        c->setConnectToServerNode(true);
        // The demo's node POS-01 at 192.168.1.10.
        c->state.serverNodeDeviceId = c->state.serverNodeItems.at(1).value;
        // First no code at all, then one of the right shape whose pin of 64 letters "a" belongs to
        // no node. Both have to be refused, and the dialog stays open for another try.
        for (const QString &code : {QString(), QStringLiteral("node1:%1:x").arg(QString(64, QLatin1Char('a')))}) {
            c->texts.nodePairingCode = code;
            const bool closed = co_await c->registerDevice();
            EXPECT_FALSE(closed) << code.toStdString();
        }
        c->texts.nodePairingCode = exported;
        // Same dialog, same choices: a refused code leaves nothing behind that would block the
        // right one.
        const bool closed = co_await c->registerDevice();
        EXPECT_TRUE(closed);
    };
    awaitTask(screen.showRegisterPage());

    // The two refused codes: each said so and focused, nothing bound or kept.
    EXPECT_EQ(dialogs->messages().filter(text("node_pairing_invalid")).size(), 2);
    EXPECT_EQ(focused.count(QStringLiteral("nodePairingCode")), 2);
    // The right one: bound, the pin kept, the credential never in the settings.
    EXPECT_EQ(machineRow("T09").at("deviceID"), Json("DEV-CLIENT"));
    // The cloud row of the client records which node it uses.
    EXPECT_EQ(machineRow("T09").at("serverNodeIP"), Json("192.168.1.10"));
    // The pin is kept in the client's secret store, where later connections can compare it with
    // the certificate they meet.
    EXPECT_EQ(SecretStore::instance().read(NodeIdentity::clientPinKey), std::optional<QString>(node.fingerprint()));
    // The credential is in the running options at once, so no restart is needed.
    EXPECT_EQ(m_options->remoteAccessSettings.nodeCredential, node.credential);
    // The screen shows only the first eight characters, enough to compare two pins by eye.
    EXPECT_EQ(screen.pairedPin(), node.fingerprint().left(8));
    // The field is emptied after use, so the code, which contains the credential, does not stay on
    // the screen.
    EXPECT_EQ(screen.texts.nodePairingCode, QString());
    const Json stored = storedRecord();
    EXPECT_EQ(stored.at("connectToServerNode"), Json(true));
    // The address is built from the chosen node with https, since the pin is checked in the TLS
    // handshake.
    EXPECT_EQ(stored.at("serverNodeAddress"), Json("https://192.168.1.10:19527"));
    EXPECT_FALSE(settingsFile().contains(node.credential.toUtf8()));
    // Paired with that node: a later save asks for no code.
    EXPECT_TRUE(awaitTask(screen.save()));
}

TEST_F(ConfigurationControllerTest, ADesktopMadeInTheEditorIsChosenHereAndReachesTheCloud)
{
    store(baseRecord());
    // The products come from the cloud first, because the editor searches the local tables. The
    // qualified name is needed, as this fixture has a member of the same name.
    ASSERT_TRUE(awaitTask(AppInfrastructureFixture::m_sync->pullOnlyBasicProductData()).isSuccess());
    // Any product will do; the ordering makes every run take the same one.
    const Json product = rows(QStringLiteral("SELECT materialCode, materialName FROM gy_materialinfo "
                                             "ORDER BY materialCode LIMIT 1"))[0];
    const QString code = PosJson::toQString(product.at("materialCode"));

    // The editor: "Drinks" of 2 x 3 with page "1", a tapped cell given the product, saved.
    auto editorDialogs = std::make_shared<ScriptedCustomTableDialogs>();
    CustomTableController editor(editorDialogs);
    // The size decides the cells: three columns of 1000 / 3 = 333 and two rows of 700 / 2 = 350.
    editor.setAreaSize(1000, 700);
    awaitTask(editor.fetchData());
    // The answers are used up in the order in which the editor asks: first the desktop with its
    // name, rows and columns, then the name of the page.
    editorDialogs->answer(QStringList{"save", "Drinks", "2", "3"});
    editorDialogs->answer(QStringLiteral("1"));
    awaitTask(editor.addDesktopItem());
    // Waits until a page is open and nothing is unsaved. A tap before that would have no page to
    // land on.
    ASSERT_TRUE(spinUntil([&] { return editor.curMenuPageModel() && !editor.state.isDirty; }, 5000));
    // 170 is below 333 and 50 below 350, so the tap selects the cell in the first row and column.
    // The search that follows fills the selected cell.
    editor.onSingleChoiceBackgroundCell({170, 50});
    awaitTask(editor.searchProduct(code));
    ASSERT_NE(editor.curSelModel(), nullptr);
    ASSERT_EQ(editor.curSelModel()->materialCode, code);
    // The menu button exists only in the editor until this call writes the group to the local
    // database.
    ASSERT_TRUE(awaitTask(editor.saveCustomMenuGroupAllInfo()));
    const QString desktopId = editor.state.curDesktopModel->clientGroupID.value_or(QString());
    // An empty id would later be taken for "no desktop chosen".
    ASSERT_FALSE(desktopId.isEmpty());

    // The screen offers it; switched on and chosen, the save hands it to the running configuration.
    ConfigurationController &screen = loaded();
    QStringList offered;
    for (const ConfigurationChoice &desktop : screen.state.desktopItems)
        offered << desktop.label;
    EXPECT_TRUE(offered.contains(QStringLiteral("Drinks"))) << offered.join(QLatin1Char(',')).toStdString();
    screen.state.customMenuEnable = true;
    screen.state.customMenuDesktopId = desktopId;
    ASSERT_TRUE(awaitTask(screen.save()));
    EXPECT_TRUE(m_running->customMenuEnable);
    EXPECT_EQ(m_running->customMenuDesktopId, desktopId);
    EXPECT_EQ(storedRecord().at("customMenuDesktopId"), Json(desktopId));

    // The sales desktop reads it from the running configuration: the button named by the product.
    HomeController home;
    awaitTask(home.fetchCustomMenuDesktopInfo());
    EXPECT_TRUE(home.state.customMenuEnabled.value());
    const std::shared_ptr<const DesktopModel> desktop = home.state.desktopModel.value();
    ASSERT_TRUE(desktop);
    EXPECT_EQ(desktop->name, QStringLiteral("Drinks"));
    ASSERT_EQ(desktop->pageItems.size(), 1);
    // One button on a page of six cells: empty cells are not stored as buttons.
    ASSERT_EQ(desktop->pageItems[0].menuItems.size(), 1);
    EXPECT_EQ(desktop->pageItems[0].menuItems[0].title, PosJson::toQString(product.at("materialName")));
    // 3 columns of 333 pixels: (170, 50) is the first cell.
    EXPECT_EQ(desktop->pageItems[0].menuItems[0].left, 0);
    EXPECT_EQ(desktop->pageItems[0].menuItems[0].top, 0);
    // A tap hands the button's product to a cashier's sale: one line of it.
    ASSERT_TRUE(awaitTask(AppInfrastructureFixture::m_sync->pullDefaultBasicData()).isSuccess());
    // A logged-in cashier with these two functions and a warehouse; they are set directly because
    // the test does not go through a login.
    m_options->authSettings.logined = true;
    m_options->authSettings.userFunctions =
        QStringList{QStringLiteral("Pos_CheckOut"), QStringLiteral("Pos_WareHouse")};
    home.state.warehouseCode = QStringLiteral("WH-D001");
    const MenuPositionModel &tapped = desktop->pageItems[0].menuItems[0];
    // The button brings its product along as JSON. It is checked before being read, as it is
    // optional.
    ASSERT_TRUE(tapped.materialInfo && tapped.materialInfo->is_object());
    const bool added = awaitTask(home.onProductSelected(MaterialInfoBrief::fromJson(*tapped.materialInfo),
                                                        std::nullopt, std::nullopt));
    EXPECT_TRUE(added);
    // Checked before first(), which must not be called on an empty list.
    ASSERT_EQ(home.orderModel->orderItemList.size(), 1);
    EXPECT_EQ(home.orderModel->orderItemList.first()->materialCode, code);

    // The next push sends the group to the cloud.
    ServiceLocator::put<DataSyncMonitorXService>(std::make_shared<DataSyncMonitorXService>());
    const ApiResponse<int> pushed = awaitTask(AppInfrastructureFixture::m_sync->pushCustomData({CustomMenuGroup::tableName()}));
    ASSERT_TRUE(pushed.isSuccess()) << pushed.message.toStdString();
    bool sent = false;
    // A request counts only if both the path and the id of the desktop match, so a push of some
    // other group would not be enough.
    for (const Json &entry : sim().admin("GET", QStringLiteral("requests")))
        sent = sent || (PosJson::toQString(entry.at("path")).endsWith(QStringLiteral("data/customer-group")) &&
                        PosJson::toQString(entry.at("body")).contains(desktopId));
    EXPECT_TRUE(sent);
}

} // namespace configuration_controller_test
} // namespace
