/*
 * Tests the recognition plug-in from its stored settings to the running engine. Most cases talk to
 * a simulator that the fixture starts, and ask it afterwards which commands it received. One case
 * drives the settings panel through its real widgets. The last one lets the plug-in start the
 * simulator as its own engine program, using a fake clock for the pauses and real time for the
 * process and its socket. A plug-in reads its settings on construction, so records are stored
 * before it is made.
 */
#include "plugin_recognition.h"

#include "common/secret_store.h"
#include "config/storage.h"
#include "provider/network_access.h"
#include "support/await_task.h"
#include "support/event_loop_wait.h"
#include "support/fake_clock.h"
#include "support/temp_folder_fixture.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QWidget>

#include "support/recognition_sim/recognition_sim_process.h"

#include <gtest/gtest.h>

namespace {
namespace plugin_recognition_test {

// The fixture gives this one value to both the secret store and the simulator, so the simulator
// can tell whether the plug-in sent the right token.
const QString s_token = QStringLiteral("dGVzdC10b2tlbi1mb3ItdGhlLXBsdWctaW4tc2V0dGluZ3MtY2FzZXMtMTIzNDU2Nzg5MGFiY2RlZmdoaWo=");

class PluginRecognitionTest : public TempFolderFixture {
protected:
    void SetUp() override
    {
        TempFolderFixture::SetUp();
        Storage::resetForTests();
        // A file in the temporary folder holds the secrets. It must be in place, with the token
        // written, before a plug-in is made, as the token is needed to connect.
        SecretStore::setInstance(std::make_shared<FileSecretStore>(path("secrets.json")));
        SecretStore::instance().write(QStringLiteral("recognition/appAuth"), s_token);
        m_port = m_sim.start(s_token);
        ASSERT_NE(m_port, 0);
    }
    void TearDown() override
    {
        m_sim.stop();
        SecretStore::setInstance(nullptr);
        Storage::resetForTests();
        TempFolderFixture::TearDown();
    }

    // Builds a plug-in against the simulator that is already listening and returns once its start
    // has finished, so a case can check engine() straight away.
    std::unique_ptr<PluginRecognition> make()
    {
        PluginRecognition::Options options;
        options.port = m_port;
        options.timeouts = RecognitionTimeouts{0, 0, 0, 0};
        options.supervisor = std::make_shared<RunningEngine>();
        auto plugin = std::make_unique<PluginRecognition>(options);
        awaitTask(plugin->loaded());
        return plugin;
    }

    // Of the simulator on m_port, which a case may point at its own.
    std::vector<Json> commands(int cmd) const { return RecognitionSimProcess::commandsAt(m_port, cmd); }

    // Gives the raw saved text, or no value when nothing was ever saved. The panel case relies on
    // that difference to show that a refused address leaves no record.
    static std::optional<QString> stored()
    {
        return awaitTask(Storage::instance().getString(QStringLiteral("ai_settings")));
    }

    RecognitionSimProcess m_sim;
    // The port that commands() asks. SetUp points it at the fixture's simulator.
    quint16 m_port = 0;
};

TEST_F(PluginRecognitionTest, WithoutARecordItIsOffAndAnEnabledRecordConnectsAndPullsOnce)
{
    const auto off = make();
    EXPECT_FALSE(off->enabled());
    EXPECT_EQ(off->settings.host, "127.0.0.1");
    EXPECT_EQ(off->engine(), nullptr);

    awaitTask(Storage::instance().setString(QStringLiteral("ai_settings"),
                                            QStringLiteral(R"({"enabled":true,"host":"10.0.0.7"})")));
    const auto on = make();
    ASSERT_NE(on->engine(), nullptr);
    EXPECT_TRUE(on->engine()->connected());
    // The switched-off plug-in is still alive here, so a single 227 also proves that it sent none.
    const std::vector<Json> pulls = commands(227);
    ASSERT_EQ(pulls.size(), 1u);
    EXPECT_EQ(pulls[0].at("host"), "10.0.0.7");

    // A record of the wrong kinds is not used.
    awaitTask(Storage::instance().setString(QStringLiteral("ai_settings"),
                                            QStringLiteral(R"({"enabled":"yes","host":"10.0.0.7"})")));
    // The text "yes" is not a boolean, so the record is dropped and the plug-in falls back to
    // being off.
    EXPECT_FALSE(make()->enabled());
}

TEST_F(PluginRecognitionTest, ThePanelChecksTheHostAndSaveStartsOrEndsTheEngine)
{
    const auto plugin = make();
    QWidget window;
    window.resize(1280, 800);
    window.show();
    plugin->config(&window);
    // The panel's widgets are found by type, which works because the window holds nothing else.
    auto *enabled = window.findChild<QCheckBox *>();
    auto *host = window.findChild<QLineEdit *>();
    ASSERT_TRUE(enabled && host);
    EXPECT_FALSE(enabled->isChecked());
    EXPECT_EQ(host->text(), "127.0.0.1");
    QPushButton *save = nullptr;
    for (QPushButton *button : window.findChildren<QPushButton *>())
        if (button->text() == QLatin1String("Save"))
            save = button;
    ASSERT_NE(save, nullptr);

    for (const char *bad : {"256.1.1.1", "1.2.3", "a.b.c.d", ""}) {
        host->setText(QString::fromLatin1(bad));
        save->click();
        bool shown = false;
        for (QLabel *label : window.findChildren<QLabel *>())
            shown = shown || (label->isVisible() && label->text() == QLatin1String("Please enter valid IP"));
        EXPECT_TRUE(shown) << bad;
        EXPECT_EQ(stored(), std::nullopt) << bad;
    }

    // Off, never on: stored, nothing to stop, closed.
    const auto panelOpen = [&window] {
        // The panel counts as open while a line edit is visible. Hidden widgets may still be
        // waiting for their deletion, so finding one is not enough.
        for (QLineEdit *field : window.findChildren<QLineEdit *>())
            if (field->isVisible())
                return true;
        return false;
    };
    host->setText(QStringLiteral("10.1.1.1"));
    save->click();
    ASSERT_TRUE(spinUntil([&] { return !panelOpen(); }));
    EXPECT_EQ(Json::parse(stored()->toStdString()), (Json{{"enabled", false}, {"host", "10.1.1.1"}}));
    // Saving with recognition off must not create an engine, so the pointer stays null.
    EXPECT_EQ(plugin->engine(), nullptr);

    // Carries out the pending deferred deletions. Otherwise findChild() below could return a
    // widget of the panel that was just closed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    plugin->config(&window);
    // The earlier pointers belonged to the first panel and must be looked up again.
    enabled = window.findChild<QCheckBox *>();
    host = window.findChild<QLineEdit *>();
    for (QPushButton *button : window.findChildren<QPushButton *>())
        if (button->text() == QLatin1String("Save"))
            save = button;
    // The leading zeros are valid, and the record checked below keeps them as typed.
    host->setText(QStringLiteral("192.168.001.020"));
    enabled->setChecked(true);
    save->click();
    ASSERT_TRUE(spinUntil([&] { return plugin->engine() && plugin->engine()->connected(); }));
    EXPECT_EQ(Json::parse(stored()->toStdString()), (Json{{"enabled", true}, {"host", "192.168.001.020"}}));
    EXPECT_TRUE(plugin->enabled());
    // Switching on from the panel connects without sending the host, unlike a start from an
    // enabled record, which sends one 227.
    EXPECT_TRUE(commands(227).empty());
    EXPECT_TRUE(spinUntil([&] { return !panelOpen(); }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    plugin->config(&window);
    window.findChild<QCheckBox *>()->setChecked(false);
    for (QPushButton *button : window.findChildren<QPushButton *>())
        if (button->text() == QLatin1String("Save"))
            button->click();
    ASSERT_TRUE(spinUntil([&] { return !plugin->enabled(); }));
    // After switching off, the engine object remains and is merely disconnected. It is null only
    // when recognition was never on.
    EXPECT_FALSE(plugin->engine()->connected());
}

// The whole start: the stored settings switch recognition on, the plug-in
// starts the simulator as the engine program, waits its 3 s, connects with the
// token and tells the engine the host once; the token is in no log.
TEST_F(PluginRecognitionTest, MakingThePlugInStartsTheEngineConnectsAndPullsOnce)
{
    ScopedFakeClock clock;
    QDir().mkpath(path("engine"));
    const QString program = path("engine/recognition_sim");
    ASSERT_TRUE(QFile::copy(QStringLiteral(POS_RECOGNITION_SIM), program));
    quint16 port = 0;
    {
        // Binding to port 0 lets the system pick a free port. The block closes the probe, so that
        // the engine can bind the port itself.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port = probe.serverPort();
    }
    // The engine inherits this process's environment, so both variables must be set before the
    // plug-in starts it.
    qputenv("RECOGNITION_SIM_PORT", QByteArray::number(port));
    qputenv("RECOGNITION_SIM_TOKEN", s_token.toLatin1());
    awaitTask(Storage::instance().setString(QStringLiteral("ai_settings"),
                                            QStringLiteral(R"({"enabled":true,"host":"10.0.0.9"})")));
    // No supervisor is given here, unlike in make(), so the plug-in has to deal with the real
    // program at enginePath.
    PluginRecognition::Options options;
    options.enginePath = program;
    options.port = port;
    options.logFolder = path("engine-logs");
    options.timeouts = RecognitionTimeouts{0, 0, 0, 0};
    auto listening = [port] {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port);
        return probe.waitForConnected(200);
    };
    {
        PluginRecognition plugin(options);
        // The engine starts in real time while the 3 s pause waits on the fake clock. Time is
        // moved only once the engine listens and the pause is pending; an earlier advance would
        // run before there was a timer to fire.
        ASSERT_TRUE(spinUntil(listening));
        ASSERT_TRUE(spinUntil([&] { return clock->pendingTimers() > 0; }));
        clock->advance(3000);
        awaitTask(plugin.loaded());
        ASSERT_NE(plugin.engine(), nullptr);
        EXPECT_TRUE(plugin.engine()->connected());
    }
    // The plug-in is gone; the engine runs on.
    EXPECT_TRUE(listening());
    // From here commands() asks the engine that the plug-in started, not the fixture's simulator.
    m_port = port;
    const std::vector<Json> inits = commands(100);
    ASSERT_EQ(inits.size(), 1u);
    // The simulator reports this marker instead of the token it received, so the check does not
    // need the token itself.
    EXPECT_EQ(inits[0].at("appAuth"), "***matches***");
    const std::vector<Json> pulls = commands(227);
    ASSERT_EQ(pulls.size(), 1u);
    EXPECT_EQ(pulls[0].at("host"), "10.0.0.9");

    // Hidden files and subfolders are searched as well. The engine's own log folder was chosen
    // above and gets its own pass.
    QDirIterator files(QDir::homePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly)) {
            EXPECT_FALSE(file.readAll().contains(s_token.toLatin1())) << file.fileName().toStdString();
        }
    }
    QDirIterator engineLogs(path("engine-logs"), QDir::Files);
    while (engineLogs.hasNext()) {
        QFile file(engineLogs.next());
        if (file.open(QIODevice::ReadOnly)) {
            EXPECT_FALSE(file.readAll().contains(s_token.toLatin1())) << file.fileName().toStdString();
        }
    }

    // A new supervisor, which never started this engine, can stop it because it is given the same
    // program path.
    LinuxEngineSupervisor supervisor(program, path("engine-logs"));
    QCoro::Task<bool> stopping = supervisor.stop([](const QString &) {});
    // A QCoro task runs at once up to its first suspension, so the pause inside stop() is already
    // waiting when the clock moves.
    clock->advance(2000);
    EXPECT_TRUE(spinUntil([&] { return !listening(); }));
    // The variables would otherwise be inherited by programs started in later cases.
    qunsetenv("RECOGNITION_SIM_PORT");
    qunsetenv("RECOGNITION_SIM_TOKEN");
}

} // namespace plugin_recognition_test
} // namespace
