/*
 * Checks a static registry that maps a type to one shared instance, or to a factory that makes the
 * instance on first lookup. Services enter through put, putLazy or putIfAbsent and are looked up
 * with find, which answers null when nothing is there, or get, which fails with a message. A
 * generation number grows as entries change, and a token identifies one particular registration of
 * a type. Because the registry outlives a single test, the fixture empties it after each one.
 */
#include "common/service_locator.h"

#include "support/failure_of.h"

#include <gtest/gtest.h>

namespace {

class Greeter {
public:
    virtual ~Greeter() = default;
    virtual QString greet() const { return QStringLiteral("real"); }
};

// Differs from its base only in the text it answers, so a lookup shows which object was found.
class FakeGreeter : public Greeter {
public:
    QString greet() const override { return QStringLiteral("fake"); }
};

struct Counter {
    int value = 0;
};

class ServiceLocatorTest : public ::testing::Test {
protected:
    void TearDown() override { ServiceLocator::reset(); }
};

TEST_F(ServiceLocatorTest, FindsTheOneInstanceRegisteredUnderItsType)
{
    EXPECT_EQ(ServiceLocator::find<Counter>(), nullptr);
    const auto counter = ServiceLocator::put<Counter>(std::make_shared<Counter>());
    // The value is set through the looked-up pointer and read through the one put returned, which
    // proves that both refer to the same object.
    ServiceLocator::get<Counter>()->value = 5;
    EXPECT_EQ(ServiceLocator::find<Counter>(), counter);
    EXPECT_EQ(counter->value, 5);
    EXPECT_EQ(ServiceLocator::find<Greeter>(), nullptr);
}

TEST_F(ServiceLocatorTest, AFakeRegisteredUnderTheRealTypeIsFoundByIt)
{
    ServiceLocator::put<Greeter>(std::make_shared<FakeGreeter>());
    EXPECT_EQ(ServiceLocator::get<Greeter>()->greet(), "fake");
    // Only the registered type is a key, not the object's own class.
    EXPECT_EQ(ServiceLocator::find<FakeGreeter>(), nullptr);

    // A second put under the same type replaces the fake without an explicit remove.
    ServiceLocator::put<Greeter>(std::make_shared<Greeter>());
    EXPECT_EQ(ServiceLocator::get<Greeter>()->greet(), "real");
}

TEST_F(ServiceLocatorTest, GetNamesTheMissingType)
{
    // The lookup of an unregistered type must fail with a text that names the type, so the message
    // alone tells which service is absent.
    const std::string failure = failureOf([] { ServiceLocator::get<Greeter>(); });
    EXPECT_NE(failure.find("Greeter"), std::string::npos) << failure;
    EXPECT_NE(failure.find("registered"), std::string::npos) << failure;
}

TEST_F(ServiceLocatorTest, RemoveAndResetForgetServicesAndMoveTheGeneration)
{
    // Only growth is asserted, not the size of the step, so callers may compare generations but
    // should not count changes with them.
    const quint64 start = ServiceLocator::generation();
    ServiceLocator::put<Counter>(std::make_shared<Counter>());
    ServiceLocator::put<Greeter>(std::make_shared<Greeter>());
    EXPECT_GT(ServiceLocator::generation(), start);

    quint64 before = ServiceLocator::generation();
    ServiceLocator::remove<Counter>();
    EXPECT_EQ(ServiceLocator::find<Counter>(), nullptr);
    // Removing one type leaves the others registered.
    EXPECT_NE(ServiceLocator::find<Greeter>(), nullptr);
    EXPECT_GT(ServiceLocator::generation(), before);

    before = ServiceLocator::generation();
    ServiceLocator::reset();
    EXPECT_EQ(ServiceLocator::find<Greeter>(), nullptr);
    EXPECT_GT(ServiceLocator::generation(), before);
}

TEST_F(ServiceLocatorTest, AServiceOutlivesItsRemovalWhileHeld)
{
    auto held = ServiceLocator::put<Counter>(std::make_shared<Counter>());
    held->value = 3;
    // The registry shares ownership: reset drops its own reference, while the caller's pointer
    // keeps the object alive.
    ServiceLocator::reset();
    EXPECT_EQ(held->value, 3);
}

TEST_F(ServiceLocatorTest, ALazyServiceIsMadeOnceAtItsFirstLookup)
{
    int made = 0;
    // The factory below asks for this service, so it has to be registered before the Counter's
    // first lookup.
    ServiceLocator::put<Greeter>(std::make_shared<FakeGreeter>());
    // The factory may look up other services: it runs outside the lock.
    ServiceLocator::putLazy<Counter>([&made] {
        ++made;
        auto counter = std::make_shared<Counter>();
        counter->value = ServiceLocator::get<Greeter>()->greet().size();
        return counter;
    });
    EXPECT_EQ(made, 0);
    const auto counter = ServiceLocator::get<Counter>();
    // The fake greeting "fake" has four characters, so a value of 4 shows that the factory really
    // reached the other service.
    EXPECT_EQ(counter->value, 4);
    // A later find returns the instance already made, and the factory count stays at 1.
    EXPECT_EQ(ServiceLocator::find<Counter>(), counter);
    EXPECT_EQ(made, 1);

    // Removed before its lookup: never made.
    ServiceLocator::putLazy<Greeter>([&made] {
        ++made;
        return std::make_shared<Greeter>();
    });
    ServiceLocator::remove<Greeter>();
    EXPECT_EQ(ServiceLocator::find<Greeter>(), nullptr);
    EXPECT_EQ(made, 1);
}

TEST_F(ServiceLocatorTest, PutIfAbsentKeepsTheFirstInstance)
{
    // The three states a type can be in before putIfAbsent. The expected number is the value of
    // the instance that must win: 1 for the one registered earlier, 2 for the newcomer.
    enum class Before { nothing, instance, lazy };
    struct Case {
        const char *label;
        Before before;
        int expected;
    };
    const std::vector<Case> cases = {
        {"nothing registered", Before::nothing, 2},
        {"an instance registered", Before::instance, 1},
        {"a lazy one registered", Before::lazy, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // TearDown runs only after the whole loop, so each case empties the registry itself.
        ServiceLocator::reset();
        auto first = std::make_shared<Counter>();
        first->value = 1;
        if (c.before == Before::instance)
            ServiceLocator::put<Counter>(first);
        if (c.before == Before::lazy)
            ServiceLocator::putLazy<Counter>([first] { return first; });
        auto second = std::make_shared<Counter>();
        second->value = 2;
        // The call answers with whichever instance is registered afterwards. In the lazy case that
        // is the factory's object with value 1: a pending factory counts as present.
        const auto answered = ServiceLocator::putIfAbsent<Counter>(second);
        EXPECT_EQ(answered->value, c.expected);
        EXPECT_EQ(ServiceLocator::get<Counter>(), answered);
    }
}

TEST_F(ServiceLocatorTest, AnEntryIsRemovedByItsTokenOnlyWhileItIsStillThere)
{
    ServiceLocator::put<Counter>(std::make_shared<Counter>());
    // A token belongs to one registration, not to the type, so replacing the instance under the
    // same type changes it.
    const quint64 first = ServiceLocator::entryToken(typeid(Counter));
    auto replacement = ServiceLocator::put<Counter>(std::make_shared<Counter>());
    EXPECT_NE(ServiceLocator::entryToken(typeid(Counter)), first);

    // Starts as true so that the false expected below can only come from the call itself.
    bool removed = true;
    // An outdated token removes nothing and yields null, which protects a replacement from whoever
    // registered the earlier instance.
    EXPECT_EQ(ServiceLocator::removeEntry(typeid(Counter), first, &removed), nullptr);
    EXPECT_FALSE(removed);
    EXPECT_EQ(ServiceLocator::find<Counter>(), replacement);

    const quint64 second = ServiceLocator::entryToken(typeid(Counter));
    // With the current token the entry goes, and its instance is handed back to the caller.
    EXPECT_EQ(ServiceLocator::removeEntry(typeid(Counter), second, &removed), replacement);
    EXPECT_TRUE(removed);
    EXPECT_EQ(ServiceLocator::find<Counter>(), nullptr);
    // Zero is the answer for a type without an entry.
    EXPECT_EQ(ServiceLocator::entryToken(typeid(Counter)), 0u);
}

} // namespace
