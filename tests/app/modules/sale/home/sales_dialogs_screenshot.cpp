/*
 * Every sales dialog listed in shots() is opened over a filled home page, captured as an image and
 * checked for labels and buttons that stick out of the window. The parameter of a test names the
 * dialog, the window size, the theme, the language and the pixel ratio. The window is prepared
 * first, then the page is built and the order filled, then the dialog is opened by open(), by a
 * click or by its own show function. The capture waits until the animations and timers have run
 * out. At the end the overlays are closed, which lets the task of an open dialog finish.
 */
#include "support/sales/sales_home_fixture.h"
#include "support/screenshot/screenshot_tool.h"
#include "support/task_probe.h"

#include "core/main_window.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "modules/sale/home/dialogs/product_unit_convert.h"
#include "modules/sale/home/home_page.h"
#include "modules/sale/home/order_widgets/promotion_reward_view.h"
#include "modules/sale/home/sales_dialogs_overlay.h"
#include "modules/sale/home/widgets/home_keypad_sheet.h"
#include "modules/sale/paymentmethod/widgets/payment_card.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

namespace {
namespace sales_dialogs_screenshot {

// Keypad, more and picker are not opened by open() but by the test itself, and banner needs no
// opening at all. A new value needs a branch in one of the two places and an entry in shots().
enum class Dialog { units, convert, pickUnit, variants, attributes, items, serials, breakdown, banner, keypad, handPrice,
                    more, picker };

struct DialogShot {
    // Becomes part of both the image path and the test name. GoogleTest wants the latter to be
    // unique and made of letters, digits and underscores.
    std::string name;
    Dialog dialog;
    QSize size;
    const char *theme = "blue";
    const char *language = "en";
    qreal ratio = 1;
};

// GoogleTest finds this by the type's namespace, so it has to stay beside DialogShot. Without it a
// failing parameter is printed as raw bytes.
void PrintTo(const DialogShot &shot, std::ostream *out)
{
    *out << shot.name;
}

MaterialUnitBrief unitOf(const char *code, const char *name, double ratio, bool hs = false)
{
    return MaterialUnitBrief::fromJson(
        Json{{"unitCode", code}, {"unitName", name}, {"unitRatio", ratio}, {"isHSUnit", hs ? 1 : 0}});
}

// Four of the nine pairs of colour and size exist. Large comes in navy blue alone, which the
// attributes shot relies on to reach a choice without a variant.
MaterialAttach shirt()
{
    return MaterialAttach::fromJson(Json::parse(R"({
        "materials": [
            {"matInCode": "SH-RS", "colorName": "Red, small", "extendInfo": {"attributes": [{"attributeCode": "red"}, {"attributeCode": "s"}]}},
            {"matInCode": "SH-RM", "colorName": "Red, medium", "extendInfo": {"attributes": [{"attributeCode": "red"}, {"attributeCode": "m"}]}},
            {"matInCode": "SH-BL", "colorName": "Navy blue, large", "extendInfo": {"attributes": [{"attributeCode": "blue"}, {"attributeCode": "l"}]}},
            {"matInCode": "SH-GM", "colorName": "Forest green, medium", "extendInfo": {"attributes": [{"attributeCode": "green"}, {"attributeCode": "m"}]}}
        ],
        "materialInfoExtend": {"attributes": [
            {"categoryCode": "colour", "categoryName": "Colour", "attributes": [
                {"attributeCode": "red", "attributeName": "Red"}, {"attributeCode": "blue", "attributeName": "Navy blue"},
                {"attributeCode": "green", "attributeName": "Forest green"}]},
            {"categoryCode": "size", "categoryName": "Size", "attributes": [
                {"attributeCode": "s", "attributeName": "S"}, {"attributeCode": "m", "attributeName": "M"},
                {"attributeCode": "l", "attributeName": "L"}]}
        ]}
    })"));
}

class SalesDialogsScreenshot : public SalesHomeFixture, public ::testing::WithParamInterface<DialogShot> {
protected:
    // Stays suspended for as long as the dialog is open and drops the answer. The result true says
    // no more than that the dialog has ended.
    QCoro::Task<bool> open(Dialog dialog)
    {
        SalesDialogsOverlay &overlay = m_overlay;
        MaterialAttach attach = shirt();
        // Four units with ratios from 1 to 960, the carton being the flagged one.
        attach.materialUnits = QList<MaterialUnitBrief>{unitOf("EA", "Each", 1), unitOf("PK", "Pack of 6", 6),
                                                        unitOf("CTN", "Carton", 24, true), unitOf("PLT", "Pallet", 960)};
        // The unit picker has no call of its own here: it is reached from the converter, which is
        // why pickUnit opens the same dialog as convert.
        if (dialog == Dialog::units || dialog == Dialog::convert || dialog == Dialog::pickUnit) {
            if (dialog == Dialog::units)
                (void)co_await overlay.selectUnit(attach, QStringLiteral("Full cream milk 2 L"));
            else
                (void)co_await overlay.convertUnit(*attach.materialUnits, unitOf("CTN", "Carton", 24), 2, false);
        } else if (dialog == Dialog::variants || dialog == Dialog::attributes) {
            (void)co_await overlay.selectVariant(attach, QStringLiteral("Cotton shirt, long sleeves"));
        } else if (dialog == Dialog::items) {
            // Long and short names, with and without a colour, so that the rows are drawn both
            // full and nearly empty.
            QList<MaterialChooseInfoDTO> rows;
            for (const auto &[code, name, colour, unit, price] :
                 {std::tuple{"SH-RM", "Cotton shirt, long sleeves", "Red", "Each", 29.9},
                  std::tuple{"SH-BL", "Cotton shirt, long sleeves", "Navy blue", "Each", 31.5},
                  std::tuple{"SH-PK", "Cotton shirt, long sleeves, pack of three", "", "Pack", 79.0},
                  std::tuple{"SOCK-1", "Socks", "", "Pair", 4.5}})
                rows.append(MaterialChooseInfoDTO::fromJson(Json{{"identityCode", code}, {"materialName", name},
                                                                 {"colorName", colour}, {"unitName", unit},
                                                                 {"price", price}}));
            (void)co_await overlay.selectItem(rows, 1);
        } else if (dialog == Dialog::serials) {
            QList<SalesSerialSubDTO> entries;
            for (const auto &[number, quantity] : {std::pair{"LOT-2024-0311", 3}, std::pair{"LOT-2024-0402", 1},
                                                   std::pair{"LOT-2024-0519", 2}})
                entries.append(SalesSerialSubDTO::fromJson(Json{{"serialNumber", number}, {"serialNumberQuantity", quantity}}));
            (void)co_await overlay.serialEntry(2, entries);
        } else if (dialog == Dialog::handPrice) {
            (void)co_await overlay.lineNumberInput(SalesText("modify_item_price"), 2, true);
        } else if (dialog == Dialog::breakdown) {
            (void)co_await AppDialog::show(new PromotionRewardView(order().rewardResult, 5.0, 2.0));
        }
        // The cases without a branch above fall through to here and end at once.
        co_return true;
    }

    // Gives the order two scanned lines and a set of rewards, so that the page behind the dialog
    // is not empty.
    void dressOrder()
    {
        scan(QStringLiteral("9300000000011"));
        scan(QStringLiteral("0930000000035"));
        settle();
        // Set after settle(), so that whatever was worked out there is replaced. Promotion 7 comes
        // twice, with 2.0 and 0.5, to give a group of two rewards; promotion 3 has no description,
        // and the last entry is a free item without a discount.
        order().rewardResult = SellPromotionRewardResult::fromJson(Json::parse(R"({"rewards": [
            {"sellPromotionID": 7, "sellPromotionName": "Breakfast", "rewardType": 1, "amountDiscounted": 2.0,
             "matchAmount": 18.0, "matchQuantity": 3, "descriptionOnOrder": "Milk and tea: 2.00 off"},
            {"sellPromotionID": 7, "sellPromotionName": "Breakfast", "rewardType": 1, "amountDiscounted": 0.5,
             "matchAmount": 6.0, "matchQuantity": 2, "descriptionOnOrder": "Second tea: 0.50 off"},
            {"sellPromotionID": 3, "sellPromotionName": "Tea time", "rewardType": 1, "amountDiscounted": 0.5,
             "matchAmount": 4.0, "matchQuantity": 2},
            {"sellPromotionID": 9, "rewardBuzId": 91, "sellPromotionName": "Free tea", "rewardType": 2,
             "quantityRewarded": 1, "descriptionOnOrder": "One tea free"}]})"));
        // Brings up the banner for the free item on the page, so the banner shot has nothing left
        // to open.
        order().promotionFreeItemToAdd = true;
    }

    // A member and not a local of open(), so that it outlives the suspended task which uses it.
    SalesDialogsOverlay m_overlay;
};

TEST_P(SalesDialogsScreenshot, TheDialogFitsItsWindow)
{
    const DialogShot &param = GetParam();
    const ScreenshotShot shot{QStringLiteral("sales/dialog_") + QString::fromStdString(param.name), param.size,
                              QString::fromLatin1(param.theme), QString::fromLatin1(param.language), param.ratio};
    infraOptions().authSettings.personName = QStringLiteral("Ann Lee");
    infraOptions().authSettings.userFunctions = QStringList{QStringLiteral("Pos_CheckOut"), QStringLiteral("Pos_Discount")};
    // Variants and attributes open the same selector. This setting, made before it opens, turns it
    // from a list of variants into a choice by level.
    if (param.dialog == Dialog::attributes) {
        configXService().accSettings = AccInformationSetting();
        configXService().accSettings->attributeSelector = 1;
    }
    // Without animation the picture shows the final state and does not depend on the moment of the
    // capture.
    PaymentCard::setBadgeSlideMs(0);
    AppDialog::setSheetAnimationMs(0);
    MainWindow window;
    // Done before the page is made, so that the page is built for the size, theme and language of
    // the shot.
    ScreenshotTool::prepare(&window, shot);
    home->state.warehouseName = QStringLiteral("Front store");
    order().cusName = QStringLiteral("Walk-in customer");
    auto *page = new HomePage(home);
    window.pages()->addWidget(page);
    home->state.productBackground = AppColorStyle::backgroundNormal();
    dressOrder();
    window.show();
    FakeClock::drainEvents();
    // The fixture's dialogs answer from a script and draw nothing, so a real overlay takes their
    // place. The layout is set and the products are loaded before the add button is pressed, as
    // the picker is there to show them.
    if (param.dialog == Dialog::picker) {
        home->setDialogs(std::make_shared<SalesDialogsOverlay>());
        home->initLayout(window.size(), true);
        awaitTask(home->refreshProducts());
        FakeClock::drainEvents();
    }
    // Empty for the dialogs that are not opened through open(). Declared after the window, so it
    // is destroyed before it.
    std::optional<TaskProbe<bool>> opened;
    if (param.dialog == Dialog::keypad)
        HomeKeypadSheet::show(home.get());
    else if (param.dialog == Dialog::more || param.dialog == Dialog::picker) {
        // Opened as the cashier opens them: the phone's title menu or the
        // wide action panel's button, and the phone's add button.
        const char *opener = param.dialog == Dialog::picker ? "orderItemAdd"
                             : page->findChild<QWidget *>(QStringLiteral("homeMore")) ? "homeMore"
                                                                                         : "more_function";
        // The layout decides the name: the page is asked for "homeMore" first, and "more_function"
        // is taken where that is not found.
        auto *button = page->findChild<QWidget *>(QString::fromLatin1(opener));
        ASSERT_TRUE(button) << opener;
        QTest::mouseClick(button, Qt::LeftButton);
    } else if (param.dialog != Dialog::banner)
        opened.emplace(open(param.dialog));
    FakeClock::drainEvents();
    // A click on the right-hand unit button puts the picker on top of the converter.
    if (param.dialog == Dialog::pickUnit) {
        auto *convert = window.findChild<ProductUnitConvert *>();
        ASSERT_TRUE(convert);
        QTest::mouseClick(convert->unitButton(UnitConversion::right), Qt::LeftButton);
    }
    // Just L is clicked here; Red is the colour the selector starts on.
    if (param.dialog == Dialog::attributes) {
        // Red and L name no variant: every level lit.
        for (PaymentCard *tile : window.findChildren<PaymentCard *>(QStringLiteral("tile")))
            if (tile->toolTip() == QStringLiteral("L"))
                QTest::mouseClick(tile->button(), Qt::LeftButton);
    }
    // Lets anything that waits on the fake clock run out before the picture is taken.
    clock->advance(1000);
    // Handling an event can post further ones, such as layout requests, so the queue is worked
    // through several times.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    const QString path = ScreenshotTool::capture(&window, shot);
    ASSERT_FALSE(path.isEmpty());
    for (const QLabel *label : window.findChildren<QLabel *>()) {
        // Hidden pages and empty labels may lie anywhere, as there is nothing of them to be seen.
        if (!label->isVisibleTo(&window) || label->text().isEmpty())
            continue;
        // Order lines scroll, so a label inside the scroller may rightly lie outside the window.
        const QWidget *scroller = window.findChild<QWidget *>(QStringLiteral("orderScroller"));
        if (scroller && scroller->isAncestorOf(label))
            continue;
        // The position is brought into window coordinates first, as a label knows its place within
        // its parent alone.
        const QRect box(label->mapTo(&window, QPoint()), label->size());
        EXPECT_TRUE(window.rect().contains(box)) << qPrintable(label->text());
    }
    // Buttons get the same test without the exception for the scroller, so one that lies outside
    // the window fails even if it could be scrolled to.
    for (const AppButton *button : window.findChildren<AppButton *>()) {
        if (!button->isVisibleTo(&window))
            continue;
        const QRect box(button->mapTo(&window, QPoint()), button->size());
        EXPECT_TRUE(window.rect().contains(box)) << qPrintable(button->objectName());
    }
    // Closing the overlays ends the dialog that open() is waiting for, and draining the events
    // lets that task finish while window and page still exist.
    window.overlays()->closeAll();
    FakeClock::drainEvents();
    // Takes back the setting of the attributes shot, so that the next test starts without it.
    configXService().accSettings.reset();
}

// Eleven dialogs at five sizes give 55 shots, and the six added one by one make 61.
std::vector<DialogShot> shots()
{
    const std::pair<const char *, Dialog> dialogs[] = {
        {"units", Dialog::units},         {"convert", Dialog::convert},   {"pick_unit", Dialog::pickUnit},
        {"variants", Dialog::variants},   {"attributes", Dialog::attributes}, {"items", Dialog::items},
        {"serials", Dialog::serials},     {"breakdown", Dialog::breakdown}, {"banner", Dialog::banner},
        {"hand_price", Dialog::handPrice}, {"more", Dialog::more},
    };
    std::vector<DialogShot> list;
    for (const auto &[name, dialog] : dialogs) {
        for (const QSize size : {QSize(1280, 800), QSize(390, 844), QSize(1194, 834), QSize(720, 1280)})
            list.push_back({std::string(name) + "_" + std::to_string(size.width()) + "x" + std::to_string(size.height()),
                            dialog, size});
        // A phone of 720 x 1280 pixels at a ratio of 2.
        list.push_back({std::string(name) + "_720x1280_2x", dialog, QSize(360, 640), "blue", "en", 2});
    }
    // Keypad and picker are taken at phone sizes alone; the picker is opened with the phone's add
    // button.
    list.push_back({"keypad_390x844", Dialog::keypad, QSize(390, 844)});
    list.push_back({"keypad_720x1280_2x", Dialog::keypad, QSize(360, 640), "blue", "en", 2});
    list.push_back({"picker_390x844", Dialog::picker, QSize(390, 844)});
    list.push_back({"picker_720x1280_2x", Dialog::picker, QSize(360, 640), "blue", "en", 2});
    list.push_back({"attributes_1280x800_zh", Dialog::attributes, QSize(1280, 800), "blue", "zh"});
    list.push_back({"serials_1194x834_dark", Dialog::serials, QSize(1194, 834), "dark"});
    return list;
}

// Uses the shot's name as the test name, so a single dialog can be picked with a test filter.
INSTANTIATE_TEST_SUITE_P(Sales, SalesDialogsScreenshot, ::testing::ValuesIn(shots()),
                         [](const ::testing::TestParamInfo<DialogShot> &info) { return info.param.name; });

} // namespace sales_dialogs_screenshot
} // namespace
