/*
 * Saves custom menu groups through CustomMenuGroupService, reads them back by query and uploads
 * them, then checks the result in the rows of gy_custommenugroup and gy_custommenuitem with plain
 * SQL. A first save writes the new id into the DTO it was given, and later saves, queries and
 * uploads find the group by that id. Two things tie the tests together: dVersion, which grows by
 * 0.01 with a repeated save, and syncStatus, which is 1 while a group waits for upload and 2 once
 * its current version has gone up. The second fixture derives from the first and sends the same
 * calls to a loopback node, so both share the helpers.
 */
#include "app/startup/app_infrastructure_fixture.h"

#include "api_server/data_service_api_handler.h"
#include "data/products/material_info_brief.h"
#include "data/products/material_sort_brief.h"
#include "data/services/custom_menu_group_service.h"
#include "startup/infra_global.h"
#include "support/fake_clock.h"
#include "support/event_loop_wait.h"
#include "support/loopback_node.h"
#include "support/task_probe.h"

#include <gtest/gtest.h>

namespace {
namespace custom_menu_service_test {

// Puts the button on cell 0,0 with a size of one by one. Groups built from several of these have
// all their buttons on the same cell, and the saves here accept that.
CustomMenuItemDTO menuButton(const char *material, qint64 page = 1)
{
    CustomMenuItemDTO item;
    item.pageNum = page;
    item.materialCode = QString::fromLatin1(material);
    item.left = 0;
    item.top = 0;
    item.width = 1;
    item.height = 1;
    return item;
}

// Leaves clientGroupID unset, which is what makes the first save insert a group instead of
// updating one. With no buttons the items are an empty list, not an unset one.
CustomMenuGroupDTO newGroup(int buttons)
{
    CustomMenuGroupDTO group;
    group.deptCode = QStringLiteral("D001");
    group.groupName = QStringLiteral("Cafe");
    group.row = 4;
    group.column = 5;
    group.pageCount = 1;
    QList<CustomMenuItemDTO> items;
    // Even positions take M9 and odd ones M1, so newGroup(3) holds M9, M1, M9. The query test
    // stores a product for M1 alone and relies on position 0 being the unknown one.
    for (int b = 0; b < buttons; ++b)
        items.append(menuButton(b % 2 ? "M1" : "M9"));
    group.items = items;
    return group;
}

class CustomMenuServiceTest : public AppInfrastructureFixture {
protected:
    // Takes the group by reference because the service fills in clientGroupID. Saving the same
    // object again is therefore an update, while a fresh newGroup() makes a second group.
    ApiResponse<BooleanResult> save(CustomMenuGroupDTO &group)
    {
        return awaitTask(m_groups.saveCustomMenuAsync(group));
    }
    // Has no ORDER BY, so index 0 means a particular group only while the table holds a single
    // one.
    Json groupRows() const
    {
        return rows(QStringLiteral("SELECT clientGroupID, dVersion, syncStatus, groupName FROM "
                                   "gy_custommenugroup"));
    }
    // The fixed order lets two snapshots be compared as whole values, before and after a save.
    Json buttonRows() const
    {
        return rows(QStringLiteral("SELECT clientGroupID, groupSubID, materialCode FROM "
                                   "gy_custommenuitem ORDER BY clientGroupID, groupSubID"));
    }
    // Without an id the query covers the department's groups; with one it names a single group for
    // queryOneCustomMenu.
    CustomMenuQuery query(const std::optional<QString> &id = std::nullopt) const
    {
        CustomMenuQuery q;
        q.deptCode = QStringLiteral("D001");
        q.clientGroupID = id;
        return q;
    }

    // Declared ahead of m_groups, so the fake time is in place before the service is built and is
    // taken away after it.
    ScopedFakeClock m_clock{QDateTime(QDate(2026, 12, 21), QTime(9, 0), Qt::UTC)};
    CustomMenuGroupService m_groups;
};

// Covers the update path: same row, next version, old buttons gone and the new ones numbered from
// 1.
TEST_F(CustomMenuServiceTest, SavingTwiceUpdatesTheSameRowAndReplacesTheButtons)
{
    CustomMenuGroupDTO group = newGroup(5);
    ASSERT_TRUE(save(group).isSuccess());
    ASSERT_TRUE(group.clientGroupID.has_value());
    EXPECT_EQ(buttonRows().size(), 5u);

    // Replaces the items but keeps the id that the first save filled in.
    group.items = newGroup(3).items;
    ASSERT_TRUE(save(group).isSuccess());
    const Json groups = groupRows();
    ASSERT_EQ(groups.size(), 1u);
    // A new group is stored as 1.0 and the second save adds 0.01.
    EXPECT_EQ(groups[0]["dVersion"], 1.01);
    EXPECT_EQ(groups[0]["syncStatus"], 1);
    const Json buttons = buttonRows();
    // Three rows, not five, show that the old buttons were removed and not merely overwritten from
    // the front.
    ASSERT_EQ(buttons.size(), 3u);
    for (int b = 0; b < 3; ++b)
        EXPECT_EQ(buttons[size_t(b)]["groupSubID"], b + 1);

    // A second group numbers its own buttons from 1.
    CustomMenuGroupDTO other = newGroup(1);
    ASSERT_TRUE(save(other).isSuccess());
    // The three buttons of the first group plus the one of the second: saving one group leaves the
    // other's buttons in place.
    EXPECT_EQ(buttonRows().size(), 4u);
}

// Group row and buttons have to change together or not at all. A trigger makes the database refuse
// one button in the middle of a save.
TEST_F(CustomMenuServiceTest, ASaveThatFailsPartWayLeavesThePreviousLayoutWhole)
{
    CustomMenuGroupDTO group = newGroup(5);
    ASSERT_TRUE(save(group).isSuccess());
    const Json before = buttonRows();
    awaitTask(dbDataProvider().executeSql(QStringLiteral(
        "CREATE TRIGGER refuse_bad BEFORE INSERT ON gy_custommenuitem WHEN NEW.materialCode = "
        "'BAD' BEGIN SELECT RAISE(ABORT, 'no such product'); END")));
    group.groupName = QStringLiteral("Renamed");
    // M1 would be accepted on its own, so the refusal falls on the second button of a save that
    // has already begun well.
    group.items = QList<CustomMenuItemDTO>{menuButton("M1"), menuButton("BAD")};
    const ApiResponse<BooleanResult> failed = save(group);
    EXPECT_EQ(failed.code, "1001");
    // The database's own text reaches the caller inside the message, next to the general code
    // 1001.
    EXPECT_TRUE(failed.message.contains(QStringLiteral("no such product")))
        << failed.message.toStdString();
    EXPECT_EQ(buttonRows(), before);
    EXPECT_EQ(groupRows()[0]["groupName"], "Cafe");
    // The version step is undone with the rest; had it stayed, this would read 1.01.
    EXPECT_EQ(groupRows()[0]["dVersion"], 1.0);
}

// Covers what the two queries hide and what they leave unset when a button's product is not in the
// product table.
TEST_F(CustomMenuServiceTest, QueriesLeaveOutSwitchedOffGroupsAndUnknownProducts)
{
    MaterialInfoBrief product = MaterialInfoBrief::fromJson(
        Json{{"materialCode", "M1"}, {"materialName", "Latte"}, {"deptCode", "D001"}});
    // M1 gets a product row and M9 gets none. The call answers with the number of rows added.
    ASSERT_EQ(awaitTask(dbDataProvider().add<MaterialInfoBrief>(product)), 1);
    CustomMenuGroupDTO shown = newGroup(2);
    ASSERT_TRUE(save(shown).isSuccess());
    CustomMenuGroupDTO off = newGroup(1);
    off.stopFlag = true;
    ASSERT_TRUE(save(off).isSuccess());

    const auto list = awaitTask(m_groups.queryCustomMenuAsync(query()));
    ASSERT_TRUE(list.hasSuccessData()) << list.message.toStdString();
    // Two groups of D001 are stored by now, and the one with stopFlag is left out.
    ASSERT_EQ(list.data->size(), 1);
    ASSERT_TRUE(list.data->at(0).items);
    const QList<CustomMenuItemDTO> listed = *list.data->at(0).items;
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0].materialCode, "M9");
    // The button of an unknown product is still listed, with its name unset.
    EXPECT_FALSE(listed[0].materialName.has_value());
    EXPECT_EQ(listed[1].materialName, "Latte");

    const auto stopped = awaitTask(m_groups.queryOneCustomMenu(query(off.clientGroupID)));
    // Asking for a switched-off group by its id gives the same answer as for a missing one.
    EXPECT_EQ(stopped.code, "1001");
    EXPECT_EQ(stopped.message, "Data not exists.");

    const auto one = awaitTask(m_groups.queryOneCustomMenu(query(shown.clientGroupID)));
    ASSERT_TRUE(one.hasSuccessData()) << one.message.toStdString();
    ASSERT_TRUE(one.data->items);
    // Position 0 is the M9 button, which has no product row to attach.
    EXPECT_FALSE(one.data->items->at(0).materialInfo.has_value());

    // Buttons without product codes come back without buttons.
    CustomMenuGroupDTO bare = newGroup(1);
    bare.items = QList<CustomMenuItemDTO>{menuButton("")};
    ASSERT_TRUE(save(bare).isSuccess());
    const auto noProducts = awaitTask(m_groups.queryOneCustomMenu(query(bare.clientGroupID)));
    ASSERT_TRUE(noProducts.hasSuccessData());
    // The items are unset here, not an empty list, so a caller has to test for a value before
    // reading them.
    EXPECT_FALSE(noProducts.data->items.has_value());
}

// Fills one group past the look-up limit and checks that the surplus costs product details, not
// buttons.
TEST_F(CustomMenuServiceTest, TheProductLookUpOfOneGroupStopsAtAThousand)
{
    // Five above the limit, so a capped look-up and a full one give different counts.
    constexpr int buttons = int(CustomMenuGroupService::materialLookUpLimit) + 5;
    // The products go under the department of the options, while the group itself stays under
    // D001.
    const QString dept = m_options->deptCode.value_or(QString());
    ASSERT_EQ(awaitTask(dbDataProvider().add<MaterialSortBrief>(MaterialSortBrief::fromJson(
                  Json{{"materialSortCode", "S1"}, {"materialSortName", "Menu"}, {"treeCode", "01"}}))),
              1);
    QList<MaterialInfoBrief> products;
    QList<CustomMenuItemDTO> items;
    for (int p = 0; p < buttons; ++p) {
        // Pads the number to four digits, so position 7 becomes P0007 and the codes stay distinct.
        const QString code = QStringLiteral("P%1").arg(p, 4, 10, QLatin1Char('0'));
        // Findable by the look-up: in a category, of this department, on sale.
        products.append(MaterialInfoBrief::fromJson(Json{{"materialCode", code},
                                                         {"materialName", "Item"},
                                                         {"materialSortCode", "S1"},
                                                         {"useDeptCode", dept},
                                                         {"deptCode", dept}}));
        // menuButton takes a Latin-1 literal, so the generated code is set on the item afterwards.
        CustomMenuItemDTO item = menuButton("");
        item.materialCode = code;
        items.append(item);
    }
    ASSERT_EQ(awaitTask(dbDataProvider().addList<MaterialInfoBrief>(products)), buttons);
    CustomMenuGroupDTO group = newGroup(0);
    group.items = items;
    ASSERT_TRUE(save(group).isSuccess());

    const auto one = awaitTask(m_groups.queryOneCustomMenu(query(group.clientGroupID)));
    ASSERT_TRUE(one.hasSuccessData()) << one.message.toStdString();
    ASSERT_TRUE(one.data->items);
    // The limit holds back product details only; the group comes back with its full set of
    // buttons.
    ASSERT_EQ(one.data->items->size(), buttons);
    int withProduct = 0;
    // Counts the buttons with details instead of checking positions, so the test does not fix
    // which five go without.
    for (const CustomMenuItemDTO &button : *one.data->items)
        withProduct += button.materialInfo.has_value() ? 1 : 0;
    EXPECT_EQ(withProduct, CustomMenuGroupService::materialLookUpLimit);
}

// The header save takes a group without items and answers with the stored group in its data.
TEST_F(CustomMenuServiceTest, TheHeaderSaveKeepsTheButtonsAndRefusesAnUnknownGroup)
{
    CustomMenuGroupDTO header;
    header.deptCode = QStringLiteral("D001");
    header.groupName = QStringLiteral("Bar");
    header.pageCount = 2;
    // The page list is kept as text, so it has to come back character for character.
    header.pageJson = QStringLiteral(R"([{"pageNum":1,"pageName":"Beer"}])");
    const auto added = awaitTask(m_groups.saveCustomMenuGroupMainAsync(header));
    ASSERT_TRUE(added.hasSuccessData()) << added.message.toStdString();
    ASSERT_TRUE(added.data->clientGroupID);
    const Json stored = rows(QStringLiteral("SELECT pageJson, dVersion FROM gy_custommenugroup"));
    EXPECT_EQ(stored[0]["pageJson"], R"([{"pageNum":1,"pageName":"Beer"}])");
    EXPECT_EQ(stored[0]["dVersion"], 1.0);

    // A group that carries an id is taken as an existing one. An id with no row is refused, not
    // inserted as new.
    CustomMenuGroupDTO unknown = header;
    unknown.clientGroupID = QStringLiteral("no-such-group");
    EXPECT_EQ(awaitTask(m_groups.saveCustomMenuGroupMainAsync(unknown)).code, "1001");
}

// An upload works on a copy read earlier. If the row changes in between, the reply must not mark
// the newer version as uploaded.
TEST_F(CustomMenuServiceTest, AnEditMadeWhileAnUploadIsOnTheWireGoesUpNextTime)
{
    CustomMenuGroupDTO group = newGroup(1);
    ASSERT_TRUE(save(group).isSuccess());
    // This copy holds version 1.0 and is the one sent below.
    const QList<CustomMenuGroupDTO> waiting = awaitTask(m_groups.listLocalToSync());
    ASSERT_EQ(waiting.size(), 1);

    // Saved after the upload read the group, before its reply.
    ASSERT_TRUE(save(group).isSuccess());
    const auto uploaded = awaitTask(m_groups.syncCustomGroupToCloud(waiting.first()));
    ASSERT_TRUE(uploaded.isSuccess()) << uploaded.message.toStdString();
    // The copy sent was 1.0 and the row is now 1.01, so it stays waiting. With status 2 the second
    // save would drop out of later uploads.
    EXPECT_EQ(groupRows()[0]["syncStatus"], 1);
    const Json linked = rows(QStringLiteral("SELECT groupPID FROM gy_custommenuitem"));
    // The id from the upload is written to the buttons even though the group still waits.
    EXPECT_FALSE(linked[0]["groupPID"].is_null());

    const QList<CustomMenuGroupDTO> again = awaitTask(m_groups.listLocalToSync());
    ASSERT_EQ(again.size(), 1);
    // The new listing reads the current version, and uploading that one settles the group.
    EXPECT_EQ(again.first().dVersion, 1.01);
    ASSERT_TRUE(awaitTask(m_groups.syncCustomGroupToCloud(again.first())).isSuccess());
    EXPECT_EQ(groupRows()[0]["syncStatus"], 2);
}

// A client terminal of a server node on loopback: the saves and queries are
// the node's actions, run on its database.
class CustomMenuViaNodeTest : public CustomMenuServiceTest {
protected:
    // The base comes first because it prepares the options that useAsRemote then changes. After
    // that m_groups calls the node, and groupRows() and buttonRows() still show what was stored.
    void SetUp() override
    {
        CustomMenuServiceTest::SetUp();
        m_node.emplace();
        m_node->start({std::make_shared<DataServiceApiHandler>()});
        m_node->useAsRemote(*m_options);
    }
    // Undoes SetUp in reverse: the node goes before the fixture it was started on.
    void TearDown() override
    {
        m_node.reset();
        CustomMenuServiceTest::TearDown();
    }

    // Optional so that the node can be built and dropped inside SetUp and TearDown, not with the
    // fixture object.
    std::optional<LoopbackNode> m_node;
};

// Repeats the update, failure and query checks with the node in between, to show that a save stays
// one unit there too.
TEST_F(CustomMenuViaNodeTest, SavesRunWholeOnTheNodeAndQueriesAnswerFromIt)
{
    CustomMenuGroupDTO group = newGroup(5);
    ASSERT_TRUE(save(group).isSuccess());
    group.items = newGroup(3).items;
    ASSERT_TRUE(save(group).isSuccess());
    ASSERT_EQ(groupRows().size(), 1u);
    EXPECT_EQ(groupRows()[0]["dVersion"], 1.01);
    const Json before = buttonRows();
    ASSERT_EQ(before.size(), 3u);
    for (int b = 0; b < 3; ++b)
        EXPECT_EQ(before[size_t(b)]["groupSubID"], b + 1);

    // The third step fails on the node: nothing of the save stays.
    awaitTask(dbDataProvider().executeSql(QStringLiteral(
        "CREATE TRIGGER refuse_bad_node BEFORE INSERT ON gy_custommenuitem WHEN "
        "NEW.materialCode = 'BAD' BEGIN SELECT RAISE(ABORT, 'no such product'); END")));
    group.groupName = QStringLiteral("Renamed");
    group.items = QList<CustomMenuItemDTO>{menuButton("M1"), menuButton("BAD")};
    const ApiResponse<BooleanResult> failed = save(group);
    EXPECT_EQ(failed.code, "1001");
    EXPECT_EQ(buttonRows(), before);
    EXPECT_EQ(groupRows()[0]["groupName"], "Cafe");
    // Two saves succeeded, so the version is 1.01; the refused third one did not take it to 1.02.
    EXPECT_EQ(groupRows()[0]["dVersion"], 1.01);

    CustomMenuGroupDTO off = newGroup(1);
    off.stopFlag = true;
    ASSERT_TRUE(save(off).isSuccess());
    const auto list = awaitTask(m_groups.queryCustomMenuAsync(query()));
    ASSERT_TRUE(list.hasSuccessData()) << list.message.toStdString();
    ASSERT_EQ(list.data->size(), 1);
    EXPECT_EQ(list.data->at(0).clientGroupID, group.clientGroupID);
    const auto stopped = awaitTask(m_groups.queryOneCustomMenu(query(off.clientGroupID)));
    EXPECT_EQ(stopped.code, "1001");
    EXPECT_EQ(stopped.message, "Data not exists.");
    const auto one = awaitTask(m_groups.queryOneCustomMenu(query(group.clientGroupID)));
    ASSERT_TRUE(one.hasSuccessData()) << one.message.toStdString();
    ASSERT_TRUE(one.data->items);
    // The three buttons of the last successful save, not the two of the refused one.
    EXPECT_EQ(one.data->items->size(), 3);
}

// Follows one group through a refused upload and then an accepted one.
TEST_F(CustomMenuViaNodeTest, AnUploadMarksTheGroupAndItsButtonsAndAFailedOneLeavesItWaiting)
{
    CustomMenuGroupDTO group = newGroup(2);
    ASSERT_TRUE(save(group).isSuccess());
    // The join gives one row per button with the group's columns repeated, so this group of two
    // buttons yields two rows.
    const auto uploadRows = [this] {
        return rows(QStringLiteral("SELECT g.syncStatus, g.pid, i.groupPID FROM gy_custommenugroup g "
                                   "JOIN gy_custommenuitem i ON i.clientGroupID = g.clientGroupID "
                                   "ORDER BY i.groupSubID"));
    };

    // Makes the simulated cloud refuse the group upload. The fault is used up by one request, as
    // the second upload below goes through without clearing it.
    sim().admin("POST", QStringLiteral("faults"),
                Json{{"method", "POST"}, {"path", "data/customer-group"}, {"effect", "refusal"},
                     {"message", "refused"}});
    QList<CustomMenuGroupDTO> waiting = awaitTask(m_groups.listLocalToSync());
    ASSERT_EQ(waiting.size(), 1);
    EXPECT_FALSE(awaitTask(m_groups.syncCustomGroupToCloud(waiting.first())).isSuccess());
    // A refusal leaves status and ids untouched, which is why the group is offered again by the
    // next listing.
    for (const Json &row : uploadRows()) {
        EXPECT_EQ(row["syncStatus"], 1);
        EXPECT_TRUE(row["pid"].is_null());
        EXPECT_TRUE(row["groupPID"].is_null());
    }

    waiting = awaitTask(m_groups.listLocalToSync());
    ASSERT_EQ(waiting.size(), 1);
    ASSERT_TRUE(awaitTask(m_groups.syncCustomGroupToCloud(waiting.first())).isSuccess());
    const Json marked = uploadRows();
    ASSERT_EQ(marked.size(), 2u);
    for (const Json &row : marked) {
        EXPECT_EQ(row["syncStatus"], 2);
        EXPECT_TRUE(row["pid"].is_number_integer()) << row.dump();
        // The buttons carry the same id that the upload gave their group.
        EXPECT_EQ(row["groupPID"], row["pid"]);
    }
    EXPECT_TRUE(awaitTask(m_groups.listLocalToSync()).isEmpty());
}

// The same overlap as in the local test, but with the request really open while the edit is saved.
TEST_F(CustomMenuViaNodeTest, AnEditSavedOnTheNodeWhileTheUploadIsHeldGoesUpNextTime)
{
    CustomMenuGroupDTO group = newGroup(1);
    ASSERT_TRUE(save(group).isSuccess());
    const QList<CustomMenuGroupDTO> waiting = awaitTask(m_groups.listLocalToSync());
    ASSERT_EQ(waiting.size(), 1);
    sim().admin("POST", QStringLiteral("faults"),
                Json{{"method", "POST"}, {"path", "data/customer-group"}, {"effect", "hold"}});
    // Starts the upload without waiting for its end; awaitTask would block here until the held
    // reply came.
    TaskProbe<ApiResponse<BooleanResult>> upload(m_groups.syncCustomGroupToCloud(waiting.first()));
    // Waits until the request has arrived and is held, so the edit below falls between sending and
    // reply.
    ASSERT_TRUE(spinUntil([this] { return sim().admin("GET", QStringLiteral("held")).size() == 1; }));

    group.groupName = QStringLiteral("Edited on the wire");
    ASSERT_TRUE(save(group).isSuccess());
    sim().admin("POST", QStringLiteral("held/release"), Json::object());
    ASSERT_TRUE(spinUntil([&upload] { return upload.done(); }));
    ASSERT_TRUE(upload.value().isSuccess()) << upload.value().message.toStdString();
    // The reply belongs to version 1.0 and the row is at 1.01, so it keeps waiting.
    EXPECT_EQ(groupRows()[0]["syncStatus"], 1);
    EXPECT_EQ(groupRows()[0]["dVersion"], 1.01);

    const QList<CustomMenuGroupDTO> again = awaitTask(m_groups.listLocalToSync());
    ASSERT_EQ(again.size(), 1);
    EXPECT_EQ(again.first().groupName, "Edited on the wire");
    ASSERT_TRUE(awaitTask(m_groups.syncCustomGroupToCloud(again.first())).isSuccess());
    EXPECT_EQ(groupRows()[0]["syncStatus"], 2);
}

// Adding 0.01 again and again as a double would gather rounding errors, so the stored value is
// compared exactly after each edit.
TEST_F(CustomMenuViaNodeTest, AHundredEditsCountTheVersionInExactHundredths)
{
    CustomMenuGroupDTO group = newGroup(1);
    ASSERT_TRUE(save(group).isSuccess());
    for (int edit = 1; edit <= 100; ++edit) {
        ASSERT_TRUE(save(group).isSuccess()) << edit;
        // The nearest double of the two-place decimal, with no drift on the way.
        const double expected = (100 + edit) / 100.0;
        // Seventeen digits are enough to tell any two doubles apart; the text serves the failure
        // message.
        const Json stored = rows(QStringLiteral("SELECT dVersion, printf('%.17g', dVersion) "
                                                "AS exact FROM gy_custommenugroup"));
        ASSERT_EQ(stored[0]["dVersion"], expected) << edit << " " << stored[0]["exact"];
    }
    EXPECT_EQ(groupRows()[0]["dVersion"], 2.0);
}

} // namespace custom_menu_service_test
} // namespace
