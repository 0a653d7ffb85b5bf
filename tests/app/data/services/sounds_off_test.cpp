/*
 * Covers what happens when warning sounds cannot be played, using the real multimedia player
 * rather than a recording one. One group runs where the media back end is missing: the helper logs
 * a single notice, and the terminal program, started as a child process, still reaches its login
 * screen. The other group needs a working back end and gives it a broken or absent sound file. The
 * fake clock drives the helper's pause, while the log and the child process are awaited on the
 * real event loop.
 */
#include "data/services/audio_player_helper.h"

#include "support/child_process.h"
#include "support/event_loop_wait.h"
#include "support/fake_clock.h"
#include "support/log_capture.h"
#include "support/task_probe.h"
#include "support/temp_folder_fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace {
namespace sounds_off_test {

// Counts the info messages that contain the given part; messages of other levels are not looked
// at.
int countOf(const LogCapture &log, const QString &part)
{
    return int(log.texts(LogLevel::info).filter(part).size());
}

QCoro::Task<bool> played(AudioPlayerHelper *helper)
{
    co_await helper->playWarningSound();
    co_return true;
}

// Each playback's first-playback pause passes on the fake clock.
void play(AudioPlayerHelper &helper, ScopedFakeClock &clock, int times = 1)
{
    for (int i = 0; i < times; ++i) {
        TaskProbe<bool> probe(played(&helper));
        // 100 ms covers the helper's 50 ms pause before a first playback, so the task must be
        // finished afterwards.
        clock->advance(100);
        EXPECT_TRUE(probe.done());
    }
}

// A machine whose media back end cannot play: the ctest entry
// "SoundsOff.WithoutGStreamerElements" runs these cases with GStreamer's
// plug-in path and registry in an empty folder.
class SoundsOffTest : public TempFolderFixture {
protected:
    void SetUp() override
    {
        // An unset variable and an empty one both skip the test, and the return comes before the
        // temporary folder is set up.
        if (qEnvironmentVariableIsEmpty("POS_EXPECT_SOUNDS_OFF"))
            GTEST_SKIP() << "runs under the entry that hides GStreamer's elements";
        TempFolderFixture::SetUp();
    }
};

TEST_F(SoundsOffTest, TheHelperBuildsNoPlayerAndSaysOnceThatSoundsAreOff)
{
    ScopedFakeClock clock;
    LogCapture log;
    EXPECT_TRUE(AudioPlayerHelper::playbackUnavailableReason().has_value());
    AudioPlayerHelper helper(AudioPlayerHelper::PlayerFactory(&AudioPlayerHelper::multimediaPlayer));
    // Two playbacks with one expected message show that the notice is not repeated for each sound.
    play(helper, clock, 2);
    EXPECT_EQ(countOf(log, QStringLiteral("Warning sounds are off")), 1) << log.text();
}

TEST_F(SoundsOffTest, TheTerminalStartsToTheLoginScreen)
{
    for (const char *name : {"data", "config", "localappdata", "Documents"})
        ASSERT_TRUE(QDir().mkpath(path(QString::fromLatin1(name))));
    {
        QFile salt(path(QStringLiteral("sim-secrets.json")));
        ASSERT_TRUE(salt.open(QIODevice::WriteOnly));
        salt.write(R"({"passwordSalt":"sounds-off"})");
    }
    // Setup and terminal both get this environment, so the terminal finds what setup wrote, and
    // the data and config folders lie in the test's own folder.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
    environment.insert(QStringLiteral("LOCALAPPDATA"), path(QStringLiteral("localappdata")));
    environment.insert(QStringLiteral("QIVPOS_READY_LINE"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QIVPOS_INTRO_PAUSES"), QStringLiteral("0"));
    // Port 0 lets the system pick a free port. Closing the server again leaves an address at which
    // this test no longer listens, so the terminal has to start without its cloud.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();

    QProcess setup;
    setup.setProcessEnvironment(environment);
    setup.start(QStringLiteral(POS_DEMO_SETUP_PATH),
                {QStringLiteral("--cloud"), QStringLiteral("http://127.0.0.1:%1").arg(port),
                 QStringLiteral("--merchant"), QStringLiteral("SOUNDS-OFF"), QStringLiteral("--sim-secrets"),
                 path(QStringLiteral("sim-secrets.json"))});
    // Setup has to end with code 0 before the terminal starts, since both work on the same
    // folders.
    ASSERT_TRUE(setup.waitForFinished(60000));
    ASSERT_EQ(setup.exitCode(), 0) << setup.readAllStandardError().toStdString();

    QProcess terminal;
    endWithTestProgram(terminal);
    terminal.setProcessEnvironment(environment);
    terminal.setWorkingDirectory(root());
    terminal.start(QStringLiteral(POS_QIVPOS_PATH), {});
    ASSERT_TRUE(terminal.waitForStarted(30000));
    QByteArray output;
    spinUntil(
        [&] {
            // Each read takes away what has arrived so far, so the pieces are joined; the ready
            // line may come in several parts.
            output += terminal.readAllStandardOutput();
            // Stopping when the process has ended reports a crash at start-up without sitting out
            // the whole limit.
            return output.contains("qivpos-ready /login ") || terminal.state() == QProcess::NotRunning;
        },
        90000);
    EXPECT_TRUE(output.contains("qivpos-ready /login ")) << output.toStdString();
    // The ready line is not enough: the program must still be running after printing it.
    EXPECT_EQ(terminal.state(), QProcess::Running);
    terminal.kill();
    terminal.waitForFinished(10000);
}

// Where the back end plays, a sound that cannot be played is reported once
// and the rest of the session stays silent.
class UnplayableSoundTest : public TempFolderFixture,
                            public ::testing::WithParamInterface<const char *> {};

TEST_P(UnplayableSoundTest, IsLoggedOnceAndLaterPlaysDoNothing)
{
    // Without a back end the file would never be tried, so the case is skipped with the helper's
    // own reason.
    if (const std::optional<QString> reason = AudioPlayerHelper::playbackUnavailableReason())
        GTEST_SKIP() << reason->toStdString();
    const QString file = path(QStringLiteral("warning.wav"));
    // For "missing" nothing is written, so the path names a file that does not exist.
    if (QString::fromLatin1(GetParam()) == QStringLiteral("garbage")) {
        QFile sound(file);
        ASSERT_TRUE(sound.open(QIODevice::WriteOnly));
        // The length 16 is given because the header contains zero bytes, at which a plain C string
        // would end. The 4096 filler bytes after it hold no valid WAV chunk.
        sound.write(QByteArray("RIFF\x10\0\0\0WAVEfmt ", 16) + QByteArray(4096, '\x7f'));
    }
    ScopedFakeClock clock;
    LogCapture log;
    AudioPlayerHelper helper(AudioPlayerHelper::PlayerFactory(&AudioPlayerHelper::multimediaPlayer),
                             QUrl::fromLocalFile(file));
    play(helper, clock);
    // The failure reaches the log some time after play() has returned, so it is awaited in real
    // time; advancing the fake clock would not bring it.
    EXPECT_TRUE(spinUntil([&] { return countOf(log, QStringLiteral("播放异常")) > 0; }, 20000))
        << log.text();
    play(helper, clock, 2);
    // The condition is never true, so this waits out its full time and lets a late second report
    // arrive before the count.
    spinUntil([] { return false; }, 300);
    EXPECT_EQ(countOf(log, QStringLiteral("播放异常")), 1) << log.text();
}

INSTANTIATE_TEST_SUITE_P(Sounds, UnplayableSoundTest, ::testing::Values("garbage", "missing"));

} // namespace sounds_off_test
} // namespace
