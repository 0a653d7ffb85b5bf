#include "data/application/service/pos_supports_sync_data_service.h"

#include "data/application/service/support_archive.h"
#include "data/application/service/support_recipients.h"

#include "common/app_folders.h"
#include "common/logging/logger_manager.h"
#include "common/secret_store.h"
#include "data/basic/dept_user_brief.h"
#include "provider/db_data_provider.h"
#include "provider/restful_data_provider.h"

#include "support/await_task.h"
#include "support/cloud_sim/cloud_sim_fixture.h"
#include "support/fake_clock.h"
#include "support/log_capture.h"
#include "support/smtp_sink.h"
#include "support/sqlite_cli.h"
#include "support/test_certificates.h"
#include "support/zip_entries.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

const QString s_user = QStringLiteral("till@shop.example");
const QString s_password = QStringLiteral("relay-pass-1");
const QString s_supportAddress = QStringLiteral("desk@vendor.example");
const QString s_supportDomain = QStringLiteral("help.example");
// 2024-03-01 10:00 in Berlin.
const QString s_requestTime = QStringLiteral("2024-03-01T10:00:00.000");

using ZipEntries::bytesOf;
using ZipEntries::unzip;

class PosSupportsSyncDataServiceTest : public CloudSimFixture {
protected:
    void SetUp() override
    {
        CloudSimFixture::SetUp();
        useDepartment(QStringLiteral("D001"));
        m_options->deptName = QStringLiteral("Corner Shop");
        m_options->deviceSettings.machineID = QStringLiteral("M1");
        m_options->providerType = ProviderTypes::local;

        QDir().mkpath(path(QStringLiteral("ca")));
        m_certificates = std::make_unique<TestCertificates>(path(QStringLiteral("ca")));
        m_caFile = path(QStringLiteral("ca-bundle.pem"));
        QFile ca(m_caFile);
        ASSERT_TRUE(ca.open(QIODevice::WriteOnly));
        ca.write(m_certificates->caCertificate().toPem());
        ca.close();
        QDir().mkpath(path(QStringLiteral("sink")));
        m_sink = std::make_unique<SmtpSink>(
            path(QStringLiteral("sink")),
            m_certificates->issueServer(QStringLiteral("relay"), {QStringLiteral("IP:127.0.0.1")}),
            s_user, s_password);

        DbDataProvider::resetForTests();
        awaitTask(DbDataProvider::instance().openDb());
        ASSERT_TRUE(DbDataProvider::instance().isOpen());
        m_logFolder = createLogDirectory();
    }

    void TearDown() override
    {
        DbDataProvider::resetForTests();
        CloudSimFixture::TearDown();
    }

    MailRelaySettings relay(QString password = s_password) const
    {
        MailRelaySettings settings;
        settings.host = QStringLiteral("127.0.0.1");
        settings.port = m_sink->port();
        settings.user = s_user;
        settings.password = std::move(password);
        settings.caFile = m_caFile;
        return settings;
    }

    static SupportRecipients allowList()
    {
        return SupportRecipients{s_supportAddress, {s_supportDomain}};
    }

    ApiResponse<bool> run(SupportRecipients recipients = allowList(), QString password = s_password)
    {
        PosSupportsSyncDataService service(DbDataProvider::instance(), MailService(relay(password)),
                                           std::move(recipients));
        return awaitTask(service.processPosPush());
    }

    qint64 request(qint64 buzType, const QString &recipient, const QString &machine = "M1",
                   const QString &dept = "D001")
    {
        const Json created = sim().admin("POST", QStringLiteral("supports"),
                                         Json{{"deptCode", dept.toStdString()},
                                              {"machineID", machine.toStdString()},
                                              {"sendEmail", recipient.toStdString()},
                                              {"buzType", buzType}});
        return created.at("pid").get<qint64>();
    }

    // localFinishTime of each stored request by pid; null while open.
    std::map<qint64, Json> finishTimes()
    {
        std::map<qint64, Json> times;
        for (const Json &row : sim().admin("GET", QStringLiteral("rows/pos-supports")))
            times[row.at("pid").get<qint64>()] = row.value("localFinishTime", Json());
        return times;
    }

    void writeLog(const QString &name, const QByteArray &text)
    {
        QFile file(QDir(m_logFolder).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QString merchant() { return sim().merchant(); }

    ScopedFakeClock m_clock{QDateTime(QDate(2024, 3, 1), QTime(9, 0), Qt::UTC)};
    std::unique_ptr<TestCertificates> m_certificates;
    std::unique_ptr<SmtpSink> m_sink;
    QString m_caFile;
    QString m_logFolder;
};

TEST_F(PosSupportsSyncDataServiceTest, ARunMailsTheDatabaseAndTheLogsAndMarksBothAtOneTime)
{
    auto &db = DbDataProvider::instance();
    awaitTask(db.executeSql(QStringLiteral("CREATE TABLE shop_note (id INTEGER PRIMARY KEY, "
                                           "text TEXT)")));
    for (int i = 0; i < 50; ++i)
        awaitTask(db.executeSql(QStringLiteral("INSERT INTO shop_note (text) VALUES (?)"),
                                {Json(QStringLiteral("note %1").arg(i))}));
    // A password form of the live file is null in the mailed copy.
    awaitTask(db.executeSql(QStringLiteral("CREATE TABLE shop_login (id INTEGER PRIMARY KEY, "
                                           "userCode TEXT, password TEXT)")));
    awaitTask(db.executeSql(QStringLiteral("INSERT INTO shop_login (userCode, password) VALUES (?, ?)"),
                            {Json("u1"), Json("Login-Secret-7")}));
    writeLog(QStringLiteral("2024-02-29.log"), "yesterday\n");
    const qint64 dbRequest = request(2, QStringLiteral("anna@help.example"));
    const qint64 logRequest = request(1, s_supportAddress);
    const qint64 otherType = request(3, s_supportAddress);
    const qint64 otherTerminal = request(2, s_supportAddress, QStringLiteral("M2"));

    const ApiResponse<bool> answer = run();

    ASSERT_TRUE(answer.isSuccess()) << answer.message.toStdString();
    EXPECT_EQ(answer.data, true);
    ASSERT_EQ(m_sink->messages().size(), 2);
    const Json dbMail = m_sink->parsed(0);
    EXPECT_EQ(dbMail["rcptTos"], Json::array({"anna@help.example"}));
    EXPECT_EQ(dbMail["subject"], "DB");
    EXPECT_EQ(dbMail["from"], "Corner Shop <till@shop.example>");
    ASSERT_EQ(dbMail["parts"].size(), 2u);
    const Json &dbZip = dbMail["parts"][1];
    EXPECT_EQ(dbZip["contentType"], "application/zip");
    EXPECT_EQ(PosJson::toQString(dbZip["filename"]),
              merchant() + "(Corner Shop)-(M1)-(" + s_requestTime + ")-db.zip");
    const QString copy = path(QStringLiteral("mailed.db"));
    const QByteArray mailed = ZipEntries::saveMailedDatabase(dbZip, copy);
    EXPECT_EQ(sqliteCli(copy, QStringLiteral("PRAGMA integrity_check")),
              Json::parse(R"([{"integrity_check":"ok"}])"));
    EXPECT_EQ(sqliteCount(copy, QStringLiteral("shop_note")), 50);
    EXPECT_EQ(sqliteCli(copy, QStringLiteral("SELECT userCode, password FROM shop_login")),
              Json::parse(R"([{"userCode":"u1","password":null}])"));
    EXPECT_FALSE(mailed.contains("Login-Secret-7"));

    const Json logMail = m_sink->parsed(1);
    EXPECT_EQ(logMail["rcptTos"], Json::array({s_supportAddress.toStdString()}));
    EXPECT_EQ(logMail["subject"], "logs");
    EXPECT_EQ(PosJson::toQString(logMail["parts"][1]["filename"]),
              merchant() + "(Corner Shop)-(M1)-(" + s_requestTime + ")-log.zip");
    const auto logEntries = unzip(bytesOf(logMail["parts"][1]["data"]));
    ASSERT_TRUE(logEntries.count(QStringLiteral("logs/2024-02-29.log")));
    EXPECT_EQ(logEntries.at(QStringLiteral("logs/2024-02-29.log")), "yesterday\n");

    const auto times = finishTimes();
    EXPECT_EQ(times.at(dbRequest), Json(s_requestTime.toStdString()));
    EXPECT_EQ(times.at(logRequest), Json(s_requestTime.toStdString()));
    EXPECT_TRUE(times.at(otherType).is_null());
    EXPECT_TRUE(times.at(otherTerminal).is_null());

    // Answered requests are no longer listed, so a second run mails nothing.
    EXPECT_TRUE(run().isSuccess());
    EXPECT_EQ(m_sink->messages().size(), 2);
    // No copy of the database is left behind.
    EXPECT_TRUE(QDir(AppFolders::temporary())
                    .entryList({QStringLiteral("support-*")}, QDir::AllEntries)
                    .isEmpty());
}

TEST_F(PosSupportsSyncDataServiceTest, TheLogZipHoldsOnlyTheDayFilesAndOldArchivesAreDeleted)
{
    writeLog(QStringLiteral("2024-02-28.log"), "first day\n");
    writeLog(QStringLiteral("2024-02-29.log"), "second day\n");
    writeLog(QStringLiteral("notes.txt"), "not a log\n");
    writeLog(QStringLiteral("old-upload.zip"), "PK");
    const qint64 pid = request(1, s_supportAddress);

    ASSERT_TRUE(run().isSuccess());

    EXPECT_FALSE(QFileInfo::exists(QDir(m_logFolder).filePath(QStringLiteral("old-upload.zip"))));
    ASSERT_EQ(m_sink->messages().size(), 1);
    const auto entries = unzip(bytesOf(m_sink->parsed(0)["parts"][1]["data"]));
    for (const auto &[name, data] : entries) {
        EXPECT_TRUE(name.startsWith(QStringLiteral("logs/")) &&
                    name.endsWith(QStringLiteral(".log")))
            << name.toStdString();
        const QString file = QDir(m_logFolder).filePath(name.mid(5));
        EXPECT_TRUE(QFileInfo::exists(file)) << name.toStdString();
    }
    EXPECT_EQ(entries.at(QStringLiteral("logs/2024-02-28.log")), "first day\n");
    EXPECT_EQ(entries.at(QStringLiteral("logs/2024-02-29.log")), "second day\n");
    EXPECT_FALSE(finishTimes().at(pid).is_null());
}

TEST_F(PosSupportsSyncDataServiceTest, ALogFolderWithOnlyArchivesMailsNothingAndStaysOpen)
{
    QDir(m_logFolder).removeRecursively();
    QDir().mkpath(m_logFolder);
    writeLog(QStringLiteral("a.zip"), "PK");
    writeLog(QStringLiteral("b.zip"), "PK");
    const qint64 pid = request(1, s_supportAddress);
    PosSupportsSyncDataService service(DbDataProvider::instance(), MailService(relay()),
                                       allowList());

    const ApiResponse<bool> answer =
        awaitTask(service.processPosPushLog(s_requestTime, s_supportAddress));

    EXPECT_TRUE(answer.isSuccess());
    EXPECT_EQ(answer.data, false);
    EXPECT_TRUE(QDir(m_logFolder).entryList({QStringLiteral("*.zip")}, QDir::Files).isEmpty());
    EXPECT_TRUE(m_sink->messages().isEmpty());
    EXPECT_TRUE(finishTimes().at(pid).is_null());
}

TEST_F(PosSupportsSyncDataServiceTest, ARecipientOffTheAllowListIsRefusedLoggedAndStaysOpen)
{
    struct Case {
        const char *name;
        QString recipient;
        SupportRecipients recipients;
    };
    const std::vector<Case> cases{
        {"another domain", QStringLiteral("thief@elsewhere.example"), allowList()},
        {"a look-alike domain", QStringLiteral("anna@help.example.evil"), allowList()},
        {"a sub-domain", QStringLiteral("anna@x.help.example"), allowList()},
        {"a header in the address", QStringLiteral("desk@vendor.example\r\nBcc: x@evil.example"),
         allowList()},
        {"no address at all", QStringLiteral("not an address"), allowList()},
        {"an empty allow-list", s_supportAddress, SupportRecipients{}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sim().resetEmpty();
        writeLog(QStringLiteral("2024-02-29.log"), "day\n");
        const qint64 logs = request(1, c.recipient);
        const qint64 database = request(2, c.recipient);
        LogCapture capture;

        const ApiResponse<bool> answer = run(c.recipients);

        EXPECT_TRUE(answer.isSuccess()) << answer.message.toStdString();
        EXPECT_TRUE(m_sink->messages().isEmpty());
        EXPECT_TRUE(finishTimes().at(logs).is_null());
        EXPECT_TRUE(finishTimes().at(database).is_null());
        const QString shown = QString(c.recipient).replace("\r\n", "\\x0d\\x0a");
        EXPECT_NE(capture.text().find(("Support upload refused: " + shown).toStdString()),
                  std::string::npos)
            << capture.text();
    }
}

TEST_F(PosSupportsSyncDataServiceTest, AMailTheRelayRefusesLeavesTheRequestOpen)
{
    const qint64 database = request(2, s_supportAddress);
    const qint64 logs = request(1, s_supportAddress);
    writeLog(QStringLiteral("2024-02-29.log"), "day\n");

    const ApiResponse<bool> answer = run(allowList(), QStringLiteral("wrong-password"));

    EXPECT_TRUE(answer.isSuccess());
    EXPECT_TRUE(m_sink->messages().isEmpty());
    EXPECT_TRUE(finishTimes().at(database).is_null());
    EXPECT_TRUE(finishTimes().at(logs).is_null());

    // The next run with a working relay answers them.
    ASSERT_TRUE(run().isSuccess());
    EXPECT_EQ(m_sink->messages().size(), 2);
    EXPECT_FALSE(finishTimes().at(database).is_null());
}

TEST_F(PosSupportsSyncDataServiceTest, ADepartmentNameFromTheCloudCannotAddHeadersOrPaths)
{
    m_options->deptName = QStringLiteral("A/B\r\nBcc: x@evil.example \"q\"");
    request(2, s_supportAddress);

    ASSERT_TRUE(run().isSuccess());

    ASSERT_EQ(m_sink->messages().size(), 1);
    const Json mail = m_sink->parsed(0);
    EXPECT_EQ(mail["rcptTos"], Json::array({s_supportAddress.toStdString()}));
    for (const Json &header : mail["headerNames"])
        EXPECT_NE(PosJson::toQString(header).toLower(), QStringLiteral("bcc"));
    EXPECT_EQ(PosJson::toQString(mail["parts"][1]["filename"]),
              merchant() + "(ABBcc: x@evil.example q)-(M1)-(" + s_requestTime + ")-db.zip");
}

TEST_F(PosSupportsSyncDataServiceTest, MissingIdentityOrRecipientStopsTheRunWithAFailure)
{
    struct Case {
        const char *name;
        std::function<void()> change;
        const char *message;
    };
    const std::vector<Case> cases{
        {"no department", [this] { m_options->deptCode.reset(); }, "department code"},
        {"no machine", [this] { m_options->deviceSettings.machineID = QString(); }, "machine id"},
        {"no recipient", [this] { request(1, QString()); }, "recipient"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sim().resetEmpty();
        useDepartment(QStringLiteral("D001"));
        m_options->deviceSettings.machineID = QStringLiteral("M1");
        c.change();

        const ApiResponse<bool> answer = run();

        EXPECT_EQ(answer.code, ApiCodes::failure);
        EXPECT_NE(answer.message.toStdString().find(c.message), std::string::npos)
            << answer.message.toStdString();
        EXPECT_TRUE(m_sink->messages().isEmpty());
    }
}

TEST_F(PosSupportsSyncDataServiceTest, TheZippedLogsCarryNoSecretOfTheRequestsLogged)
{
    LoggerManager::instance().initLogger();
    DeptUserBrief user;
    user.userCode = QStringLiteral("cashier1");
    user.password = QStringLiteral("Secret-Pass-42");
    const RestfulDataProvider cloud(ProviderTypes::cloud);
    (void)awaitTask(
        cloud.addOneAsync<Json>(QStringLiteral("data/user-check"), user,
                                RecordReader<Json>([](const Json &row) { return row; })));
    logI(QStringLiteral("the round is over"));
    request(1, s_supportAddress);

    ASSERT_TRUE(run().isSuccess());

    ASSERT_EQ(m_sink->messages().size(), 1);
    const auto entries = unzip(bytesOf(m_sink->parsed(0)["parts"][1]["data"]));
    QByteArray all;
    for (const auto &[name, data] : entries)
        all += data;
    EXPECT_TRUE(all.contains("the round is over"));
    EXPECT_FALSE(all.contains("Secret-Pass-42"));
}

TEST(SupportRecipientsTest, AllowsOnlyTheSupportAddressAndDomains)
{
    const SupportRecipients recipients{QStringLiteral("Desk@Vendor.example"),
                                       {QStringLiteral("help.example")}};
    const std::vector<std::pair<QString, bool>> cases{
        {QStringLiteral("desk@vendor.example"), true},
        {QStringLiteral("ANNA@HELP.EXAMPLE"), true},
        {QStringLiteral("other@vendor.example"), false},
        {QStringLiteral("anna@help.example\n"), false},
        {QStringLiteral("\"a b\"@help.example"), false},
        {QStringLiteral("anna@help.example@evil.example"), false},
        {QString(), false},
    };
    for (const auto &[address, allowed] : cases)
        EXPECT_EQ(recipients.allows(address), allowed) << address.toStdString();
    EXPECT_FALSE(SupportRecipients{}.allows(QStringLiteral("desk@vendor.example")));
}

TEST(SupportRecipientsTest, AreReadFromTheProtectedStore)
{
    QTemporaryDir folder;
    FileSecretStore store(folder.filePath(QStringLiteral("secrets.json")));
    store.write(QLatin1String(SupportRecipients::addressKey),
                QStringLiteral(" desk@vendor.example "));
    store.write(QLatin1String(SupportRecipients::domainsKey),
                QStringLiteral("help.example, , second.example"));

    const SupportRecipients recipients = SupportRecipients::fromSecretStore(store);

    EXPECT_EQ(recipients.address, QStringLiteral("desk@vendor.example"));
    EXPECT_EQ(recipients.domains,
              (QStringList{QStringLiteral("help.example"), QStringLiteral("second.example")}));
}

} // namespace
