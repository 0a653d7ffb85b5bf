#include "app/startup/app_infrastructure_fixture.h"
#include "data/model/custom_menu_group.h"
#include "data/model/custom_table/desktop_model.h"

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

    // The demo's sample products, and the catalogue's first ones.
    QStringList catalogue;
    for (const Json &sample : sim().credentials().at("demoProducts"))
        catalogue.append(PosJson::toQString(sample.at("materialCode")));
    for (int i = 1; i <= 9; ++i)
        catalogue.append(QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0')));
    const Json buttons = rows(QStringLiteral("SELECT pageNum, materialCode, \"left\", \"top\", width, height "
                                             "FROM gy_custommenuitem WHERE clientGroupID = 'DEMO-MENU'"));
    int first = 0, second = 0;
    for (const Json &button : buttons) {
        const QString code = PosJson::toQString(button.at("materialCode"));
        EXPECT_TRUE(catalogue.contains(code)) << code.toStdString();
        // Every button lies inside the 5 x 4 grid.
        EXPECT_LE(button.at("left").get<qint64>() + button.at("width").get<qint64>(), 5);
        EXPECT_LE(button.at("top").get<qint64>() + button.at("height").get<qint64>(), 4);
        (button.at("pageNum").get<qint64>() == 1 ? first : second) += 1;
    }
    EXPECT_GE(first, 2);
    EXPECT_GE(second, 2);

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

} // namespace demo_desktop_test
} // namespace
