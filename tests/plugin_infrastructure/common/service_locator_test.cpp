#include "common/service_locator.h"

#include "support/failure_of.h"

#include <gtest/gtest.h>

namespace {

class Greeter {
public:
    virtual ~Greeter() = default;
    virtual QString greet() const { return QStringLiteral("real"); }
};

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

    ServiceLocator::put<Greeter>(std::make_shared<Greeter>());
    EXPECT_EQ(ServiceLocator::get<Greeter>()->greet(), "real");
}

TEST_F(ServiceLocatorTest, GetNamesTheMissingType)
{
    const std::string failure = failureOf([] { ServiceLocator::get<Greeter>(); });
    EXPECT_NE(failure.find("Greeter"), std::string::npos) << failure;
    EXPECT_NE(failure.find("registered"), std::string::npos) << failure;
}

TEST_F(ServiceLocatorTest, RemoveAndResetForgetServicesAndMoveTheGeneration)
{
    const quint64 start = ServiceLocator::generation();
    ServiceLocator::put<Counter>(std::make_shared<Counter>());
    ServiceLocator::put<Greeter>(std::make_shared<Greeter>());
    EXPECT_GT(ServiceLocator::generation(), start);

    quint64 before = ServiceLocator::generation();
    ServiceLocator::remove<Counter>();
    EXPECT_EQ(ServiceLocator::find<Counter>(), nullptr);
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
    ServiceLocator::reset();
    EXPECT_EQ(held->value, 3);
}

} // namespace
