#pragma once

#include "utils/number_extensions.h"

#include <gtest/gtest.h>

// Money texts in dollars in front, whatever hook an earlier test left.
class DollarMoneyTest : public ::testing::Test {
protected:
    void SetUp() override { setCurrencyHook({[] { return 0; }, [] { return 0; }}); }
    void TearDown() override { setCurrencyHook({}); }
};
