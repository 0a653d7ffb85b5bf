#include <QCoreApplication>
#include <QThreadPool>

#include <gtest/gtest.h>

#include "isolated_home.h"

int main(int argc, char **argv)
{
    const IsolatedHome home;
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // The pool's threads end now, while the TLS library is whole: a thread
    // ending during the exit handlers frees its thread state twice.
    QThreadPool::globalInstance()->waitForDone();
    return result;
}
