#include "app/modules/framework/printer/printer_screens_fixture.h"

#include "data/services/local_storage_service.h"
#include "global_widgets/buttons/app_button.h"
#include "modules/framework/configuration/configuration_controller.h"
#include "modules/framework/configuration/configuration_page.h"
#include "routes/app_routes.h"
#include "routes/route_arguments.h"
#include "services/print/template_helper/esc_template_helper.h"

#include <QLabel>

namespace {
namespace configuration_printer_test {

QCoro::Task<PrintCommands> afterRestartTicket()
{
    EscTemplateHelper helper(Json::parse(R"({"commands": [
        {"type": "text", "content": "After the restart"}, {"type": "cutPaper"}]})"),
                             Json::object());
    co_return co_await helper.buildCommands(std::make_shared<EscPosGenerator>(6));
}

// The configuration screen over the printer screens, printing to the simulator.
class ConfigurationPrinterTest : public PrinterScreensFixture {
protected:
    void SetUp() override
    {
        PrinterScreensFixture::SetUp();
        // A terminal set up before, without a receipt printer.
        const Json record{{"cloudServerAddress", sim().baseUrl().toStdString()},
                          {"merchantID", sim().merchant().toStdString()},
                          {"deptCode", "D001"},
                          {"machineID", "T01"},
                          {"machineSimpleFlag", "A"}};
        awaitTask(LocalStorageService::storeLocalSetting(LocalSetting::fromJson(record)));
    }
};

TEST_F(ConfigurationPrinterTest, APrinterChosenOnTheScreenPrintsItsTestAndStillPrintsAfterARestart)
{
    navigator()->pushNamed({QString::fromLatin1(AppRoutes::configuration.name), ConfigurationArgs{}});
    ASSERT_TRUE(spinUntil([] {
        const auto screen = ServiceLocator::find<ConfigurationController>();
        return screen && screen->state.ready;
    }));
    FakeClock::drainEvents();
    tap(QStringLiteral("selectPrinter"));
    ASSERT_TRUE(spinUntil([&] { return navigator()->currentRoute() == QStringLiteral("/printer"); }));

    // Network(IP) at the simulator; its test ticket arrives there.
    tap(QStringLiteral("printerType_network"));
    type(QStringLiteral("printerAddress"), QStringLiteral("127.0.0.1"));
    type(QStringLiteral("printerPort"), QString::number(m_printer->port()));
    tap(QStringLiteral("printTestTicket"));
    const Json test = awaitJob(1);
    ASSERT_FALSE(test.is_null());
    EXPECT_EQ(PrinterSimProcess::linesOf(test).value(0), QStringLiteral("Test Print"));
    // Its snack bar may have gone by now on the moved clock; closed when it is still there.
    takeSnack();

    // "ok" brings the printer back to the screen, which shows its name; the save stores it.
    tap(QStringLiteral("printerOk"));
    ASSERT_TRUE(spinUntil([&] { return navigator()->currentRoute() == QStringLiteral("/configuration"); }));
    FakeClock::drainEvents();
    auto *name = find<QLabel>(QStringLiteral("ticketPrinterName"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("127.0.0.1"));
    tap(QStringLiteral("ok"));
    ASSERT_TRUE(spinUntil([&] { return navigator()->currentRoute() == QStringLiteral("/under"); }));
    const LocalSetting stored = awaitTask(LocalStorageService::getLocalSetting());
    EXPECT_EQ(stored.ticketPrinterName, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(stored.cloudServerAddress, sim().baseUrl());

    // After a restart the stored printer reaches the same simulator.
    auto restarted = std::make_shared<ConfigXService>();
    awaitTask(restarted->initLoad());
    ASSERT_TRUE(restarted->defaultPrinter.has_value());
    EXPECT_EQ(restarted->defaultPrinter->address, QStringLiteral("127.0.0.1"));
    PrinterAccess access;
    PrintXService print;
    print.setPrinterAccess(&access);
    print.setTransportSettings({m_printer->port(), QString()});
    const PrintResult printed = awaitWithClock(print.printTicketCommand(*restarted->defaultPrinter, afterRestartTicket));
    EXPECT_TRUE(printed.success) << printed.message.toStdString();
    const Json ticket = awaitJob(2);
    ASSERT_FALSE(ticket.is_null());
    EXPECT_EQ(PrinterSimProcess::linesOf(ticket).value(0), QStringLiteral("After the restart"));
}

} // namespace configuration_printer_test
} // namespace
