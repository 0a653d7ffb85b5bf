/*
 * Checks the ready line on a bare MainWindow with label pages in place of the application's
 * screens. The fixture turns the feature on through the environment and sends the lines to
 * m_lines, from which routes() reads the route names back.
 */
#include "startup/ready_line.h"

#include "core/main_window.h"
#include "core/navigator.h"
#include "core/overlay_layer.h"
#include "support/event_loop_wait.h"

#include <QLabel>
#include <QStringList>

#include <gtest/gtest.h>

namespace {
namespace ready_line_test {

class ReadyLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("QIVPOS_READY_LINE", "1");
        ReadyLine::resetForTests();
        // The sink captures this fixture, so TearDown has to remove it before the object goes.
        ReadyLine::setSinkForTests([this](const QString &line) { m_lines.append(line); });
    }
    void TearDown() override
    {
        ReadyLine::setSinkForTests({});
        ReadyLine::resetForTests();
        qunsetenv("QIVPOS_READY_LINE");
    }

    static RouteEntry page(const char *name)
    {
        RouteEntry entry;
        entry.name = QString::fromLatin1(name);
        // Captures the pointer, not the text, so the name must outlive the route entry; the tests
        // pass literals.
        entry.page = [name](const std::any &) { return new QLabel(QString::fromLatin1(name)); };
        return entry;
    }

    static RouteSettings to(const char *name)
    {
        RouteSettings settings;
        settings.name = QString::fromLatin1(name);
        return settings;
    }

    // The routes of the lines so far, without their times.
    QStringList routes() const
    {
        QStringList names;
        for (const QString &line : m_lines) {
            // "qivpos-ready /login 812" gives three parts. value() returns an empty string for a
            // missing part, so a short line fails the checks without an index out of range.
            const QStringList parts = line.split(QLatin1Char(' '));
            EXPECT_EQ(parts.size(), 3) << line.toStdString();
            EXPECT_EQ(parts.value(0), "qivpos-ready");
            bool isNumber = false;
            parts.value(2).toLongLong(&isNumber);
            EXPECT_TRUE(isNumber) << line.toStdString();
            names.append(parts.value(1));
        }
        return names;
    }

    QStringList m_lines;
};

TEST_F(ReadyLineTest, EachWatchedRouteIsReportedOnceWhenItsPageHasPainted)
{
    MainWindow window;
    window.navigator()->setTransitionDuration(0);
    window.navigator()->setRoutes({page("/"), page("/login"), page("/tabs")});
    ReadyLine::watch(&window);
    window.navigator()->offAllNamed(to("/"));
    window.resize(800, 600);
    window.show();
    ASSERT_TRUE(spinUntil([this] { return !m_lines.isEmpty(); }));
    EXPECT_EQ(routes(), QStringList{"/"});

    window.navigator()->offAllNamed(to("/login"));
    ASSERT_TRUE(spinUntil([this] { return m_lines.size() == 2; }));
    // Neither /tabs nor the second visit to /login may add a line. The repaint forces a paint at
    // once, so a wrong line would be there before the list is compared.
    window.navigator()->offAllNamed(to("/tabs"));
    window.navigator()->offAllNamed(to("/login"));
    window.repaint();
    EXPECT_EQ(routes(), (QStringList{"/", "/login"}));
}

} // namespace ready_line_test
} // namespace
