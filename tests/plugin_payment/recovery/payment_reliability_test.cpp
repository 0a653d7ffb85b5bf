#include "support/payment_sim/adyen_reliability_run.h"
#include "support/payment_sim/huepay_reliability_run.h"
#include "support/payment_sim/hosted_reliability_run.h" // hosted pages
#include "support/payment_sim/consillion_reliability_run.h" // cash recycler
#include "support/payment_sim/corvessa_reliability_run.h"
#include "support/payment_sim/reliability_run.h"
// Supay
#include "support/payment_sim/supay_reliability_run.h"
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

// Also with every receipt's lines lacking their end-of-line flags.
TEST_F(PaymentReliabilityTest, AdyenUnderAFixedSeedChargesEverySaleAtMostOnce)
{
    for (const bool bareReceipts : {false, true}) {
        SCOPED_TRACE(bareReceipts ? "receipts without line ends" : "receipts as usual");
        const ReliabilityCounts counts =
            runAdyenReliability({.purchases = 50, .seed = 20261228}, bareReceipts);
        EXPECT_EQ(counts.purchases, 50);
        EXPECT_EQ(counts.doubleCharges, 0);
        EXPECT_EQ(counts.lostResults, 0);
        EXPECT_EQ(counts.phantomSuccesses, 0);
    }
}

// Supay
TEST_F(PaymentReliabilityTest, SupayUnderAFixedSeedChargesEverySaleAtMostOnce)
{
    const ReliabilityCounts counts = runSupayReliability({.purchases = 40, .seed = 20261228});
    EXPECT_EQ(counts.purchases, 40);
    EXPECT_EQ(counts.doubleCharges, 0);
    EXPECT_EQ(counts.lostResults, 0);
    EXPECT_EQ(counts.phantomSuccesses, 0);
}

// HuePay: scanned codes and shown codes.
TEST_F(PaymentReliabilityTest, HuePayUnderAFixedSeedChargesEverySaleAtMostOnceEitherWay)
{
    for (const QString &method : {payment::huepay::scanPayMethod, payment::huepay::payCodeMethod}) {
        SCOPED_TRACE(method.toStdString());
        const ReliabilityCounts counts =
            runHuePayReliability({.purchases = 60, .seed = 20261228}, method);
        EXPECT_EQ(counts.purchases, 60);
        EXPECT_EQ(counts.doubleCharges, 0);
        EXPECT_EQ(counts.lostResults, 0);
        EXPECT_EQ(counts.phantomSuccesses, 0);
    }
}

// Hosted pages: SPI recovers through its look-up; what Worldline's page
// never reports ends "UNCONFIRMED", never charged again.
class HostedReliabilityTest : public PaymentReliabilityTest,
                              public ::testing::WithParamInterface<const char *> {};

TEST_P(HostedReliabilityTest, UnderAFixedSeedChargesEverySaleAtMostOnce)
{
    const QString vendor = QString::fromLatin1(GetParam());
    const ReliabilityCounts counts =
        runHostedReliability(vendor, {.purchases = 20, .seed = 20261228});
    EXPECT_EQ(counts.purchases, 20);
    EXPECT_EQ(counts.doubleCharges, 0);
    EXPECT_EQ(counts.lostResults, 0);
    EXPECT_EQ(counts.phantomSuccesses, 0);
    if (vendor == QLatin1String("worldline")) {
        EXPECT_GT(counts.unconfirmed, 0) << "the plan struck no lost reply";
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, HostedReliabilityTest, ::testing::Values("spi", "worldline"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             return std::string(info.param);
                         });

// Cash recycler.
TEST_F(PaymentReliabilityTest, ConsillionUnderAFixedSeedChargesEverySaleAtMostOnce)
{
    const ReliabilityCounts counts = runConsillionReliability({.purchases = 60, .seed = 20261228});
    EXPECT_EQ(counts.purchases, 60);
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
