#include "core/guarded_zone.h"

#include "common/clock.h"
#include "common/logging/logger_manager.h"
#include "common/pos_error.h"
#include "support/fake_clock.h"
#include "support/log_capture.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

namespace {
namespace guarded_zone_test {

using ::testing::Contains;
using ::testing::HasSubstr;

QCoro::Task<> failLater(qint64 ms, QString text)
{
    co_await clockDelay(ms);
    throw PosError(text);
}

QCoro::Task<int> countLater(qint64 ms, int *counter)
{
    co_await clockDelay(ms);
    co_return ++*counter;
}

TEST(GuardedZoneTest, AFailingUnawaitedTaskIsLoggedAndTheOthersGoOn)
{
    ScopedFakeClock clock;
    LogCapture log;
    int finished = 0;
    GuardedZone::start(failLater(10, QStringLiteral("printer gone")));
    GuardedZone::start(countLater(20, &finished));
    clock->advance(10);
    EXPECT_THAT(log.texts(LogLevel::error).join('\n').toStdString(), HasSubstr("catch error=printer gone"));
    clock->advance(10);
    EXPECT_EQ(finished, 1);
    GuardedZone::start(countLater(5, &finished));
    clock->advance(5);
    EXPECT_EQ(finished, 2);
}

// A widget whose handler of one event type throws.
class ThrowingWidget : public QWidget {
public:
    static inline const QEvent::Type s_type = QEvent::Type(QEvent::registerEventType());
    int handled = 0;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == s_type)
            throw PosError(QStringLiteral("handler broke"));
        if (event->type() == QEvent::User)
            ++handled;
        return QWidget::event(event);
    }
};

TEST(GuardedZoneTest, AnEventHandlerThatThrowsIsLoggedAndTheNextEventIsDelivered)
{
    LogCapture log;
    ThrowingWidget widget;
    QEvent broken(ThrowingWidget::s_type);
    EXPECT_FALSE(GuardedZone::deliver(
        [&] { return qApp->QApplication::notify(&widget, &broken); }));
    EXPECT_THAT(log.texts(LogLevel::error).join('\n').toStdString(), HasSubstr("catch error=handler broke"));
    QEvent next(QEvent::User);
    EXPECT_TRUE(GuardedZone::deliver([&] { return qApp->QApplication::notify(&widget, &next); }));
    EXPECT_EQ(widget.handled, 1);
}

// As when an exception leaves a function that may not throw.
[[noreturn]] void terminateWhileHandling()
{
    try {
        throw PosError(QStringLiteral("nobody caught this"));
    } catch (...) {
        std::terminate();
    }
}

TEST(GuardedZoneDeathTest, AnExceptionThatEndsTheProcessIsLoggedFirst)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            LoggerManager::setObserverForTests([](LogLevel, const QString &text) {
                std::fprintf(stderr, "%s\n", text.toUtf8().constData());
            });
            GuardedZone::installTerminateHandler();
            terminateWhileHandling();
        },
        "catch error=nobody caught this");
}

} // namespace guarded_zone_test
} // namespace
