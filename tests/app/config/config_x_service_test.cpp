/*
 * Tests the configuration service against a simulated cloud, a temporary store and a machine
 * identity made of fixed values. The fixture swaps the process-wide sources for its own before
 * creating the service and puts them back afterwards. The tests then feed the service stored or
 * parsed setting records and look at its fields, the shared options and the simulator's request
 * log. The permission tests add a real main window, since their answer depends on a dialog being
 * closed.
 */
#include "config/config_x_service.h"

#include "common/secret_store.h"
#include "common/service_locator.h"
#include "config/storage.h"
#include "core/main_window.h"
#include "core/user_notice.h"
#include "data/services/local_storage_service.h"
#include "event_bus/event_bus_util.h"
#include "event_bus/infrastructure_events.h"
#include "support/await_task.h"
#include "support/cloud_sim/cloud_sim_fixture.h"
#include "support/event_loop_wait.h"
#include "support/fake_clock.h"
#include "startup/screen_seams.h"
#include "support/task_probe.h"
#include "utils/text_tables.h"
#include "windows_system_info/src/windows_system_info.h"
#include "windows_system_info/windows_unique_id.h"

#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {
namespace config_x_service_test {

const QString s_machineId = QStringLiteral("5f0c2a9e7d1b4c3a8e6f0a1b2c3d4e5f");
const QString s_serial = QStringLiteral("SN-TEST-0001");

// Runs a command through /bin/sh and gives its trimmed standard output. A failing command shows up
// only as short or empty text, which is why callers check the length first.
QString shell(const QString &command)
{
    QProcess process;
    process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
    process.waitForFinished();
    return QString::fromLatin1(process.readAllStandardOutput()).trimmed();
}

// Gives each test a service with a known department, machine id and disk serial.
class ConfigXServiceTest : public CloudSimFixture {
protected:
    void SetUp() override
    {
        // Comes first, because sim() and path() are used right below.
        CloudSimFixture::SetUp();
        Storage::resetForTests();
        sim().admin("POST", QStringLiteral("rows/all-org-depts"),
                    Json::array({Json{{"deptCode", "D001"}}}));
        useDepartment(QStringLiteral("D001"));
        SecretStore::setInstance(std::make_shared<FileSecretStore>(path("secrets.json")));
        QFile machineId(path("machine-id"));
        ASSERT_TRUE(machineId.open(QIODevice::WriteOnly));
        // The line break must not become part of the key: the identity test derives its digest
        // from the 32 digits alone.
        machineId.write(s_machineId.toLatin1() + "\n");
        machineId.close();
        WindowsUniqueId::setDeviceIdSource(std::make_shared<LinuxDeviceIdSource>(
            QStringList{path("machine-id")}, path("support")));
        // One disk with a serial number is the whole hardware inventory; that serial is the first
        // half of the identity's input.
        const QVariantList disks{QVariantMap{{QStringLiteral("SerialNumber"), s_serial}}};
        WindowsUniqueId::setInventorySource(std::make_shared<FixedInventorySource>(
            QVariantMap{{QStringLiteral("disklayout"), disks}}));
        // Registered with the locator as well as kept here; tests that need a fresh service repeat
        // this line.
        m_config = ServiceLocator::put<ConfigXService>(std::make_shared<ConfigXService>());
    }
    void TearDown() override
    {
        // The service goes first, while the sources and the store it was built on are still in
        // place.
        m_config.reset();
        WindowsUniqueId::setInventorySource(defaultInventorySource());
        // These sources are static and outlive the fixture, so later tests would otherwise see
        // this machine's identity.
        WindowsUniqueId::setDeviceIdSource(LinuxDeviceIdSource::system());
        SecretStore::setInstance(nullptr);
        Storage::resetForTests();
        CloudSimFixture::TearDown();
    }

    static LocalSetting setting(const char *json) { return LocalSetting::fromJson(Json::parse(json)); }
    // Passes false where the table re-creation test passes true to have onSettingChanged run.
    void apply(const char *json) { awaitTask(m_config->setByLocalSetting(setting(json), false)); }

    // Picks the repair requests out of the simulator's log. Each body is logged as text and so is
    // parsed a second time. The log grows throughout a test, so callers compare against a running
    // total.
    QList<Json> autoFixBodies()
    {
        QList<Json> bodies;
        for (const Json &entry : sim().admin("GET", QStringLiteral("requests")))
            if (PosJson::toQString(entry.at("path")) == "/api/machine/auto-fix-deviceid")
                bodies.append(PosJson::parse(PosJson::toQString(entry.at("body"))));
        return bodies;
    }

    std::shared_ptr<ConfigXService> m_config;
};

TEST_F(ConfigXServiceTest, WithoutAnyPreferencesTheServiceTakesItsDefaults)
{
    awaitTask(m_config->initLoad());
    // -1 is a type nobody has chosen yet, which is not the same as 0, no terminal; the backup
    // terminal starts at 0.
    EXPECT_EQ(m_config->eftPosType, -1);
    EXPECT_EQ(m_config->eftPosBackupType, 0);
    EXPECT_EQ(m_config->qrPayType, -1);
    EXPECT_EQ(m_config->theme, "blue");
    EXPECT_TRUE(m_config->lockScreenTimeEnable);
    EXPECT_EQ(m_config->lockScreenTime, 5);
    EXPECT_FALSE(m_config->lockPrintTimeEnable);
    EXPECT_EQ(m_config->lockPrintTime, 5);
    EXPECT_TRUE(m_config->warningSoundsEnable);
    EXPECT_EQ(m_config->printMode, PrintTicketMode::graphic);
    EXPECT_EQ(m_config->providerType, ProviderTypes::local);
    EXPECT_EQ(m_config->machineID, "Demo");
    EXPECT_EQ(m_config->machineSimpleFlag, "P");
    EXPECT_EQ(m_config->version, QStringLiteral(POS_APP_VERSION));
    EXPECT_TRUE(m_config->localSettingFailure.isEmpty());
    EXPECT_EQ(m_options->deviceSettings.descriptionIndex, 1);
}

TEST_F(ConfigXServiceTest, ASettingsTextThatIsNotJsonStillLetsTheServiceLoad)
{
    // A record cut off after its first key, as a half-written one would be.
    awaitTask(Storage::instance().setString(LocalStorageService::localSettingsKey,
                                            QStringLiteral("{\"deptCode\":")));
    awaitTask(Storage::instance().setString(LocalStorageService::localeKey, QStringLiteral("ja")));
    awaitTask(m_config->initLoad());
    EXPECT_FALSE(m_config->localSettingFailure.isEmpty());
    EXPECT_EQ(m_config->machineID, "Demo");
    // The locale has its own key, so a broken settings record must not stop it from being applied.
    EXPECT_EQ(m_options->deviceSettings.acceptLanguage, "ja");
    EXPECT_EQ(Texts::currentLocale(), "ja");
    // The current locale is shared by the whole process; left at "ja" it would change the texts
    // later tests compare.
    Texts::setCurrentLocale(QStringLiteral("en"));
    QFile kept(LocalStorageService::badSettingsFilePath());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The unreadable text is kept byte for byte, so the settings can still be recovered by hand.
    EXPECT_EQ(kept.readAll(), "{\"deptCode\":");
}

// The data layer's login check is this test: it reads the logged-in flag, not
// the check itself.
TEST_F(ConfigXServiceTest, TheLoginCheckIsTheLoggedInFlagWithTheInitialDataLoaded)
{
    auto options = ServiceLocator::get<InfrastructureOptions>();
    std::weak_ptr<ConfigXService> config = m_config;
    // Captured weakly, since the options are held elsewhere and a shared pointer in them would
    // keep the service alive. The lambda dereferences the lock, so it may only be called while the
    // service exists.
    options->authSettings.loginCheck = [config] { return config.lock()->authCompleted(); };
    for (const auto &[logined, loaded, expected] :
         {std::tuple{false, false, false}, {true, false, false}, {false, true, false},
          {true, true, true}}) {
        options->authSettings.logined = logined;
        m_config->initialDataLoaded = loaded;
        // All four combinations are tried; only both flags together count as logged in. The trace
        // prints them side by side, so "10" is logged in without the data.
        EXPECT_EQ(options->authSettings.isLogined(), expected) << logined << loaded;
    }
}

TEST_F(ConfigXServiceTest, ARecordSavedAndReadBackKeepsTheIdleLockOn)
{
    // As the configuration screen saves a record whose switches were never set.
    LocalStorageService::setLocalSetting(setting(R"({"machineID":"T1","lockScreenTime":0.5})"));
    // The reset stands between saving and loading, so the checked values have been through the
    // store.
    Storage::resetForTests();
    awaitTask(m_config->initLoad());
    // The record carries no switch for the lock, and an absent switch has to read as on, not as
    // false.
    EXPECT_TRUE(m_config->lockScreenTimeEnable);
    // Half a unit survives the round trip, so the time must not be stored or read as a whole
    // number.
    EXPECT_EQ(m_config->lockScreenTime, 0.5);
    EXPECT_EQ(m_config->machineID, "T1");
}

TEST_F(ConfigXServiceTest, OnlyAMoveBetweenTwoDepartmentsAsksForNewTables)
{
    // An absent and an empty department both count as none. Choosing the first department or
    // clearing the current one therefore asks for nothing; only A to B does.
    const struct {
        const char *from;
        const char *to;
        bool reinit;
    } cases[] = {
        {R"({"deptCode":"A"})", R"({"deptCode":"B"})", true},
        {R"({"deptCode":""})", R"({"deptCode":"A"})", false},
        {R"({})", R"({"deptCode":"A"})", false},
        {R"({"deptCode":"A"})", R"({"deptCode":"A"})", false},
        {R"({"deptCode":"A"})", R"({"deptCode":""})", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        // A fresh service for each case, or the department and the reinit flag of the previous one
        // would carry over.
        m_config = ServiceLocator::put<ConfigXService>(std::make_shared<ConfigXService>());
        apply(c.from);
        // Set between the two records, so the second one shows whether it wipes the warehouse. On
        // A to B both fields are cleared; in the other cases they stay.
        m_config->warehouseCode = QStringLiteral("W1");
        m_config->warehousePositionEnabled = true;
        apply(c.to);
        EXPECT_EQ(m_config->needReinitDatabase, c.reinit);
        // A record without a department leaves an empty code, not the previous one.
        EXPECT_EQ(m_config->deptCode, setting(c.to).deptCode.value_or(QString()));
        EXPECT_EQ(m_config->warehouseCode.has_value(), !c.reinit);
        EXPECT_EQ(m_config->warehousePositionEnabled, !c.reinit);
    }
}

TEST_F(ConfigXServiceTest, ADepartmentChangeRecreatesTheTablesExceptOnANodeClient)
{
    for (const bool nodeClient : {false, true}) {
        SCOPED_TRACE(nodeClient ? "node client" : "own database");
        m_config = ServiceLocator::put<ConfigXService>(std::make_shared<ConfigXService>());
        int recreated = 0;
        // Wired as a callback that hands back the re-creation task. The inner coroutine only
        // counts, so no real database is touched.
        m_config->onSettingChanged = [this, &recreated] {
            return m_config->reinitDatabaseIfNeeded([&recreated]() -> QCoro::Task<> {
                ++recreated;
                co_return;
            });
        };
        awaitTask(m_config->setByLocalSetting(setting(R"({"deptCode":"A"})"), true));
        // The first department is no move between two, so nothing is re-created yet.
        EXPECT_EQ(recreated, 0);
        // Set by hand so that the move below has something to take back.
        m_config->initialDataLoaded = true;

        LocalSetting moved = setting(R"({"deptCode":"B"})");
        moved.connectToServerNode = nodeClient;
        awaitTask(m_config->setByLocalSetting(moved, true));
        EXPECT_EQ(recreated, nodeClient ? 0 : 1);
        // Re-creating the tables clears the request. A node client has no tables of its own to
        // re-create, so its request stays pending.
        EXPECT_EQ(m_config->needReinitDatabase, nodeClient);
        // Dropped in both cases: data loaded for the old department no longer counts, and with it
        // the login check turns false.
        EXPECT_FALSE(m_config->initialDataLoaded);
    }
}

TEST_F(ConfigXServiceTest, TheRecordsValuesReachTheServiceWithTheirDefaults)
{
    // The printer is JSON held as text inside the JSON record, so it is decoded separately and can
    // fail without the record failing.
    apply(R"({"connectToServerNode":true,"bindChannels":"C1,C2","theme":"",)"
          R"("ticketPrinterInfo":"{\"printerId\":\"P-1\",\"deviceName\":\"Front\",\"typePrinter\":\"2\"}",)"
          R"("lockScreenTime":0.5,"closingCashInDefaultAmount":20})");
    EXPECT_EQ(m_config->providerType, ProviderTypes::remote);
    // A machine working through a server node must not keep a local cache.
    EXPECT_FALSE(m_config->allowLocalCache());
    EXPECT_TRUE(m_options->deviceSettings.connectToServerNode);
    EXPECT_EQ(m_config->bindChannels, (QStringList{"C1", "C2"}));
    // An empty theme falls back to the default just as an absent one does.
    EXPECT_EQ(m_config->theme, "blue");
    ASSERT_TRUE(m_config->defaultPrinter);
    EXPECT_EQ(m_config->defaultPrinter->printerId, "P-1");
    EXPECT_EQ(m_config->lockScreenTime, 0.5);
    EXPECT_EQ(m_config->closingCashInDefaultAmount, 20);

    // A text that decodes to null keeps the printer; one that does not decode drops it.
    apply(R"({"bindChannels":"","ticketPrinterInfo":"null"})");
    // Empty text gives no list at all, not a list with one empty channel.
    EXPECT_EQ(m_config->bindChannels, std::nullopt);
    EXPECT_TRUE(m_config->defaultPrinter);
    // The new record does not mention the node, so the provider goes back to local: absent fields
    // are reset, not kept.
    EXPECT_EQ(m_config->providerType, ProviderTypes::local);
    apply(R"({"ticketPrinterInfo":"{printer"})");
    EXPECT_FALSE(m_config->defaultPrinter);

    apply(R"({"cctvClientPath":"/opt/cctv","cctvID":"1","cctvIP":"10.0.0.9","cctvUser":"u",)"
          R"("cctvPassword":""})");
    // An empty password counts as missing, although the other four values are there; filling it
    // alone completes the set.
    EXPECT_FALSE(m_config->cctvAlreadySet());
    m_config->cctvPassword = QStringLiteral("pw");
    EXPECT_TRUE(m_config->cctvAlreadySet());
}

TEST_F(ConfigXServiceTest, TheIdentityIsTheDigestOfTheDiskSerialAndTheDeviceId)
{
    // The device id, derived independently: HMAC-SHA256 keyed with the
    // machine id's 128 bits over the application's id, its first 16 bytes.
    const QString deviceId =
        shell(QStringLiteral("printf '%s' 'qivpos/windows-device-id/1' | openssl dgst -sha256 "
                             "-mac HMAC -macopt hexkey:%1 | sed 's/.*= //'")
                  .arg(s_machineId))
            .left(32);
    // Sixteen bytes make 32 hex digits. A missing openssl would give an empty text and stop the
    // test here.
    ASSERT_EQ(deviceId.size(), 32);
    EXPECT_EQ(WindowsUniqueId::windowsDeviceId(), deviceId);
    // The serial and the device id follow each other with no separator, and the MD5 of that text
    // is the identity.
    const QString expected =
        shell(QStringLiteral("printf '%s%s' '%1' '%2' | md5sum | cut -d' ' -f1").arg(s_serial, deviceId));
    ASSERT_EQ(expected.size(), 32);

    int changes = 0;
    // Must stay in scope while events are expected; the listener writes to the local counter.
    const EventSubscription subscription = EventBusUtil::listen<InfraOptionRelateChangedEvent>(
        [&changes](const InfraOptionRelateChangedEvent &) { ++changes; });
    awaitTask(m_config->initWindowsId());
    EXPECT_EQ(m_config->deviceId, expected);
    // The raw machine id must not be readable in an id that is sent to the cloud.
    EXPECT_FALSE(m_config->deviceId->contains(s_machineId));
    // The event may arrive after the task has ended, so the loop runs until it does; the next
    // check then rules out a second one.
    spinUntil([&changes] { return changes > 0; });
    EXPECT_EQ(changes, 1);

    // With the field emptied, getDeviceId() has to work the same identity out again.
    m_config->deviceId.reset();
    EXPECT_EQ(awaitTask(m_config->getDeviceId()), expected);
}

TEST_F(ConfigXServiceTest, TheCloudRecordOfTheMatchingMachineOnlyIsRepaired)
{
    // This is the bare device id, not the digest kept in m_config->deviceId. A row still holding
    // it is one the repair replaces.
    const QString oldDevice = WindowsUniqueId::windowsDeviceId();
    Json rows = Json::array();
    // Both rows hold the same old id, so only the machine id can tell which one to repair.
    for (const char *machine : {"POS-01", "POS-02"})
        rows.push_back(Json{{"machineID", machine}, {"deptCode", "D001"}, {"deviceID", oldDevice}});
    rows.push_back(Json{{"machineID", "POS-03"}, {"deptCode", "D001"}, {"deviceID", "other"}});
    sim().admin("POST", QStringLiteral("rows/machines"), rows);

    // POS-09 has no row, POS-03 has a row with a foreign device id, and POS-02 has the old id
    // under its own name. Only the last is repaired.
    const struct {
        const char *machineID;
        int fixes;
    } cases[] = {{"POS-09", 0}, {"POS-03", 0}, {"POS-02", 1}};
    int fixesSoFar = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.machineID);
        m_config->deptCode = QStringLiteral("D001");
        m_config->machineID = QString::fromLatin1(c.machineID);
        awaitTask(m_config->initWindowsId());
        const QList<Json> fixes = autoFixBodies();
        // The totals run 0, 0, 1. The assertion also guards fixes.last() below against an empty
        // list.
        ASSERT_EQ(fixes.size(), fixesSoFar + c.fixes);
        fixesSoFar = int(fixes.size());
        if (c.fixes) {
            EXPECT_EQ(fixes.last().at("machineID"), Json(c.machineID));
            EXPECT_EQ(fixes.last().at("deviceID"), Json(*m_config->deviceId));
        }
    }
    // Reads the rows back as well, since a correct request could still have changed the wrong
    // machine.
    QHash<QString, QString> devices;
    for (const Json &row : sim().admin("GET", QStringLiteral("rows/machines")))
        devices.insert(PosJson::toQString(row.at("machineID")),
                       PosJson::toQString(row.value("deviceID", Json(""))));
    EXPECT_EQ(devices.value("POS-02"), *m_config->deviceId);
    EXPECT_EQ(devices.value("POS-01"), oldDevice);
    EXPECT_EQ(devices.value("POS-03"), "other");
}

// Adds a visible main window and a user who holds exactly one function, so that a refusal can show
// its dialog.
class CheckPermissionTest : public ConfigXServiceTest {
protected:
    void SetUp() override
    {
        ConfigXServiceTest::SetUp();
        // The message reaches the dialog through the notice start-up binds.
        bindScreenSeams();
        m_window = std::make_unique<MainWindow>();
        m_window->resize(800, 600);
        m_window->show();
        // The dialog is looked for as a child of this window, so the tests wait until it is really
        // on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        m_options->authSettings.userFunctions = QStringList{QStringLiteral("POS_Takings_Edit")};
    }
    void TearDown() override
    {
        m_window.reset();
        // Runs what the destroyed window left in the queue before the notice is unbound and the
        // service goes.
        FakeClock::drainEvents();
        UserNotice::bind({});
        ConfigXServiceTest::TearDown();
    }
    // Null while no message is shown, which the tests use as the sign that nobody was asked.
    QWidget *dialog() const { return m_window->findChild<QWidget *>("messageDialog"); }

    std::unique_ptr<MainWindow> m_window;
};

TEST_F(CheckPermissionTest, AHeldFunctionAnswersAtOnceAndAMissingOneOnlyAfterTheDialogCloses)
{
    // Started through a probe, not awaited: awaiting a refused permission would wait for a dialog
    // that nothing closes.
    TaskProbe<bool> held(m_config->checkPermission(QStringLiteral("POS_Takings_Edit")));
    FakeClock::drainEvents();
    ASSERT_TRUE(held.done());
    EXPECT_TRUE(held.value());
    EXPECT_EQ(dialog(), nullptr);

    // Function codes match exactly.
    TaskProbe<bool> missing(m_config->checkPermission(QStringLiteral("pos_takings_edit")));
    FakeClock::drainEvents();
    // The dialog is open and the caller is still suspended; the answer must not come before the
    // user has seen the message.
    EXPECT_FALSE(missing.done());
    ASSERT_NE(dialog(), nullptr);
    const auto *message = dialog()->findChild<QLabel *>("message");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), Texts::lookup(QStringLiteral("no_permission")));

    auto *ok = dialog()->findChild<QAbstractButton *>("confirm");
    ASSERT_NE(ok, nullptr);
    ok->click();
    // The click only starts the closing; the answer follows through the event loop.
    spinUntil([&missing] { return missing.done(); });
    ASSERT_TRUE(missing.done());
    EXPECT_FALSE(missing.value());
}

} // namespace config_x_service_test
} // namespace
