/*
 * Runs the demo set-up program as a child process on a temporary folder and checks the JSON files
 * it leaves there. A test calls run(), then reads the settings, deployment and secrets back from
 * disk, so the two sides meet through files, the exit code and the error text. Several runs within
 * one test share the folder, which is how a value rewritten at a later run is told from one that
 * stays. Between runs the tests edit the files themselves, in the place of the cashier or of a
 * simulator with a new store.
 */
#include "common/json.h"
#include "services/print/enums/printer_enums.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
namespace demo_setup_test {

// The demo set-up run as scripts/run.sh runs it, on a terminal folder of the
// test's own.
class DemoSetupTest : public ::testing::Test {
protected:
    // The four folders are those run() points the environment at. The secrets file has to exist
    // before the first run, because run() passes its path each time. If the temporary folder is
    // not valid, the fatal failure keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        for (const char *name : {"data", "config", "localappdata", "home"})
            QDir().mkpath(m_dir.filePath(QString::fromLatin1(name)));
        writeFile(QStringLiteral("sim-secrets.json"), R"({"passwordSalt":"salt-1"})");
    }

    // Opening with WriteOnly truncates, so a second call with the same name replaces the whole
    // text. The parent folder must exist already. The ASSERT leaves this helper only; the calling
    // test goes on.
    void writeFile(const QString &name, const QByteArray &text)
    {
        QFile file(m_dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // A function with a return value cannot use ASSERT, so a file that does not open records a
    // failure with its name and the parse then gets empty bytes.
    Json readJson(const QString &name) const
    {
        QFile file(m_dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return PosJson::parse(file.readAll());
    }

    // Returns the exit code and leaves the error output in m_errors, which holds the text of the
    // latest run alone. The extra arguments follow the fixed ones.
    int run(const QString &cloud, const QString &merchant, const QStringList &extra = {})
    {
        // The child keeps the rest of the system environment and has just its per-user folders
        // replaced. Both the XDG variables and LOCALAPPDATA are set, so the data lands inside
        // m_dir whichever of them the platform uses.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           m_dir.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("LOCALAPPDATA"),
                           m_dir.filePath(QStringLiteral("localappdata")));
        // A program that passed over the XDG variables and wrote below HOME would leave something
        // in this folder, which the first test expects to stay empty.
        environment.insert(QStringLiteral("HOME"), m_dir.filePath(QStringLiteral("home")));
        QProcess process;
        process.setProcessEnvironment(environment);
        const QStringList arguments =
            QStringList{QStringLiteral("--cloud"),
                        cloud,
                        QStringLiteral("--merchant"),
                        merchant,
                        QStringLiteral("--sim-secrets"),
                        m_dir.filePath(QStringLiteral("sim-secrets.json"))} +
            extra;
        process.start(QStringLiteral(POS_DEMO_SETUP_PATH), arguments);
        // Waits up to 30 seconds. A timeout is recorded as a failure, but the function still goes
        // on to return a code.
        EXPECT_TRUE(process.waitForFinished(30000));
        m_errors = process.readAllStandardError();
        return process.exitCode();
    }

    // The terminal's settings record as stored in its preferences.
    Json settings() const
    {
        // The record is JSON text held as a string inside the preferences JSON, as in
        // {"brannix_local_settings":"{\"deptCode\":\"D001\"}"}. It therefore takes two parses: one
        // for the file and one for the string.
        return PosJson::parse(PosJson::toQString(
                                  readJson(QStringLiteral("data/qivpos/preferences.json"))
                                      .at("brannix_local_settings"))
                                  .toUtf8());
    }

    // Edits the stored record in place. The record goes back as a string, the form settings()
    // parses, and the other preferences are written back as they were read.
    void changeSettings(const std::function<void(Json &)> &change)
    {
        Json preferences = readJson(QStringLiteral("data/qivpos/preferences.json"));
        Json record = settings();
        change(record);
        preferences["brannix_local_settings"] = PosJson::dump(record).toStdString();
        writeFile(QStringLiteral("data/qivpos/preferences.json"), PosJson::dumpUtf8(preferences));
    }

    QTemporaryDir m_dir;
    QByteArray m_errors;
};

TEST_F(DemoSetupTest, AFirstRunSetsUpTheTerminalAndALaterOneCorrectsOnlyAddressAndMerchant)
{
    // The exit code is asserted, since all the reads below need the files this run creates.
    ASSERT_EQ(run(QStringLiteral("http://127.0.0.1:18765"), QStringLiteral("MERCHANT-A")), 0)
        << m_errors.toStdString();
    // The record in the terminal's own form, with the demo's identity.
    const Json first = settings();
    EXPECT_EQ(first.at("deptCode"), "D001");
    EXPECT_EQ(first.at("deptName"), "Demo Shop City");
    EXPECT_EQ(first.at("machineID"), "Demo");
    EXPECT_EQ(first.at("machineSimpleFlag"), "P");
    EXPECT_EQ(first.at("cloudServerAddress"), "http://127.0.0.1:18765");
    EXPECT_EQ(first.at("merchantID"), "MERCHANT-A");
    // at() throws on a missing key, so the theme has to be stored as an explicit null and not left
    // out.
    EXPECT_TRUE(first.at("theme").is_null());
    const Json deployment = readJson(QStringLiteral("data/qivpos/deployment.json"));
    EXPECT_EQ(deployment.at("secretStore"), "file");
    EXPECT_EQ(deployment.at("defaultCloudServerAddress"), "http://127.0.0.1:18765");
    // The loyalty calls go to the same simulator.
    EXPECT_EQ(deployment.at("loyaltyServerAddress"), "http://127.0.0.1:18765");
    EXPECT_EQ(deployment.at("defaultMerchantID"), "MERCHANT-A");
    // The what's-new screen shows the simulator's release notes.
    EXPECT_EQ(deployment.at("releaseNotesUrl"), "http://127.0.0.1:18765/support/release-notes");
    EXPECT_EQ(readJson(QStringLiteral("data/qivpos/secrets.json")).at("deptUser/passwordSalt"),
              "salt-1");
    // The mask keeps just the two read bits for group and others, and the result must be no bits
    // at all. A file with mode 0600 passes; with 0640 ReadGroup remains and the check fails.
    EXPECT_EQ(QFile::permissions(m_dir.filePath(QStringLiteral("data/qivpos/secrets.json"))) &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());

    // What the cashier changed since stays; a new simulator store brings a new salt.
    changeSettings([](Json &record) {
        // Both values differ from what the first run stored, null and D001, so a second run that
        // wrote the whole record anew would be noticed.
        record["theme"] = "green";
        record["deptCode"] = "D002";
    });
    writeFile(QStringLiteral("sim-secrets.json"), R"({"passwordSalt":"salt-2"})");
    // Address and merchant both change here, from port 18765 to 18999 and from A to B, so a value
    // left over from the first run cannot match below.
    ASSERT_EQ(run(QStringLiteral("http://127.0.0.1:18999"), QStringLiteral("MERCHANT-B")), 0)
        << m_errors.toStdString();
    const Json later = settings();
    EXPECT_EQ(later.at("theme"), "green");
    EXPECT_EQ(later.at("deptCode"), "D002");
    EXPECT_EQ(later.at("cloudServerAddress"), "http://127.0.0.1:18999");
    EXPECT_EQ(later.at("merchantID"), "MERCHANT-B");
    EXPECT_EQ(readJson(QStringLiteral("data/qivpos/deployment.json")).at("loyaltyServerAddress"),
              "http://127.0.0.1:18999");
    EXPECT_EQ(readJson(QStringLiteral("data/qivpos/deployment.json")).at("releaseNotesUrl"),
              "http://127.0.0.1:18999/support/release-notes");
    EXPECT_EQ(readJson(QStringLiteral("data/qivpos/secrets.json")).at("deptUser/passwordSalt"),
              "salt-2");
    // Nothing outside the terminal's folders.
    EXPECT_TRUE(QDir(m_dir.filePath(QStringLiteral("home"))).isEmpty());
}

TEST_F(DemoSetupTest, SettingsTheTerminalCannotReadAreLeftForItToReport)
{
    // This good run creates the preferences file that the next lines damage.
    ASSERT_EQ(run(QStringLiteral("http://127.0.0.1:18765"), QStringLiteral("M")), 0);
    Json preferences = readJson(QStringLiteral("data/qivpos/preferences.json"));
    // The outer file stays valid JSON; it is the string inside that does not parse. The failure
    // therefore comes from reading the record, not the file.
    preferences["brannix_local_settings"] = "{not json";
    writeFile(QStringLiteral("data/qivpos/preferences.json"), PosJson::dumpUtf8(preferences));

    // The run must end with an error and leave the damaged text exactly as it was. Replacing it
    // with a fresh record would hide the problem from the terminal.
    EXPECT_NE(run(QStringLiteral("http://127.0.0.1:18765"), QStringLiteral("M")), 0);
    EXPECT_NE(m_errors.indexOf("cannot be read"), -1) << m_errors.toStdString();
    EXPECT_EQ(readJson(QStringLiteral("data/qivpos/preferences.json")).at("brannix_local_settings"),
              "{not json");
}

// The simulator's cloud terminal: its addresses and CA in the deployment,
// its keys in the secret store and nowhere else.
TEST_F(DemoSetupTest, TheCloudTerminalsKeysGoToTheSecretStoreAndItsCaToTheTrustedCertificates)
{
    const QString keys = m_dir.filePath(QStringLiteral("adyen-keys.json"));
    const QString ca = m_dir.filePath(QStringLiteral("ca.pem"));
    const QStringList adyen = {QStringLiteral("--adyen-port"),         QStringLiteral("18770"),
                               QStringLiteral("--adyen-backend-port"), QStringLiteral("18771"),
                               QStringLiteral("--adyen-keys"),         keys,
                               QStringLiteral("--trusted-ca"),         ca};
    // A keys file without systemKey must stop the run, with the missing field named in the error
    // text.
    writeFile(QStringLiteral("adyen-keys.json"), R"({"apiKey":"api-key-1"})");
    EXPECT_NE(run(QStringLiteral("http://127.0.0.1:18765"), QStringLiteral("M"), adyen), 0);
    EXPECT_NE(m_errors.indexOf("systemKey"), -1) << m_errors.toStdString();

    writeFile(QStringLiteral("adyen-keys.json"),
              R"({"apiKey":"api-key-1","systemKey":"system-key-1","token":"token-1"})");
    ASSERT_EQ(run(QStringLiteral("http://127.0.0.1:18765"), QStringLiteral("M"), adyen), 0)
        << m_errors.toStdString();
    const Json deployment = readJson(QStringLiteral("data/qivpos/deployment.json"));
    // The test creates no ca.pem, so what is compared is the path as it was passed.
    EXPECT_EQ(deployment.at("trustedCertificates"), ca.toStdString());
    const Json &endpoints = deployment.at("payment").at("adyen");
    // The two ports go to different places: 18770 becomes the https terminal address under "test",
    // and 18771 the plain http backend address of three environments.
    EXPECT_EQ(endpoints.at("terminalApi").at("test"), "https://127.0.0.1:18770");
    for (const char *env : {"dev", "grey", "prod"})
        EXPECT_EQ(endpoints.at("backend").at(env), "http://127.0.0.1:18771") << env;
    const Json secrets = readJson(QStringLiteral("data/qivpos/secrets.json"));
    EXPECT_EQ(secrets.at("payment/adyen/api_key_test"), "api-key-1");
    // One systemKey from the keys file is stored under both the dev and the prod name.
    EXPECT_EQ(secrets.at("payment/adyen/system_key_dev"), "system-key-1");
    EXPECT_EQ(secrets.at("payment/adyen/system_key_prod"), "system-key-1");
    EXPECT_EQ(secrets.at("payment/adyen/token"), "token-1");
    for (const char *file : {"data/qivpos/deployment.json", "data/qivpos/preferences.json"}) {
        QFile text(m_dir.filePath(QString::fromLatin1(file)));
        ASSERT_TRUE(text.open(QIODevice::ReadOnly)) << file;
        // The raw bytes are searched, not parsed fields, so a key would be found under whatever
        // name it was stored, even inside the settings string.
        const QByteArray all = text.readAll();
        for (const char *secret : {"api-key-1", "system-key-1", "token-1"})
            EXPECT_EQ(all.indexOf(secret), -1) << file << " holds " << secret;
    }
}

// The printer simulator: the receipt printer of a terminal without one, found
// at each run's new port through the deployment; a printer chosen since stays.
TEST_F(DemoSetupTest, TheSimulatorIsTheReceiptPrinterAndALaterRunMovesOnlyItsPort)
{
    // The port is the one argument that differs between the two runs, so a change in the
    // deployment comes from it.
    const auto printerRun = [this](const char *port) {
        return run(QStringLiteral("http://127.0.0.1:18765"), QStringLiteral("M"),
                   {QStringLiteral("--printer-port"), QString::fromLatin1(port)});
    };
    ASSERT_EQ(printerRun("18780"), 0) << m_errors.toStdString();
    // The printer is JSON text inside the settings record, which is itself a string in the
    // preferences file, so this is the third parse on the way in.
    const Json printer = PosJson::parse(PosJson::toQString(settings().at("ticketPrinterInfo")).toUtf8());
    EXPECT_EQ(printer.at("address"), "127.0.0.1");
    // The configuration screen's printer field shows it.
    EXPECT_EQ(settings().at("ticketPrinterName"), "127.0.0.1");
    // Stored by index, as text.
    EXPECT_EQ(printer.at("typePrinter"), std::to_string(int(ExtraPrinterType::network)));
    EXPECT_EQ(printer.at("mode"), std::to_string(int(PrinterModeTypes::ESC)));
    EXPECT_EQ(settings().at("autoPrintTicket"), true);
    // The port is passed as the text "18780" and stored as a number. It stands in the deployment,
    // apart from the printer record.
    EXPECT_EQ(readJson(QStringLiteral("data/qivpos/deployment.json")).at("networkPrinterPort"), 18780);

    // Stands for a cashier who chose another printer and turned automatic printing off.
    changeSettings([](Json &record) {
        record["autoPrintTicket"] = false;
        record["ticketPrinterInfo"] = R"({"address":"10.0.0.9","typePrinter":0,"mode":"0"})";
    });
    ASSERT_EQ(printerRun("18790"), 0) << m_errors.toStdString();
    // The second run gets --printer-port again, yet just the deployment's port moves from 18780 to
    // 18790; both of the cashier's choices remain.
    EXPECT_EQ(readJson(QStringLiteral("data/qivpos/deployment.json")).at("networkPrinterPort"), 18790);
    EXPECT_EQ(settings().at("autoPrintTicket"), false);
    EXPECT_NE(PosJson::toQString(settings().at("ticketPrinterInfo")).indexOf(QStringLiteral("10.0.0.9")), -1);
}

} // namespace demo_setup_test
} // namespace
