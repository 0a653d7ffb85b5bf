/*
 * Settles a one-time result with a value or an exception and checks what the waiter gets. The
 * first call to deliver or fail wins, and later ones return false and change nothing. The waiter
 * resumes when the event loop next runs, not inside the settling call.
 */
#include "common/one_shot_result.h"
#include "common/pos_error.h"
#include "support/await_task.h"
#include "support/fake_clock.h"
#include "support/task_probe.h"
#include "support/temp_folder_fixture.h"
#include "utils/logger.h"

#include <gtest/gtest.h>

namespace {
namespace one_shot_result_test {

using payment::OneShotResult;

class OneShotResultTest : public TempFolderFixture {
protected:
    void TearDown() override
    {
        payment::LogHelper::resetForTests();
        TempFolderFixture::TearDown();
    }
    ScopedFakeClock m_clock;
};

TEST_F(OneShotResultTest, TheFirstDeliveryWinsAndTheWaiterResumesFromTheLoop)
{
    OneShotResult<QString> result(QStringLiteral("purchase"));
    TaskProbe<QString> probe(result.result());
    EXPECT_FALSE(probe.done());

    EXPECT_TRUE(result.deliver(QStringLiteral("approved")));
    // Not inside deliver: the deliverer finishes its own work first.
    EXPECT_FALSE(probe.done());
    EXPECT_FALSE(result.deliver(QStringLiteral("late reply")));
    // A failure that comes late is refused just like a late value, so a cancel cannot undo an
    // approval.
    EXPECT_FALSE(result.fail(std::make_exception_ptr(PosError(QStringLiteral("cancel")))));
    FakeClock::drainEvents();
    ASSERT_TRUE(probe.done());
    EXPECT_EQ(probe.value(), QStringLiteral("approved"));
}

TEST_F(OneShotResultTest, AFailureReachesTheCallerAndADeliveryBeforeAwaitingIsKept)
{
    OneShotResult<int> failed;
    // A copy shares its state with the original: failing the copy settles both, and the waiter on
    // the original gets the exception.
    OneShotResult<int> copy = failed;
    EXPECT_TRUE(copy.fail(std::make_exception_ptr(PosError(QStringLiteral("no terminal")))));
    EXPECT_TRUE(failed.isDelivered());
    EXPECT_THROW(awaitTask(failed.result()), PosError);

    OneShotResult<int> early;
    // Nobody awaits yet, so the 7 has to be kept until result() is awaited.
    early.deliver(7);
    EXPECT_EQ(awaitTask(early.result()), 7);
}

} // namespace one_shot_result_test
} // namespace
