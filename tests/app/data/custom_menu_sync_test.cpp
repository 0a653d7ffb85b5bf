/*
 * Runs the pull and push of custom menu groups between a simulated cloud and a local SQLite file,
 * then compares the rows on both sides. Tests first seed the cloud's rows or faults through the
 * simulator and local rows through the services. Each run hands the table's stored version row to
 * the sync action and returns how many groups it counted. The last test needs neither side and
 * covers the JSON forms of the records.
 */
#include "app/startup/app_infrastructure_fixture.h"
#include "data/model/custom_menu_group.h"
#include "data/services/custom_menu_group_service.h"
#include "data/services/custom_menu_item_data_service.h"

#include <gtest/gtest.h>

namespace {
namespace custom_menu_sync_test {

const CallOptions s_local{.providerType = ProviderTypes::local};

// Every button sits in the same 1 x 1 cell of page 1, since these tests never look at positions;
// subId tells the buttons of a group apart.
Json button(const char *group, int subId, const char *material)
{
    return Json{{"clientGroupID", group}, {"groupSubID", subId}, {"pageNum", 1},
                {"materialCode", material}, {"left", 0}, {"top", 0}, {"width", 1}, {"height", 1}};
}

Json cloudGroup(const char *id, double version, Json items)
{
    return Json{{"deptCode", "D001"}, {"clientGroupID", id}, {"groupName", id},
                {"row", 4},           {"column", 5},        {"pageCount", 1},
                {"dVersion", version}, {"stopFlag", false},  {"items", std::move(items)}};
}

// Leaves the column count unset while cloudGroup sends 5, so a null column in the table later
// shows that the cloud's copy did not replace this one.
CustomMenuGroup localGroup(const char *id, double version, qint64 syncStatus)
{
    CustomMenuGroup group;
    group.deptCode = QStringLiteral("D001");
    group.clientGroupID = QString::fromLatin1(id);
    group.groupName = QString::fromLatin1(id);
    group.dVersion = version;
    group.syncStatus = syncStatus;
    return group;
}

class CustomMenuSyncTest : public AppInfrastructureFixture {
protected:
    // The engine's own definition for the table, as a scheduled run takes it.
    ApiResponse<int> runDefinition(const QList<SyncDataDefine> &defines)
    {
        EXPECT_EQ(defines.size(), 1);
        DbVersion version;
        version.id = CustomMenuGroup::tableName();
        const Json stored = sqliteVersionRow(dbFile(), CustomMenuGroup::tableName());
        // Before the first run there is no stored row, and the version then carries only the
        // table's name.
        if (!stored.is_null())
            version = DbVersion::fromJson(stored);
        return awaitTask(defines.first().syncAction(version));
    }
    ApiResponse<int> pull()
    {
        return runDefinition(m_sync->_listPullDataDefines({CustomMenuGroup::tableName()}));
    }
    ApiResponse<int> push()
    {
        return runDefinition(m_sync->_listPushDataDefines({CustomMenuGroup::tableName()}));
    }
    // ASSERT_TRUE needs a void function and on failure leaves only this helper, not the test that
    // called it.
    void store(CustomMenuGroup group)
    {
        CustomMenuGroupService groups;
        ASSERT_TRUE(awaitTask(groups.addAsync(std::move(group), false, s_local)).isSuccess());
    }
};

TEST_F(CustomMenuSyncTest, PullSkipsAnEqualVersionWithItsButtonsAndStoresNewGroupsAsPushed)
{
    // The version equals the cloud's g1 and no button is stored, so taking the cloud's copy would
    // show as column 5 or as button M1.
    store(localGroup("g1", 1.0, 2));
    sim().admin("POST", QStringLiteral("rows/customer-group"),
                Json::array({cloudGroup("g1", 1.0, Json::array({button("g1", 1, "M1")})),
                             cloudGroup("g2", 2.0,
                                        Json::array({button("g2", 1, "M2"), button("g2", 2, "M3")})),
                             cloudGroup("g3", 1.5, Json::array())}));

    // Three groups count: g2, g3 and the demo menu. g1 is left out because 1.0 on both sides means
    // nothing new.
    const ApiResponse<int> first = pull();
    EXPECT_EQ(first.code, "1000");
    EXPECT_EQ(first.message, "success");
    // The demo shop's own menu comes with them.
    EXPECT_EQ(first.data, 3);
    // The name column is an SQL keyword and has to be quoted.
    EXPECT_EQ(rows("SELECT clientGroupID, syncStatus, dVersion, \"column\" FROM gy_custommenugroup "
                   "WHERE clientGroupID <> 'DEMO-MENU' ORDER BY clientGroupID"),
              Json::parse(R"([{"clientGroupID":"g1","syncStatus":2,"dVersion":1.0,"column":null},
                              {"clientGroupID":"g2","syncStatus":2,"dVersion":2.0,"column":5},
                              {"clientGroupID":"g3","syncStatus":2,"dVersion":1.5,"column":5}])"));
    // Only g2's two buttons arrive: M1 is skipped together with its group g1, and g3 has none.
    EXPECT_EQ(rows("SELECT clientGroupID, groupSubID, materialCode FROM gy_custommenuitem "
                   "WHERE clientGroupID <> 'DEMO-MENU' ORDER BY clientGroupID, groupSubID"),
              Json::parse(R"([{"clientGroupID":"g2","groupSubID":1,"materialCode":"M2"},
                              {"clientGroupID":"g2","groupSubID":2,"materialCode":"M3"}])"));
    const Json afterFirst = sqliteVersionRow(dbFile(), CustomMenuGroup::tableName());
    ASSERT_TRUE(afterFirst.at("lastEditAt").is_string());
    // A run that wrote something sets both marks to the same time.
    EXPECT_EQ(afterFirst.at("lastEditAt"), afterFirst.at("lastPullAt"));

    // Every group now equals its stored copy: nothing is written and only
    // the pull mark moves.
    const ApiResponse<int> second = pull();
    EXPECT_EQ(second.code, "1000");
    EXPECT_EQ(second.data, 0);
    const Json afterSecond = sqliteVersionRow(dbFile(), CustomMenuGroup::tableName());
    EXPECT_EQ(afterSecond.at("lastEditAt"), afterFirst.at("lastEditAt"));
    EXPECT_TRUE(afterSecond.at("lastPullAt").is_string());
}

TEST_F(CustomMenuSyncTest, AFailedCloudListCountsAsARunThatChangedNothing)
{
    // Makes the cloud's group list answer with status 500, so the pull gets nothing to compare.
    sim().admin("POST", QStringLiteral("faults"),
                Json{{"path", "datasync/customer-group/query-list"}, {"effect", "status"},
                     {"status", 500}});
    const ApiResponse<int> result = pull();
    EXPECT_EQ(result.code, "1000");
    EXPECT_EQ(result.data, 0);
    const Json version = sqliteVersionRow(dbFile(), CustomMenuGroup::tableName());
    // Null and empty text both mean that no run has changed the table yet.
    EXPECT_TRUE(version.at("lastEditAt").is_null() || version.at("lastEditAt") == "");
    // The pull mark is set even though the list failed.
    EXPECT_TRUE(version.at("lastPullAt").is_string());
}

TEST_F(CustomMenuSyncTest, PushCountsOnlyTheGroupsTheCloudTookAndLinksTheirButtons)
{
    // Nothing is stored locally yet, so the run succeeds with a count of 0.
    const ApiResponse<int> none = push();
    EXPECT_EQ(none.code, "1000");
    EXPECT_EQ(none.message, "success");
    EXPECT_EQ(none.data, 0);

    for (const char *id : {"g1", "g2", "g3"}) {
        // Status 1 marks a group as waiting for upload; a pushed one has 2. Its button is stored
        // without a groupPID, tied to the group only by clientGroupID.
        store(localGroup(id, 1.0, 1));
        CustomMenuItemDTO item = CustomMenuItemDTO::fromJson(button(id, 1, "M1"));
        CustomMenuItemDataService items;
        ASSERT_TRUE(awaitTask(items.addAsync(std::move(item), false, s_local)).isSuccess());
    }
    // The second upload is refused; the others go on.
    sim().admin("POST", QStringLiteral("faults"),
                Json{{"method", "POST"}, {"path", "data/customer-group"}, {"skip", 1},
                     {"effect", "refusal"}, {"message", "refused"}});

    const ApiResponse<int> result = push();
    EXPECT_EQ(result.code, "1000");
    // Three groups wait and one is refused, which leaves 2. The refusal lowers the count but does
    // not fail the run.
    EXPECT_EQ(result.data, 2);

    // The join gives one row per button, so one button in each group makes three rows.
    const Json groups = rows("SELECT g.clientGroupID, g.syncStatus, g.pid, i.groupPID "
                             "FROM gy_custommenugroup g JOIN gy_custommenuitem i "
                             "ON i.clientGroupID = g.clientGroupID ORDER BY g.clientGroupID");
    ASSERT_EQ(groups.size(), 3u);
    int pushed = 0;
    QStringList inCloud;
    // The test does not assume which group was refused. It takes the ids the cloud really holds
    // and compares them with each group's local status.
    for (const Json &entry : sim().admin("GET", QStringLiteral("rows/customer-group")))
        inCloud.append(PosJson::toQString(entry.at("clientGroupID")));
    for (const Json &group : groups) {
        const QString id = PosJson::toQString(group.at("clientGroupID"));
        if (group.at("syncStatus") == 2) {
            ++pushed;
            EXPECT_TRUE(inCloud.contains(id)) << id.toStdString();
            EXPECT_TRUE(group.at("pid").is_number_integer());
            // A pushed group has an integer pid, and its button must carry the same number as its
            // groupPID.
            EXPECT_EQ(group.at("groupPID"), group.at("pid"));
        } else {
            // Still waiting: offered again at the next upload.
            EXPECT_EQ(group.at("syncStatus"), 1);
            EXPECT_FALSE(inCloud.contains(id)) << id.toStdString();
            EXPECT_TRUE(group.at("groupPID").is_null());
        }
    }
    EXPECT_EQ(pushed, 2);
}

TEST(CustomMenuRecordsTest, JsonFormsKeepTheirKeysAndFlags)
{
    // The flag arrives as the number 1 here and as the text "false" further down; both must read
    // as a bool. The whole number 2 reads as 2.0.
    const CustomMenuGroupDTO read = CustomMenuGroupDTO::fromJson(
        Json::parse(R"({"clientGroupID":"g1","stopFlag":1,"dVersion":2})"));
    EXPECT_EQ(read.stopFlag, true);
    EXPECT_EQ(read.dVersion, 2.0);
    // Missing items stay apart from an empty list: missing ones write no key at all, while an
    // empty list writes an empty array.
    EXPECT_FALSE(read.items.has_value());
    EXPECT_FALSE(read.toJson().contains("items"));
    CustomMenuGroupDTO withEmpty = read;
    withEmpty.items = QList<CustomMenuItemDTO>();
    EXPECT_EQ(withEmpty.toJson().at("items"), Json::array());
    EXPECT_EQ(CustomMenuGroup::fromJson(Json::parse(R"({"stopFlag":"false"})")).stopFlag, false);
    // A group that was never filled still writes the flag, as false and not as null.
    EXPECT_EQ(CustomMenuGroup().toJson().at("stopFlag"), false);
}

} // namespace custom_menu_sync_test
} // namespace
