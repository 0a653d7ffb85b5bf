/*
 * Tests the path from a published version to a started installer and the closing of the terminal.
 * A simulated server announces the version, while the package and its signature file lie in a
 * local folder named by the deployment settings; the tests write both with a key pair made on the
 * spot. The launcher, the exit and the display window are replaced by recorders, and a fake clock
 * drives the delays. The published download address leads to a small server that counts requests,
 * and the tests that look at the count expect none. Refusals are checked by their message, by the
 * absence of a start and by an empty copy folder.
 */
#include "app/modules/framework/login_area_fixture.h"

#include "config/deployment_config.h"
#include "data/services/custom_pub_data_service.h"
#include "global_widgets/loading/app_loading.h"
#include "modules/sale/secondscreen/windows_cds_service.h"
#include "modules/upgrade/installer_launcher.h"
#include "modules/upgrade/package_verifier.h"
#include "modules/upgrade/update_manager.h"
#include "schedule_task/schedule_task_x_service.h"
#include "utils/text_tables.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QTemporaryDir>
#include <QTest>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <gtest/gtest.h>

namespace {
namespace update_manager_test {

// A key pair made for the test; no key is kept anywhere.
class SigningKey {
public:
    SigningKey() : m_key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519")) {}
    ~SigningKey() { EVP_PKEY_free(m_key); }
    // The destructor frees the key, so a copied object would free it twice.
    SigningKey(const SigningKey &) = delete;
    SigningKey &operator=(const SigningKey &) = delete;

    QByteArray publicPem() const
    {
        BIO *bio = BIO_new(BIO_s_mem());
        PEM_write_bio_PUBKEY(bio, m_key);
        char *data = nullptr;
        const long size = BIO_get_mem_data(bio, &data);
        // BIO_get_mem_data hands out a pointer into the BIO's own memory, so the bytes are copied
        // into the array before the BIO is freed.
        QByteArray pem(data, int(size));
        BIO_free(bio);
        return pem;
    }

    QByteArray sign(const QByteArray &text) const
    {
        EVP_MD_CTX *context = EVP_MD_CTX_new();
        // Ed25519 does its own hashing and signs the message in one call, so no digest may be
        // named here and EVP_DigestSign takes the place of the usual update and final steps.
        EVP_DigestSignInit(context, nullptr, nullptr, nullptr, m_key);
        size_t size = 0;
        // The first call has no buffer and just reports the signature's size, 64 bytes for
        // Ed25519; the second fills the array made to that size.
        EVP_DigestSign(context, nullptr, &size,
                       reinterpret_cast<const unsigned char *>(text.constData()), size_t(text.size()));
        QByteArray signature(int(size), '\0');
        EVP_DigestSign(context, reinterpret_cast<unsigned char *>(signature.data()), &size,
                       reinterpret_cast<const unsigned char *>(text.constData()), size_t(text.size()));
        EVP_MD_CTX_free(context);
        return signature;
    }

private:
    EVP_PKEY *m_key;
};

class RecordingLauncher : public InstallerLauncher {
public:
    bool start(const QString &program, QString *error) override
    {
        // Mode and content are read while the start is being asked for, because a copy may be gone
        // afterwards: after a refused start the tests expect none left. The attempt is recorded
        // even when it is then refused.
        started << program;
        startedFolderMode = QFileInfo(QFileInfo(program).absolutePath()).permissions();
        startedBytes = [&] {
            QFile file(program);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        if (!refuse.isEmpty() && error)
            *error = refuse;
        return refuse.isEmpty();
    }

    QStringList started;
    QFileDevice::Permissions startedFolderMode;
    QByteArray startedBytes;
    // An empty text lets the start succeed; otherwise it is the reason reported for the failure.
    QString refuse;
};

// What the display window's closing looks like from outside.
class RecordedDisplay : public WindowsCDSService::DisplayWindow {
public:
    // The flag belongs to the fixture, since the window object is handed to the service and may be
    // destroyed before the test looks. It has to outlive the window.
    explicit RecordedDisplay(bool *closed) : m_closed(closed) {}
    void close() override { *m_closed = true; }

private:
    bool *m_closed;
};

// Writes its marker one level above its own folder: run from tmp/<copy>/, it creates tmp/marker,
// which is where the script test looks.
const QByteArray s_script = "#!/bin/sh\necho installed > \"$(dirname \"$0\")/../marker\"\n";

class UpdateManagerTest : public LoginAreaFixture {
public:
    void SetUp() override
    {
        LoginAreaFixture::SetUp();
        m_config->version = QStringLiteral("1.0.0.0");
        // Copies are made under the test's own temporary folder.
        m_previousTmp = qgetenv("TMPDIR");
        ASSERT_TRUE(QDir().mkpath(m_copies.path()));
        // Qt takes its temporary path from TMPDIR on Unix, so this sends the installer copies to a
        // folder the tests can list and find empty.
        qputenv("TMPDIR", m_copies.path().toUtf8());
        m_launcher = std::make_shared<RecordingLauncher>();
        InstallerLauncher::setCurrent(m_launcher);
        // Records the exit code instead of ending the test process. Like the openers below, this
        // hook captures the fixture, so TearDown has to remove it.
        UpdateManager::setExitHook([this](int code) { m_exitCodes << code; });
        writeDeployment(m_packages.path(), m_key.publicPem());
        m_scheduler = ServiceLocator::get<ScheduleTaskXService>();
        WindowsCDSService::instance().setScreenLister([] { return QList<QRect>{QRect(0, 0, 800, 600)}; });
        WindowsCDSService::instance().setWindowOpener([this](const QString &, const QRect &) {
            return std::make_unique<RecordedDisplay>(&m_displayClosed);
        });
        m_apkServer.route(QStringLiteral("/qivpos.exe"), [this](const QHttpServerRequest &) {
            // The count is the point of this server: a request would mean that the published
            // address was used rather than the package folder.
            ++m_apkRequests;
            return QByteArray("not a package");
        });
        m_apkPort = m_apkServer.listen(QHostAddress::LocalHost);
        ASSERT_NE(m_apkPort, 0);
    }

    void TearDown() override
    {
        // The display is closed while the fixture's flag still exists, and only then are the hooks
        // taken out.
        WindowsCDSService::instance().closeWindowsSubScreen();
        WindowsCDSService::instance().setWindowOpener({});
        WindowsCDSService::instance().setScreenLister({});
        UpdateManager::setExitHook({});
        // Clearing the recorder brings back the real launcher, which the script test also relies
        // on.
        InstallerLauncher::setCurrent(nullptr);
        // A null value means the variable was not set at all, which differs from set but empty, so
        // it is unset again rather than written as an empty text.
        if (m_previousTmp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_previousTmp);
        m_scheduler.reset();
        LoginAreaFixture::TearDown();
    }

    static void writeDeployment(const QString &folder, const QByteArray &publicKey)
    {
        // Starts from a default configuration, so an empty argument leaves that field unset. The
        // "no key" and "no folder" cases use this.
        DeploymentConfig deployment;
        if (!folder.isEmpty())
            deployment.updateFolder = folder;
        if (!publicKey.isEmpty())
            deployment.updatePublicKey = QString::fromUtf8(publicKey);
        DeploymentConfig::write(deployment);
    }

    void publish(const Json &fields)
    {
        Json row = fields;
        // Set after the caller's fields are copied, so the row belongs to this app and points at
        // the counting server whatever the caller passes.
        row["appId"] = CustomPubDataService::appId.toStdString();
        row["apkUrl"] = QStringLiteral("http://127.0.0.1:%1/qivpos.exe")
                            .arg(m_apkPort)
                            .toStdString();
        sim().admin("POST", QStringLiteral("rows/app-info"), row);
    }

    QString packagePath(const QString &versionCode) const
    {
        return QDir(m_packages.path()).filePath(PackageVerifier::packageFileName(versionCode));
    }

    // The package and a signature file for it, as the release process makes them.
    void writePackage(const QString &versionCode, const QByteArray &bytes,
                      const SigningKey &key, const QString &signedVersion = {},
                      bool upperCaseDigest = false)
    {
        QFile package(packagePath(versionCode));
        ASSERT_TRUE(package.open(QIODevice::WriteOnly));
        package.write(bytes);
        package.close();
        QString digest =
            QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
        if (upperCaseDigest)
            digest = digest.toUpper();
        // The signed version can differ from the one in the file name, which gives a correct
        // signature for the wrong package.
        const QString version = signedVersion.isEmpty() ? versionCode : signedVersion;
        // The signature is made over the digest as spelled at this point, and the same spelling
        // goes into the file. An upper-case digest therefore disagrees with nothing in its own
        // file, and the refusal comes from its spelling alone.
        const QByteArray signature = key.sign(PackageVerifier::signedText(version, digest));
        const Json sig{{"version", version.toStdString()},
                       {"sha256", digest.toStdString()},
                       {"signature", signature.toBase64().toStdString()}};
        QFile signatureFile(packagePath(versionCode) + QStringLiteral(".sig"));
        ASSERT_TRUE(signatureFile.open(QIODevice::WriteOnly));
        signatureFile.write(PosJson::dumpUtf8(sig));
    }

    AppInfo published(const QString &versionCode) const
    {
        AppInfo info;
        info.hasUpdate = true;
        info.versionCode = versionCode;
        return info;
    }

    OverlayEntry *topDialog(const QString &name) const
    {
        // Looks just at the topmost entry and treats a finished one as absent, so a dialog that is
        // closing does not count as shown.
        OverlayEntry *top = m_window->overlays()->topmost();
        return top && top->objectName() == name && !top->isFinished() ? top : nullptr;
    }

    bool offerShown() const { return topDialog(QStringLiteral("confirmDialog")) != nullptr; }

    QString offerMessage() const
    {
        OverlayEntry *offer = topDialog(QStringLiteral("confirmDialog"));
        auto *label = offer ? offer->findChild<QLabel *>(QStringLiteral("message")) : nullptr;
        // The marker text keeps a missing dialog apart from an offer whose message is empty, which
        // is a valid result.
        return label ? label->text() : QStringLiteral("<no offer>");
    }

    // Installs the version, closing the message it shows; answers the message.
    QString installRefused(const QString &versionCode)
    {
        TaskProbe<bool> probe(UpdateManager().installUpdate(published(versionCode)));
        const QStringList messages = answerDialogs(probe);
        EXPECT_FALSE(probe.value());
        // Gives the first message shown, or an empty text if there was none, so a silent refusal
        // fails the comparison with the expected text.
        return messages.value(0);
    }

    QStringList copiesLeft() const
    {
        return QDir(m_copies.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    }

    bool checkOffers(bool force)
    {
        TaskProbe<bool> probe(UpdateManager().checkUpdateVersion(force));
        EXPECT_TRUE(spinUntil([&] { return probe.done(); }));
        // The check ends with false even when it offers an update, so the result cannot tell the
        // two apart and the dialog itself has to be looked for.
        EXPECT_FALSE(probe.value());
        FakeClock::drainEvents();
        const bool shown = offerShown();
        if (shown)
            topDialog(QStringLiteral("confirmDialog"))->finish(false);
        FakeClock::drainEvents();
        return shown;
    }

    SigningKey m_key;
    QTemporaryDir m_packages;
    QTemporaryDir m_copyRoot;
    // Initialised from m_copyRoot, so it must stay declared after it.
    QDir m_copies{m_copyRoot.filePath(QStringLiteral("tmp"))};
    QByteArray m_previousTmp;
    std::shared_ptr<RecordingLauncher> m_launcher;
    std::shared_ptr<ScheduleTaskXService> m_scheduler;
    QList<int> m_exitCodes;
    bool m_displayClosed = false;
    QHttpServer m_apkServer;
    quint16 m_apkPort = 0;
    int m_apkRequests = 0;
};

TEST(UpdateVersionTest, ComparisonFollowsSegmentLengthThenCharacterCodes)
{
    const struct {
        const char *a;
        const char *b;
        int sign;
    } cases[] = {
        {"1.0.0.1", "1.0.0.0", 1}, {"1.0.0.0", "1.0.0.0", 0}, {"1.0.0", "1.0.0.0", -1},
        {"1.10", "1.9", 1},        {"2", "10", -1},           {"01", "1", 1},
        {"1.0.0.1", "1.0.0", 1},   {"1.0", "1.0.0", -1},      {"1.b", "1.a", 1},
        {"", "", 0},               {"", "1", -1},              {"1.", "1", 1},
    };
    for (const auto &c : cases) {
        const int result = UpdateManager::compareVersion(QString::fromUtf8(c.a), QString::fromUtf8(c.b));
        // Reduces the result to -1, 0 or 1, because the sign matters and not the size.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " against " << c.b;
    }
}

TEST(UpdateVersionTest, TheProgressReadsInMebibytesWithTwoDecimals)
{
    // Both values lie just under their two-decimal figure: 12.34 x 1048576 is 12939427.84, so
    // 12939427 bytes read as 12.34 when rounded but as 12.33 when cut off.
    EXPECT_EQ(UpdateManager::progressText(12939427, 59538145), QStringLiteral("12.34M/56.78M"));
    EXPECT_EQ(UpdateManager::progressText(0, 0), QStringLiteral("0.00M/0.00M"));
}

TEST(UpdateVersionTest, OnlyPlainVersionCodesCanNameAPackage)
{
    for (const char *good : {"1.0.0.1", "2.3-beta_4", "A"})
        EXPECT_TRUE(PackageVerifier::isSafeVersionCode(QString::fromUtf8(good))) << good;
    // Dots are allowed singly but not in a pair, which rules out "..". The trailing line break
    // guards against a pattern whose end anchor accepts one, and the last entry is refused for its
    // 41 characters.
    for (const char *bad : {"../x", "", "1..2", "1/2", "1 2", "a\\b", "1.0.0.1\n",
                            "1234567890123456789012345678901234567890x"})
        EXPECT_FALSE(PackageVerifier::isSafeVersionCode(QString::fromUtf8(bad))) << bad;
}

TEST_F(UpdateManagerTest, TheLoginCheckOffersASignedPackageThatStartsAndTheTerminalCloses)
{
    // Three full chunks and 17 bytes more, so copying has to handle several rounds and a short
    // last one.
    const QByteArray bytes = QByteArray(3 * PackageVerifier::chunkBytes + 17, 'p');
    writePackage(QStringLiteral("1.0.0.1"), bytes, m_key);
    publish({{"hasUpdate", true}, {"versionCode", "1.0.0.1"}, {"updateLog", "Faster refunds"}});
    // The display id is set before the display is opened, so that there is a window whose closing
    // can be seen later.
    m_config->customerDisplayId = QStringLiteral("1");
    WindowsCDSService::instance().showWindowsSubScreen();
    // One task that would run every second while the schedule lives.
    int ticks = 0;
    awaitTask(m_scheduler->schedule({makeScheduleTask(QStringLiteral("tick"),
                                                      QStringLiteral("* * * * * *"), false,
                                                      [&ticks]() -> QCoro::Task<> {
                                                          ++ticks;
                                                          co_return;
                                                      })}));

    LoginController controller(navigator());
    // The controller is passed as an argument because a coroutine keeps its parameters in its own
    // frame, while captures would live in the temporary lambda and be gone after the first
    // suspension. The wrapper also turns the check into a task with a value for the probe.
    TaskProbe<bool> check([](LoginController *c) -> QCoro::Task<bool> {
        co_await c->checkVersion();
        co_return true;
    }(&controller));
    ASSERT_TRUE(spinUntil([&] { return check.done() && offerShown(); }));
    EXPECT_EQ(offerMessage(), QStringLiteral("Faster refunds"));
    auto *update = topDialog(QStringLiteral("confirmDialog"))->findChild<QWidget *>(QStringLiteral("confirm"));
    ASSERT_NE(update, nullptr);
    QTest::mouseClick(update, Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return !m_launcher->started.isEmpty(); }));

    const QString copy = m_launcher->started.value(0);
    EXPECT_TRUE(copy.startsWith(m_copies.path() + QLatin1Char('/')));
    EXPECT_NE(QFileInfo(copy).absolutePath(), m_packages.path());
    // The mask covers owner, user, group and others, so equality also demands that group and
    // others have no rights: the folder is 0700.
    EXPECT_EQ(m_launcher->startedFolderMode & QFileDevice::Permissions::fromInt(0x7777),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                  QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    EXPECT_EQ(m_launcher->startedBytes, bytes);
    EXPECT_FALSE(AppLoading::isShowing());

    // Three seconds on the clock, then the schedules stop and the display closes.
    const int ticksBefore = ticks;
    // Stops one millisecond short and then takes the last one, which pins the delay exactly. The
    // exit comes in a second stage: when the display closes no code has been recorded yet.
    m_clock->advance(UpdateManager::exitDelayMs - 1);
    EXPECT_FALSE(m_displayClosed);
    m_clock->advance(1);
    EXPECT_TRUE(m_displayClosed);
    EXPECT_TRUE(m_exitCodes.isEmpty());
    m_clock->advance(UpdateManager::exitAfterDisplaysMs);
    EXPECT_EQ(m_exitCodes, QList<int>{0});
    const int ticksAtExit = ticks;
    EXPECT_GE(ticksAtExit, ticksBefore);
    // The task is due every second, so five more seconds would add about five ticks if the
    // schedule were still running.
    m_clock->advance(5000);
    EXPECT_EQ(ticks, ticksAtExit);
    awaitTask(m_scheduler->cancelSchedule());
    EXPECT_EQ(m_apkRequests, 0);
    QDir(QFileInfo(copy).absolutePath()).removeRecursively();
}

TEST_F(UpdateManagerTest, ARealScriptPackageRunsDetached)
{
    InstallerLauncher::setCurrent(nullptr);
    writePackage(QStringLiteral("1.0.0.1"), s_script, m_key);
    TaskProbe<bool> probe(UpdateManager().installUpdate(published(QStringLiteral("1.0.0.1"))));
    ASSERT_TRUE(spinUntil([&] { return probe.done(); }));
    ASSERT_TRUE(probe.value());
    // Waiting for the marker and not just for the task's result matters, since the script runs
    // detached and may finish later than installUpdate.
    const QString marker = m_copies.filePath(QStringLiteral("marker"));
    // The script writes beside its own folder, under the test's temporary one.
    EXPECT_TRUE(spinUntil([&] { return QFileInfo::exists(marker); }));
    for (const QString &entry : copiesLeft())
        QDir(m_copies.filePath(entry)).removeRecursively();
}

TEST_F(UpdateManagerTest, NothingUncheckedIsStartedAndNoCopyIsLeft)
{
    SigningKey otherKey;
    const QByteArray bytes = "#!/bin/sh\nexit 0\n";
    const struct {
        const char *name;
        std::function<void(UpdateManagerTest &)> arrange;
        QString versionCode;
        const char *message;
    } cases[] = {
        {"a flipped package byte",
         [&](UpdateManagerTest &t) {
             t.writePackage(QStringLiteral("1.0.0.1"), bytes, t.m_key);
             QByteArray flipped = bytes;
             // Turns the "b" of "/bin" into "c". The length stays the same and the signature file
             // still describes the original bytes, so the digest alone shows the change.
             flipped[3] = char(flipped[3] ^ 1);
             QFile package(t.packagePath(QStringLiteral("1.0.0.1")));
             ASSERT_TRUE(package.open(QIODevice::WriteOnly));
             package.write(flipped);
         },
         QStringLiteral("1.0.0.1"), "update_digest_mismatch"},
        {"another key's signature",
         [&](UpdateManagerTest &t) { t.writePackage(QStringLiteral("1.0.0.1"), bytes, otherKey); },
         QStringLiteral("1.0.0.1"), "update_signature_invalid"},
        {"a signature of another version",
         [&](UpdateManagerTest &t) {
             t.writePackage(QStringLiteral("1.0.0.1"), bytes, t.m_key, QStringLiteral("1.0.0.2"));
         },
         QStringLiteral("1.0.0.1"), "update_version_mismatch"},
        {"an upper-case digest",
         [&](UpdateManagerTest &t) {
             t.writePackage(QStringLiteral("1.0.0.1"), bytes, t.m_key, {}, true);
         },
         QStringLiteral("1.0.0.1"), "update_signature_invalid"},
        {"no signature file",
         [&](UpdateManagerTest &t) {
             t.writePackage(QStringLiteral("1.0.0.1"), bytes, t.m_key);
             QFile::remove(t.packagePath(QStringLiteral("1.0.0.1")) + QStringLiteral(".sig"));
         },
         QStringLiteral("1.0.0.1"), "update_package_missing"},
        {"no key",
         [&](UpdateManagerTest &t) {
             t.writePackage(QStringLiteral("1.0.0.1"), bytes, t.m_key);
             writeDeployment(t.m_packages.path(), {});
         },
         QStringLiteral("1.0.0.1"), "update_not_set_up"},
        {"no folder",
         [&](UpdateManagerTest &t) { writeDeployment({}, t.m_key.publicPem()); },
         QStringLiteral("1.0.0.1"), "update_not_set_up"},
        {"a version code leaving the folder",
         [&](UpdateManagerTest &t) {
             // The package and signature exist under the name x, signed for "../x"; the requested
             // code is refused with the same message as a package that is not there.
             t.writePackage(QStringLiteral("x"), bytes, t.m_key, QStringLiteral("../x"));
         },
         QStringLiteral("../x"), "update_package_missing"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder at the same path and a complete deployment, so
        // what its arrange step does is the one thing wrong and cases cannot affect each other.
        QDir(m_packages.path()).removeRecursively();
        QDir().mkpath(m_packages.path());
        writeDeployment(m_packages.path(), m_key.publicPem());
        c.arrange(*this);
        EXPECT_EQ(installRefused(c.versionCode), Texts::lookup(QString::fromUtf8(c.message)));
        // The list is not cleared between cases, so it covers all the cases run so far.
        EXPECT_TRUE(m_launcher->started.isEmpty());
        EXPECT_TRUE(copiesLeft().isEmpty()) << copiesLeft().join(QLatin1Char(' ')).toStdString();
    }

    // A start that fails shows its reason, arms no exit and keeps no copy.
    writeDeployment(m_packages.path(), m_key.publicPem());
    writePackage(QStringLiteral("1.0.0.1"), bytes, m_key);
    m_launcher->refuse = QStringLiteral("Permission denied");
    EXPECT_EQ(installRefused(QStringLiteral("1.0.0.1")), QStringLiteral("Permission denied"));
    // The launcher was asked once, so this package passed the checks and the failure came from the
    // start itself.
    EXPECT_EQ(m_launcher->started.size(), 1);
    EXPECT_TRUE(copiesLeft().isEmpty());
    // Goes past both exit delays together; an exit armed in spite of the failed start would have
    // been recorded by now.
    m_clock->advance(UpdateManager::exitDelayMs + UpdateManager::exitAfterDisplaysMs + 1000);
    EXPECT_TRUE(m_exitCodes.isEmpty());
    EXPECT_EQ(m_apkRequests, 0);
}

TEST_F(UpdateManagerTest, TheOfferFollowsThePublishedVersionAndForce)
{
    const struct {
        const char *name;
        Json row;
        bool newer;
        bool offeredPlain;
        bool offeredForced;
    } cases[] = {
        {"newer", {{"hasUpdate", true}, {"versionCode", "1.0.0.1"}}, true, true, true},
        {"not flagged", {{"hasUpdate", false}, {"versionCode", "1.0.0.1"}}, false, false, false},
        {"equal", {{"hasUpdate", true}, {"versionCode", "1.0.0.0"}}, false, false, true},
        {"shorter is older", {{"hasUpdate", true}, {"versionCode", "1.0.0"}}, false, false, true},
        {"no version code", {{"hasUpdate", true}}, false, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        publish(c.row);
        EXPECT_EQ(awaitTask(UpdateManager().hasNewAppVersion()), c.newer);
        EXPECT_EQ(checkOffers(false), c.offeredPlain);
        EXPECT_EQ(checkOffers(true), c.offeredForced);
    }
    // Without an update log the offer's message is empty.
    publish({{"hasUpdate", true}, {"versionCode", "1.0.0.1"}});
    TaskProbe<bool> probe(UpdateManager().checkUpdateVersion(false));
    // The task is already done while the offer is still open, so the check does not wait for the
    // cashier's answer.
    ASSERT_TRUE(spinUntil([&] { return probe.done() && offerShown(); }));
    EXPECT_EQ(offerMessage(), QString());
    topDialog(QStringLiteral("confirmDialog"))->finish(false);
    FakeClock::drainEvents();
    EXPECT_TRUE(m_launcher->started.isEmpty());
    EXPECT_EQ(m_apkRequests, 0);
}

} // namespace update_manager_test
} // namespace
