#include "startup/app_startup.h"
#include "startup/application_parts.h"
#include "utils/logger.h"

#include "support/await_task.h"
#include "support/child_process.h"
#include "support/cloud_sim/cloud_sim_fixture.h"
#include "support/event_loop_wait.h"
#include "support/printer_sim/printer_sim_process.h"
#include "support/sales/sales_database.h"
#include "linkly_peer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
namespace payment_log_at_exit_test {

// The test program starts a copy of itself that runs the application's
// start-up, logs through the payment plug-in as a card or QR payment does,
// and quits as "Exit" does. The plug-in's logger and the services must be
// gone before the clock and the event loop their timers post to: the copy
// ends with code 0.
TEST(PaymentLogAtExitTest, AProcessThatLoggedThroughThePaymentPlugInQuitsWithCodeZero)
{
    if (qEnvironmentVariableIsSet("POS_PAYMENT_LOG_AT_EXIT")) {
        AppStartup startup(applicationStartupParts());
        awaitTask(startup.run(AppRole::cashier));
        payment::LogHelper::instance().info(QStringLiteral("a payment's line before the exit"));
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
        return;
    }
    const TestProgramCopy copy = runTestProgramCopy(QStringLiteral("PaymentLogAtExitTest.*"),
                                                    QStringLiteral("POS_PAYMENT_LOG_AT_EXIT"));
    ASSERT_TRUE(copy.finished) << copy.output;
    EXPECT_NE(copy.output.find("[  PASSED  ] 1 test"), std::string::npos) << copy.output;
    EXPECT_EQ(copy.status, QProcess::NormalExit) << copy.output;
    EXPECT_EQ(copy.code, 0) << copy.output;
}

// The terminal itself, qivpos's main in a program of its own with a cashier
// on its window, as scripts/run.sh sets it up: the cloud simulator with the
// demo shop, a Linkly card terminal and the receipt printer. The manager
// signs in, sells the plain product by card and leaves through "Exit"; the
// terminal ends as qivpos does, a normal exit with code 0.
TEST(TerminalExitTest, TheTerminalEndsWithCodeZeroAfterACardSaleAndExit)
{
    CloudSimProcess &cloud = CloudSimProcess::instance();
    cloud.resetDemo();
    Json manager;
    for (const Json &user : cloud.credentials().value("users", Json::array()))
        if (user.value("deptCode", std::string()) == SalesDatabase::deptCode
            && user.value("userCode", std::string()) == "manager")
            manager = user;
    ASSERT_TRUE(manager.is_object()) << "no demo manager";
    LinklyPeer linkly;
    ASSERT_TRUE(linkly.listen());
    linkly.pushOutcome(SimOutcome::approve);

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const char *name : {"data", "config", "localappdata", "printer"})
        ASSERT_TRUE(QDir().mkpath(folder.filePath(QString::fromLatin1(name))));
    PrinterSimProcess printer(folder.filePath(QStringLiteral("printer")));
    ASSERT_TRUE(printer.start());
    {
        QFile secrets(folder.filePath(QStringLiteral("sim-secrets.json")));
        ASSERT_TRUE(secrets.open(QIODevice::WriteOnly));
        secrets.write(PosJson::dumpUtf8(Json{{"passwordSalt", cloud.passwordSalt().toStdString()}}));
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), folder.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("LOCALAPPDATA"), folder.filePath(QStringLiteral("localappdata")));
    environment.insert(QStringLiteral("QIVPOS_INTRO_PAUSES"), QStringLiteral("0"));
    QProcess setup;
    setup.setProcessEnvironment(environment);
    setup.start(QStringLiteral(POS_DEMO_SETUP_PATH),
                {QStringLiteral("--cloud"), cloud.baseUrl(), QStringLiteral("--merchant"), cloud.merchant(),
                 QStringLiteral("--sim-secrets"), folder.filePath(QStringLiteral("sim-secrets.json")),
                 QStringLiteral("--linkly-port"), QString::number(linkly.port()),
                 QStringLiteral("--printer-port"), QString::number(printer.port())});
    ASSERT_TRUE(setup.waitForFinished(60000));
    ASSERT_EQ(setup.exitCode(), 0) << setup.readAllStandardError().toStdString();

    environment.insert(QStringLiteral("POS_WALK_USER"), QStringLiteral("manager"));
    environment.insert(QStringLiteral("POS_WALK_PASSWORD"), PosJson::toQString(manager.at("password")));
    environment.insert(QStringLiteral("POS_WALK_BARCODE"),
                       PosJson::toQString(SalesDatabase::demoProduct("plain").at("barcode")));
    QProcess terminal;
    endWithTestProgram(terminal);
    terminal.setProcessEnvironment(environment);
    terminal.setProcessChannelMode(QProcess::MergedChannels);
    terminal.setWorkingDirectory(folder.path());
    terminal.start(QStringLiteral(POS_TERMINAL_WALK), {});
    ASSERT_TRUE(terminal.waitForStarted(30000));
    // The card terminal answers on this loop while the walk runs.
    std::string output;
    const bool ended = spinUntil(
        [&] {
            output += terminal.readAll().toStdString();
            return terminal.state() == QProcess::NotRunning;
        },
        100000);
    if (!ended) {
        terminal.kill();
        terminal.waitForFinished(10000);
    }
    output += terminal.readAll().toStdString();
    ASSERT_TRUE(ended) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
    EXPECT_EQ(linkly.ledger().size(), 1) << "one card charge";
    // Nothing failed unawaited on the way, nor at the end.
    EXPECT_EQ(output.find("catch error="), std::string::npos) << output;
    EXPECT_EQ(terminal.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(terminal.exitCode(), 0) << output;
}

} // namespace payment_log_at_exit_test
} // namespace
