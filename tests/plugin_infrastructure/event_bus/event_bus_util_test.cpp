/*
 * Pins down how EventBusUtil queues, delivers and cancels events. Firing just queues an event;
 * listeners run when deliver() drains the event loop. The receivers are fixed at the moment of
 * firing, but a subscription cancelled before delivery still gets nothing. Dropping the
 * subscription object cancels it, so the tests keep it in a local variable for as long as they
 * want to listen.
 */
#include "event_bus/event_bus_util.h"
#include "event_bus/infrastructure_events.h"

#include "support/fake_clock.h"

#include <gtest/gtest.h>

namespace {

// An application event that refines a data-layer one.
class LabelledScanEvent : public QivScanTextEvent {
public:
    // The text goes to the base event, so a plain scan listener sees "B2" while a listener for
    // this type can also read "tag".
    LabelledScanEvent(QString text, QString label)
        : QivScanTextEvent(std::move(text))
        , label(std::move(label))
    {
    }
    QString label;
};

// Tests call this wherever the application would return to its event loop; without it fired events
// stay queued.
void deliver()
{
    FakeClock::drainEvents();
}

TEST(EventBusUtilTest, DeliversLaterInFireOrderWithSubtypes)
{
    // Declared before the subscriptions, which are thus destroyed first and cannot outlive the
    // lists their listeners capture by reference.
    QStringList all;
    QStringList scans;
    QStringList labelled;
    // Without a type argument the listener receives events of differing types as EventBase and has
    // to sort them itself. A LabelledScanEvent passes the first cast as well, hence "scan:B2" in
    // the result.
    const auto anySub = EventBusUtil::listen([&](const EventBase &event) {
        if (const auto *scan = dynamic_cast<const QivScanTextEvent *>(&event))
            all << QStringLiteral("scan:") + scan->text;
        else if (const auto *push = dynamic_cast<const PushDataChangedEvent *>(&event))
            all << QStringLiteral("push:%1").arg(push->rows);
        else
            all << QStringLiteral("other");
    });
    const auto scanSub = EventBusUtil::listen<QivScanTextEvent>(
        [&](const QivScanTextEvent &event) { scans << event.text; });
    const auto labelSub = EventBusUtil::listen<LabelledScanEvent>(
        [&](const LabelledScanEvent &event) { labelled << event.label; });

    EventBusUtil::fire(QivScanTextEvent(QStringLiteral("A1")));
    EventBusUtil::fire(PushDataChangedEvent(3));
    EventBusUtil::fire(LabelledScanEvent(QStringLiteral("B2"), QStringLiteral("tag")));
    // An event may also be handed over as a shared pointer; it arrives like the others, in its
    // place between B2 and C3.
    EventBusUtil::fire(std::make_shared<const AccInformationSyncEvent>());
    EventBusUtil::fire(QivScanTextEvent(QStringLiteral("C3")));

    // Nothing runs inside fire.
    EXPECT_TRUE(all.isEmpty());
    EXPECT_TRUE(scans.isEmpty());

    deliver();
    EXPECT_EQ(all, (QStringList{"scan:A1", "push:3", "scan:B2", "other", "scan:C3"}));
    EXPECT_EQ(scans, (QStringList{"A1", "B2", "C3"}));
    EXPECT_EQ(labelled, QStringList{"tag"});
}

TEST(EventBusUtilTest, EveryListenerOfTheTypeGetsOneFiring)
{
    int first = 0;
    int second = 0;
    const auto a = EventBusUtil::listen<InfraOptionRelateChangedEvent>(
        [&](const InfraOptionRelateChangedEvent &) { ++first; });
    const auto b = EventBusUtil::listen<InfraOptionRelateChangedEvent>(
        [&](const InfraOptionRelateChangedEvent &) { ++second; });
    EventBusUtil::fire(InfraOptionRelateChangedEvent());
    deliver();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST(EventBusUtilTest, ReceiversAreThoseSubscribedAtFire)
{
    // With no listener at this point the event is lost, not kept for later subscribers: early ends
    // at 1 below, not 2.
    EventBusUtil::fire(AccInformationSyncEvent()); // nobody listens yet
    int early = 0;
    const auto earlySub =
        EventBusUtil::listen<AccInformationSyncEvent>([&](const auto &) { ++early; });
    EventBusUtil::fire(AccInformationSyncEvent());
    // Subscribed after the fire but before the loop delivers it.
    int late = 0;
    const auto lateSub =
        EventBusUtil::listen<AccInformationSyncEvent>([&](const auto &) { ++late; });
    deliver();
    EXPECT_EQ(early, 1);
    EXPECT_EQ(late, 0);

    // Both subscriptions exist by now, so this firing raises early to 2 and late to 1.
    EventBusUtil::fire(AccInformationSyncEvent());
    deliver();
    EXPECT_EQ(early, 2);
    EXPECT_EQ(late, 1);
}

TEST(EventBusUtilTest, CancelledSubscriptionGetsNothingMoreNotEvenQueuedEvents)
{
    QStringList got;
    auto sub = EventBusUtil::listen<QivScanTextEvent>(
        [&](const QivScanTextEvent &event) { got << event.text; });
    EventBusUtil::fire(QivScanTextEvent(QStringLiteral("before")));
    deliver();
    // Left undelivered on purpose: the cancel below has to reach an event that was already queued
    // for this subscription.
    EventBusUtil::fire(QivScanTextEvent(QStringLiteral("queued")));
    sub.cancel();
    EXPECT_FALSE(sub.isActive());
    deliver();
    EventBusUtil::fire(QivScanTextEvent(QStringLiteral("after")));
    deliver();
    EXPECT_EQ(got, QStringList{"before"});
}

TEST(EventBusUtilTest, DroppingTheSubscriptionCancelsIt)
{
    int count = 0;
    {
        // Lives only to the end of this block, so it is gone before the loop runs. Had the queued
        // event still been delivered, count would be 2.
        const auto sub =
            EventBusUtil::listen<PushDataChangedEvent>([&](const auto &e) { count += e.rows; });
        EventBusUtil::fire(PushDataChangedEvent(2));
    }
    deliver();
    EXPECT_EQ(count, 0);
}

TEST(EventBusUtilTest, ResubscribingFromInsideAListenerTakesEffectForLaterFires)
{
    // The scanner screen cancels its subscription and subscribes again.
    QStringList got;
    // Starts out empty so that the lambda below can assign to it. Assigning a new subscription
    // drops the previous one and thereby cancels it.
    EventSubscription sub;
    // A std::function rather than auto, because the lambda calls itself through this variable.
    std::function<void()> subscribe = [&] {
        sub = EventBusUtil::listen<QivScanTextEvent>([&](const QivScanTextEvent &event) {
            got << event.text;
            subscribe();
        });
    };
    subscribe();
    EventBusUtil::fire(QivScanTextEvent(QStringLiteral("1")));
    EventBusUtil::fire(QivScanTextEvent(QStringLiteral("2")));
    deliver();
    // "2" was queued for the first subscription, which "1" replaced.
    EXPECT_EQ(got, QStringList{"1"});
    // Fired after the replacement, so it belongs to the current subscription and is delivered.
    EventBusUtil::fire(QivScanTextEvent(QStringLiteral("3")));
    deliver();
    EXPECT_EQ(got, (QStringList{"1", "3"}));
}

TEST(EventBusUtilTest, PausedSubscriptionKeepsEventsInOrderUntilResumed)
{
    QStringList got;
    auto sub = EventBusUtil::listen<QivScanTextEvent>(
        [&](const QivScanTextEvent &event) { got << event.text; });
    sub.pause();
    EventBusUtil::fire(QivScanTextEvent(QStringLiteral("a")));
    // Draining the loop while paused neither delivers "a" nor loses it.
    deliver();
    EventBusUtil::fire(QivScanTextEvent(QStringLiteral("b")));
    // Resuming does not call the listener directly; "a" and "b" wait for the next run of the loop
    // and keep their firing order.
    sub.resume();
    EXPECT_TRUE(got.isEmpty());
    deliver();
    EXPECT_EQ(got, (QStringList{"a", "b"}));

    sub.pause();
    EventBusUtil::fire(QivScanTextEvent(QStringLiteral("c")));
    deliver();
    // Cancelling while paused discards the held "c", and the resume that follows does not revive
    // the subscription.
    sub.cancel();
    sub.resume();
    deliver();
    EXPECT_EQ(got, (QStringList{"a", "b"}));
}

} // namespace
