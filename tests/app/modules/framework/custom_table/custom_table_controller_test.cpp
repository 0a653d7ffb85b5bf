/*
 * Drives the custom table editor's controller on a real database without its widgets: gestures go
 * in as pixel positions, and questions are answered from a script. A test usually stores its
 * groups first, then calls loaded(), which makes the controller and fetches them. Answers must be
 * queued before the call that asks, in the order of the questions. Results are read from the
 * controller's state, from the stored tables, from the list of questions asked and from the page
 * events. The area is fixed at 1000 x 700, so a group's rows and columns alone decide its cell
 * size.
 */
#include "app/modules/framework/custom_table/scripted_custom_table_dialogs.h"
#include "app/startup/app_infrastructure_fixture.h"

#include "common/service_locator.h"
#include "config/config_x_service.h"
#include "data/model/custom_menu_group.h"
#include "data/model/custom_table/pagination_view_update_event.h"
#include "data/products/material_info_brief.h"
#include "data/products/material_sort_brief.h"
#include "data/services/custom_menu_group_service.h"
#include "event_bus/event_bus_util.h"
#include "modules/framework/custom_table/custom_table_controller.h"
#include "provider/db_data_provider.h"
#include "support/event_loop_wait.h"
#include "support/fake_clock.h"
#include "utils/text_tables.h"

#include <gtest/gtest.h>

namespace {
namespace custom_table_controller_test {

// Expected texts come from the same tables as the controller's, so the tests don't depend on their
// wording.
QString text(const char *key)
{
    return Texts::lookup(QString::fromLatin1(key));
}

// Builds the entry that the scripted dialogs put in asks for a message; confirm() below does so
// for a yes or no question. The prefixes have to match what those dialogs write.
QString message(const char *key)
{
    return QStringLiteral("message ") + text(key);
}

QString confirm(const char *key)
{
    return QStringLiteral("confirm ") + text(key);
}

// The editor on a real database of department D001, its questions scripted.
class CustomTableControllerTest : public AppInfrastructureFixture {
protected:
    void SetUp() override
    {
        AppInfrastructureFixture::SetUp();
        ServiceLocator::put<ConfigXService>(std::make_shared<ConfigXService>());
        // The same department that storeGroup() and addProduct() write. Without one the editor
        // reports a missing configuration instead of loading.
        configXService().deptCode = QStringLiteral("D001");
        // Writes each page event of the editor down as current page, total pages and pages shown
        // at most, so "1/2/2" is the first of two. Events with another tag are left out.
        m_pages = EventBusUtil::listen<PaginationViewUpdateEvent>([this](const PaginationViewUpdateEvent &e) {
            if (e.tag == QLatin1String("editor"))
                strips << QStringLiteral("%1/%2/%3").arg(e.curPage).arg(e.totalPages).arg(e.maxShowPages);
        });
    }
    void TearDown() override
    {
        // The controller goes first, while the service and the database it was working with still
        // exist.
        m_controller.reset();
        ServiceLocator::remove<ConfigXService>();
        AppInfrastructureFixture::TearDown();
    }

    // A group stored as another terminal's editor would have left it.
    QString storeGroup(const QString &name, qint64 rows, qint64 columns, const QStringList &pages,
                       const QList<CustomMenuItemDTO> &items = {})
    {
        CustomMenuGroupDTO group;
        group.deptCode = QStringLiteral("D001");
        group.groupName = name;
        group.row = rows;
        group.column = columns;
        group.pageCount = pages.size();
        Json names = Json::array();
        // Pages are numbered from 1 here, and the pageNum of a button has to use the same numbers.
        for (int i = 0; i < pages.size(); ++i)
            names.push_back(Json{{"pageNum", i + 1}, {"pageName", pages[i].toStdString()}});
        group.pageJson = QString::fromStdString(names.dump());
        group.items = items;
        CustomMenuGroupService groups;
        // EXPECT rather than ASSERT, since a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(awaitTask(groups.saveCustomMenuAsync(group)).isSuccess());
        return group.clientGroupID.value_or(QString());
    }

    // The page counts from 1, while left and top are cell indexes from 0. Width and height are in
    // cells, not pixels.
    static CustomMenuItemDTO button(const char *material, qint64 page, qint64 left, qint64 top,
                                    qint64 width = 1, qint64 height = 1)
    {
        CustomMenuItemDTO item;
        item.pageNum = page;
        item.materialCode = QString::fromLatin1(material);
        item.left = left;
        item.top = top;
        item.width = width;
        item.height = height;
        return item;
    }

    void addProduct(const char *code, const char *name)
    {
        // The category is shared by all products of a test, so it is inserted with the first one
        // and skipped afterwards.
        if (!m_sorted) {
            m_sorted = true;
            ASSERT_EQ(awaitTask(dbDataProvider().add<MaterialSortBrief>(MaterialSortBrief::fromJson(
                          Json{{"materialSortCode", "S1"}, {"materialSortName", "Menu"}, {"treeCode", "01"}}))),
                      1);
        }
        // Findable by the search: in a category, of this department, on sale.
        const Json product{{"materialCode", code},     {"materialName", name}, {"identityCode", code},
                           {"materialSortCode", "S1"}, {"deptCode", "D001"},   {"useDeptCode", "D001"}};
        ASSERT_EQ(awaitTask(dbDataProvider().add<MaterialInfoBrief>(MaterialInfoBrief::fromJson(product))), 1);
    }

    // Made on first use, so that a test can still store groups or change the configuration
    // beforehand. The area size is set here, ahead of any fetch, because cell sizes are derived
    // from it.
    CustomTableController &editor()
    {
        if (!m_controller) {
            m_controller = std::make_unique<CustomTableController>(dialogs);
            m_controller->setAreaSize(1000, 700);
        }
        return *m_controller;
    }

    // Fetches again on every call, so a test calls it once and keeps the reference; editor() gives
    // the same controller without loading.
    CustomTableController &loaded()
    {
        awaitTask(editor().fetchData());
        return editor();
    }

    // Needs a current page, as the pointer is dereferenced unchecked. A test that starts without
    // pages asks curMenuPageModel() itself first.
    const MenuPageModel &page() { return *editor().curMenuPageModel(); }

    Json storedGroups()
    {
        // Stopped groups are returned as well, which the deletion test relies on. The word column
        // is an SQL keyword and has to be quoted, as does left in the query below.
        return rows(QStringLiteral("SELECT groupName, row, \"column\", pageCount, pageJson, stopFlag, syncStatus "
                                   "FROM gy_custommenugroup ORDER BY localBillTime, groupName"));
    }
    Json storedButtons()
    {
        return rows(QStringLiteral("SELECT pageNum, materialCode, \"left\", top, width, height, fontSize, "
                                   "textColor FROM gy_custommenuitem ORDER BY pageNum, groupSubID"));
    }

    // Shared with the controller: the fixture queues answers and reads the questions through its
    // own pointer.
    std::shared_ptr<ScriptedCustomTableDialogs> dialogs = std::make_shared<ScriptedCustomTableDialogs>();
    QStringList strips;
    ScopedFakeClock m_clock{QDateTime(QDate(2026, 12, 21), QTime(9, 0), Qt::UTC)};
    std::unique_ptr<CustomTableController> m_controller;
    // Declared after strips and so destroyed before it: the list outlives the subscription whose
    // callback appends to it.
    EventSubscription m_pages;
    bool m_sorted = false;
};

TEST_F(CustomTableControllerTest, LoadingShowsTheFirstDesktopsFirstPage)
{
    storeGroup(QStringLiteral("Cafe"), 4, 5, {QStringLiteral("Hot"), QStringLiteral("Cold")},
               {button("M1", 2, 1, 1, 2, 1)});
    // Gives the second group a later time, which fixes the order. With equal times storedGroups()
    // would fall back to the name and put Bar before Cafe.
    m_clock->advance(1000);
    storeGroup(QStringLiteral("Bar"), 3, 3, {QStringLiteral("1")});

    CustomTableController &c = loaded();
    ASSERT_EQ(c.state.desktops.size(), 2);
    EXPECT_EQ(c.state.desktops[0].name, "Cafe");
    EXPECT_EQ(c.state.curDesktopIndex, 0);
    EXPECT_EQ(c.state.curPageIndex, 0);
    // The page names of a group first stored whole.
    EXPECT_EQ(page().pageName, "Hot");
    EXPECT_FALSE(c.state.isDirty);
    // Waited for, since the event may arrive after the fetch has returned.
    EXPECT_TRUE(spinUntil([&] { return !strips.isEmpty() && strips.last() == QLatin1String("1/2/2"); }, 5000));
    // Cells of 1000 / 5 by 700 / 4.
    EXPECT_EQ(c.state.cellWidth, 200);
    EXPECT_EQ(c.state.cellHeight, 175);

    // Takes an index from 0, so 1 is the page stored with pageNum 2, where the button lies.
    c.selectPageMenu(1);
    ASSERT_EQ(page().menuItems.size(), 1);
    // Left 1 x 200 and top 1 x 175; two cells wide and one high, it ends at 3 x 200 = 600 and 2 x
    // 175 = 350.
    EXPECT_EQ(page().menuItems[0].rect, QRectF(QPointF(200, 175), QPointF(600, 350)));
    EXPECT_EQ(page().menuItems[0].originRect, page().menuItems[0].rect);
    // Tapping the current desktop again asks nothing.
    awaitTask(c.selectDesktop(0));
    EXPECT_TRUE(dialogs->asks.isEmpty()) << dialogs->asks.join(u'\n').toStdString();
}

TEST_F(CustomTableControllerTest, WithoutADepartmentTheEditorSaysTheTerminalIsNotSetUp)
{
    // Cleared before loaded(), so the controller meets the missing department during its fetch.
    configXService().deptCode.clear();
    CustomTableController &c = loaded();
    EXPECT_TRUE(c.state.configMissing);
    EXPECT_EQ(dialogs->asks, QStringList{message("config_not_completed")});
}

TEST_F(CustomTableControllerTest, ANewDesktopGetsItsFirstPageStoredSilently)
{
    CustomTableController &c = loaded();
    ASSERT_TRUE(c.state.desktops.isEmpty());
    // The form's answer is the action, the name, the rows and the columns. The second answer names
    // the first page, which is asked for straight after.
    dialogs->answer(QStringList{"save", "Drinks", "2", "3"});
    dialogs->answer(QStringLiteral("1"));
    awaitTask(c.addDesktopItem());
    ASSERT_TRUE(spinUntil([&] { return c.curMenuPageModel() && !c.state.isDirty; }, 5000));
    // The page is stored after addDesktopItem() may have returned, so the test waits for a page
    // count of 1. The size is checked first, because there may be no row to index yet.
    ASSERT_TRUE(spinUntil([&] { return storedGroups().size() == 1 && storedGroups()[0]["pageCount"] == 1; }, 5000));

    // A new desktop is offered 7 rows and 6 columns, both editable, and its first page the name 1.
    // No success message follows, which is what makes the store silent.
    EXPECT_EQ(dialogs->asks,
              (QStringList{QStringLiteral("desktopForm |7|6|-|editable"),
                           QStringLiteral("pageName %1|1").arg(text("desktop.add_page_name"))}));
    const Json group = storedGroups()[0];
    EXPECT_EQ(group["groupName"], "Drinks");
    EXPECT_EQ(group["row"], 2);
    EXPECT_EQ(group["column"], 3);
    // Compared as parsed JSON, so spacing and key order in the stored text don't matter.
    EXPECT_EQ(Json::parse(group["pageJson"].get<std::string>()),
              Json::parse(R"([{"pageNum":1,"pageName":"1"}])"));
    EXPECT_EQ(group["syncStatus"], 1);
    ASSERT_TRUE(c.state.curDesktopModel->clientGroupID);
    EXPECT_TRUE(spinUntil([&] { return strips.last() == QLatin1String("1/1/1"); }, 5000));
}

TEST_F(CustomTableControllerTest, ButtonsMadeOnTheGridAreStoredWithTheirProducts)
{
    addProduct("M1", "Latte");
    storeGroup(QStringLiteral("Cafe"), 7, 6, {QStringLiteral("1")});
    CustomTableController &c = loaded();

    // Six columns over 1000 pixels give cells 166 wide, and seven rows over 700 give 100. So x =
    // 170 falls in column 1 and y = 50 in row 0.
    c.onSingleChoiceBackgroundCell({170, 50});
    ASSERT_NE(c.curSelModel(), nullptr);
    EXPECT_EQ(c.curSelModel()->left, 1);
    EXPECT_EQ(c.curSelModel()->fontSize, 20.0);
    EXPECT_EQ(c.state.fontSizeText, "20");
    EXPECT_TRUE(c.state.productText.isEmpty());
    EXPECT_TRUE(c.state.isDirty);
    awaitTask(c.searchProduct(QStringLiteral("M1")));
    EXPECT_EQ(c.curSelModel()->materialCode, "M1");
    EXPECT_EQ(c.state.productText, "Latte");

    // A range over the first column, then one over occupied cells.
    c.onRangeStart({10, 10});
    // From y = 10 to y = 250 the drag touches rows 0, 1 and 2, while x stays below 166. The result
    // is one button in column 0 that is three cells high.
    c.onRangeUpdate({150, 250});
    c.onRangeEnd();
    // This rectangle reaches over columns 0 to 2, two of which are taken, so no button is added
    // and the count stays at 2.
    c.onMultipleChoiceBackgroundCell(QRectF(QPointF(100, 10), QPointF(400, 250)));
    ASSERT_EQ(page().menuItems.size(), 2);
    // Sorted by row, then column.
    EXPECT_EQ(page().menuItems[0].left, 0);
    EXPECT_EQ(page().menuItems[0].height, 3);
    EXPECT_EQ(page().menuItems[1].left, 1);

    // A button without product: saving asks and drops it.
    dialogs->answer(true);
    EXPECT_TRUE(awaitTask(c.saveCustomMenuGroupAllInfo()));
    EXPECT_EQ(dialogs->asks, (QStringList{confirm("desktop.desktop_has_null_item"), message("success")}));
    const Json stored = storedButtons();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["materialCode"], "M1");
    EXPECT_EQ(stored[0]["left"], 1);
    EXPECT_EQ(stored[0]["fontSize"], 20.0);
    // The button without a product is dropped from the page in memory too, not just left out of
    // the table.
    EXPECT_EQ(page().menuItems.size(), 1);
    EXPECT_FALSE(c.state.isDirty);
}

TEST_F(CustomTableControllerTest, DeclinedQuestionsStoreNothingAndKeepTheEditorWhereItIs)
{
    storeGroup(QStringLiteral("Cafe"), 7, 6, {QStringLiteral("1")});
    m_clock->advance(1000);
    storeGroup(QStringLiteral("Bar"), 7, 6, {QStringLiteral("1")});
    CustomTableController &c = loaded();
    // A button without a product makes the desktop dirty and also sets up the second question, the
    // one about empty buttons.
    c.onSingleChoiceBackgroundCell({10, 10});
    const Json before = storedButtons();

    // Another desktop while dirty: "cancel" keeps this one, still dirty.
    dialogs->answer(false);
    awaitTask(c.selectDesktop(1));
    EXPECT_EQ(c.state.curDesktopIndex, 0);
    EXPECT_TRUE(c.state.isDirty);
    // "ok", then "cancel" at the empty-button question: still here.
    dialogs->answer(true);
    // Answers are used up in order: the true above agrees to save, and this false declines to drop
    // the empty button, which stops both the save and the change of desktop.
    dialogs->answer(false);
    awaitTask(c.selectDesktop(1));
    EXPECT_EQ(c.state.curDesktopIndex, 0);
    EXPECT_TRUE(c.state.isDirty);
    EXPECT_EQ(storedButtons(), before);
    EXPECT_EQ(dialogs->asks, (QStringList{confirm("desktop.desktop_is_dirty"), confirm("desktop.desktop_is_dirty"),
                                          confirm("desktop.desktop_has_null_item")}));
}

TEST_F(CustomTableControllerTest, PagesAreAddedRenamedAndDeletedUntilTheNextSave)
{
    storeGroup(QStringLiteral("Cafe"), 7, 6, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    CustomTableController &c = loaded();
    dialogs->answer(QStringLiteral("D"));
    // The last argument picks the mode: 0 adds a page and 1, used further down, renames the
    // current one.
    awaitTask(c.showAddPageDialog(text("desktop.add_page_name"), 0));
    ASSERT_TRUE(spinUntil([&] { return c.state.curDesktopModel->pageItems.size() == 4; }, 5000));
    // The suggested name is the number the new page would have, here 3 + 1 = 4. A rename suggests
    // the present name instead.
    EXPECT_EQ(dialogs->asks.last(), QStringLiteral("pageName %1|4").arg(text("desktop.add_page_name")));
    EXPECT_EQ(c.state.curPageIndex, 3);
    EXPECT_TRUE(spinUntil([&] { return strips.last() == QLatin1String("4/4/4"); }, 5000));

    dialogs->answer(QStringLiteral("Dx"));
    awaitTask(c.showAddPageDialog(text("desktop.edit_page_name"), 1));
    ASSERT_TRUE(spinUntil([&] { return page().pageName == QLatin1String("Dx"); }, 5000));
    EXPECT_EQ(dialogs->asks.last(), QStringLiteral("pageName %1|D").arg(text("desktop.edit_page_name")));

    // Deleting the last page shows the one before; the only page, none.
    dialogs->answer(true);
    awaitTask(c.deleteCurPage());
    EXPECT_EQ(c.state.curPageIndex, 2);
    EXPECT_EQ(page().pageName, "C");
    EXPECT_TRUE(c.state.isDirty);
    // The table still has the three pages from the start: neither the added page nor its deletion
    // has been saved.
    EXPECT_EQ(storedGroups()[0]["pageCount"], 3);
    c.selectPageMenu(0);
    dialogs->answer(true);
    awaitTask(c.deleteCurPage());
    // With page A gone from index 0, B moves up into its place and becomes the current page.
    EXPECT_EQ(page().pageName, "B");
}

TEST_F(CustomTableControllerTest, DesktopNamesAreUniqueWithoutTheirBlanks)
{
    storeGroup(QStringLiteral("Cafe"), 7, 6, {QStringLiteral("1")});
    m_clock->advance(1000);
    storeGroup(QStringLiteral("Bar"), 7, 6, {});
    CustomTableController &c = loaded();
    // The blanks around the name are ignored in the comparison, so this counts as a second Cafe
    // and is refused.
    dialogs->answer(QStringList{"save", " Cafe ", "7", "6"});
    awaitTask(c.addDesktopItem());
    EXPECT_EQ(dialogs->asks.last(), message("desktop.desktop_exist"));
    EXPECT_EQ(c.state.desktops.size(), 2);

    // Editing a desktop with pages keeps its counts fixed; renaming it to
    // its own name is no duplicate.
    dialogs->answer(QStringList{"save", "Cafe", "7", "6"});
    awaitTask(c.showDesktopEditDialog());
    // Index 2, because the refused attempt left two entries before it: its form and the message. A
    // desktop that exists also gets a delete button.
    EXPECT_EQ(dialogs->asks[2], "desktopForm Cafe|7|6|delete|fixed");
    EXPECT_EQ(dialogs->asks.last(), message("success"));
}

TEST_F(CustomTableControllerTest, DeletingADesktopStoresItsStopAndShowsTheNext)
{
    storeGroup(QStringLiteral("Cafe"), 7, 6, {QStringLiteral("1")});
    m_clock->advance(1000);
    storeGroup(QStringLiteral("Bar"), 7, 6, {QStringLiteral("1")});
    CustomTableController &c = loaded();
    // The first entry selects the action, so the name and counts behind it change nothing here.
    // The second answer confirms the deletion.
    dialogs->answer(QStringList{"delete", "Cafe", "7", "6"});
    dialogs->answer(true);
    awaitTask(c.showDesktopEditDialog());
    ASSERT_EQ(c.state.desktops.size(), 1);
    EXPECT_EQ(c.state.curDesktopModel->name, "Bar");
    const Json groups = storedGroups();
    // The row stays in the table, marked as stopped and without pages. It is still the first, as
    // Cafe was stored earlier than Bar.
    EXPECT_EQ(groups[0]["stopFlag"], 1);
    EXPECT_EQ(groups[0]["pageCount"], 0);
}

TEST_F(CustomTableControllerTest, TheSelectedButtonsFaceChanges)
{
    storeGroup(QStringLiteral("Cafe"), 7, 6, {QStringLiteral("1")}, {button("M1", 1, 0, 0)});
    CustomTableController &c = loaded();
    c.selectItem(0);
    ASSERT_NE(c.curSelModel(), nullptr);

    // An empty answer stands for a picker closed without a choice: the colour stays and the
    // desktop doesn't become dirty.
    dialogs->answer(std::monostate{});
    awaitTask(c.showMenuItemColorPicker(QStringLiteral("background")));
    EXPECT_EQ(c.curSelModel()->backgroundColor, "FFFFFFFF");
    EXPECT_FALSE(c.state.isDirty);
    dialogs->answer(QColor(0x12, 0x34, 0xab));
    awaitTask(c.showMenuItemColorPicker(QStringLiteral("title")));
    // Stored as upper-case ARGB without a number sign: FF for opacity, then 12, 34 and AB.
    EXPECT_EQ(c.curSelModel()->textColor, "FF1234AB");
    EXPECT_EQ(dialogs->asks, (QStringList{"pickColor #ffffffff", "pickColor #ff000000"}));

    // The colour change has just set the flag; cleared by hand, it shows whether the unreadable
    // font size sets it again.
    c.state.isDirty = false;
    c.updateCurMenuItemFontSize(QStringLiteral("abc"));
    EXPECT_EQ(c.curSelModel()->fontSize, 18.0);
    EXPECT_FALSE(c.state.isDirty);
    c.updateCurMenuItemFontSize(QStringLiteral("24.5"));
    EXPECT_EQ(c.curSelModel()->fontSize, 24.5);

    // A second tap deselects.
    c.selectItem(0);
    EXPECT_EQ(c.curSelModel(), nullptr);
    EXPECT_TRUE(c.state.fontSizeText.isEmpty());
}

TEST_F(CustomTableControllerTest, ProductSearchesGiveOneAtOnceAndAskAmongSeveral)
{
    addProduct("M1", "Latte");
    addProduct("M2", "Latte Large");
    storeGroup(QStringLiteral("Cafe"), 7, 6, {QStringLiteral("1")});
    CustomTableController &c = loaded();
    c.onSingleChoiceBackgroundCell({10, 10});

    // The answer is an index into the products found, so 1 takes the second of the two, M2.
    dialogs->answer(1);
    awaitTask(c.searchProduct(QStringLiteral("Latte")));
    EXPECT_EQ(dialogs->asks.last(), "chooseProduct 2");
    EXPECT_EQ(c.curSelModel()->materialCode, "M2");

    awaitTask(c.searchProduct(QStringLiteral("nothing")));
    EXPECT_EQ(dialogs->asks.last(), message("product_not_exist"));
    // A search without a result clears the shown text, but the button keeps the product it had.
    EXPECT_TRUE(c.state.productText.isEmpty());
    EXPECT_EQ(c.curSelModel()->materialCode, "M2");

    // A scan while the cashier types is left to the typed search.
    c.onProductTextChanged(QStringLiteral("La"));
    awaitTask(c.onScannedCode(QStringLiteral("M1"), true));
    EXPECT_EQ(c.curSelModel()->materialCode, "M2");
    // Typing had set this flag, which made the controller ignore the scan. Once it is cleared the
    // same code is taken, with its blanks cut off.
    c.state.isInputting = false;
    awaitTask(c.onScannedCode(QStringLiteral(" M1 "), true));
    EXPECT_EQ(c.curSelModel()->materialCode, "M1");
    EXPECT_FALSE(c.state.isScanning);
}

TEST_F(CustomTableControllerTest, MovesAndResizesNeverCoverANeighbour)
{
    // Cells of 166 x 100; A at column 0, B at column 2.
    storeGroup(QStringLiteral("Cafe"), 7, 6, {QStringLiteral("1")},
               {button("A", 1, 0, 0), button("B", 1, 2, 0)});
    CustomTableController &c = loaded();
    // Looks a button up by its code, because the items are kept sorted and an index may shift.
    // selectItem() toggles, so calling this twice for one button would deselect it.
    const auto select = [&](const char *code) {
        for (int i = 0; i < page().menuItems.size(); ++i)
            if (page().menuItems[i].materialCode == QLatin1String(code))
                return c.selectItem(i);
    };
    select("A");
    // Onto B: back where it was.
    c.onPanStart({50, 50});
    // A move of 340 pixels is about 2.05 cells, which snaps to column 2, where B lies.
    c.onPanUpdate({390, 60});
    c.onPanEnd();
    EXPECT_EQ(c.curSelModel()->left, 0);
    EXPECT_EQ(c.curSelModel()->rect, QRectF(0, 0, 166, 100));
    // 200 pixels, 1.2 cells, to the right: column 1.
    c.onPanStart({50, 50});
    c.onPanUpdate({50 + 200, 50});
    c.onPanEnd();
    // Column 1 ends where B begins; touching edges don't count as covering.
    EXPECT_EQ(c.curSelModel()->left, 1);
    EXPECT_TRUE(c.state.isDirty);

    // A's right edge dragged into B is refused step by step.
    c.onResizeStart({166 * 2, 100}, BoxEdge::bottomRight);
    // A now spans 166 to 332, and B starts at 332. The refusal comes with the update itself,
    // before the drag has ended.
    c.onResizeUpdate({166 * 2 + 50, 100});
    EXPECT_EQ(c.curSelModel()->rect->right(), 332);
    // Its bottom grows by 0.6 of a cell and snaps to two rows.
    c.onResizeUpdate({166 * 2 + 50, 160});
    // The two directions are judged apart: the width is still blocked by B, while the height goes
    // from 100 to 160 pixels and snaps to 200.
    c.onResizeEnd();
    EXPECT_EQ(c.curSelModel()->height, 2);
    EXPECT_EQ(c.curSelModel()->width, 1);
    EXPECT_FALSE(c.state.isResizing);
    // Shrunk below a cell it keeps one cell.
    c.onResizeStart({332, 300}, BoxEdge::bottomRight);
    // The drag counts from where it began: 132 pixels left and 180 up. That would leave 34 x 20 of
    // the 166 x 200 button, so both sides are held at one cell.
    c.onResizeUpdate({200, 120});
    EXPECT_EQ(c.curSelModel()->rect->size(), QSizeF(166, 100));
    c.onResizeEnd();
    EXPECT_EQ(c.curSelModel()->height, 1);
}

} // namespace custom_table_controller_test
} // namespace
