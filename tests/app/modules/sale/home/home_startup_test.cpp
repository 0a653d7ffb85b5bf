/*
 * Checks what the sales screen's controller does at start and when settings, products, menus or
 * the connection change: it applies stored button settings, lays out and loads the product grid,
 * and fills the custom menu. A test first writes to storage, configuration or tables, then calls
 * the controller and reads its state and product model. News for the page strip comes as events
 * that the fixture collects, so pending events are drained before those lists are read.
 */
#include "support/sales/sales_grid_fixture.h"

#include "data/infrastructure/use_infrastructure.h"
#include "data/model/custom_table/pagination_view_update_event.h"
#include "data/model/custom_menu_group.h"
#include "config/storage.h"
#include "data/services/local_storage_service.h"
#include "event_bus/infrastructure_events.h"
#include "support/event_loop_wait.h"

#include <gtest/gtest.h>

namespace {
namespace home_startup_test {

// The shop's categories and products with the custom-menu tables beside them.
class HomeStartupTest : public SalesGridFixture {
protected:
    void SetUp() override
    {
        SalesGridFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for here before the rest relies on the base.
        if (HasFatalFailure())
            return;
        pages = EventBusUtil::listen<PaginationViewUpdateEvent>(
            [this](const PaginationViewUpdateEvent &event) {
                strips.append({event.curPage, event.totalPages, event.maxShowPages});
                tags.append(event.tag);
            });
    }

    void TearDown() override
    {
        // The listener captures this fixture, so it is ended first; an event fired while the base
        // tears down no longer reaches the lists.
        pages.reset();
        SalesGridFixture::TearDown();
    }

    // Stored before the controller reads it.
    static void store(const QString &key, const QString &value)
    {
        // Awaited, so the value is in storage before the test goes on to the controller call that
        // reads it.
        awaitTask(Storage::instance().setString(key, value));
    }
    // The argument's type picks the overload, so callers spell it out: a plain 4 would be
    // ambiguous between qint64 and bool, and a bare string literal would turn into a bool before
    // it became a QString.
    static void store(const QString &key, qint64 value) { awaitTask(Storage::instance().setInt(key, value)); }
    static void store(const QString &key, bool value) { awaitTask(Storage::instance().setBool(key, value)); }

    // A stored menu group of that many pages.
    static QString storeGroup(const char *id, int pageCount)
    {
        storeRows<CustomMenuGroup>(Json::array({{{"clientGroupID", id},
                                                 {"deptCode", "D1"},
                                                 {"groupName", "Cafe"},
                                                 {"row", 4},
                                                 {"column", 5},
                                                 {"pageCount", pageCount},
                                                 {"stopFlag", false}}}));
        // Hands the id back as a QString, so a test can store a group and make it the configured
        // desktop in one statement.
        return QString::fromLatin1(id);
    }

    std::optional<EventSubscription> pages;
    // One entry for each event, as current page, total pages and most pages shown; tags grows in
    // step, so equal indexes belong to the same event.
    QList<std::tuple<int, int, int>> strips;
    QStringList tags;
};

TEST_F(HomeStartupTest, TheStoredButtonSettingsApply)
{
    struct Case {
        const char *name;
        const char *fontSize;
        double expectedSize;
    };
    const QList<Case> cases = {
        {"small", "1", 14}, {"large", "2", 16}, {"the default", "0", 0}, {"anything else", "x", 0}};
    // The sizes 14 and 16 come first, so the two cases that expect 0 also prove that an earlier
    // size is reset and not just left alone.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        store(LocalStorageService::homeProductFontSizeKey, QString::fromLatin1(c.fontSize));
        EXPECT_TRUE(awaitTask(home->productNumberSetting()));
        EXPECT_EQ(home->state.productFontSize.value(), c.expectedSize);
    }
    // Nothing stored: the weight's stored default "0" replaces the initial 500.
    EXPECT_EQ(home->state.productFontWeight.value(), 0);
    // The cast is needed because this literal is an unsigned int, which fits neither number
    // overload exactly. The value is read with its alpha: 0x80 is 128 of 255, about half
    // transparent, over full red.
    store(LocalStorageService::homeProductBackgroundKey, qint64(0x80FF0000));
    awaitTask(home->productNumberSetting());
    EXPECT_EQ(home->state.productBackground.value(), QColor::fromRgba(0x80FF0000));
}

TEST_F(HomeStartupTest, CategoriesComeSortedByIdentityCodeAndTheGridIsLoaded)
{
    // The layout sets the page size, so it comes before the load that cuts the products into
    // pages.
    home->initLayout(QSize(1194, 834), false);
    EXPECT_TRUE(awaitTask(home->refreshProducts()));
    QStringList names;
    for (const MaterialSortBrief &category : home->productModel->allCategories)
        names.append(category.materialSortName.value_or(QString()));
    // By identity code, whatever the names say.
    EXPECT_LT(names.indexOf(QStringLiteral("B Dairy")), names.indexOf(QStringLiteral("A Fruit")));
    // indexOf gives -1 for a name that is missing, which would pass the comparison above, so its
    // presence is checked separately.
    EXPECT_GE(names.indexOf(QStringLiteral("B Dairy")), 0);
    EXPECT_FALSE(home->productModel->productPageList.isEmpty());
}

TEST_F(HomeStartupTest, AManualHoldReloadsTheGridAndAnAutomaticOneDoesNot)
{
    numberOrders();
    home->initLayout(QSize(1194, 834), false);
    ASSERT_TRUE(awaitTask(home->refreshProducts()));
    ASSERT_FALSE(gridCodes().contains(QStringLiteral("SP7")));
    struct Case {
        const char *name;
        int kind;
        const char *added;
        bool reloaded;
    };
    // Each case adds a product of its own: the reload that ends the first case would otherwise
    // already show what the second one waits for.
    for (const Case &c : {Case{"automatic", 2, "SP6", false}, Case{"manual", 1, "SP7", true}}) {
        SCOPED_TRACE(c.name);
        // A product the cloud sent while the order was rung up.
        storeRows<MaterialInfoBrief>(Json::array({{{"materialCode", c.added},
                                                   {"identityCode", c.added},
                                                   {"materialName", "New"},
                                                   {"materialSortCode", "S1"},
                                                   {"hsUnitCode", "EA"},
                                                   {"consultSalePrice", 1.0},
                                                   {"useDeptCode", "D1"},
                                                   {"stopFlag", 0},
                                                   {"isDeleted", 0}}}));
        storeRows<DeptProductSalesChannelBrief>(Json::array({{{"relationCode", c.added},
                                                              {"channelCode", "C1"},
                                                              {"channelIdentityCode", "POS-SALE"},
                                                              {"relationType", 2},
                                                              {"showOnDisplay", 1},
                                                              {"stopFlag", 0}}}));
        // There must be an order on screen to hold, and the previous round's hold has taken the
        // last one away.
        ASSERT_TRUE(scan(QStringLiteral("9300000000011")));
        ASSERT_TRUE(awaitTask(home->holdSales(c.kind)));
        // A reload can still be running when holdSales answers. This gives an unwanted one time to
        // show up before its absence is checked, while the manual case goes on waiting until the
        // product appears.
        settle();
        if (c.reloaded)
            EXPECT_TRUE(spinUntil([&] { return gridCodes().contains(QString::fromLatin1(c.added)); }))
                << gridCodes().join(u',').toStdString();
        else
            EXPECT_FALSE(gridCodes().contains(QString::fromLatin1(c.added)));
        // Either way a reload shows it.
        ASSERT_TRUE(awaitTask(home->refreshProducts()));
        EXPECT_TRUE(gridCodes().contains(QString::fromLatin1(c.added))) << gridCodes().join(u',').toStdString();
    }
}

TEST_F(HomeStartupTest, TheOptionChangedEventLaysTheGridOutAgainAndReloads)
{
    home->fromLock = true;
    awaitTask(home->init());
    settle();
    // At start the stored count is only recorded, and the layout uses it.
    EXPECT_EQ(home->productModel->productColumns.value(), 6);
    awaitTask(home->ready());
    settle();
    const int cellsBefore = home->productModel->productCells.value();

    // The order matters: the new count is stored before the event that makes the controller read
    // it, and the spy is attached before the event so that the signal cannot be missed.
    store(LocalStorageService::homeProductNumberKey, qint64(4));
    QSignalSpy rebuilt(home.get(), &HomeController::rebuildRequested);
    EventBusUtil::fire(InfraOptionRelateChangedEvent());
    // The views are told once the grid has been laid out and loaded again.
    EXPECT_TRUE(spinUntil([&] { return rebuilt.count() > 0; }));
    EXPECT_EQ(home->productModel->productColumns.value(), 4);
    // Cells are columns times rows, so 5 rows would give 20. The row count is taken from the new
    // layout instead of being fixed here.
    EXPECT_EQ(home->productModel->productCells.value(), 4 * home->gridLayout.productRows);
    EXPECT_NE(home->productModel->productCells.value(), cellsBefore);
    EXPECT_FALSE(home->productModel->productPageList.isEmpty());
    // The wait ends at the first signal; the exact count then shows that the one event did not
    // bring several rebuilds by this point.
    EXPECT_EQ(rebuilt.count(), 1);
}

TEST_F(HomeStartupTest, RecognitionOffKeepsEveryProductCell)
{
    home->productModel->productColumns = 6;
    home->initLayout(QSize(1194, 834), false);
    const int page = home->productModel->productPageSize;
    // Two cells of the grid do not hold products, and recognition takes a third: a grid of 30
    // cells would show 28 products a page, or 27 with recognition on.
    EXPECT_EQ(page, home->productModel->productCells.value() - 2);
    configXService().pluginRecognition->settings.enabled = true;
    // The page size is worked out during layout, so the changed setting takes effect only through
    // this second call.
    home->initLayout(QSize(1194, 834), false);
    EXPECT_EQ(home->productModel->productPageSize, page - 1);
}

TEST_F(HomeStartupTest, TheCustomMenuLoadsItsDesktopAndTellsThePageStrip)
{
    // A reference to the shared service and not a copy, so what is set here is what the controller
    // reads.
    ConfigXService &config = configXService();
    config.customMenuEnable = false;
    awaitTask(home->fetchCustomMenuDesktopInfo());
    EXPECT_FALSE(home->state.customMenuEnabled.value());
    EXPECT_TRUE(strips.isEmpty());

    config.customMenuEnable = true;
    config.customMenuDesktopId = storeGroup("G9", 9);
    // Stored as true so that showCustomMenu comes on with the desktop, and so that switchMenuType
    // at the end has something to turn off.
    store(LocalStorageService::showCustomMenuDefaultKey, true);
    awaitTask(home->fetchCustomMenuDesktopInfo());
    FakeClock::drainEvents();
    EXPECT_TRUE(home->state.customMenuEnabled.value());
    EXPECT_TRUE(home->state.showCustomMenu.value());
    ASSERT_TRUE(home->state.desktopModel.value());
    EXPECT_EQ(home->state.desktopModel.value()->pageItems.size(), 9);
    ASSERT_EQ(strips.size(), 1);
    // Page 1 of 9, with 6 page numbers shown. The two-page group below gives 2 as the last number,
    // so the strip never offers more pages than the desktop has.
    EXPECT_EQ(strips.last(), std::make_tuple(1, 9, 6));
    EXPECT_EQ(tags.last(), QStringLiteral("home"));

    // The same desktop keeps its page; another starts on page 1.
    home->state.desktopPageIndex = 3;
    awaitTask(home->fetchCustomMenuDesktopInfo());
    FakeClock::drainEvents();
    // The state counts pages from 0 and the event from 1, so index 3 is reported as page 4.
    EXPECT_EQ(strips.last(), std::make_tuple(4, 9, 6));
    config.customMenuDesktopId = storeGroup("G2", 2);
    awaitTask(home->fetchCustomMenuDesktopInfo());
    FakeClock::drainEvents();
    EXPECT_EQ(home->state.desktopPageIndex.value(), 0);
    EXPECT_EQ(strips.last(), std::make_tuple(1, 2, 2));

    // A desktop that is gone clears it.
    config.customMenuDesktopId = QStringLiteral("no-such-group");
    awaitTask(home->fetchCustomMenuDesktopInfo());
    EXPECT_FALSE(home->state.desktopModel.value());
    EXPECT_EQ(home->state.desktopPageIndex.value(), 0);

    home->switchMenuType();
    // switchMenuType is not awaited, so its pending work is run here before the checks. The choice
    // has to reach three places: the state, the configuration and the storage that the next start
    // reads.
    FakeClock::drainEvents();
    EXPECT_FALSE(home->state.showCustomMenu.value());
    EXPECT_FALSE(config.showCustomMenuDefault);
    EXPECT_FALSE(awaitTask(LocalStorageService::getShowCustomMenuDefault()));
}

TEST_F(HomeStartupTest, ConnectivityChangesReachTheStateAndTheOnlineFlag)
{
    using Kind = NetWorkUtils::ConnectionKind;
    ConfigXService &config = configXService();
    // Wifi is in the list as well, yet the none that ends it makes the whole answer count as
    // offline.
    home->onConnectivityChanged(QList<Kind>{Kind::wifi, Kind::none});
    EXPECT_EQ(home->state.connectivity.value(), Kind::none);
    EXPECT_FALSE(config.isOnline);
    home->onConnectivityChanged(QList<Kind>{Kind::ethernet});
    EXPECT_EQ(home->state.connectivity.value(), Kind::ethernet);
    EXPECT_TRUE(config.isOnline);
    // An equal answer again is no change.
    config.isOnline = false;
    // The flag was turned off by hand as a marker: had the controller handled the repeated answer
    // as a change, ethernet would have set it to true again.
    home->onConnectivityChanged(QList<Kind>{Kind::ethernet});
    EXPECT_FALSE(config.isOnline);
    // An empty answer leaves both.
    home->onConnectivityChanged(QList<Kind>{});
    EXPECT_EQ(home->state.connectivity.value(), Kind::ethernet);
}

} // namespace home_startup_test
} // namespace
