/*
 * Reads two log records from JSON text and checks that a key the text lacks stays empty, and that
 * the 64-bit pid of a print log is left out of its table row.
 */
#include "data/log/login_log_brief.h"
#include "data/log/print_log_brief.h"

#include <gtest/gtest.h>

namespace {

Json parseLog(const char *text)
{
    return PosJson::parse(QByteArray(text));
}

TEST(LogRecordsTest, NoDefaultIsFilledInOnReading)
{
    const LoginLogBrief login = LoginLogBrief::fromJson(parseLog(R"({"clientCusID":"L1"})"));
    EXPECT_FALSE(login.loginState);
    EXPECT_TRUE(login.toJson()["loginState"].is_null());
    EXPECT_EQ(RecordRows::toRow(login)["clientCusID"], Json("L1"));

    const PrintLogBrief print = PrintLogBrief::fromJson(parseLog(R"({"clientAttID":"P1"})"));
    EXPECT_FALSE(print.printTimes);
    EXPECT_FALSE(print.syncStatus);
}

TEST(LogRecordsTest, TheCloudIdOfAPrintLogStaysInMemory)
{
    const PrintLogBrief cloud =
        PrintLogBrief::fromJson(parseLog(R"({"clientAttID":"P1","pid":1700000000000123457})"));
    // The number lies above 2^53, so a detour through a double would change its last digits.
    EXPECT_EQ(cloud.pid, 1700000000000123457LL);
    const Json row = RecordRows::toRow(cloud);
    EXPECT_FALSE(row.contains("pid"));
    EXPECT_FALSE(RecordRows::fromRow<PrintLogBrief>(row).pid);
}

} // namespace
