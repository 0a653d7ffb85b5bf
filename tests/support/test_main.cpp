#include <QCoreApplication>
#include <QThreadPool>

#include <gtest/gtest.h>

#include "case_isolation.h"
#include "isolated_home.h"
#include "suite_environment.h"

int main(int argc, char **argv)
{
    SuiteEnvironment::apply();
    const IsolatedHome home;
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    installCaseIsolation();
    const int result = RUN_ALL_TESTS();
    // The pool's threads end now, while the TLS library is whole: a thread
    // ending during the exit handlers frees its thread state twice.
    QThreadPool::globalInstance()->waitForDone();
    return result;
}
