#include "plugin_infrastructure/data/application/data_sync/sync_engine_fixture.h"

#include "common/logging/logger_manager.h"
#include "data/application/service/support_archive.h"
#include "data/log/login_log_brief.h"

#include "support/log_capture.h"
#include "tools/cloud_sim/cloud_sim_test_support.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace {

QByteArray unzipAll(QByteArray bytes, QStringList &names)
{
    QByteArray text;
    QBuffer buffer(&bytes);
    QuaZip archive(&buffer);
    EXPECT_TRUE(archive.open(QuaZip::mdUnzip)) << "not a zip archive";
    for (bool more = archive.goToFirstFile(); more; more = archive.goToNextFile()) {
        QuaZipFile file(&archive);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        names.append(file.getActualFileName());
        text += file.readAll();
        file.close();
    }
    return text;
}

// The logs a support request mails, after a log-in and a sync round.
class SupportArchiveLogsTest : public SyncEngineFixture {
protected:
    void SetUp() override
    {
        SyncEngineFixture::SetUp();
        // The day file of this test's own folder.
        LoggerManager::resetForTests();
        LoggerManager::instance();
    }

    void TearDown() override
    {
        LoggerManager::resetForTests();
        SyncEngineFixture::TearDown();
    }

    // Logs in as the login screen does: the token stored, the password kept
    // in memory, a login log written.
    Json logIn(const Json &user)
    {
        const QString password = PosJson::toQString(user.at("password"));
        const auto reply =
            postThroughClient(QStringLiteral("auth/login"), Json{{"merchantID", sim().merchant()},
                                                                 {"deptCode", "D001"},
                                                                 {"userCode", user.at("userCode")},
                                                                 {"password", password},
                                                                 {"deviceId", nullptr},
                                                                 {"application", "POS"},
                                                                 {"byPin", 0},
                                                                 {"getToken", nullptr},
                                                                 {"machineCode", "M1"},
                                                                 {"remark", nullptr},
                                                                 {"personCode", nullptr}});
        EXPECT_EQ(reply.code, "1000") << reply.message.toStdString();
        const QString token = PosJson::toQString(reply.data.value_or(Json::object()).at("token"));
        m_options->authSettings.setToken(token);
        m_options->authSettings.password.set(password);
        awaitTask(DbDataProvider::instance().add(LoginLogBrief::fromJson(
            Json{{"clientCusID", "L1"}, {"userCode", user.at("userCode")}, {"syncStatus", 1}})));
        return PosJson::parse(token.toUtf8());
    }
};

TEST_F(SupportArchiveLogsTest, TheZippedLogsHoldNoTokenAndNoPassword)
{
    const LogCapture everything;
    const Json user = demoUser(QStringLiteral("D001"));
    const Json token = logIn(user);
    // A renewal hands out a second pair, which the reply line shows too.
    const auto renewed = postThroughClient(QStringLiteral("auth/refresh-token"),
                                           Json{{"merchantID", sim().merchant()},
                                                {"deptCode", "D001"},
                                                {"refreshToken", token.at("refresh_token")},
                                                {"refreshHash", token.at("refresh_hash")},
                                                {"userCode", user.at("userCode")},
                                                {"application", "POS"}});
    ASSERT_EQ(renewed.code, "1000") << renewed.message.toStdString();
    const QString renewedText = PosJson::toQString(renewed.data->at("token"));
    m_options->authSettings.setToken(renewedText);
    const Json second = PosJson::parse(renewedText.toUtf8());

    m_sync->setDefaultAutoSyncTableData(
        {"gy_department", "gy_deptuser", "gy_settlement", "gy_person", "gy_customer"},
        {"gy_billbumber", "gy_customer", "gy_loginlog"});
    const auto pulled = awaitTask(m_sync->pullDefaultBasicData({.force = true}));
    EXPECT_EQ(pulled.code, "1000") << pulled.message.toStdString();
    const auto pushed = awaitTask(m_sync->pushDefaultBusinessData(true));
    EXPECT_EQ(pushed.code, "1000") << pushed.message.toStdString();
    EXPECT_EQ(sqliteCli(dbFile(), QStringLiteral("SELECT syncStatus FROM gy_loginlog")),
              Json::parse(R"([{"syncStatus":2}])"));

    // The day files keep info and above; every line of any level goes in
    // beside them, as a verbose file would hold it.
    const QString verbose = everything.joined();
    ASSERT_TRUE(verbose.contains(QStringLiteral("request POST /api/auth/login")));
    ASSERT_TRUE(verbose.contains(QStringLiteral("request POST /api/auth/refresh-token")));
    {
        QFile file(QDir(createLogDirectory()).filePath(QStringLiteral("verbose.log")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(verbose.toUtf8());
    }

    const auto archive = awaitTask(SupportArchive::logs(QStringLiteral("logs.zip")));
    ASSERT_TRUE(archive);
    QStringList names;
    const QByteArray text = unzipAll(archive->bytes, names);
    EXPECT_TRUE(names.contains(QStringLiteral("logs/verbose.log")))
        << names.join(' ').toStdString();
    EXPECT_GE(names.size(), 2) << "no day file";
    const QStringList secrets{PosJson::toQString(user.at("password")),
                              PosJson::toQString(token.at("auth_token")),
                              PosJson::toQString(token.at("refresh_token")),
                              PosJson::toQString(token.at("refresh_hash")),
                              PosJson::toQString(second.at("auth_token")),
                              PosJson::toQString(second.at("refresh_token"))};
    for (const QString &secret : secrets) {
        ASSERT_GE(secret.size(), 6);
        EXPECT_FALSE(text.contains(secret.toUtf8())) << secret.toStdString();
    }
}

} // namespace
