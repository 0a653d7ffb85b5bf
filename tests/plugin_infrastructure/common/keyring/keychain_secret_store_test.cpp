// The keyring's store against a real Secret Service. ctest runs this program
// through tests/support/keyring_session.sh, which gives it a D-Bus session
// and an unlocked keyring of its own and sets POS_TEST_KEYRING; run by hand
// outside it, the cases skip where no keyring answers.

#include "common/keychain_secret_store.h"
#include "common/pos_error.h"
#include "support/await_task.h"
#include "support/temp_folder_fixture.h"

#include <QCoreApplication>
#include <QProcess>

#include <qcoro/qcorosignal.h>

#include <qt6keychain/keychain.h>

#include <gtest/gtest.h>

namespace {

struct PeerAnswer {
    int exitCode = -1;
    QString output;
};

// Runs one job on the service's entry past the store, as a foreign writer would.
QCoro::Task<QKeychain::Error> runRawJob(QKeychain::Job *rawJob)
{
    std::unique_ptr<QKeychain::Job> job(rawJob);
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(QStringLiteral("secrets"));
    job->start();
    co_await qCoro(job.get(), &QKeychain::Job::finished);
    const QKeychain::Error error = job->error();
    job.release()->deleteLater();
    co_return error;
}

// In a temporary folder, so the logs of the failures stay out of the user's.
class KeychainSecretStoreTest : public TempFolderFixture {
protected:
    void SetUp() override
    {
        TempFolderFixture::SetUp();
        m_store = awaitTask(KeychainSecretStore::open(m_service));
        if (m_store)
            return;
        if (qEnvironmentVariableIsSet("POS_TEST_KEYRING"))
            FAIL() << "the test session's keyring does not answer";
        GTEST_SKIP() << "no keyring service runs here; ctest runs these cases with one";
    }

    // Leaves nothing behind, also in a developer's own keyring.
    void TearDown() override
    {
        if (m_store)
            awaitTask(runRawJob(new QKeychain::DeletePasswordJob(m_service)));
        TempFolderFixture::TearDown();
    }

    // What a second process finds, or keeps, under the same session bus.
    PeerAnswer peer(const QStringList &args) const
    {
        QProcess process;
        process.start(QStringLiteral(POS_KEYRING_PEER), QStringList{m_service} + args);
        EXPECT_TRUE(process.waitForFinished(60000)) << "the keyring peer did not end";
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput())};
    }

    // A service of this process alone, so parallel runs never meet.
    const QString m_service =
        QStringLiteral("pos-terminal-test-%1").arg(QCoreApplication::applicationPid());
    std::shared_ptr<KeychainSecretStore> m_store;
};

TEST_F(KeychainSecretStoreTest, ASecretKeptInOneProcessIsReadInAnother)
{
    EXPECT_FALSE(m_store->read(QStringLiteral("pin")).has_value());
    // The second value comes while the first one's job still runs.
    m_store->write(QStringLiteral("pin"), QStringLiteral("1111"));
    m_store->write(QStringLiteral("pin"), QStringLiteral("4821"));
    m_store->write(QStringLiteral("token"), QStringLiteral("t-1"));
    EXPECT_EQ(m_store->read(QStringLiteral("pin")), QStringLiteral("4821"));
    awaitTask(m_store->flush());

    const PeerAnswer pin = peer({QStringLiteral("read"), QStringLiteral("pin")});
    EXPECT_EQ(pin.exitCode, 0);
    EXPECT_EQ(pin.output, QStringLiteral("4821"));
    EXPECT_EQ(peer({QStringLiteral("read"), QStringLiteral("token")}).output,
              QStringLiteral("t-1"));
    EXPECT_EQ(peer({QStringLiteral("read"), QStringLiteral("missing")}).exitCode, 1);

    const std::shared_ptr<KeychainSecretStore> reopened =
        awaitTask(KeychainSecretStore::open(m_service));
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->read(QStringLiteral("pin")), QStringLiteral("4821"));
}

TEST_F(KeychainSecretStoreTest, AForgottenSecretIsGoneForEveryProcess)
{
    m_store->write(QStringLiteral("a"), QStringLiteral("alpha"));
    m_store->write(QStringLiteral("b"), QStringLiteral("beta"));
    awaitTask(m_store->flush());
    m_store->remove(QStringLiteral("a"));
    m_store->remove(QStringLiteral("a"));
    EXPECT_FALSE(m_store->read(QStringLiteral("a")).has_value());
    awaitTask(m_store->flush());
    EXPECT_EQ(peer({QStringLiteral("read"), QStringLiteral("a")}).exitCode, 1);
    EXPECT_EQ(peer({QStringLiteral("read"), QStringLiteral("b")}).output, QStringLiteral("beta"));

    // The last secret forgotten takes the entry with it.
    m_store->remove(QStringLiteral("b"));
    awaitTask(m_store->flush());
    EXPECT_EQ(awaitTask(runRawJob(new QKeychain::ReadPasswordJob(m_service))),
              QKeychain::EntryNotFound);
}

TEST_F(KeychainSecretStoreTest, WhatAnotherProcessKeptMeanwhileStays)
{
    m_store->write(QStringLiteral("mine"), QStringLiteral("m-1"));
    awaitTask(m_store->flush());
    ASSERT_EQ(
        peer({QStringLiteral("write"), QStringLiteral("theirs"), QStringLiteral("o-1")}).exitCode,
        0);
    m_store->write(QStringLiteral("mine"), QStringLiteral("m-2"));
    awaitTask(m_store->flush());

    const std::shared_ptr<KeychainSecretStore> reopened =
        awaitTask(KeychainSecretStore::open(m_service));
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->read(QStringLiteral("mine")), QStringLiteral("m-2"));
    EXPECT_EQ(reopened->read(QStringLiteral("theirs")), QStringLiteral("o-1"));
}

TEST_F(KeychainSecretStoreTest, AFailedSaveIsReportedAndTriedAgainAtTheNextFlush)
{
    auto *foreign = new QKeychain::WritePasswordJob(m_service);
    foreign->setTextData(QStringLiteral("{not json"));
    ASSERT_EQ(awaitTask(runRawJob(foreign)), QKeychain::NoError);
    EXPECT_THROW(awaitTask(KeychainSecretStore::open(m_service)), PosError);

    // The change cannot be merged into that entry; it stays readable here.
    m_store->write(QStringLiteral("a"), QStringLiteral("alpha"));
    EXPECT_THROW(awaitTask(m_store->flush()), PosError);
    EXPECT_EQ(m_store->read(QStringLiteral("a")), QStringLiteral("alpha"));

    ASSERT_EQ(awaitTask(runRawJob(new QKeychain::DeletePasswordJob(m_service))),
              QKeychain::NoError);
    awaitTask(m_store->flush());
    EXPECT_EQ(peer({QStringLiteral("read"), QStringLiteral("a")}).output, QStringLiteral("alpha"));
}

} // namespace
