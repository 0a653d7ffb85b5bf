#include "linkly_peer.h"
#include "plugin_payment.h"
#include "support/await_task.h"
#include "support/child_process.h"
#include "support/event_loop_wait.h"
#include "support/payment_sim/test_ui_host.h"
#include "support/task_probe.h"
#include "support/temp_folder_fixture.h"
#include "utils/logger.h"
#include "vendors/linkly/linkly_provider.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
namespace logger_at_exit_test {

using namespace payment;

class LoggerAtExitTest : public TempFolderFixture {};

// The test program starts a copy of itself that starts the plug-in, pays by
// card on the simulated terminal on the process's own clock, and quits as
// "Exit" does. The plug-in's logger, whose flush timer runs on that clock and
// loop, must be gone before they are: the copy ends with code 0.
TEST_F(LoggerAtExitTest, ACardPaymentThenTheQuitEndsTheProcessWithCodeZero)
{
    if (qEnvironmentVariableIsSet("POS_PAYMENT_LOGGER_AT_EXIT")) {
        awaitTask(PluginPayment::instance().ensureInitialized());
        ScopedTestUiHost host;
        LinklyPeer peer;
        ASSERT_TRUE(peer.listen());
        peer.setProcessingMs(50);
        linkly::LinklyProvider provider;
        awaitTask(provider.init(Json{{"host", "127.0.0.1"}, {"port", peer.port()}}));
        PurchaseRequest sale;
        sale.txnRef = QStringLiteral("EXIT-1");
        sale.amount = 12.5;
        TaskProbe<PurchaseResponse> paid(provider.purchaseAsync(sale, true, {}, {}));
        ASSERT_TRUE(spinUntil([&] { return paid.done(); }, 20000));
        ASSERT_TRUE(paid.value().transSuccess());
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
        return;
    }
    const TestProgramCopy copy = runTestProgramCopy(QStringLiteral("LoggerAtExitTest.*"),
                                                    QStringLiteral("POS_PAYMENT_LOGGER_AT_EXIT"));
    ASSERT_TRUE(copy.finished) << copy.output;
    EXPECT_NE(copy.output.find("[  PASSED  ] 1 test"), std::string::npos) << copy.output;
    EXPECT_EQ(copy.status, QProcess::NormalExit) << copy.output;
    EXPECT_EQ(copy.code, 0) << copy.output;
}

} // namespace logger_at_exit_test
} // namespace
