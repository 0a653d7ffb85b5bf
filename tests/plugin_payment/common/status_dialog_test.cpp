/*
 * Drives payment::StatusDialog through a test UI host that reports the texts and buttons on screen
 * and presses a button by its caption. One test follows the buttons and their actions from opening
 * to closing, the other stacks several dialogs and checks that each one touches only its own
 * entry.
 */
#include "common/status_dialog.h"
#include "support/payment_sim/test_ui_host.h"

#include <gtest/gtest.h>

namespace {
namespace status_dialog_test {

using payment::StatusDialog;

TEST(StatusDialogTest, ButtonsFollowTheStateAndEachRunsItsAction)
{
    // Declared before the dialogs, so it is destroyed after them.
    ScopedTestUiHost host;
    StatusDialog dialog;
    ASSERT_TRUE(
        dialog.open({}, QStringLiteral("Please follow the Terminal to process transaction")));
    EXPECT_EQ(host->buttons(), QStringList{QStringLiteral("Cancel")});
    EXPECT_TRUE(host->texts().contains(
        QStringLiteral("Please follow the Terminal to process transaction")));

    int retries = 0;
    int failures = 0;
    // The two callbacks belong to Retry and Close, in that order.
    dialog.updateDisplayUI(
        QStringLiteral("Try again?"), false, true, [&] { ++retries; }, [&] { ++failures; });
    EXPECT_EQ(host->buttons(), (QStringList{QStringLiteral("Retry"), QStringLiteral("Close")}));
    // A later update without actions keeps the stored ones.
    dialog.updateDisplayUI(QStringLiteral("Still?"), false, true);
    EXPECT_EQ(host->buttons(), (QStringList{QStringLiteral("Retry"), QStringLiteral("Close")}));
    ASSERT_TRUE(host->press(QStringLiteral("Close")));
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(retries, 0);
    EXPECT_EQ(host->openCount(), 0);

    // Updates after the close are ignored; Retry closes before it runs.
    dialog.updateDisplayUI(QStringLiteral("late"), true, false);
    EXPECT_EQ(dialog.message(), QStringLiteral("Still?"));
    StatusDialog second;
    second.open({}, QStringLiteral("x"));
    second.updateDisplayUI(QStringLiteral("Try again?"), false, true, [&] { ++retries; });
    ASSERT_TRUE(host->press(QStringLiteral("Retry")));
    EXPECT_EQ(retries, 1);
    EXPECT_FALSE(second.isOpen());
}

TEST(StatusDialogTest, ClosingClosesItsOwnEntryOnlyAndCancelIsTheVendorsChoice)
{
    ScopedTestUiHost host;
    StatusDialog below;
    below.open({}, QStringLiteral("below"));
    int cancels = 0;
    below.setCancelAction([&] { ++cancels; });
    StatusDialog onTop;
    onTop.open({}, QStringLiteral("on top"));
    EXPECT_EQ(host->openCount(), 2);

    below.closeDisplayUI();
    EXPECT_EQ(host->openCount(), 1);
    EXPECT_TRUE(onTop.isOpen());
    EXPECT_TRUE(host->texts().contains(QStringLiteral("on top")));
    // A second close must do nothing: onTop now holds the only entry and must not lose it.
    below.closeDisplayUI();
    EXPECT_TRUE(onTop.isOpen());

    StatusDialog checking;
    checking.open({}, QStringLiteral("Checking the terminal…"));
    checking.setRetryKeepsOpen(true);
    checking.setCancelAction([&] { ++cancels; });
    ASSERT_TRUE(host->press(QStringLiteral("Cancel")));
    // Both cancel actions raise the same counter, so 1 shows that only one of them ran. The dialog
    // stays open, because the action decides what Cancel does.
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(checking.isOpen());
    int queries = 0;
    checking.updateDisplayUI(QStringLiteral("Checking the terminal…"), true, true,
                             [&] { ++queries; });
    // Retry closed the dialog in the first test; setRetryKeepsOpen(true) makes it run the action
    // and stay.
    host->press(QStringLiteral("Retry"));
    EXPECT_EQ(queries, 1);
    EXPECT_TRUE(checking.isOpen());
    checking.setCancelOffered(false);
    checking.updateDisplayUI(QStringLiteral("Working"), true, false);
    // With Cancel withdrawn and no retry asked for, no button is left.
    EXPECT_TRUE(host->buttons().isEmpty());
}

} // namespace status_dialog_test
} // namespace
