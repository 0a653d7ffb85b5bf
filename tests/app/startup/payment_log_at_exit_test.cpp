#include "startup/app_startup.h"
#include "startup/application_parts.h"
#include "utils/logger.h"

#include "support/await_task.h"
#include "support/child_process.h"

#include <QCoreApplication>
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

} // namespace payment_log_at_exit_test
} // namespace
