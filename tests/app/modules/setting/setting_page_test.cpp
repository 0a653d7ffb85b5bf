/*
 * Opens the settings page in a test window and checks its list of entries and its category tabs.
 * The open helper pushes the page through the window's navigator with transitions switched off;
 * the tests then tap entries or look up child widgets by type and object name. The page and the
 * test share one controller, so a tap can be checked both in the controller's selected index and
 * in the entries themselves.
 */
#include "app/global_widgets/widget_window_test.h"

#include "core/navigator.h"
#include "modules/setting/setting_controller.h"
#include "modules/setting/setting_page.h"
#include "modules/setting/widgets/edit_food.h"
#include "modules/setting/widgets/manage_categories_tab.h"
#include "modules/setting/widgets/setting_function_list_module.h"

#include <QLabel>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {
namespace setting_page_test {

class SettingPageTest : public WidgetWindowTest {
protected:
    SettingPage *open()
    {
        auto *page = new SettingPage(m_controller);
        // With no transition the page is in place once the events are drained, so a tap straight
        // afterwards does not meet a moving page.
        window.navigator()->setTransitionDuration(0);
        window.navigator()->pushPage(QStringLiteral("/setting"), page);
        FakeClock::drainEvents();
        return page;
    }
    static QList<int> selected(const SettingPage *page)
    {
        // Collects all selected positions rather than the first, so comparing with a list of one
        // also proves that the previous entry was deselected.
        QList<int> chosen;
        for (int i = 0; i < page->entries().size(); ++i)
            if (page->entries()[i]->isSelected())
                chosen << i;
        return chosen;
    }

    std::shared_ptr<SettingController> m_controller = std::make_shared<SettingController>();
};

TEST_F(SettingPageTest, TheTappedEntryIsTheOnlyOneSelected)
{
    SettingPage *page = open();
    ASSERT_EQ(page->entries().size(), 7);
    EXPECT_EQ(selected(page), QList<int>{2});
    // The taps start from the preselected entry 2 and go both down and up the list, ending on the
    // last of the seven.
    for (int index : {5, 0, 6}) {
        tap(page->entries()[index]);
        EXPECT_EQ(m_controller->selectedIndex.value(), index);
        EXPECT_EQ(selected(page), QList<int>{index});
    }
    EXPECT_EQ(page->entries()[0]->findChild<QLabel *>(QStringLiteral("settingEntryTitle"))->text(),
              QStringLiteral("Appereance"));
}

TEST_F(SettingPageTest, EveryCategoryShowsTheSameSixCards)
{
    SettingPage *page = open();
    auto *tabs = page->findChild<ManageCategoriesTab *>();
    ASSERT_NE(tabs, nullptr);
    QStringList names;
    for (int i = 0; i < tabs->tabBar()->count(); ++i)
        names << tabs->tabBar()->tabText(i);
    EXPECT_EQ(names, ManageCategoriesTab::categories());
    EXPECT_EQ(names.size(), 6);
    const QList<EditFood *> cards = tabs->findChildren<EditFood *>();
    // Five dishes in each of six categories make 30 cards; the "addDish" widget, counted next, is
    // the sixth card of each category.
    EXPECT_EQ(cards.size(), 6 * 5);
    EXPECT_EQ(tabs->findChildren<QWidget *>(QStringLiteral("addDish")).size(), 6);
    QStringList firstPage;
    // Takes the first five cards found as the first category's. Just the second has a name of its
    // own; the other four use the default.
    for (int i = 0; i < 5; ++i)
        firstPage << cards[i]->findChild<QLabel *>(QStringLiteral("editFoodName"))->text();
    EXPECT_EQ(
        firstPage,
        (QStringList{EditFood::defaultName(), QStringLiteral("Salted Pasta with mushroom sauce"),
                     EditFood::defaultName(), EditFood::defaultName(), EditFood::defaultName()}));
    for (EditFood *card : cards)
        EXPECT_FALSE(
            card->findChild<QLabel *>(QStringLiteral("editFoodPicture"))->pixmap().isNull());
}

} // namespace setting_page_test
} // namespace
