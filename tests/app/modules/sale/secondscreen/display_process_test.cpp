/*
 * Runs the customer display as a real second process on an offscreen platform with two screens and
 * checks it from the sending side. The fixture writes the screen layout, sets the environment the
 * child inherits and points the WindowsCDSService singleton at the program. A test then opens the
 * display, sends messages through SecondSendService and waits for a picture file or for the
 * process to be gone. Environment and singleton outlive a case, so TearDown undoes the overrides
 * after the child has had time to end.
 */
#include "modules/sale/secondscreen/second_send_service.h"
#include "modules/sale/secondscreen/windows_cds_service.h"
#include "config/shell_settings.h"

#include "common/service_locator.h"
#include "config/config_x_service.h"
#include "support/temp_folder_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLocalSocket>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace {
namespace display_process_test {

// Waits on a real second process: a generous limit, never a measured time.
bool waitFor(const std::function<bool()> &done, int limitMs = 30000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        // Checked after done(), so the condition is tried at least once, even with a limit of 0.
        if (timer.elapsed() > limitMs)
            return false;
        // Qt handles this thread's socket and timer events only while its loop turns; sleeping
        // alone could leave the awaited change undelivered.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

bool processGone(qint64 pid)
{
    // Signal 0 sends nothing and just asks whether the process exists. An id of 0 or below would
    // address a process group, so it is kept out and counts as "not gone". An ended child still
    // exists here until its parent has reaped it.
    return pid > 0 && ::kill(pid_t(pid), 0) != 0;
}

const QRect kCashierScreen(0, 0, 1024, 768);
// Starts at x 1024, where the cashier's screen ends, so the two lie side by side without
// overlapping.
const QRect kCustomerScreen(1024, 0, 1194, 834);

class DisplayProcessTest : public TempFolderFixture {
protected:
    void SetUp() override
    {
        TempFolderFixture::SetUp();
        // The case's own folder: another run of this case at the same time
        // (the whole program in one process beside its single entries) would
        // write the same files.
        m_snapshots = path(QStringLiteral("snapshots"));
        // The child learns its screens from this file, while this process gets them from the
        // screen lister below. Both must give the same rectangles, so change the numbers here
        // together with kCashierScreen and kCustomerScreen.
        QFile screens(path(QStringLiteral("screens.json")));
        ASSERT_TRUE(screens.open(QIODevice::WriteOnly));
        screens.write(R"({"screens":[
            {"name":"cashier","x":0,"y":0,"width":1024,"height":768,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1},
            {"name":"customer","x":1024,"y":0,"width":1194,"height":834,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})");
        // Closing writes out buffered data; the child must find the complete file when it starts.
        screens.close();
        // Kept for TearDown, because the variable is overwritten next.
        m_platform = qgetenv("QT_QPA_PLATFORM");
        // What the display process inherits.
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + path(QStringLiteral("screens.json")).toUtf8());
        qputenv("XDG_DATA_HOME", path(QStringLiteral("display-data")).toUtf8());
        qputenv("QIVPOS_DISPLAY_SNAPSHOTS", m_snapshots.toUtf8());

        ServiceLocator::put<ConfigXService>(std::make_shared<ConfigXService>());
        auto settings = std::make_shared<ShellSettings>();
        settings->customerDisplayId = [] { return QStringLiteral("2"); };
        ServiceLocator::put<ShellSettings>(settings);
        WindowsCDSService &display = WindowsCDSService::instance();
        // Fixed rectangles replace the machine's real screens, so the case does not depend on what
        // is plugged in.
        display.setScreenLister([] { return QList<QRect>{kCashierScreen, kCustomerScreen}; });
        display.setDisplayProgram(QStringLiteral(POS_QIVPOS_PATH));
    }
    void TearDown() override
    {
        WindowsCDSService &display = WindowsCDSService::instance();
        // Read before closing, since the id is still needed to wait for the process afterwards.
        const qint64 pid = display.displayProcessId();
        display.closeWindowsSubScreen();
        // The result is ignored: this gives the child up to 5 s to stop using the folder before
        // the base fixture's TearDown, and fails no test.
        if (pid > 0)
            waitFor([pid] { return processGone(pid); }, 5000);
        display.setScreenLister({});
        display.setDisplayProgram({});
        qputenv("QT_QPA_PLATFORM", m_platform);
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("QIVPOS_DISPLAY_SNAPSHOTS");
        ServiceLocator::reset();
        TempFolderFixture::TearDown();
    }

    QString snapshot(const char *name) const
    {
        return QDir(m_snapshots).filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
    }

    // Where the screens' pictures are looked at; a copy may be overwritten
    // by another run's, which no check reads.
    void keepForViewing() const
    {
        const QDir shown(QDir(QStringLiteral(POS_DISPLAY_SNAPSHOT_ROOT))
                             .filePath(QStringLiteral("offscreen/secondscreen")));
        shown.mkpath(QStringLiteral("."));
        for (const QString &name : QDir(m_snapshots).entryList({QStringLiteral("*.png")})) {
            // QFile::copy does not overwrite, so an earlier picture of that name has to go first.
            QFile::remove(shown.filePath(name));
            QFile::copy(QDir(m_snapshots).filePath(name), shown.filePath(name));
        }
    }

    QString m_snapshots;
    QByteArray m_platform;
    SecondSendService m_sender;
};

SecondOrderData orderOnTheScale()
{
    // The sums agree with the lines: 9.0 + 10.5 + 10.5 = 30.0. With the promoted line at its
    // original price it would be 9.0 + 3 x 4.0 + 10.5 = 31.5, which is 1.5 more, the discount
    // given here.
    SecondOrderData order;
    SecondSaleOrderDto sums;
    sums.amountOfSum = 31.5;
    sums.discountOfSum = 1.5;
    sums.totalOfSum = 30.0;
    sums.totalIncludesGstOfSum = 2.73;
    sums.paidAmountOfSum = 0.0;
    order.saleOrder = sums;
    // Three kinds of line follow: one by weight (0.75 x 12.0 = 9.0), one at a promotion price (3 x
    // 3.5 = 10.5) and one with a deduct rate.
    SecondSalesOrderItemDTO weighed;
    weighed.materialName = QStringLiteral("Cherries");
    weighed.unitName = QStringLiteral("kg");
    weighed.quantity = 0.75;
    weighed.price = 12.0;
    weighed.fAmount = 9.0;
    weighed.scalable = true;
    SecondSalesOrderItemDTO promoted;
    promoted.materialName = QStringLiteral("Orange juice 1 l");
    promoted.quantity = 3;
    promoted.price = 3.5;
    promoted.originalPrice = 4.0;
    promoted.fAmount = 10.5;
    promoted.isPromotionPrice = true;
    SecondSalesOrderItemDTO discounted;
    discounted.materialName = QStringLiteral("Olive oil");
    discounted.quantity = 1;
    discounted.deductRate = 10;
    discounted.price = 10.5;
    discounted.fAmount = 10.5;
    order.items = QList<SecondSalesOrderItemDTO>{weighed, promoted, discounted};
    return order;
}

TEST_F(DisplayProcessTest, TheDisplayRunsAsASecondProcessOnItsScreen)
{
    WindowsCDSService &display = WindowsCDSService::instance();
    display.showWindowsSubScreen();
    ASSERT_TRUE(m_sender.secondDisplayAvailable());

    // Sent before the display has connected: held and delivered in order.
    m_sender.sendProfile(QStringLiteral("Harbour Street Market"), QStringLiteral("en"));
    AccInformationSetting settings;
    settings.currency = 0;
    settings.currencyFormat = 0;
    m_sender.sendAccSettingsInfo(settings);
    const SecondOrderData order = orderOnTheScale();
    m_sender.sendOrderingInfo(order);
    // Differs from the ordering message just in the 10.0 already paid of 30.0.
    SecondOrderData paying = order;
    paying.saleOrder->paidAmountOfSum = 10.0;
    m_sender.sendPayingInfo(paying);
    SecondPaymentData paid;
    SecondSaleOrderDto paidSums;
    // 40.0 handed over for 30.0 gives 10.0 change and leaves a balance of 0.0.
    paidSums.payAmountOfSum = 40.0;
    paidSums.totalOfSum = 30.0;
    paidSums.changeAmount = 10.0;
    paidSums.balance = 0.0;
    paid.saleOrder = paidSums;
    SecondPaymentActivityDTO cash;
    cash.ssName = QStringLiteral("Cash");
    cash.payAmount = 40.0;
    paid.paymentItems = QList<SecondPaymentActivityDTO>{cash};
    m_sender.sendPaySuccessInfo(paid);
    SecondPaymentUrlData url;
    url.url = QStringLiteral("https://pay.example/qr/7c21");
    url.payAmount = 30.0;
    m_sender.sendOrderPaymentUrl(url);

    // A picture is there once it reads whole: the display may still be
    // writing the last one when its file appears.
    ASSERT_TRUE(waitFor([this] { return !QImage(snapshot("payment_url")).isNull(); }))
        << "the display wrote no pictures into " << m_snapshots.toStdString();
    // The wait above was for the message sent last. The other four pictures are read without a
    // wait, which relies on the display handling messages in the order they were sent.
    for (const char *name : {"welcome", "ordering", "paying", "paid", "payment_url"}) {
        SCOPED_TRACE(name);
        const QImage picture(snapshot(name));
        ASSERT_FALSE(picture.isNull());
        // The window covers the second screen.
        EXPECT_EQ(picture.size(), kCustomerScreen.size());
    }
    // Copied before the remaining checks, so the pictures can be looked at even if one of those
    // fails.
    keepForViewing();

    QProcess zbar;
    // Needs the zbarimg program on the machine; without it waitForFinished fails and so does the
    // test. With --raw it prints the bare content, and the line end is trimmed before comparing.
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"),
                                           snapshot("payment_url")});
    ASSERT_TRUE(zbar.waitForFinished(20000));
    EXPECT_EQ(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(), *url.url);

    // A client without a token of ours is dropped and hears nothing.
    QLocalSocket foreign;
    foreign.connectToServer(display.channelServerName());
    ASSERT_TRUE(foreign.waitForConnected(5000));
    foreign.write("not-a-token\n");
    foreign.flush();
    // Gives the channel something to send after the foreign client has connected, so that the
    // check for zero received bytes means something.
    m_sender.sendBackIdle();
    ASSERT_TRUE(waitFor([&] { return foreign.state() == QLocalSocket::UnconnectedState; }, 10000));
    EXPECT_EQ(foreign.bytesAvailable(), 0);

    const qint64 pid = display.displayProcessId();
    ASSERT_GT(pid, 0);
    display.closeWindowsSubScreen();
    EXPECT_FALSE(m_sender.secondDisplayAvailable());
    // The display quits, or is ended 2 s later.
    EXPECT_TRUE(waitFor([pid] { return processGone(pid); }, 10000));
}

TEST_F(DisplayProcessTest, LosingTheChannelEndsTheDisplay)
{
    WindowsCDSService &display = WindowsCDSService::instance();
    display.showWindowsSubScreen();
    m_sender.sendProfile(QStringLiteral("Harbour Street Market"), QStringLiteral("en"));
    // The welcome picture proves that the child is up and has received a message, so the drop
    // below hits a working channel. Existence is enough, as the picture is not read.
    ASSERT_TRUE(waitFor([this] { return QFileInfo::exists(snapshot("welcome")); }));
    const qint64 pid = display.displayProcessId();
    ASSERT_GT(pid, 0);
    display.dropChannels();
    EXPECT_TRUE(waitFor([pid] { return processGone(pid); }, 10000));
    // Waited for, unlike after closeWindowsSubScreen(), where the display must count as
    // unavailable at once.
    EXPECT_TRUE(waitFor([this] { return !m_sender.secondDisplayAvailable(); }, 10000));
}

} // namespace display_process_test
} // namespace
