/*
 * Checks which file openDb chooses, what it logs when something goes wrong, and how it takes over
 * a database found in the temporary folder. The fixture leaves the provider closed after setup, so
 * each test first arranges environment variables, files or process limits and then opens. Most
 * tests open through a helper that returns the log text written meanwhile, and compare it with the
 * expected messages. The sqliteCli helper prepares and inspects files by path, apart from the
 * provider's own connection.
 */
#include "provider_test_support.h"
#include "support/log_capture.h"

#include <gmock/gmock.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using ::testing::HasSubstr;

class DbOpenTest : public ProviderFixture {
protected:
    void SetUp() override
    {
        // Must be set before the base SetUp, which reads it to decide whether to open the
        // database. The table definitions are registered either way.
        openOnSetUp = false;
        ProviderFixture::SetUp();
    }

    QString sourceFile() const
    {
        return AppFolders::join(AppFolders::temporary(), QStringLiteral("tesvar.db"));
    }

    // A small database of the user's own, as an earlier install left it.
    void writeSource(const QString &file) const
    {
        sqliteCli(file, QStringLiteral("CREATE TABLE t_old (a); INSERT INTO t_old VALUES (7)"));
    }

    // Opens and answers what was logged meanwhile.
    std::string openDbLogged()
    {
        // Covers this one call, so nothing logged while the test was being arranged gets in. No
        // exception is caught here: the failure tests count on openDb reporting through the log
        // and isOpen().
        const LogCapture capture;
        awaitTask(provider().openDb());
        return capture.text();
    }

    bool targetHasOldTable() const
    {
        return sqliteCli(dbFile(),
                         QStringLiteral("SELECT name FROM sqlite_master WHERE name = 't_old'"))
                   .size() == 1;
    }
};

TEST_F(DbOpenTest, FolderFollowsTheEnvironment)
{
    const QString appData = path(QStringLiteral("appdata"));
    struct Case {
        const char *name;
        bool local;
        bool roaming;
        QString dbName;
        QString expected;
    };
    // LOCALAPPDATA wins over APPDATA, and the documents folder serves when neither is set. A name
    // of its own changes both the folder and the file, so shop7 gives shop7/Database/shop7.db.
    const std::vector<Case> cases{
        {"LOCALAPPDATA", true, true, QString(),
         AppFolders::join(localAppData(), "tesvar/Database/tesvar.db")},
        {"only APPDATA", false, true, QString(),
         AppFolders::join(appData, "tesvar/Database/tesvar.db")},
        {"neither", false, false, QString(),
         AppFolders::join(AppFolders::documents(), "tesvar/Database/tesvar.db")},
        {"own name", true, false, QStringLiteral("shop7"),
         AppFolders::join(localAppData(), "shop7/Database/shop7.db")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The provider is a shared instance, so each case resets it before setting the variables
        // and the name that openDb goes by.
        DbDataProvider::resetForTests();
        c.local ? qputenv("LOCALAPPDATA", localAppData().toUtf8()) : qunsetenv("LOCALAPPDATA");
        c.roaming ? qputenv("APPDATA", appData.toUtf8()) : qunsetenv("APPDATA");
        if (!c.dbName.isEmpty())
            provider().setDbName(c.dbName);
        // Shows that the file found after opening was made by this open.
        EXPECT_FALSE(QFileInfo::exists(c.expected));
        awaitTask(provider().openDb());
        EXPECT_TRUE(provider().isOpen());
        EXPECT_TRUE(QFileInfo(c.expected).isFile());
        // The database is usable at once.
        EXPECT_TRUE(awaitTask(provider().createTable(DbVersion::tableDefine())));
        // Reads the file by its expected path, which proves that createTable wrote there and not
        // to some other database.
        EXPECT_TRUE(
            sqliteCli(c.expected, "SELECT name FROM sqlite_master WHERE name = 'gy_dbversion'")
                .size() == 1);
    }
}

TEST_F(DbOpenTest, AFailedOpenIsLoggedAndLeavesTheProviderClosed)
{
    // The data folder cannot be created below a plain file.
    const QString blocker = path(QStringLiteral("blocker"));
    // Opening for writing creates an empty plain file. No folder can be made below a plain file,
    // even by root, whom mere folder permissions would not stop.
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    qputenv("LOCALAPPDATA", blocker.toUtf8());
    const std::string log = openDbLogged();
    EXPECT_THAT(log, HasSubstr("cannot create the folder"));
    EXPECT_FALSE(provider().isOpen());
    EXPECT_EQ(failureOf(provider().tableExists("gy_dbversion")), "the local database is not open");
}

TEST_F(DbOpenTest, TakesOverTheUsersOwnDatabaseFromTheTemporaryFolder)
{
    writeSource(sourceFile());
    const std::string log = openDbLogged();
    // The size in the second message can be taken from the source after the open because the
    // takeover copies the file and leaves the original in place.
    EXPECT_THAT(log,
                HasSubstr(("开始迁移数据库从 " + sourceFile() + " 到 " + dbFile()).toStdString()));
    EXPECT_THAT(log, HasSubstr((QStringLiteral("数据库迁移成功，文件大小：%1 字节")
                                    .arg(QFileInfo(sourceFile()).size()))
                                   .toStdString()));
    ASSERT_TRUE(provider().isOpen());
    EXPECT_TRUE(targetHasOldTable());
    EXPECT_TRUE(QFileInfo::exists(sourceFile()));
    // The copy must be closed to group and others: mode 0600 gives 0 here, while 0644 would leave
    // both read bits set.
    EXPECT_EQ(QFileInfo(dbFile()).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
}

TEST_F(DbOpenTest, AnExistingTargetIgnoresTheSource)
{
    // SQLite creates a missing database file but not the folders above it.
    QDir().mkpath(QFileInfo(dbFile()).path());
    sqliteCli(dbFile(), QStringLiteral("CREATE TABLE t_current (a)"));
    writeSource(sourceFile());
    const std::string log = openDbLogged();
    // The start, success and failure messages of a takeover all contain this word, so its absence
    // rules out all three.
    EXPECT_THAT(log, ::testing::Not(HasSubstr("迁移")));
    ASSERT_TRUE(provider().isOpen());
    EXPECT_FALSE(targetHasOldTable());
    EXPECT_TRUE(awaitTask(provider().tableExists("t_current")));
}

// A source that is not plainly the user's own file is never taken over.
TEST_F(DbOpenTest, UnsafeSourcesAreSkipped)
{
    const QString planted = path(QStringLiteral("planted.db"));
    writeSource(planted);
    struct Case {
        const char *name;
        std::function<bool()> plant;
        const char *reason;
    };
    // A dangling link must still be reported as a link, although an existence check that follows
    // links finds nothing there. Opening a fifo for reading normally waits for a writer, so the
    // file type has to be known before any such open.
    const std::vector<Case> cases{
        {"symbolic link", [&] { return QFile::link(planted, sourceFile()); },
         "it is a symbolic link"},
        {"dangling symbolic link",
         [&] { return QFile::link(path(QStringLiteral("nothing.db")), sourceFile()); },
         "it is a symbolic link"},
        {"folder", [&] { return QDir().mkpath(sourceFile()); }, "it is not a regular file"},
        {"fifo", [&] { return ::mkfifo(QFile::encodeName(sourceFile()).constData(), 0600) == 0; },
         "it is not a regular file"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DbDataProvider::resetForTests();
        // A target left by the case before would win over the source, which would then not be
        // looked at.
        QFile::remove(dbFile());
        // Removes a link itself and not the planted.db behind it. A folder is left standing by
        // this call and goes with the recursive removal that follows.
        QFile::remove(sourceFile());
        QDir(sourceFile()).removeRecursively();
        ASSERT_TRUE(c.plant());
        const std::string log = openDbLogged();
        EXPECT_THAT(log,
                    HasSubstr(("database migration skipped for " + sourceFile() + ": " + c.reason)
                                  .toStdString()));
        EXPECT_THAT(log, ::testing::Not(HasSubstr("开始迁移")));
        // The target is opened or created as usual.
        ASSERT_TRUE(provider().isOpen());
        EXPECT_FALSE(targetHasOldTable());
    }
}

TEST_F(DbOpenTest, ASourceOfAnotherUserIsSkipped)
{
    writeSource(sourceFile());
    // Only root can hand a file to another user.
    if (::chown(QFile::encodeName(sourceFile()).constData(), 65534, 65534) != 0)
        GTEST_SKIP() << "chown needs root";
    // Running as root, the process could still read the file, so the skip has to come from the
    // owner and not from a read error.
    const std::string log = openDbLogged();
    EXPECT_THAT(log, HasSubstr(("database migration skipped for " + sourceFile() +
                                ": it is owned by another user (uid 65534)")
                                   .toStdString()));
    ASSERT_TRUE(provider().isOpen());
    EXPECT_FALSE(targetHasOldTable());
}

TEST_F(DbOpenTest, AFailedCopyRemovesTheTargetAndOpensNothing)
{
    writeSource(sourceFile());
    // The source must be larger than the limit set below, or the copy would succeed. With
    // 4096-byte pages, the schema page and the table's page make 8192 bytes.
    ASSERT_GT(QFileInfo(sourceFile()).size(), 1024);
    // A file size limit fails the copy's writes half way, even for root.
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an ordinary error that the copy can handle.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Lowers the soft limit and keeps the hard one, so the old value can be restored without
    // privileges.
    small.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The limit applies to the whole process, so just the open runs under it and both settings are
    // put back before the checks.
    const std::string log = openDbLogged();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_THAT(log, HasSubstr("开始迁移数据库从 "));
    EXPECT_THAT(log, HasSubstr("数据库迁移失败："));
    EXPECT_FALSE(provider().isOpen());
    // A half-written file left here would pass for an existing target at the next open, and the
    // source would then be ignored.
    EXPECT_FALSE(QFileInfo::exists(dbFile()));
    EXPECT_TRUE(QFileInfo::exists(sourceFile()));
}

} // namespace
