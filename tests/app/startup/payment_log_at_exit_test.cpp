#include "startup/app_startup.h"
#include "startup/application_parts.h"
#include "utils/logger.h"

#include "support/await_task.h"
#include "support/child_process.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
namespace payment_log_at_exit_test {

// The test program starts a copy of itself that runs the application's
// start-up, logs through the payment plug-in as a card or QR payment does,
// and quits as "Exit" does. The plug-in's logger must be gone before the
// clock and the event loop it flushes on: the copy ends with code 0.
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
    QProcess copy;
    endWithTestProgram(copy);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("POS_PAYMENT_LOG_AT_EXIT"), QStringLiteral("1"));
    copy.setProcessEnvironment(environment);
    copy.setProcessChannelMode(QProcess::MergedChannels);
    copy.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--gtest_filter=PaymentLogAtExitTest.*")});
    ASSERT_TRUE(copy.waitForStarted(30000));
    ASSERT_TRUE(copy.waitForFinished(90000));
    const std::string output = copy.readAll().toStdString();
    EXPECT_EQ(copy.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(copy.exitCode(), 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

} // namespace payment_log_at_exit_test
} // namespace
