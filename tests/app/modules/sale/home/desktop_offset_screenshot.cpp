/*
 * Draws the sales page with a demo desktop, or with the credit offset dialog over it, at three
 * window sizes, saves a picture of each and checks the layout. The shots list supplies view and
 * size; the single test builds the window, fills in demo data, opens the dialog if asked, lets
 * timers and events run, and captures. Afterwards it measures the visible buttons and page tiles
 * in window coordinates, so the capture must come after the layout has settled.
 */
#include "support/sales/sales_home_fixture.h"
#include "support/screenshot/screenshot_tool.h"
#include "support/task_probe.h"

#include "core/main_window.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "modules/sale/home/home_page.h"
#include "modules/sale/home/more/ar_refund_after_credit_widget.h"
#include "modules/sale/home/more/credit_note_offset.h"
#include "modules/sale/home/widgets/desktop_product_widget.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include <ostream>

namespace {
namespace desktop_offset_screenshot {

enum class View { desktop, offset };

struct Shot {
    const char *name;
    View view;
    QSize size;
};

// GoogleTest finds this by the argument's type and prints the shot's name in messages instead of
// the bytes of the struct.
void PrintTo(const Shot &shot, std::ostream *out)
{
    *out << shot.name;
}

MenuPositionModel place(qint64 left, qint64 top, qint64 width, qint64 height, const char *code, const char *name,
                        const char *background = "", const char *text = "")
{
    MenuPositionModel b;
    b.left = left;
    b.top = top;
    b.width = width;
    b.height = height;
    b.textColor = QString::fromLatin1(text);
    b.backgroundColor = QString::fromLatin1(background);
    b.borderColor = QString();
    // A null code leaves the button without a product, which is how the demo page gets its blank
    // cell.
    if (code)
        b.materialInfo = Json{{"materialCode", code}, {"materialName", name}};
    return b;
}

std::shared_ptr<const DesktopModel> demoDesktop()
{
    DesktopModel d;
    d.clientGroupID = QStringLiteral("DEMO-MENU");
    d.column = 5;
    d.row = 4;
    const QStringList names{"Favourites", "Drinks", "Bakery", "Fruit and vegetables", "Deli", "Frozen", "Household",
                            "Seasonal"};
    for (int i = 0; i < names.size(); ++i) {
        MenuPageModel page;
        page.pageNum = i + 1;
        page.pageName = names.at(i);
        d.pageItems.append(page);
    }
    // Colours are given with and without a leading # and sometimes left empty, so one picture
    // shows both notations beside the default colours. SP1 and SP2 appear twice with different
    // names and sizes.
    d.pageItems[0].menuItems = {
        place(0, 0, 2, 2, "SP1", "Full cream milk 2 L", "FFE3F2FD", "FF0D47A1"),
        place(2, 0, 1, 1, "SP2", "Tea"),
        place(3, 0, 2, 1, "SP3", "Apples, red delicious", "#FFF3E0", "#E65100"),
        place(2, 1, 1, 1, "SP4", "Shirt"),
        place(3, 1, 1, 1, "SP5", "Bag", "FFE8F5E9", "FF1B5E20"),
        place(4, 1, 1, 1, nullptr, nullptr),
        place(0, 2, 3, 2, "SP1", "Milk, carton of twelve", "FFFCE4EC", "FF880E4F"),
        place(3, 2, 2, 2, "SP2", "Tea bags, 100"),
    };
    return std::make_shared<const DesktopModel>(d);
}

class DesktopOffsetScreenshot : public SalesHomeFixture, public ::testing::WithParamInterface<Shot> {
protected:
    ArNeedBillDTO creditNote()
    {
        ArNeedBillDTO note;
        note.needBillCode = QStringLiteral("CN-D1-000123");
        note.makeTime = QStringLiteral("2024-03-05T10:20:00");
        note.cusName = QStringLiteral("Harbour View Cafe");
        note.cusCode = QStringLiteral("C1");
        note.billAmount = JsonNumber(-100.0);
        note.balance = JsonNumber(-100.0);
        note.totalGSTAmount = JsonNumber(-9.09);
        return note;
    }
    void fillOffset(const ArNeedBillDTO &note)
    {
        // The rows show the three states side by side: with 100 to give, ticking the first two
        // takes the whole 30 and then 70 of the 80, and the 12.5 stays unticked.
        QList<ArCloseItemDTO> rows;
        for (const auto &[sale, bill, owed] : {std::tuple{"SO-D1-000311", "INV-D1-000045", 30.0},
                                               std::tuple{"SO-D1-000298", "INV-D1-000041", 80.0},
                                               std::tuple{"SO-D1-000250", "INV-D1-000032", 12.5}}) {
            ArCloseItemDTO row;
            row.coreMainCode = QString::fromLatin1(sale);
            row.needBillCode = QString::fromLatin1(bill);
            row.needBalance = JsonNumber(owed);
            row.closeBalance = JsonNumber(owed);
            rows.append(row);
        }
        // Rows and count are set by hand in place of a fetch, and before the toggles, which
        // address rows by position.
        offset.debitItems = rows;
        offset.debitItemCount = int(rows.size());
        offset.onItemToggle(0, note);
        offset.onItemToggle(1, note);
    }

    CreditNoteOffset offset;
};

TEST_P(DesktopOffsetScreenshot, TheViewFitsItsWindow)
{
    const Shot &param = GetParam();
    const ScreenshotShot shot{QStringLiteral("sales/") + QString::fromLatin1(param.name), param.size};
    infraOptions().authSettings.personName = QStringLiteral("Ann Lee");
    infraOptions().authSettings.userFunctions = QStringList{QStringLiteral("Pos_CheckOut")};
    AppDialog::setSheetAnimationMs(0);
    MainWindow window;
    ScreenshotTool::prepare(&window, shot);
    home->state.warehouseName = QStringLiteral("Front store");
    order().cusName = QStringLiteral("Walk-in customer");
    home->state.productBackground = AppColorStyle::backgroundNormal();
    home->state.customMenuEnabled = true;
    home->state.showCustomMenu = true;
    home->state.desktopModel = demoDesktop();
    // Only the 390 wide size counts as a phone. It changes which widget the desktop shot shows and
    // turns on the button height check for the dialog.
    const bool phone = param.size.width() < 600;
    if (param.view == View::desktop && phone) {
        // The phone's sales page has no product area: the desktop on its own.
        window.pages()->addWidget(new DesktopProductWidget(home.get(), {}, {}));
    } else {
        window.pages()->addWidget(new HomePage(home));
    }
    window.show();
    FakeClock::drainEvents();
    const ArNeedBillDTO note = creditNote();
    std::optional<CreditNoteOffsetSource> source;
    std::optional<TaskProbe<std::any>> opened;
    // The source gets a copy of its own, apart from the constant note passed to the dialog.
    ArNeedBillDTO shown = note;
    if (param.view == View::offset) {
        fillOffset(note);
        source.emplace(offset, shown, CreditNoteOffset::Sale{QStringLiteral("C1"), {}, {}});
        opened.emplace(AppDialog::show(new ArRefundAfterCreditWidget(*source, note, QStringLiteral("cafe@demo.invalid"), {})));
    }
    // Moves the fake clock past pending timers, then runs the event loop several times, as
    // handling one event can post another.
    clock->advance(1000);
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    const QString path = ScreenshotTool::capture(&window, shot);
    ASSERT_FALSE(path.isEmpty());
    // Null in the desktop shots, where every visible button is measured. With the dialog open,
    // only the buttons inside it are, since the page behind it is covered.
    const QWidget *dialog = window.findChild<ArRefundAfterCreditWidget *>();
    for (const AppButton *button : window.findChildren<AppButton *>()) {
        if (!button->isVisibleTo(&window) || (dialog && !dialog->isAncestorOf(button)))
            continue;
        const QRect box(button->mapTo(&window, QPoint()), button->size());
        EXPECT_TRUE(window.rect().contains(box)) << qPrintable(button->objectName());
        if (param.view == View::offset && phone) {
            EXPECT_GE(button->height(), 44) << qPrintable(button->objectName());
        }
    }
    // The page strip's tiles side by side inside the window, none over another.
    QList<QRect> tiles;
    for (const QAbstractButton *tile : window.findChildren<QAbstractButton *>()) {
        // The tiles are recognised by an object name starting with "page"; renaming them would
        // leave this loop with nothing to check.
        const QString name = tile->objectName();
        if (!tile->isVisibleTo(&window) || !name.startsWith(QStringLiteral("page")))
            continue;
        const QRect box(tile->mapTo(&window, QPoint()), tile->size());
        EXPECT_TRUE(window.rect().contains(box)) << qPrintable(name);
        // Comparing with the tiles seen so far covers each pair once.
        for (const QRect &other : std::as_const(tiles))
            EXPECT_FALSE(box.intersects(other)) << qPrintable(name);
        tiles.append(box);
    }
    // The dialog is closed while the source and note it was opened with, which are locals of this
    // test, still exist.
    window.overlays()->closeAll();
    FakeClock::drainEvents();
}

std::vector<Shot> shots()
{
    static std::vector<std::string> names;
    // The shots keep pointers into these strings, so the list is static and must not reallocate: a
    // short string holds its characters inside the object, and moving it would leave the pointer
    // dangling. Two views by three sizes make 6 names, within the 8 reserved; raise the number
    // before the list outgrows it.
    names.reserve(8);
    std::vector<Shot> list;
    for (const auto &[name, view] : {std::pair{"desktop", View::desktop}, std::pair{"credit_offset", View::offset}}) {
        for (const QSize size : {QSize(1280, 800), QSize(1920, 1080), QSize(390, 844)}) {
            // Gives names like desktop_1280x800. They also become the test names, where GoogleTest
            // allows only letters, digits and underscores, and no two may be equal.
            names.push_back(std::string(name) + "_" + std::to_string(size.width()) + "x" + std::to_string(size.height()));
            list.push_back({names.back().c_str(), view, size});
        }
    }
    return list;
}

INSTANTIATE_TEST_SUITE_P(Sales, DesktopOffsetScreenshot, ::testing::ValuesIn(shots()),
                         [](const ::testing::TestParamInfo<Shot> &info) { return std::string(info.param.name); });

} // namespace desktop_offset_screenshot
} // namespace
