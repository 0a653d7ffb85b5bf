#include "data/model/custom_menu_group.h"
#include "data/model/custom_table/desktop_model.h"

#include <gtest/gtest.h>

namespace {
namespace desktop_model_test {

CustomMenuItemDTO button(std::optional<qint64> page, const char *code = "M1")
{
    CustomMenuItemDTO item;
    item.pageNum = page;
    item.materialCode = QString::fromLatin1(code);
    item.left = 1;
    item.top = 2;
    item.width = 3;
    item.height = 1;
    item.materialName = QStringLiteral("Flat white");
    return item;
}

QStringList pageNames(const DesktopModel &desktop)
{
    QStringList names;
    for (const MenuPageModel &page : desktop.pageItems)
        names.append(page.pageName);
    return names;
}

TEST(CustomMenuRecords, StopFlagVersionAndNameSlots)
{
    const struct {
        Json value;
        bool stopped;
    } flags[] = {{1, true}, {true, true}, {0, false}, {"false", false}, {"true", false}};
    for (const auto &c : flags) {
        const CustomMenuGroup group = CustomMenuGroup::fromJson(Json{{"stopFlag", c.value}});
        EXPECT_EQ(group.stopFlag.value_or(false), c.stopped) << c.value.dump();
    }
    EXPECT_EQ(CustomMenuGroup().toJson()["stopFlag"], false);

    CustomMenuGroup group;
    EXPECT_EQ(group.getNewVersion(), 1);
    // A hundred changes land on 2.00 exactly, where plain sums drift.
    group.dVersion = 1.0;
    for (int edit = 0; edit < 100; ++edit)
        group.dVersion = group.getNewVersion();
    EXPECT_EQ(*group.dVersion, 2.0);
    group.dVersion = 1.0999999999;
    EXPECT_EQ(group.getNewVersion(), 1.11);
    EXPECT_FALSE(CustomMenuGroup::isNewerVersion(1.1, 1.0999999999));
    EXPECT_TRUE(CustomMenuGroup::isNewerVersion(1.11, 1.1));

    CustomMenuItemDTO named;
    named.materialName = QStringLiteral("One");
    named.materialName2 = QStringLiteral("Two");
    named.materialName3 = QString();
    const struct {
        int slot;
        const char *expected;
    } nameSlots[] = {{1, "One"}, {2, "Two"}, {3, "One"}, {4, "One"}, {7, "One"}};
    for (const auto &c : nameSlots)
        EXPECT_EQ(named.getDescription(c.slot), QString::fromLatin1(c.expected)) << c.slot;
    CustomMenuItemDTO unnamed;
    EXPECT_FALSE(unnamed.getDescription(1).has_value());
    unnamed.materialInfo = Json{{"materialCode", "M1"}, {"materialName", "Product name"}};
    EXPECT_EQ(unnamed.getDescription(1), "Product name");

    CustomMenuGroupDTO dto;
    EXPECT_FALSE(dto.toJson().contains("items"));
    dto.items = QList<CustomMenuItemDTO>();
    EXPECT_EQ(dto.toJson()["items"], Json::array());
}

TEST(DesktopModelPages, NamesComeFromPageJsonElseFromTheNumbers)
{
    const struct {
        const char *name;
        std::optional<QString> pageJson;
        qint64 pageCount;
        QStringList expected;
    } cases[] = {
        {"no page json", std::nullopt, 3, {"1", "2", "3"}},
        {"both named", QStringLiteral(R"([{"pageNum":1,"pageName":"Drinks"},{"pageNum":2,"pageName":"Food"}])"), 2,
         {"Drinks", "Food"}},
        {"empty array", QStringLiteral("[]"), 2, {"1", "2"}},
        {"not json", QStringLiteral("Drinks,Food"), 2, {"1", "2"}},
        {"an object, not a list", QStringLiteral(R"({"pageNum":1})"), 2, {"1", "2"}},
        {"only page one named", QStringLiteral(R"([{"pageNum":1,"pageName":"Drinks"}])"), 3,
         {"Drinks", "2", "3"}},
        {"an entry without a name", QStringLiteral(R"([{"pageNum":2}])"), 2, {"1", "2"}},
    };
    for (const auto &c : cases) {
        CustomMenuGroupDTO group;
        group.pageCount = c.pageCount;
        group.pageJson = c.pageJson;
        EXPECT_EQ(pageNames(DesktopModel::fromMenuGroup(group)), c.expected) << c.name;
    }
}

TEST(DesktopModelButtons, OnlyButtonsOnExistingPagesAreShownWithTheirDefaults)
{
    CustomMenuGroupDTO group;
    group.groupName = QStringLiteral("Cafe");
    group.pageCount = 3;
    group.items = QList<CustomMenuItemDTO>{button(1), button(4), button(std::nullopt), button(3)};
    const DesktopModel desktop = DesktopModel::fromMenuGroup(group);
    EXPECT_EQ(desktop.column, 8);
    EXPECT_EQ(desktop.row, 8);
    ASSERT_EQ(desktop.pageItems.size(), 3);
    EXPECT_EQ(desktop.pageItems[0].menuItems.size(), 1);
    EXPECT_EQ(desktop.pageItems[1].menuItems.size(), 0);
    EXPECT_EQ(desktop.pageItems[2].menuItems.size(), 1);
    const MenuPositionModel &shown = desktop.pageItems[0].menuItems[0];
    EXPECT_EQ(shown.title, "Flat white");
    EXPECT_EQ(shown.textColor, "FF000000");
    EXPECT_EQ(shown.backgroundColor, "FFFFFFFF");
    EXPECT_EQ(shown.borderColor, "FFDBDBDB");
    EXPECT_EQ(shown.fontSize, 18.0);
    ASSERT_TRUE(shown.rect);
    EXPECT_EQ(*shown.rect, QRectF(QPointF(1, 2), QPointF(4, 3)));

    // Read back from its own JSON the desktop is the same; without a grid
    // size a desktop JSON is 1 x 1.
    const DesktopModel copy = DesktopModel::fromJson(desktop.toJson());
    EXPECT_EQ(copy.toJson(), desktop.toJson());
    const DesktopModel bare = DesktopModel::fromJson(Json{{"name", "x"}});
    EXPECT_EQ(bare.column, 1);
    EXPECT_EQ(bare.row, 1);
    EXPECT_TRUE(bare.pageItems.isEmpty());
    EXPECT_THROW(DesktopModel::fromJson(Json::object()), PosError);
    EXPECT_THROW(MenuPositionModel::fromJson(Json{{"left", 0}, {"top", 0}, {"width", 1}}), PosError);
}

} // namespace desktop_model_test
} // namespace
