#include <QApplication>
#include <QThreadPool>

#include <gtest/gtest.h>

#include "case_isolation.h"
#include "isolated_home.h"
#include "suite_environment.h"

// The test main of the screen programs: as test_main.cpp, with widgets.
int main(int argc, char **argv)
{
    // ctest's environment reaches the cases but not the listing of them at
    // build time, which would otherwise need a display.
    SuiteEnvironment::apply();
    // An X display that ctest handed this case ("id:<n>,slots:1").
    const QByteArray display = qgetenv("CTEST_RESOURCE_GROUP_0_DISPLAY");
    if (display.startsWith("id:"))
        qputenv("DISPLAY", ":" + display.mid(3, display.indexOf(',') - 3));
    const IsolatedHome home;
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    installCaseIsolation();
    const int result = RUN_ALL_TESTS();
    QThreadPool::globalInstance()->waitForDone();
    return result;
}
