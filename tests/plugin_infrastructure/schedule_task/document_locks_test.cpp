/*
 * Runs writers that lock sets of document keys under a fake clock and reads their order from a
 * shared log. Writers that share a key must follow one another, while others run side by side. The
 * entry count at the end shows whether the locks drop their record of a key once nobody holds it
 * or waits for it.
 */
#include "schedule_task/document_locks.h"

#include "support/fake_clock.h"

#include <gtest/gtest.h>

namespace {

// Takes the keys, notes when it got them, holds them for holdMs, then notes the end.
QCoro::Task<> writer(DocumentLocks *locks, QString name, QStringList keys, qint64 holdMs,
                     QStringList *log)
{
    // The guard is held to the end of the coroutine, so the keys are released after "out" is
    // logged.
    DocumentLocks::Guard guard = co_await locks->lock(std::move(keys));
    *log << name + QStringLiteral(" in");
    co_await clockDelay(holdMs);
    *log << name + QStringLiteral(" out");
}

TEST(DocumentLocksTest, OneKeyServesWritersInArrivalOrderAndOtherKeysRunAlongside)
{
    ScopedFakeClock clock;
    DocumentLocks locks;
    QStringList log;
    const QString order = DocumentLocks::salesOrderKey(QStringLiteral("O-1"));
    auto a = writer(&locks, "a", {order}, 1000, &log);
    auto b = writer(&locks, "b", {order}, 1000, &log);
    auto other = writer(&locks, "other", {DocumentLocks::salesOrderKey("O-2")}, 500, &log);
    EXPECT_EQ(log.join("|"), "a in|other in");

    // other ends at 500, a at 1000, which lets b in, and b at 2000.
    clock->advance(2000);
    EXPECT_EQ(log.join("|"), "a in|other in|other out|a out|b in|b out");
    EXPECT_TRUE(a.isReady() && b.isReady() && other.isReady());
    EXPECT_EQ(locks.entryCount(), 0);
}

// Without the sorting, a holding x waiting for y and b holding y waiting for
// x would wait for ever.
TEST(DocumentLocksTest, KeysAreTakenInOneOrderSoCrossedWritersBothFinish)
{
    ScopedFakeClock clock;
    DocumentLocks locks;
    QStringList log;
    const QString bill = DocumentLocks::needBillKey(QStringLiteral("D1"), QStringLiteral("0210-7"));
    const QString order = DocumentLocks::salesOrderKey(QStringLiteral("O-1"));
    // The repeated key must be taken once, or a would wait for itself, and the empty key must not
    // get in the way.
    auto a = writer(&locks, "a", {order, bill, order, QString()}, 1000, &log);
    auto b = writer(&locks, "b", {bill, order}, 1000, &log);
    clock->advance(2000);
    EXPECT_EQ(log.join("|"), "a in|a out|b in|b out");
    EXPECT_EQ(locks.entryCount(), 0);
}

// Hands the guard to the caller, so the keys stay locked after this coroutine has ended.
QCoro::Task<> take(DocumentLocks *locks, QStringList keys,
                   std::optional<DocumentLocks::Guard> *held)
{
    *held = co_await locks->lock(std::move(keys));
}

TEST(DocumentLocksTest, GuardHoldsItsKeysUntilUnlocked)
{
    ScopedFakeClock clock;
    DocumentLocks locks;
    QStringList log;
    std::optional<DocumentLocks::Guard> held;
    auto first = take(&locks, {"k2", "k1"}, &held);
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(held->keys(), QStringList({"k1", "k2"}));
    auto waiting = writer(&locks, "w", {"k1"}, 0, &log);
    EXPECT_TRUE(log.isEmpty());
    // w waits on the entry k1 already has, so waiting adds none.
    EXPECT_EQ(locks.entryCount(), 2);

    held->unlock();
    // Runs what is due now without moving time; w still has a delay of 0 to pass.
    clock->advance(0);
    EXPECT_EQ(log.join("|"), "w in|w out");
    EXPECT_EQ(locks.entryCount(), 0);
}

} // namespace
