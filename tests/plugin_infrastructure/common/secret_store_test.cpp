#include "common/app_folders.h"
#include "common/keychain_secret_store.h"
#include "common/pos_error.h"
#include "common/secret_store.h"
#include "support/temp_folder_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

class SecretStoreTest : public TempFolderFixture {
protected:
    void TearDown() override
    {
        SecretStore::setInstance(nullptr);
        TempFolderFixture::TearDown();
    }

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
    reopened.remove(QStringLiteral("missing"));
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
    EXPECT_THROW(store.write(QStringLiteral("k"), QStringLiteral("w")), PosError);
}

TEST_F(SecretStoreTest, TheKeyringStoreKeepsAndForgetsSecretsWhereAServiceRuns)
{
    // A service name of this process alone, so parallel tests never meet.
    const QString service =
        QStringLiteral("pos-terminal-test-%1").arg(QCoreApplication::applicationPid());
    if (!KeychainSecretStore::isServiceRunning(service))
        GTEST_SKIP() << "no keyring service runs in this session";
    KeychainSecretStore store(service);
    EXPECT_FALSE(store.read(QStringLiteral("a")).has_value());
    store.write(QStringLiteral("a"), QStringLiteral("alpha"));
    EXPECT_EQ(store.read(QStringLiteral("a")), QStringLiteral("alpha"));
    store.remove(QStringLiteral("a"));
    store.remove(QStringLiteral("a"));
    EXPECT_FALSE(store.read(QStringLiteral("a")).has_value());
}

TEST_F(SecretStoreTest, WithoutAKeyringServiceTheFileStoreStays)
{
    if (KeychainSecretStore::isServiceRunning())
        GTEST_SKIP() << "a keyring service runs in this session";
    EXPECT_FALSE(KeychainSecretStore::installSystemStore());
    SecretStore::instance().write(QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_EQ(FileSecretStore(FileSecretStore::defaultFilePath()).read(QStringLiteral("k")),
              QStringLiteral("v"));
}

} // namespace
