#include "app/startup/app_infrastructure_fixture.h"
#include "data/model/custom_menu_group.h"
#include "data/model/custom_table/desktop_model.h"
#include "data/products/material_info_brief.h"
#include "data/services/custom_menu_group_service.h"

#include <gtest/gtest.h>

namespace {
namespace demo_desktop_test {

class DemoDesktopTest : public AppInfrastructureFixture {};

// The demo's custom menu arrives by the terminal's own pull: D001's group of
// two named pages whose buttons name products of the demo catalogue, and the
// offset method that the payment screen never offers.
TEST_F(DemoDesktopTest, TheDemoMenuOfD001PullsWithTwoPagesOfCatalogueProducts)
{
    const QList<SyncDataDefine> defines = m_sync->_listPullDataDefines({CustomMenuGroup::tableName()});
    ASSERT_EQ(defines.size(), 1);
    DbVersion version;
    version.id = CustomMenuGroup::tableName();
    const ApiResponse<int> pulled = awaitTask(defines.first().syncAction(version));
    ASSERT_TRUE(pulled.isSuccess()) << pulled.message.toStdString();

    const Json groups = rows(QStringLiteral("SELECT clientGroupID, deptCode, pageCount, pageJson, \"column\", \"row\" "
                                            "FROM gy_custommenugroup"));
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups.at(0).at("clientGroupID"), "DEMO-MENU");
    EXPECT_EQ(groups.at(0).at("deptCode"), "D001");
    EXPECT_EQ(groups.at(0).at("pageCount"), 2);
    const QList<CustomMenuGroupPageJson> names =
        DesktopModel::getListPageName(PosJson::toQString(groups.at(0).at("pageJson")), 2);
    ASSERT_EQ(names.size(), 2);
    EXPECT_EQ(names.at(0).pageName, QStringLiteral("Favourites"));
    EXPECT_EQ(names.at(1).pageName, QStringLiteral("More"));

    // The first page holds the catalogue's sample products (one of each
    // kind a cashier tries first) and its first product; the second the
    // next eight.
    const Json buttons = rows(QStringLiteral("SELECT pageNum, materialCode, \"left\", \"top\", width, height "
                                             "FROM gy_custommenuitem WHERE clientGroupID = 'DEMO-MENU'"));
    QStringList first, second;
    for (const Json &button : buttons) {
        // Every button lies inside the 5 x 4 grid.
        EXPECT_LE(button.at("left").get<qint64>() + button.at("width").get<qint64>(), 5);
        EXPECT_LE(button.at("top").get<qint64>() + button.at("height").get<qint64>(), 4);
        (button.at("pageNum").get<qint64>() == 1 ? first : second).append(PosJson::toQString(button.at("materialCode")));
    }
    first.sort();
    second.sort();
    EXPECT_EQ(first, QStringList({"P000001", "P000007", "P000008", "P000011", "P000012", "P000020", "P000052"}));
    EXPECT_EQ(second, QStringList({"P000002", "P000003", "P000004", "P000005", "P000006", "P000007", "P000008",
                                   "P000009"}));

    int offsetMethods = 0;
    for (const Json &row : sim().admin("GET", QStringLiteral("rows/settlements"))) {
        if (row.value("kind", Json(0)) != Json(8))
            continue;
        ++offsetMethods;
        EXPECT_EQ(row.at("ssCode"), "CREDIT");
        EXPECT_EQ(row.at("showOnSelectPanel"), false);
    }
    EXPECT_EQ(offsetMethods, 1);
}

// Pulled as a terminal pulls its data, every button of the demo's menu names
// a product of the catalogue that the desktop shows and sells.
TEST_F(DemoDesktopTest, EveryButtonOfTheDemoMenuShowsAndSellsItsProduct)
{
    // The channel identity the application gives every terminal, and no bound channel.
    m_options->deviceSettings.salesChannels = QStringList{QStringLiteral("POS-SALE")};
    m_options->deviceSettings.bindChannels.reset();
    for (const SyncDataDefine &define : m_sync->_listDefaultPullDataDefines()) {
        DbVersion version;
        version.id = define.tableName;
        const ApiResponse<int> pulled = awaitTask(define.syncAction(version));
        ASSERT_TRUE(pulled.isSuccess()) << define.tableName.toStdString() << ": " << pulled.message.toStdString();
    }
    CustomMenuQuery query;
    query.deptCode = QStringLiteral("D001");
    query.clientGroupID = QStringLiteral("DEMO-MENU");
    CustomMenuGroupService menus;
    const ApiResponse<CustomMenuGroupDTO> group = awaitTask(menus.queryOneCustomMenu(query));
    ASSERT_TRUE(group.isSuccess() && group.data) << group.message.toStdString();
    const DesktopModel desktop = DesktopModel::fromMenuGroup(*group.data, 1);
    int buttons = 0;
    for (const MenuPageModel &page : desktop.pageItems)
        for (const MenuPositionModel &button : page.menuItems) {
            SCOPED_TRACE(button.materialCode.toStdString());
            ++buttons;
            EXPECT_FALSE(button.title.isEmpty()) << "an unlabelled tile";
            ASSERT_TRUE(button.materialInfo && button.materialInfo->is_object()) << "a tile that sells nothing";
            EXPECT_EQ(MaterialInfoBrief::fromJson(*button.materialInfo).materialCode, button.materialCode);
        }
    EXPECT_EQ(buttons, 15);
}

} // namespace demo_desktop_test
} // namespace
