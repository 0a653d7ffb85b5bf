/*
 * Tests the helper that connects to the recognition engine, its requests, and the supervisor that
 * starts and stops the engine program. The helper speaks real HTTP to a simulator, which can be
 * told to refuse or fail and which reports the commands it received. Retry pauses run on a fake
 * clock, and drive() moves that clock while the network works in real time. A scripted supervisor
 * covers the restart logic, and the real one is used with a copy of the simulator as the engine.
 * The address check has a table of its own.
 */
#include "engine_supervisor.h"
#include "sf_helper.h"

#include "common/secret_store.h"
#include "provider/network_access.h"
#include "support/await_task.h"
#include "support/event_loop_wait.h"
#include "support/fake_clock.h"
#include "support/temp_folder_fixture.h"
#include "utils/ipv4_address.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>

#include "support/recognition_sim/recognition_sim_process.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {
namespace sf_helper_test {

const QString s_token = QStringLiteral("c2ltdWxhdGVkLXJlY29nbml0aW9uLXRva2VuLWZvci10aGUtdGVzdHMtb25seS0xMjM0NTY3ODkwYWJjZA==");

// A supervisor that reports the engine as running and counts what it is asked.
class ScriptedSupervisor final : public EngineSupervisor {
public:
    // A case sets these three flags to choose the answers, and reads the two counters below to see
    // what the helper asked for.
    bool exists = true;
    bool running = true;
    bool stopSucceeds = true;
    int starts = 0;
    int stops = 0;
    bool programExists() const override { return exists; }
    bool isRunning(const RecognitionLog &) override { return running; }
    bool start(QString *) override
    {
        // Reports success without starting a program, since the simulator is already listening.
        ++starts;
        return true;
    }
    std::pair<QString, QString> output() const override { return {}; }
    QCoro::Task<bool> stop(RecognitionLog) override
    {
        ++stops;
        // Finishes without a pause, so a stop adds nothing to the time measured on the fake clock.
        co_return stopSucceeds;
    }
};

// A port for an engine that binds it itself, after this probe has let go.
// It is taken below the range the system hands to sockets bound to port 0
// (every other server and client of the suite), so no other case's socket
// can take it in between, as one of that range could.
quint16 freePort()
{
    // The process id spreads the starting point over 20000 to 29999, so that test programs running
    // side by side seldom begin at the same port. A process id of 123456 starts at 23456. The
    // search goes up to 32767, just below the usual Linux range for port 0.
    const quint16 first = 20000 + quint16(QCoreApplication::applicationPid() % 10000);
    for (quint16 port = first; port < 32768; ++port) {
        QTcpServer probe;
        // The probe closes when it leaves scope, so the returned port is free for the engine to
        // bind.
        if (probe.listen(QHostAddress::LocalHost, port))
            return port;
    }
    // No free port was found. Callers must check for 0, which would otherwise ask the system for
    // an arbitrary port.
    return 0;
}

class SFHelperTest : public TempFolderFixture {
protected:
    void SetUp() override
    {
        TempFolderFixture::SetUp();
        m_oldTmp = qgetenv("TMPDIR");
        // The helper looks for the picture in the temporary folder, so each case gets its own. The
        // old value is kept for TearDown because the variable belongs to the whole process.
        qputenv("TMPDIR", path("tmp").toLocal8Bit());
        QDir().mkpath(path("tmp"));
        SecretStore::setInstance(std::make_shared<FileSecretStore>(path("secrets.json")));
        SecretStore::instance().write(QStringLiteral("recognition/appAuth"), s_token);
    }
    void TearDown() override
    {
        m_sim.stop();
        SecretStore::setInstance(nullptr);
        qputenv("TMPDIR", m_oldTmp);
        TempFolderFixture::TearDown();
    }

    quint16 startSim()
    {
        const quint16 port = m_sim.start(s_token);
        // ASSERT_NE needs a function that returns void, so this helper can only record the failure
        // and still returns the port.
        EXPECT_NE(port, 0);
        return port;
    }

    // Sets the simulator's faults over its admin route, apart from the helper under test. It uses
    // m_port, which must be set first.
    Json admin(const QByteArray &method, const QString &route, const Json &body = Json())
    {
        return RecognitionSimProcess::adminAt(m_port, method, route, body);
    }
    std::vector<Json> commands(int cmd) { return RecognitionSimProcess::commandsAt(m_port, cmd); }

    // Runs the task, moving the fake clock on whenever only timers are left.
    template<typename T> T drive(QCoro::Task<T> task, FakeClock &clock)
    {
        std::optional<T> result;
        bool done = false;
        // Starts the task at once. The object is kept until the loop ends, and finish() writes
        // into the two locals above, which is sound because this function does not return before
        // done is set.
        QCoro::Task<> running = finish(std::move(task), &result, &done);
        while (!done) {
            // Waits in real time for network replies and returns when the task is done or is held
            // by a timer. Each round then moves the clock by 1 s, so a 3 s pause takes three
            // rounds.
            spinUntil([&] { return done || clock.pendingTimers() > 0; });
            if (!done)
                clock.advance(1000);
        }
        // The value is stored before done is set, so it is present once the loop has ended.
        return *result;
    }
    template<typename T> static QCoro::Task<> finish(QCoro::Task<T> task, std::optional<T> *result, bool *done)
    {
        result->emplace(co_await std::move(task));
        *done = true;
    }

    QStringList m_log;
    // The returned function holds a pointer to the fixture, so it may be used only while the case
    // runs.
    RecognitionLog logInto() { return [this](const QString &line) { m_log.append(line); }; }

    RecognitionSimProcess m_sim;
    quint16 m_port = 0;
    QByteArray m_oldTmp;
};

// No transfer time-outs, so that the fake clock holds only the pauses.
const RecognitionTimeouts s_noTimeouts{0, 0, 0, 0};

// Turns init() into a task with a plain yes or no, which drive() can return. The answer is read
// only after init() has finished its retries.
QCoro::Task<bool> initThenConnected(SFHelper *helper, RecognitionLog log)
{
    co_await helper->init(std::move(log));
    co_return helper->connected();
}

TEST_F(SFHelperTest, ConnectsWithTheStoredTokenWhichNeverReachesTheLog)
{
    ScopedFakeClock clock;
    m_port = startSim();
    auto supervisor = std::make_shared<ScriptedSupervisor>();
    SFHelper helper(supervisor, m_port, s_noTimeouts);
    EXPECT_TRUE(drive(initThenConnected(&helper, logInto()), clock.clock()));
    const std::vector<Json> inits = commands(100);
    ASSERT_EQ(inits.size(), 1u);
    EXPECT_EQ(inits[0].at("appAuth"), "***matches***");
    EXPECT_EQ(inits[0].at("withPic"), false);
    EXPECT_EQ(inits[0].at("enableBaseLib"), false);
    for (const QString &line : std::as_const(m_log))
        EXPECT_FALSE(line.contains(s_token)) << line.toStdString();
    // The supervisor says the engine is running, so connecting must not start another.
    EXPECT_EQ(supervisor->starts, 0);

    // No token: nothing is sent.
    SecretStore::instance().remove(QStringLiteral("recognition/appAuth"));
    m_log.clear();
    EXPECT_FALSE(drive(initThenConnected(&helper, logInto()), clock.clock()));
    EXPECT_TRUE(m_log.contains(QStringLiteral("recognition token is not configured")));
    // The simulator counts over the whole case, so this 1 is still the first connection and the
    // attempt without a token added nothing.
    EXPECT_EQ(commands(100).size(), 1u);
}

TEST_F(SFHelperTest, TenRefusalsStopAndStartTheEngineForTenMoreAndAFailedStopStartsNothing)
{
    ScopedFakeClock clock;
    m_port = startSim();
    // More refusals than the 30 attempts this case makes, so no attempt succeeds by running out of
    // them.
    admin("POST", QStringLiteral("faults"), Json{{"refuseInit", 100}});
    auto supervisor = std::make_shared<ScriptedSupervisor>();
    SFHelper helper(supervisor, m_port, s_noTimeouts);
    const QDateTime before = clock->nowUtc();
    EXPECT_FALSE(drive(initThenConnected(&helper, logInto()), clock.clock()));
    // Ten attempts, one stop and start, then ten more. The helper gives up after the second round
    // instead of restarting again.
    EXPECT_EQ(commands(100).size(), 20u);
    EXPECT_EQ(supervisor->stops, 1);
    EXPECT_EQ(supervisor->starts, 1);
    // Ten pauses of 1 s, the 3 s after the start, ten more pauses.
    EXPECT_EQ(before.msecsTo(clock->nowUtc()), 23000);

    // With a failing stop the first ten attempts still run, which takes the count from 20 to 30.
    // There is then no start and no second round.
    supervisor->stopSucceeds = false;
    EXPECT_FALSE(drive(initThenConnected(&helper, logInto()), clock.clock()));
    EXPECT_EQ(supervisor->starts, 1);
    EXPECT_EQ(commands(100).size(), 30u);

    // A missing program ends the attempt before anything is sent, even though the supervisor still
    // reports a running engine.
    supervisor->exists = false;
    EXPECT_FALSE(drive(initThenConnected(&helper, logInto()), clock.clock()));
    EXPECT_EQ(commands(100).size(), 30u);
}

TEST_F(SFHelperTest, RecognizeConfirmAndTheirFailures)
{
    ScopedFakeClock clock;
    m_port = startSim();
    auto supervisor = std::make_shared<ScriptedSupervisor>();
    // Only the second time-out is set. It cannot fire during the earlier requests, because nothing
    // moves the fake clock until the last step.
    SFHelper helper(supervisor, m_port, RecognitionTimeouts{0, 500, 0, 0});
    (void)awaitTask(helper.init(logInto()));

    // Before any recognition the request id is null.
    EXPECT_TRUE(awaitTask(helper.confirm(Json{{"code", "P000001"}, {"name", "  Apples  "}})));
    EXPECT_TRUE(commands(201).back().at("requestId").is_null());

    const Json first = awaitTask(helper.recognize());
    EXPECT_EQ(first.at("status"), 0);
    ASSERT_TRUE(helper.requestId());
    EXPECT_EQ(*helper.requestId(), QString::fromStdString(first.at("requestId").get<std::string>()));
    QFile picture(path("tmp/sf_rec_tmp.jpg"));
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    // Despite its name, imgPath carries the content of the picture in Base64 and not a path.
    EXPECT_EQ(first.at("imgPath"), picture.readAll().toBase64().toStdString());
    EXPECT_EQ(first.at("data").size(), 5u);
    EXPECT_EQ(first.at("msg"), "Größe");

    // The spaces around the name are removed before it is sent, so "  Pears " arrives as "Pears".
    EXPECT_TRUE(awaitTask(helper.confirm(Json{{"code", "P000002"}, {"name", "  Pears "}})));
    const Json confirmed = commands(201).back();
    EXPECT_EQ(QString::fromStdString(confirmed.at("requestId").get<std::string>()), *helper.requestId());
    EXPECT_EQ(confirmed.at("data"), (Json{{"code", "P000002"}, {"name", "Pears"}}));

    // Another character set, named by the reply.
    admin("POST", QStringLiteral("faults"), Json{{"charset", "ISO-8859-1"}});
    // In ISO-8859-1 the letters ö and ß take one byte each, in UTF-8 two. The text comes out the
    // same only if the reply is decoded by the character set it names.
    EXPECT_EQ(awaitTask(helper.recognize()).at("msg"), "Größe");

    // Another status keeps the previous id.
    const QString kept = *helper.requestId();
    admin("POST", QStringLiteral("faults"), Json{{"status", 7}});
    // The reply is handed on as it came, without a picture, and since the status is not 0 its
    // outcome does not replace the id.
    EXPECT_EQ(awaitTask(helper.recognize()), (Json{{"status", 7}}));
    EXPECT_EQ(*helper.requestId(), kept);

    admin("POST", QStringLiteral("faults"), Json{{"httpStatus", 500}});
    m_log.clear();
    EXPECT_EQ(awaitTask(helper.recognize()), Json::object());
    EXPECT_TRUE(m_log.contains(QStringLiteral("Failed to post: 500")));
    // A failed sync() is reported as false, where recognize() gives an empty object.
    EXPECT_FALSE(awaitTask(helper.sync(QStringLiteral("10.0.0.5"))));

    // An engine that never answers: empty after the time-out.
    admin("POST", QStringLiteral("faults"), Json{{"neverAnswer", true}});
    // The clock moves by 1000 ms, past the 500 ms time-out, so the request is given up although
    // the engine stays silent.
    EXPECT_EQ(drive(helper.recognize(), clock.clock()), Json::object());
}

TEST_F(SFHelperTest, APictureThatIsALinkIsNotRead)
{
    // The target exists and can be read, so the refusal below can only come from its being reached
    // through a link.
    QFile target(path("elsewhere.jpg"));
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.write("secret");
    target.close();
    ASSERT_TRUE(QFile::link(path("elsewhere.jpg"), path("tmp/sf_rec_tmp.jpg")));
    QString refusal;
    EXPECT_EQ(SFHelper::recognizeImgBase64(path("tmp"), &refusal), std::nullopt);
    EXPECT_TRUE(refusal.contains(QStringLiteral("symbolic link"))) << refusal.toStdString();
    // A missing picture gives no value either. The refusal text is an optional argument.
    EXPECT_EQ(SFHelper::recognizeImgBase64(path("nothing-here")), std::nullopt);
}

// The simulator as the engine program itself: started detached with the port
// and token in its environment, found again by its executable, and stopped
// without touching a copy of the program at another path.
TEST_F(SFHelperTest, TheEngineIsStartedDetachedAndOnlyItsOwnProgramIsStopped)
{
    ScopedFakeClock clock;
    // The engine runs from a copy in the case's own folder, so its path differs from that of the
    // simulator that was built. The last part of the case depends on this.
    const QString program = path("engine/recognition_sim");
    QDir().mkpath(path("engine"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(POS_RECOGNITION_SIM), program));
    m_port = freePort();
    ASSERT_NE(m_port, 0);
    qputenv("RECOGNITION_SIM_PORT", QByteArray::number(m_port));
    qputenv("RECOGNITION_SIM_TOKEN", s_token.toLatin1());
    auto supervisor = std::make_shared<LinuxEngineSupervisor>(program, path("logs"));

    auto listening = [this] {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, m_port);
        return probe.waitForConnected(200);
    };
    {
        SFHelper helper(supervisor, m_port, s_noTimeouts);
        bool done = false;
        // The coroutine takes what it needs as parameters, which are kept in its own frame.
        // Captures would live in the lambda object, which is gone at the end of this statement
        // while the coroutine is still suspended.
        QCoro::Task<> run = [](SFHelper *h, RecognitionLog log, bool *flag) -> QCoro::Task<> {
            co_await h->init(std::move(log));
            *flag = true;
        }(&helper, logInto(), &done);
        // The 3 s pause after the start ends once the engine listens.
        ASSERT_TRUE(spinUntil([&] { return clock->pendingTimers() > 0; }));
        // The process needs real time to come up. The pause cannot end meanwhile, since the fake
        // clock stands still until the advance below.
        ASSERT_TRUE(spinUntil(listening));
        clock->advance(3000);
        ASSERT_TRUE(spinUntil([&] { return done; }));
        EXPECT_TRUE(helper.connected());
        EXPECT_TRUE(m_log.contains(QStringLiteral("recognition_sim is not running.")));
        // One command means that the first attempt succeeded, so the pause was long enough and no
        // retry was needed.
        EXPECT_EQ(commands(100).size(), 1u);
    }
    // The helper is gone; the engine runs on.
    EXPECT_TRUE(listening());
    // The engine is no child of the helper, so the supervisor has to find it among the running
    // processes.
    EXPECT_TRUE(supervisor->isRunning(logInto()));

    // A copy at another path is not ours to stop.
    QProcess other;
    // The same program from its original path, with port 0 so that it does not compete for the
    // engine's port.
    other.setProgram(QStringLiteral(POS_RECOGNITION_SIM));
    other.setArguments({QStringLiteral("--port"), QStringLiteral("0")});
    other.start();
    // Its first output shows that it is really running before the stop, so finding it alive
    // afterwards means something.
    ASSERT_TRUE(other.waitForReadyRead(20000));

    bool stopped = false;
    // Parameters again instead of captures. The shared pointer is passed by value, so the
    // supervisor lives at least as long as the coroutine.
    QCoro::Task<> stopping = [](std::shared_ptr<LinuxEngineSupervisor> s, RecognitionLog log, bool *flag) -> QCoro::Task<> {
        *flag = co_await s->stop(std::move(log));
    }(supervisor, logInto(), &stopped);
    // Ends the pause inside stop(). The engine then goes in real time, which the next wait allows
    // for.
    clock->advance(2000);
    ASSERT_TRUE(spinUntil([&] { return !listening(); }));
    EXPECT_FALSE(supervisor->isRunning(logInto()));
    EXPECT_EQ(other.state(), QProcess::Running);
    // Ended here and waited for, so that the QProcess is not destroyed while its program still
    // runs.
    other.kill();
    other.waitForFinished();
    qunsetenv("RECOGNITION_SIM_PORT");
    qunsetenv("RECOGNITION_SIM_TOKEN");
}

TEST(Ipv4AddressTest, FourPartsOfAtMostThreeDigitsUpTo255)
{
    // Up to three digits are allowed in a part, so 001 and 010 pass and 0001 fails although its
    // value is small. Spaces and a final newline are refused, so the text is not trimmed first.
    const struct {
        const char *text;
        bool valid;
    } cases[] = {{"127.0.0.1", true},  {"192.168.001.010", true}, {"255.255.255.255", true},
                 {"256.1.1.1", false}, {"1.2.3", false},          {"1.2.3.4.5", false},
                 {"a.b.c.d", false},   {"", false},               {" 1.2.3.4", false},
                 {"1.2.3.4 ", false},  {"0001.2.3.4", false},       {"1.2.3.4\n", false}};
    for (const auto &c : cases)
        EXPECT_EQ(isIpv4Address(QString::fromLatin1(c.text)), c.valid) << c.text;
}

} // namespace sf_helper_test
} // namespace
