#include "app/modules/sale/holdorder/hold_print_fixture.h"

#include "modules/sale/cashfloat/cash_drawer.h"

#include <QTcpServer>

#include <gtest/gtest.h>

namespace {
namespace cash_drawer_test {

// The drawer behind the printer simulator, which is the default printer.
class CashDrawerTest : public HoldPrintFixture {
protected:
    // The job's file is written as its bytes arrive: read it until the
    // kick is in or the wait runs out.
    QList<Json> kicks(int job)
    {
        QList<Json> found;
        spinUntil(
            [&] {
                found.clear();
                for (const Json &event : printer->awaitJob(job).value("events", Json::array()))
                    if (event.value("kind", std::string()) == "drawer")
                        found.append(event);
                return !found.isEmpty();
            },
            3000);
        return found;
    }
};

TEST_F(CashDrawerTest, OneOpenGivesOneKickAndNoMessage)
{
    print(CashDrawer::open(dialogs));
    EXPECT_EQ(kicks(1).size(), 1);
    EXPECT_TRUE(dialogs->asks().isEmpty()) << dialogs->asks().join(u',').toStdString();
}

TEST_F(CashDrawerTest, WithoutADefaultPrinterItSaysSoAndKicksNothing)
{
    configXService().defaultPrinter.reset();
    dialogs->expect(QStringLiteral("message"), {}, QStringLiteral("should_config_drawer"));
    print(CashDrawer::open(dialogs));
    EXPECT_EQ(dialogs->asks(), QStringList{QStringLiteral("message should_config_drawer")});
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("jobs/job-1.json"))));
}

// A printer that hangs up at once may still have taken the kick's five
// bytes, so only a printer that cannot be reached fails every time.
TEST_F(CashDrawerTest, AnUnreachablePrinterGivesThePrintServicesMessage)
{
    QTcpServer gone;
    ASSERT_TRUE(gone.listen(QHostAddress::LocalHost));
    const quint16 port = gone.serverPort();
    gone.close();
    configXService().defaultPrinter->port = QString::number(port);
    printXService().setTransportSettings({port, QString()});
    dialogs->expect(QStringLiteral("message"));
    print(CashDrawer::open(dialogs));
    ASSERT_EQ(dialogs->asks().size(), 1);
    EXPECT_TRUE(dialogs->asks().first().startsWith(QStringLiteral("message"))) << dialogs->asks().first().toStdString();
    EXPECT_NE(dialogs->asks().first(), QStringLiteral("message should_config_drawer"));
}

} // namespace cash_drawer_test
} // namespace
