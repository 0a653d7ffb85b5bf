/*
 * Checks that stored-value credits still waiting to be made are kept in Storage until they are
 * removed. The tests write entries through StoredValuePending, reset Storage to stand in for a
 * restart, then read them back as a list, by customer and by card. Text under the same key that
 * cannot be read must give an empty list.
 */
#include "modules/sale/loyalty/stored_value_pending.h"

#include "config/storage.h"
#include "support/await_task.h"
#include "support/temp_folder_fixture.h"

#include <gtest/gtest.h>

namespace {
namespace stored_value_pending_test {

class StoredValuePendingTest : public TempFolderFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first here and last in TearDown, so both Storage resets run inside
        // its lifetime and no entry carries over between tests.
        TempFolderFixture::SetUp();
        Storage::resetForTests();
    }
    void TearDown() override
    {
        Storage::resetForTests();
        TempFolderFixture::TearDown();
    }
    static PendingCredit entry(PendingCredit::Kind kind, const char *reference, const char *customer, qint64 cents,
                               qint64 at, const char *bill = "")
    {
        return {kind, QString::fromLatin1(reference), QString::fromLatin1(customer), QStringLiteral("VIP00001"),
                cents, at, QString::fromLatin1(bill)};
    }
};

TEST_F(StoredValuePendingTest, EntriesOutliveARestartAndGoOnlyWhenCredited)
{
    using Kind = PendingCredit::Kind;
    const PendingCredit topUp = entry(Kind::topUp, "AR-0210-1", "C1", 5025, 2000);
    const PendingCredit older = entry(Kind::topUp, "AR-0210-0", "C1", 1000, 1000);
    // A card paid for whose bill may not be stored yet keeps the bill's request.
    const PendingCredit card = entry(Kind::giftCard, "GC-1003", "", 2000, 3000, R"({"needReq":{"billAmount":20.0}})");
    for (const PendingCredit &each : {topUp, older, card})
        awaitTask(StoredValuePending::put(each));
    // The same bill again replaces its entry: one credit per bill.
    awaitTask(StoredValuePending::put(topUp));

    Storage::resetForTests();
    // Putting topUp again moved it to the end, so the order is older, card, topUp and not that of
    // the times 1000, 2000, 3000.
    EXPECT_EQ(awaitTask(StoredValuePending::all()), (QList<PendingCredit>{older, card, topUp}));
    // C1 has two top-ups waiting; the one from 1000 is returned before the one from 2000.
    EXPECT_EQ(awaitTask(StoredValuePending::topUpOf(QStringLiteral("C1"))), older);
    EXPECT_EQ(awaitTask(StoredValuePending::topUpOf(QStringLiteral("C2"))), std::nullopt);
    EXPECT_EQ(awaitTask(StoredValuePending::cardOf(QStringLiteral("GC-1003"))), card);
    EXPECT_EQ(awaitTask(StoredValuePending::cardOf(QStringLiteral("AR-0210-1"))), std::nullopt)
        << "a bill number is no card";

    awaitTask(StoredValuePending::remove(Kind::topUp, QStringLiteral("AR-0210-0")));
    // Kind and reference must both match: GC-1003 is stored as a gift card, so this removes
    // nothing.
    awaitTask(StoredValuePending::remove(Kind::topUp, QStringLiteral("GC-1003")));
    EXPECT_EQ(awaitTask(StoredValuePending::all()), (QList<PendingCredit>{card, topUp}));
    awaitTask(StoredValuePending::remove(Kind::giftCard, QStringLiteral("GC-1003")));
    awaitTask(StoredValuePending::remove(Kind::topUp, QStringLiteral("AR-0210-1")));
    EXPECT_TRUE(awaitTask(StoredValuePending::all()).isEmpty());
    // Removing the last entry drops the key itself instead of leaving an empty list behind.
    EXPECT_EQ(awaitTask(Storage::instance().getString(QString::fromLatin1(StoredValuePending::storageKey))),
              std::nullopt);
}

TEST_F(StoredValuePendingTest, AStoredValueThatDoesNotReadIsNoEntry)
{
    // In turn: text that does not parse, JSON that is no array, and an array whose elements are a
    // number and an object with only its kind.
    for (const char *stored : {"not json", "{}", "[1, {\"kind\": \"topUp\"}]"}) {
        awaitTask(Storage::instance().setString(QString::fromLatin1(StoredValuePending::storageKey),
                                                QString::fromLatin1(stored)));
        EXPECT_TRUE(awaitTask(StoredValuePending::all()).isEmpty()) << stored;
    }
}

} // namespace stored_value_pending_test
} // namespace
