/*
 * Checks the key and value store that is kept as a JSON file in a temporary folder, with a backup
 * beside it. Values are written and read through coroutines, and dropping the singleton stands for
 * a new process that has to load the file again. A damaged store falls back on the backup taken at
 * an earlier start, or on an empty store when that backup is unusable too. The remaining tests
 * cover file rights and two holders that write the same file in turn.
 */
#include "config/storage.h"
#include "support/temp_folder_fixture.h"

#include <QFile>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class StorageTest : public TempFolderFixture {
protected:
    void SetUp() override
    {
        TempFolderFixture::SetUp();
        // The reset comes after the base set-up, so the first use of the store in a test happens
        // with that test's folder in place. Tear-down goes the other way and drops the store
        // before the folder.
        Storage::resetForTests();
    }

    void TearDown() override
    {
        Storage::resetForTests();
        TempFolderFixture::TearDown();
    }

    // What a new process sees.
    static Storage &restart()
    {
        Storage::resetForTests();
        return Storage::instance();
    }

    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        // A failed ASSERT leaves only this helper, not the calling test. The bytes are flushed
        // when the file object closes at the end of the scope.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // A file that cannot be opened reads as empty bytes, the same as an empty file, so existence
    // needs its own check.
    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Gives the nine permission bits, or -1 when the file cannot be examined, a value that equals
    // no real mode.
    static int mode(const QString &path)
    {
        struct stat info {};
        if (::stat(QFile::encodeName(path).constData(), &info) != 0)
            return -1;
        return int(info.st_mode & 0777);
    }
};

TEST_F(StorageTest, ValuesOfOneStartAreReadByTheNext)
{
    Storage &first = Storage::instance();
    QCoro::waitFor(first.setString("brannix_language", QStringLiteral("日本語")));
    // This number is far above 2^53, so its last digits would be lost if the store passed integers
    // through a double on the way to or from JSON.
    QCoro::waitFor(first.setInt("brannix_warehouse", 1700000000000123457LL));
    // Zero here and false below are real values that must come back as such, not as absent.
    QCoro::waitFor(first.setInt("brannix_zero", 0));
    QCoro::waitFor(first.setBool("brannix_initial_load", false));
    QCoro::waitFor(first.setString("brannix_language", QStringLiteral("English")));

    Storage &next = restart();
    EXPECT_EQ(QCoro::waitFor(next.getString("brannix_language")), QStringLiteral("English"));
    EXPECT_EQ(QCoro::waitFor(next.getInt("brannix_warehouse")), 1700000000000123457LL);
    EXPECT_EQ(QCoro::waitFor(next.getInt("brannix_zero")), 0);
    EXPECT_EQ(QCoro::waitFor(next.getBool("brannix_initial_load")), false);
    // A key holds one kind of value.
    EXPECT_EQ(QCoro::waitFor(next.getInt("brannix_language")), std::nullopt);
    EXPECT_EQ(QCoro::waitFor(next.getString("brannix_warehouse")), std::nullopt);
    EXPECT_EQ(QCoro::waitFor(next.getBool("brannix_zero")), std::nullopt);
}

TEST_F(StorageTest, KeysNeverWrittenAreAbsentNotZero)
{
    Storage &storage = Storage::instance();
    EXPECT_EQ(QCoro::waitFor(storage.getInt("never")), std::nullopt);
    EXPECT_EQ(QCoro::waitFor(storage.getString("never")), std::nullopt);
    EXPECT_EQ(QCoro::waitFor(storage.getBool("never")), std::nullopt);
}

TEST_F(StorageTest, FirstStartMakesNoBackupAndTheNextStartDoes)
{
    EXPECT_TRUE(Storage::storeFileName().endsWith(".json"));
    EXPECT_EQ(Storage::backupFileName(),
              QString(Storage::storeFileName()).replace(".json", "_backup.json"));

    Storage &first = Storage::instance();
    // The first read finds no store file, so there is nothing to back up, and the write that
    // follows must not make a backup either.
    EXPECT_EQ(QCoro::waitFor(first.getString("a")), std::nullopt);
    QCoro::waitFor(first.setString("a", "1"));
    EXPECT_TRUE(QFile::exists(Storage::storeFilePath()));
    EXPECT_FALSE(QFile::exists(Storage::backupFilePath()));

    Storage &second = restart();
    EXPECT_EQ(QCoro::waitFor(second.getString("a")), "1");
    // The backup is made when a start loads an existing store, so before any new write the two
    // files are byte for byte the same.
    EXPECT_EQ(readFile(Storage::backupFilePath()), readFile(Storage::storeFilePath()));
}

TEST_F(StorageTest, DamagedStoreIsRestoredFromTheBackupOfThePreviousStart)
{
    QCoro::waitFor(Storage::instance().setInt("count", 1));
    Storage &second = restart();
    EXPECT_EQ(QCoro::waitFor(second.getInt("count")), 1); // backs up {"count":1}
    QCoro::waitFor(second.setInt("count", 2));
    // Imitates a write that stopped halfway: the new count is there, but the JSON never closes.
    writeFile(Storage::storeFilePath(), "{\"count\":2,\"trunc");

    Storage &third = restart();
    // The backup was taken when the second start loaded the store, before count became 2, so the
    // restored value is 1. Changes made since the last start are lost in a restore.
    EXPECT_EQ(QCoro::waitFor(third.getInt("count")), 1);
    QCoro::waitFor(third.setInt("count", 3));
    // The restored store must also take new values and pass them on to the next start.
    EXPECT_EQ(QCoro::waitFor(restart().getInt("count")), 3);
}

TEST_F(StorageTest, UnusableBackupLeavesTheStoreEmpty)
{
    const QByteArray backups[] = {
        "",                 // empty
        "{count:1}",        // no double quote
        "{\"\":1}",         // a quote but no letter
        "{\"count\":1,\"x", // looks usable but is damaged itself
    };
    for (const QByteArray &backup : backups) {
        SCOPED_TRACE(backup.toStdString());
        // Both files are written again in each round, because the round before left a valid store
        // behind.
        writeFile(Storage::storeFilePath(), "garbage");
        writeFile(Storage::backupFilePath(), backup);

        Storage &storage = restart();
        EXPECT_EQ(QCoro::waitFor(storage.getInt("count")), std::nullopt);
        // Losing both files must not block later writes: the store starts empty and works on from
        // there.
        QCoro::waitFor(storage.setInt("count", 5));
        EXPECT_EQ(QCoro::waitFor(restart().getInt("count")), 5);
    }
}

TEST_F(StorageTest, StoreAndBackupAreOwnerOnly)
{
    // A store left by an older version with wider rights is narrowed too.
    writeFile(Storage::storeFilePath(), "{\"a\":\"1\"}");
    QFile::setPermissions(Storage::storeFilePath(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                              QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // Confirms the wide rights are really in place, otherwise the check for 0600 below would prove
    // nothing about narrowing.
    ASSERT_EQ(mode(Storage::storeFilePath()), 0644);

    QCoro::waitFor(Storage::instance().setString("a", "2"));
    EXPECT_EQ(mode(Storage::storeFilePath()), 0600);
    EXPECT_EQ(mode(Storage::backupFilePath()), 0600);

    // With both files gone the next write creates the store from nothing, which covers the rights
    // of a new file as well as those of an existing one.
    QFile::remove(Storage::storeFilePath());
    QFile::remove(Storage::backupFilePath());
    QCoro::waitFor(restart().setString("a", "3"));
    EXPECT_EQ(mode(Storage::storeFilePath()), 0600);
}

TEST_F(StorageTest, TwoHoldersOfOneFileKeepEachOthersKeys)
{
    // The cashier's window and the customer display, each with its copy.
    Storage &cashier = Storage::instance();
    // A second store object on the same file, owned by the test and separate from the singleton,
    // stands in for another process.
    const std::unique_ptr<Storage> display = Storage::openSeparateForTests();
    QCoro::waitFor(cashier.setString("brannix_locale", "ja"));
    EXPECT_EQ(QCoro::waitFor(display->getString("brannix_locale")), "ja");

    // The writes alternate on purpose. A holder that saved its own older copy without first taking
    // in the file's changes would wipe out the other's key.
    QCoro::waitFor(display->setString("second_screen_images_android", "[1,2]"));
    QCoro::waitFor(cashier.setInt("brannix_eftpos_type", 4));
    QCoro::waitFor(display->setBool("brannix_allow_consolidate", true));

    EXPECT_EQ(QCoro::waitFor(cashier.getBool("brannix_allow_consolidate")), true);
    EXPECT_EQ(QCoro::waitFor(display->getInt("brannix_eftpos_type")), 4);
    Storage &next = restart();
    EXPECT_EQ(QCoro::waitFor(next.getString("brannix_locale")), "ja");
    EXPECT_EQ(QCoro::waitFor(next.getString("second_screen_images_android")), "[1,2]");
    EXPECT_EQ(QCoro::waitFor(next.getInt("brannix_eftpos_type")), 4);
    EXPECT_EQ(QCoro::waitFor(next.getBool("brannix_allow_consolidate")), true);
    // The lock file guards a single access and must not remain after the last one.
    EXPECT_FALSE(QFile::exists(Storage::storeFilePath() + ".lock"));
}

TEST_F(StorageTest, AFileDamagedByAnotherWriterKeepsTheCopyLastRead)
{
    Storage &storage = Storage::instance();
    QCoro::waitFor(storage.setString("a", "1"));
    // The damaged text carries a different value for a, so the reads below show whether anything
    // was taken from it.
    writeFile(Storage::storeFilePath(), "{\"a\":\"2\",\"trunc");
    EXPECT_EQ(QCoro::waitFor(storage.getString("a")), "1");
    // This write replaces the damaged file with the last good copy plus b, so after a restart a is
    // still 1 and b is present.
    QCoro::waitFor(storage.setString("b", "2"));
    EXPECT_EQ(QCoro::waitFor(restart().getString("a")), "1");
    EXPECT_EQ(QCoro::waitFor(Storage::instance().getString("b")), "2");
}

} // namespace
