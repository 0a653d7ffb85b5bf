#include "case_isolation.h"

#include "common/logging/logger_manager.h"
#include "common/service_locator.h"
#include "config/cloud_token_renewal.h"
#include "config/pin_attempt_limiter.h"
#include "config/storage.h"
#include "services/print/stored_printers.h"
#include "utils/local_storage.h"
#include "utils/logger.h"
#include "utils/number_extensions.h"

#include <gtest/gtest.h>

namespace {

class CaseIsolation : public ::testing::EmptyTestEventListener {
    // After the fixture has gone: its TearDown may still use what it registered.
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        // The start-up's currency hook reads the options it registered.
        setCurrencyHook({});
        ServiceLocator::reset();
        // The loggers opened their day files in the case's own folders; the
        // next case's lines belong in its folders.
        LoggerManager::resetForTests();
        payment::LogHelper::resetForTests();
        // The settings were read from the case's file; what one case stored
        // there must not reach the next.
        Storage::resetForTests();
        payment::LocalStorage::resetForTests();
        PinAttemptLimiter::resetForTests();
        CloudTokenRenewal::resetForTests();
        // The printer devices one case stored are not the next case's.
        StoredPrinters::resetForTests();
    }
};

} // namespace

void installCaseIsolation()
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new CaseIsolation);
}
