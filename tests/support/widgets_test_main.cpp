#include <QApplication>
#include <QThreadPool>

#include <gtest/gtest.h>

// The test main of the screen programs: as test_main.cpp, with widgets.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    QThreadPool::globalInstance()->waitForDone();
    return result;
}
