#include "support/payment_sim/adyen_reliability_run.h"
#include "support/payment_sim/corvessa_reliability_run.h"
#include "support/payment_sim/reliability_run.h"
#include "support/temp_folder_fixture.h"
#include "utils/logger.h"

#include <gtest/gtest.h>

namespace {
namespace payment_reliability_test {

class PaymentReliabilityTest : public TempFolderFixture {
protected:
    void TearDown() override
    {
        payment::LogHelper::resetForTests();
        TempFolderFixture::TearDown();
    }
};

// Random faults on every kind of exchange, restarts half-way and retries
// with new references: never two charges for a sale, never a charge the
// caller was told failed, never a success without a charge.
TEST_F(PaymentReliabilityTest, LinklyUnderAFixedSeedChargesEverySaleAtMostOnce)
{
    const ReliabilityCounts counts = runLinklyReliability({.purchases = 200, .seed = 20261228});
    EXPECT_EQ(counts.purchases, 200);
    EXPECT_EQ(counts.doubleCharges, 0);
    EXPECT_EQ(counts.lostResults, 0);
    EXPECT_EQ(counts.phantomSuccesses, 0);
}

TEST_F(PaymentReliabilityTest, FiservUnderAFixedSeedChargesEverySaleAtMostOnce)
{
    const ReliabilityCounts counts = runFiservReliability({.purchases = 200, .seed = 20261228});
    EXPECT_EQ(counts.purchases, 200);
    EXPECT_EQ(counts.doubleCharges, 0);
    EXPECT_EQ(counts.lostResults, 0);
    EXPECT_EQ(counts.phantomSuccesses, 0);
}

TEST_F(PaymentReliabilityTest, AdyenUnderAFixedSeedChargesEverySaleAtMostOnce)
{
    const ReliabilityCounts counts = runAdyenReliability({.purchases = 50, .seed = 20261228});
    EXPECT_EQ(counts.purchases, 50);
    EXPECT_EQ(counts.doubleCharges, 0);
    EXPECT_EQ(counts.lostResults, 0);
    EXPECT_EQ(counts.phantomSuccesses, 0);
}

// Corvessa: a create whose answer was lost is told as unconfirmed, never as a
// plain failure, and never sent again.
TEST_F(PaymentReliabilityTest, CorvessaUnderAFixedSeedChargesEverySaleAtMostOnce)
{
    const ReliabilityCounts counts = runCorvessaReliability({.purchases = 20, .seed = 20261228});
    EXPECT_EQ(counts.purchases, 20);
    EXPECT_EQ(counts.doubleCharges, 0);
    EXPECT_EQ(counts.lostResults, 0);
    EXPECT_EQ(counts.phantomSuccesses, 0);
}

} // namespace payment_reliability_test
} // namespace
