/*
 * Runs the whole application on a fake clock with standard output captured, and checks the ready
 * lines it prints for the start page and the login screen. The variable and the capture are set
 * before MyApp is built, and the output is read after it is gone. A second test checks the process
 * age those lines are based on.
 */
#include "core/main_window.h"
#include "core/navigator.h"
#include "my_app.h"
#include "startup/ready_line.h"

#include "common/service_locator.h"

#include "support/fake_clock.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {
namespace my_app_ready_line_test {

TEST(MyAppReadyLineTest, TheStartPageAndTheLoginScreenEachReportTheirFirstPaintOnce)
{
    qputenv("QIVPOS_READY_LINE", "1");
    ScopedFakeClock clock;
    testing::internal::CaptureStdout();
    {
        MyApp app;
        app.navigator()->setTransitionDuration(0);
        app.window()->resize(1194, 834);
        app.window()->show();
        // Painting twice shows that a further paint of the same page adds no line.
        app.window()->repaint();
        app.window()->repaint();
        FakeClock::drainEvents();
        // Moves the clock far enough for the start page to give way to the login screen.
        clock->advance(5500);
        FakeClock::drainEvents();
        ASSERT_EQ(app.navigator()->currentRoute(), "/login");
        app.window()->repaint();
        app.window()->repaint();
        FakeClock::drainEvents();
    }
    FakeClock::drainEvents();
    const QString printed = QString::fromStdString(testing::internal::GetCapturedStdout());
    qunsetenv("QIVPOS_READY_LINE");
    ServiceLocator::reset();

    QStringList lines;
    // Other output may share the stream, so just the lines with the prefix are counted.
    for (const QString &line : printed.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("qivpos-ready ")))
            lines.append(line);
    }
    ASSERT_EQ(lines.size(), 2) << printed.toStdString();
    const QRegularExpression form(QStringLiteral("^qivpos-ready (\\S+) (\\d+)$"));
    const QRegularExpressionMatch start = form.match(lines.at(0));
    const QRegularExpressionMatch login = form.match(lines.at(1));
    ASSERT_TRUE(start.hasMatch() && login.hasMatch()) << printed.toStdString();
    EXPECT_EQ(start.captured(1), "/");
    EXPECT_EQ(login.captured(1), "/login");
    // Equal times are allowed, as both paints can fall within one millisecond.
    EXPECT_LE(start.captured(2).toLongLong(), login.captured(2).toLongLong());
}

TEST(MyAppReadyLineTest, TheProcessAgeCountsFromTheProcessStart)
{
    // The test program has run for a while already, never for longer than
    // the machine has been up.
    const qint64 age = ReadyLine::elapsedMs();
    EXPECT_GE(age, 0);
    // The limit is seven days, 604,800,000 ms; a time counted from 1970 would be far above it.
    EXPECT_LT(age, qint64(7) * 24 * 3600 * 1000);
}

} // namespace my_app_ready_line_test
} // namespace
