/*
 * Checks a Stripe payment provider against real settings storage in a folder made for the test:
 * which settings init() accepts, that purchase and refund calls throw without opening a dialog,
 * and that a token saved among the settings ends up in the secret store. The provider is handed
 * neither storage nor secrets; it reaches both through global instances. The fixture therefore has
 * to put them in place before a test builds a provider, and take them away again afterwards.
 */
#include "common/secret_store.h"
#include "common/unimplemented_error.h"
#include "config/storage.h"
#include "support/await_task.h"
#include "support/payment_sim/test_ui_host.h"
#include "support/temp_folder_fixture.h"
#include "utils/local_storage.h"
#include "utils/logger.h"
#include "vendors/stripe/stripe_provider.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {
namespace stripe_provider_test {

using namespace payment;
using payment::stripe::StripeProvider;

class StripeProviderTest : public TempFolderFixture {
protected:
    void SetUp() override
    {
        TempFolderFixture::SetUp();
        // The storage singletons outlive a single test, so they are reset once the folder exists
        // and before init() loads anything; otherwise values from an earlier test could show up
        // here.
        Storage::resetForTests();
        LocalStorage::resetForTests();
        awaitTask(LocalStorage::instance().init());
        m_secrets = std::make_shared<FileSecretStore>(path("secrets.json"));
        SecretStore::setInstance(m_secrets);
    }
    void TearDown() override
    {
        // The folder goes last, after the global objects that may still refer to files in it.
        SecretStore::setInstance(nullptr);
        LocalStorage::resetForTests();
        Storage::resetForTests();
        LogHelper::resetForTests();
        TempFolderFixture::TearDown();
    }

    static Json settings()
    {
        return Json{{"merchantId", "M1"},       {"branchId", "B1"},
                    {"token", "stripe-token-6"}, {"locationId", "tml_1"},
                    {"serialNumber", "WSC-1"},  {"simulated", true}};
    }

    ScopedTestUiHost m_host;
    std::shared_ptr<FileSecretStore> m_secrets;
};

TEST_F(StripeProviderTest, InitNeedsEachOfTheSixMembersWithItsKind)
{
    StripeProvider provider;
    EXPECT_NO_THROW(awaitTask(provider.init(settings())));
    for (const char *key :
         {"merchantId", "branchId", "token", "locationId", "serialNumber", "simulated"}) {
        SCOPED_TRACE(key);
        Json missing = settings();
        missing.erase(key);
        EXPECT_THROW(awaitTask(provider.init(missing)), PosError);
        Json wrongKind = settings();
        // The number 7 is neither a text nor a boolean, so one value is the wrong kind for all six
        // members.
        wrongKind[key] = 7;
        EXPECT_THROW(awaitTask(provider.init(wrongKind)), PosError);
    }
}

TEST_F(StripeProviderTest, PaymentsFailAtOnceBeforeAnyDialog)
{
    StripeProvider provider;
    PurchaseRequest sale;
    sale.txnRef = "T1";
    sale.amount = 5;
    EXPECT_THROW(awaitTask(provider.purchaseAsync(sale, true, {}, {})), UnimplementedError);
    RefundRequest refund;
    refund.txnRef = "R1";
    EXPECT_THROW(awaitTask(provider.refundAsync(refund, true, {})), UnimplementedError);
    EXPECT_EQ(m_host->opened(), 0);
}

TEST_F(StripeProviderTest, AStoredTokenMovesToTheSecretStoreAndTheCheckFindsItThere)
{
    awaitTask(LocalStorage::instance().setJSON(StripeProvider::settingsKey, settings()));
    StripeProvider provider;
    EXPECT_NO_THROW(awaitTask(provider.loaded()));
    EXPECT_EQ(m_secrets->read(StripeProvider::tokenKey()), "stripe-token-6");
    const std::optional<Json> kept =
        awaitTask(LocalStorage::instance().getJSON(StripeProvider::settingsKey));
    ASSERT_TRUE(kept.has_value());
    EXPECT_FALSE(kept->contains("token"));
    // Searching the raw file finds a token left anywhere in it, not only under the settings key.
    QFile preferences(Storage::storeFilePath());
    ASSERT_TRUE(preferences.open(QIODevice::ReadOnly));
    EXPECT_FALSE(preferences.readAll().contains("stripe-token-6"));
    // The next start checks the token where it now lives.
    StripeProvider restarted;
    EXPECT_NO_THROW(awaitTask(restarted.loaded()));

    // Stored settings without a member fail the start.
    Json lacking = settings();
    // The token is present again in these settings, so the missing serialNumber is the one thing
    // that can make loaded() throw.
    lacking.erase("serialNumber");
    awaitTask(LocalStorage::instance().setJSON(StripeProvider::settingsKey, lacking));
    StripeProvider refused;
    EXPECT_THROW(awaitTask(refused.loaded()), PosError);
}

} // namespace stripe_provider_test
} // namespace
