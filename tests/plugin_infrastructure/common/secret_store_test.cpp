/*
 * Exercises the file-backed secret store through the process-wide instance and through separate
 * FileSecretStore objects opened on the same path. Values travel from one store into the file and
 * back out of another, which shows that the file, not an object's memory, is what the stores
 * share. The tests also hold the file to owner-only permissions, expect a PosError when its
 * content cannot be parsed, and check that the file store stays in use when no keyring answers.
 * Each test has to leave the shared instance reset for the next.
 */
#include "common/app_folders.h"
#include "common/keychain_secret_store.h"
#include "common/pos_error.h"
#include "common/secret_store.h"
#include "support/await_task.h"
#include "support/temp_folder_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

class SecretStoreTest : public TempFolderFixture {
protected:
    // The instance is process-wide, so it is let go before the base class ends its own set-up;
    // otherwise a store used by one test could reach into the next.
    void TearDown() override
    {
        SecretStore::setInstance(nullptr);
        TempFolderFixture::TearDown();
    }

    // On Unix, Qt reports the current user's rights in the User flags beside the Owner flags. An
    // exact comparison with permissions() therefore needs both pairs.
    static QFileDevice::Permissions ownerOnly()
    {
        return QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
               QFileDevice::WriteUser;
    }
};

TEST_F(SecretStoreTest, SecretsLiveInAnOwnerOnlyFileApartFromTheSettings)
{
    SecretStore &store = SecretStore::instance();
    EXPECT_FALSE(store.read(QStringLiteral("a")).has_value());

    store.write(QStringLiteral("a"), QStringLiteral("alpha"));
    store.write(QStringLiteral("b"), QStringLiteral("beta"));
    // A second write under the same key replaces the value and leaves the neighbour "b" alone.
    store.write(QStringLiteral("a"), QStringLiteral("again"));
    EXPECT_EQ(store.read(QStringLiteral("a")), QStringLiteral("again"));
    EXPECT_EQ(store.read(QStringLiteral("b")), QStringLiteral("beta"));

    const QString path = FileSecretStore::defaultFilePath();
    EXPECT_EQ(QFileInfo(path).absolutePath(),
              QDir(AppFolders::applicationSupport()).absolutePath());
    EXPECT_EQ(QFile(path).permissions(), ownerOnly());

    // A second store on the same file sees what the first kept.
    FileSecretStore reopened(path);
    EXPECT_EQ(reopened.read(QStringLiteral("b")), QStringLiteral("beta"));
    reopened.remove(QStringLiteral("b"));
    // Removing a key that was never stored must pass quietly, without a throw.
    reopened.remove(QStringLiteral("missing"));
    // The first store sees a removal made through the second, so it may not answer from an
    // outdated copy.
    EXPECT_FALSE(store.read(QStringLiteral("b")).has_value());
    EXPECT_EQ(store.read(QStringLiteral("a")), QStringLiteral("again"));
    EXPECT_EQ(QFile(path).permissions(), ownerOnly());
}

TEST_F(SecretStoreTest, AFileOthersCanReadIsTightenedAndABrokenOneFailsClearly)
{
    const QString path = FileSecretStore::defaultFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"k":"v"})");
    }
    QFile(path).setPermissions(ownerOnly() | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    FileSecretStore store(path);
    EXPECT_EQ(store.read(QStringLiteral("k")), QStringLiteral("v"));
    EXPECT_EQ(QFile(path).permissions(), ownerOnly());

    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("{not json");
    }
    EXPECT_THROW(store.read(QStringLiteral("k")), PosError);
    // Writing fails as well as reading: a file that cannot be parsed is reported rather than
    // treated as an empty store.
    EXPECT_THROW(store.write(QStringLiteral("k"), QStringLiteral("w")), PosError);
}

TEST_F(SecretStoreTest, WithoutAKeyringServiceTheFileStoreStays)
{
    // A session bus nobody listens on, so no keyring service can answer,
    // whatever runs on this machine. The keyring's own cases run elsewhere.
    const char *const name = "DBUS_SESSION_BUS_ADDRESS";
    // qgetenv gives an empty array both for an unset variable and for an empty one, so this flag
    // is what lets the old state be restored exactly.
    const bool busWasSet = qEnvironmentVariableIsSet(name);
    const QByteArray bus = qgetenv(name);
    qputenv(name, ("unix:path=" + path(QStringLiteral("no-bus"))).toUtf8());
    EXPECT_FALSE(awaitTask(KeychainSecretStore::installSystemStore()));
    if (busWasSet)
        qputenv(name, bus);
    else
        qunsetenv(name);

    SecretStore::instance().write(QStringLiteral("k"), QStringLiteral("v"));
    // Wait for pending writes before a separate store object reads the file.
    awaitTask(SecretStore::instance().flush());
    EXPECT_EQ(FileSecretStore(FileSecretStore::defaultFilePath()).read(QStringLiteral("k")),
              QStringLiteral("v"));
}

} // namespace
