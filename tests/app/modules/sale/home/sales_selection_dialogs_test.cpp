/*
 * The selection dialogs of a sale are opened here on a desktop and a phone window, and worked by
 * taps and keys as a cashier would. A test starts a dialog through SalesDialogsOverlay, keeps its
 * task in a TaskProbe, drains the events, finds the widget in the window and checks what the task
 * answers. Messages open on top of a dialog and have to be closed before it can be used again. The
 * classes behind the dialogs, VariantChoice and UnitConversion, are also tested without a window,
 * and so is the grouping of promotion rewards. The views for promotions follow at the end.
 */
#include "app/global_widgets/widget_window_test.h"

#include "common/clock.h"
#include "config/config_x_service.h"
#include "data/model/sales/order_view_model.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/digit_keyboard/digit_keyboard.h"
#include "modules/sale/home/dialogs/product_selection_dialogs.h"
#include "modules/sale/home/dialogs/product_unit_convert.h"
#include "modules/sale/home/dialogs/serial_no_input_widget.h"
#include "modules/sale/home/order_widgets/promotion_reward_view.h"
#include "modules/sale/home/sales_dialogs_overlay.h"
#include "modules/sale/paymentmethod/widgets/payment_card.h"
#include "support/task_probe.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"
#include "common/service_locator.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {
namespace sales_selection_dialogs_test {

// The ratio is optional, so that a unit without one can be built too.
MaterialUnitBrief unitOf(const char *code, const char *name, std::optional<double> ratio, bool hs = false)
{
    MaterialUnitBrief unit;
    unit.unitCode = QString::fromLatin1(code);
    unit.unitName = QString::fromLatin1(name);
    unit.unitRatio = ratio;
    unit.isHSUnit = hs;
    return unit;
}

// Without levels the extendInfo is left unset, which is how a variant looks when it is chosen from
// a plain list.
MaterialBrief variantOf(const char *code, const char *name, QStringList levels = {}, bool stopped = false)
{
    MaterialBrief variant;
    variant.matInCode = QString::fromLatin1(code);
    variant.colorName = QString::fromLatin1(name);
    variant.stopFlag = stopped;
    if (!levels.isEmpty()) {
        MaterialExtend extend;
        extend.attributes = QList<MaterialInfoAttributeItem>();
        for (const QString &level : levels) {
            MaterialInfoAttributeItem item;
            item.attributeCode = level;
            extend.attributes->append(item);
        }
        variant.extendInfo = extend;
    }
    return variant;
}

// The name of a level is its code in capitals. The tests therefore find the tile for "red" under
// "RED".
MaterialInfoAttributes categoryOf(const char *code, const char *name, QStringList levels)
{
    MaterialInfoAttributes category;
    category.categoryCode = QString::fromLatin1(code);
    category.categoryName = QString::fromLatin1(name);
    category.attributes = QList<MaterialInfoAttributeItem>();
    for (const QString &level : levels) {
        MaterialInfoAttributeItem item;
        item.attributeCode = level;
        item.attributeName = level.toUpper();
        category.attributes->append(item);
    }
    return category;
}

// Colour (red, blue) and size (M, L); the variants red-M and blue-L.
MaterialAttach shirt()
{
    MaterialAttach attach;
    // The order counts: the selectors start on the first variant, which makes red-M the choice
    // before any tap. Red-L and blue-M are pairs without a variant.
    attach.materials = QList<MaterialBrief>{variantOf("RM", "Red M", {"red", "m"}),
                                            variantOf("BL", "Blue L", {"blue", "l"})};
    MaterialInfoExtend extend;
    extend.attributes = QList<MaterialInfoAttributes>{categoryOf("colour", "Colour", {"red", "blue"}),
                                                      categoryOf("size", "Size", {"m", "l"})};
    attach.materialInfoExtend = extend;
    return attach;
}

// Empty text arrives as an empty string and not as a missing value, which is what the fallback for
// the second name is tested with.
MaterialChooseInfoDTO rowOf(const char *code, const char *name, const char *name2, const char *colour, double price)
{
    MaterialChooseInfoDTO row;
    row.identityCode = QString::fromLatin1(code);
    row.materialName = QString::fromLatin1(name);
    row.materialName2 = QString::fromLatin1(name2);
    row.colorName = QString::fromLatin1(colour);
    row.unitName = QStringLiteral("ea");
    row.price = price;
    return row;
}

SalesSerialSubDTO serialOf(const char *number, double quantity = 1)
{
    SalesSerialSubDTO entry;
    entry.serialNumber = QString::fromLatin1(number);
    entry.serialNumberQuantity = JsonNumber(quantity);
    return entry;
}

// The dialogs on a cashier window of either layout.
class SalesSelectionDialogsTest : public WidgetWindowTest, public ::testing::WithParamInterface<QSize> {
protected:
    void SetUp() override
    {
        WidgetWindowTest::SetUp();
        window.resize(GetParam());
        // The units are given the size as well as the window, so that the dialogs are scaled for
        // the layout under test.
        ScreenUnits::instance()->update(GetParam());
        FakeClock::drainEvents();
        // The badge marks the chosen tile. Without its slide it is in place as soon as the tap is
        // handled, and badged() can be read at once.
        PaymentCard::setBadgeSlideMs(0);
        // A new service for each test, so that a setting made in one does not reach the next.
        ServiceLocator::put<ConfigXService>(std::make_shared<ConfigXService>());
    }

    // Finds a widget by its type and gives null if there is none. Visibility is not looked at, so
    // a closed dialog is found until it has been deleted; drain the events before testing that it
    // is gone.
    template<typename T> T *shown() const { return window.findChild<T *>(); }
    // Takes a missing container as well and gives null for it.
    AppButton *button(QWidget *in, const char *name) const
    {
        return in ? in->findChild<AppButton *>(QString::fromLatin1(name)) : nullptr;
    }
    // The message dialog opened over the selector, its text.
    QString messageShown() const
    {
        // A message is known by how its text begins, so one with another beginning is not seen.
        // With no message open the result is empty.
        for (const QLabel *label : window.findChildren<QLabel *>())
            if (label->isVisible() && label->text().startsWith(QStringLiteral("Please select")))
                return label->text();
        return {};
    }
    void keys(DigitKeyboard *pad, const QStringList &labels)
    {
        for (const QString &label : labels)
            tap(pad->key(label));
    }
    // The names of the chosen tiles in the order they are shown. A tile's tooltip holds its name.
    static QStringList badged(const QList<PaymentCard *> &tiles)
    {
        QStringList names;
        for (const PaymentCard *tile : tiles)
            if (tile->badge()->isVisible())
                names << tile->toolTip();
        return names;
    }

    SalesDialogsOverlay dialogs;
};

TEST_P(SalesSelectionDialogsTest, TheConverterFollowsEitherFieldAndOkHandsOnTheRightQuantity)
{
    struct Case {
        const char *name;
        bool roundingUp;
        // The field that is tapped and typed into; the other one follows.
        UnitConversion::Side side;
        QStringList typed;
        QString left;
        QString right;
        // The quantity in the right-hand unit, or nothing where "ok" must not close the dialog.
        std::optional<double> handedOn;
    };
    // With 12 each in a box, 13 each are 1.0833 boxes, shown as 1.08 or rounded up to 2.00. 24
    // each are exactly 2 and must not become 3. The field typed into keeps its text, while the
    // other is written with two decimals.
    const Case cases[] = {
        {"left 13 each", false, UnitConversion::left, {"1", "3"}, "13", "1.08", 1.08},
        {"left 13 each rounded up", true, UnitConversion::left, {"1", "3"}, "13", "2.00", 2.0},
        {"left 24 each rounded up stays 2", true, UnitConversion::left, {"2", "4"}, "24", "2.00", 2.0},
        {"right 3 boxes", false, UnitConversion::right, {"3"}, "36.00", "3", 3.0},
        {"cleared", false, UnitConversion::left, {"1", "AC"}, "", "", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Given as box, each: the converter sorts by ratio.
        const QList<MaterialUnitBrief> units{unitOf("BOX", "Box", 12), unitOf("EA", "Each", 1, true)};
        TaskProbe<std::optional<UnitConversionAnswer>> asked(
            dialogs.convertUnit(units, unitOf("BOX", "Box", 12), 1, c.roundingUp));
        FakeClock::drainEvents();
        auto *convert = shown<ProductUnitConvert>();
        ASSERT_TRUE(convert);
        // The converter opens with the quantity 1 in boxes, and the left field already shows what
        // that is in single pieces: 1 x 12.
        EXPECT_EQ(convert->field(UnitConversion::left)->text(), QStringLiteral("12.00"));
        EXPECT_EQ(convert->field(UnitConversion::right)->text(), QStringLiteral("1"));
        EXPECT_EQ(convert->conversion().unit(UnitConversion::left).unitCode, QStringLiteral("EA"));
        // The tap also makes the next key replace the old text: 1 and 3 give "13" and are not
        // added to "12.00".
        tap(convert->field(c.side));
        keys(convert->keypad(), c.typed);
        EXPECT_EQ(convert->field(UnitConversion::left)->text(), c.left);
        EXPECT_EQ(convert->field(UnitConversion::right)->text(), c.right);
        tap(convert->keypad()->key(Texts::lookup(QStringLiteral("ok"))));
        if (!c.handedOn) {
            // Nothing to hand on: it stays open until "exit".
            EXPECT_FALSE(asked.done());
            tap(shown<ProductUnitConvert>()->keypad()->key(Texts::lookup(QStringLiteral("exit"))));
            ASSERT_TRUE(asked.done());
            EXPECT_FALSE(asked.value());
            continue;
        }
        ASSERT_TRUE(asked.done());
        ASSERT_TRUE(asked.value());
        // The answer is the number as shown, 1.08, and not the unrounded 1.0833.
        EXPECT_DOUBLE_EQ(asked.value()->quantity.value_or(-1), *c.handedOn);
        // Whichever field was typed into, the answer is in the unit on the right.
        EXPECT_EQ(asked.value()->unit->unitCode, QStringLiteral("BOX"));
    }
}

TEST_P(SalesSelectionDialogsTest, TheConverterChangesAUnitThroughThePicker)
{
    // Two of the units have names that differ in case alone, Box and BOX, to test the search of
    // the picker.
    const QList<MaterialUnitBrief> units{unitOf("EA", "Each", 1), unitOf("BOX", "Box", 12),
                                         unitOf("BIG", "BOX", 24)};
    TaskProbe<std::optional<UnitConversionAnswer>> asked(dialogs.convertUnit(units, unitOf("BOX", "Box", 12), 1, false));
    FakeClock::drainEvents();
    auto *convert = shown<ProductUnitConvert>();
    ASSERT_TRUE(convert);
    tap(convert->unitButton(UnitConversion::left));
    auto *picker = shown<PickUnitDialog>();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->list()->count(), 3);
    // Exact case: "ox" finds Box and not BOX.
    QTest::keyClicks(picker->search(), QStringLiteral("ox"));
    ASSERT_EQ(picker->list()->count(), 1);
    EXPECT_EQ(picker->list()->item(0)->text(), QStringLiteral("Box"));
    // Clicks at the middle of the row, so the pick goes through the list's own mouse handling and
    // not through a call.
    QTest::mouseClick(picker->list()->viewport(), Qt::LeftButton, {},
                      picker->list()->visualItemRect(picker->list()->item(0)).center());
    FakeClock::drainEvents();
    EXPECT_FALSE(shown<PickUnitDialog>());
    // Twelve each on the left, now in boxes: twelve boxes on the right.
    EXPECT_EQ(convert->conversion().unit(UnitConversion::left).unitCode, QStringLiteral("BOX"));
    EXPECT_EQ(convert->field(UnitConversion::right)->text(), QStringLiteral("12.00"));
    tap(convert->keypad()->key(Texts::lookup(QStringLiteral("exit"))));
    ASSERT_TRUE(asked.done());
    // The changed unit is not handed on either: leaving by "exit" answers nothing.
    EXPECT_FALSE(asked.value());
}

TEST_P(SalesSelectionDialogsTest, AUnitListWithNothingToOfferEndsTheStepWithItsMessage)
{
    // Neither a list nor a unit to start from, so the converter has nothing to show and must not
    // open.
    TaskProbe<std::optional<UnitConversionAnswer>> asked(dialogs.convertUnit({}, MaterialUnitBrief(), 1, false));
    FakeClock::drainEvents();
    EXPECT_FALSE(shown<ProductUnitConvert>());
    EXPECT_EQ(messageShown(), QStringLiteral("Please select a unit of measurement."));
    // Once the message is gone the task has to end without a further tap, or the sale would wait
    // for it for ever.
    window.overlays()->closeAll();
    FakeClock::drainEvents();
    ASSERT_TRUE(asked.done());
    EXPECT_FALSE(asked.value());
}

TEST_P(SalesSelectionDialogsTest, TheUnitSelectorStartsOnTheHsUnitAndRefusesOkWithoutOne)
{
    for (const bool flagged : {true, false}) {
        SCOPED_TRACE(flagged ? "HS unit flagged" : "none flagged");
        MaterialAttach attach;
        // Carton and pallet are both flagged in the first round. The badge on the carton shows
        // that the first flagged unit is taken.
        attach.materialUnits = QList<MaterialUnitBrief>{unitOf("EA", "Each", 1), unitOf("CTN", "Carton", 12, flagged),
                                                        unitOf("PLT", "Pallet", 120, flagged)};
        TaskProbe<std::optional<MaterialUnitBrief>> asked(dialogs.selectUnit(attach, QStringLiteral("Milk")));
        FakeClock::drainEvents();
        auto *selector = shown<ProductUnitsSelector>();
        ASSERT_TRUE(selector);
        ASSERT_EQ(selector->tiles().size(), 3);
        EXPECT_EQ(badged(selector->tiles()), flagged ? QStringList{QStringLiteral("Carton")} : QStringList{});
        tap(button(selector, "ok"));
        // With a flagged unit "ok" can be pressed straight away. Without one the rest of the loop
        // tests the refusal and then the cancel.
        if (flagged) {
            ASSERT_TRUE(asked.done());
            EXPECT_EQ(asked.value()->unitCode, QStringLiteral("CTN"));
            continue;
        }
        EXPECT_EQ(messageShown(), QStringLiteral("Please select a unit of measurement."));
        EXPECT_FALSE(asked.done());
        // Takes away the message alone; the selector below it stays open and is used again.
        window.overlays()->closeTopmost();
        FakeClock::drainEvents();
        tap(selector->tiles().at(2)->button());
        EXPECT_EQ(badged(selector->tiles()), QStringList{QStringLiteral("Pallet")});
        // A unit has been chosen by now, and "cancel" must still answer nothing.
        tap(button(selector, "cancel"));
        ASSERT_TRUE(asked.done());
        EXPECT_FALSE(asked.value());
    }
}

TEST_P(SalesSelectionDialogsTest, TheVariantSelectorInListMode)
{
    MaterialAttach attach;
    // Three variants, the green one stopped, so two tiles remain.
    attach.materials = QList<MaterialBrief>{variantOf("R", "Red"), variantOf("G", "Green", {}, true),
                                            variantOf("B", "Blue")};
    TaskProbe<std::optional<MaterialBrief>> asked(dialogs.selectVariant(attach, QStringLiteral("Shirt")));
    FakeClock::drainEvents();
    auto *selector = shown<ProductVariablesSelector>();
    ASSERT_TRUE(selector);
    // The stopped variant is never offered.
    ASSERT_EQ(selector->tiles().size(), 2);
    // In list mode the first variant is chosen from the start, and "ok" works without a tap.
    EXPECT_EQ(badged(selector->tiles()), QStringList{QStringLiteral("Red")});
    tap(button(selector, "ok"));
    ASSERT_TRUE(asked.done());
    EXPECT_EQ(asked.value()->matInCode, QStringLiteral("R"));
}

TEST_P(SalesSelectionDialogsTest, AScanWhileTheVariantSelectorIsOpenIsRefusedAloud)
{
    MaterialAttach attach;
    attach.materials = QList<MaterialBrief>{variantOf("R", "Red"), variantOf("B", "Blue")};
    TaskProbe<std::optional<MaterialBrief>> asked(dialogs.selectVariant(attach, QStringLiteral("Shirt")));
    FakeClock::drainEvents();
    ASSERT_TRUE(shown<ProductVariablesSelector>());
    // A scanner types its code and Enter into whatever holds the focus.
    QWidget *focused = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
    // If the Enter were taken as "ok", the selector would answer Red for a code that has nothing
    // to do with it. The scan must end in a message and leave the choice open.
    QTest::keyClicks(focused, QStringLiteral("9300000000088"));
    QTest::keyClick(focused, Qt::Key_Return);
    FakeClock::drainEvents();
    EXPECT_EQ(messageShown(), QStringLiteral("Please select a variable."));
    EXPECT_FALSE(asked.done());
    EXPECT_TRUE(shown<ProductVariablesSelector>()->isVisible());
    // The message closed, the selector still answers.
    window.overlays()->closeTopmost();
    FakeClock::drainEvents();
    // The refused scan has not touched the choice, so Red is still what "ok" hands on.
    tap(button(shown<ProductVariablesSelector>(), "ok"));
    ASSERT_TRUE(asked.done());
    EXPECT_EQ(asked.value()->matInCode, QStringLiteral("R"));
}

TEST_P(SalesSelectionDialogsTest, TheVariantSelectorMatchesTheChosenLevels)
{
    configXService().accSettings = AccInformationSetting();
    // Turns the selector from a list of variants into tiles for the levels of each category.
    configXService().accSettings->attributeSelector = 1;
    TaskProbe<std::optional<MaterialBrief>> asked(dialogs.selectVariant(shirt(), QStringLiteral("Shirt")));
    FakeClock::drainEvents();
    auto *selector = shown<ProductVariablesSelector>();
    ASSERT_TRUE(selector);
    // Gives null for a name that no tile carries.
    const auto tileNamed = [&](const char *name) -> PaymentCard * {
        for (PaymentCard *tile : selector->tiles())
            if (tile->toolTip() == QString::fromLatin1(name))
                return tile;
        return nullptr;
    };
    // Counts the tiles drawn in the highlight colour; each comparison adds 0 or 1.
    const auto highlighted = [&] {
        int lit = 0;
        for (const PaymentCard *tile : selector->tiles())
            lit += tile->settings().backgroundColor == AppColorStyle::backgroundHighlight();
        return lit;
    };
    // Two colours and two sizes, so the tiles stand for levels and not for the two variants.
    ASSERT_EQ(selector->tiles().size(), 4);
    EXPECT_EQ(badged(selector->tiles()), (QStringList{QStringLiteral("RED"), QStringLiteral("M")}));
    EXPECT_EQ(selector->choice().selected()->matInCode, QStringLiteral("RM"));
    EXPECT_EQ(highlighted(), 0);
    // Red and L name no variant: every level is lit and "ok" refuses.
    tap(tileNamed("L")->button());
    EXPECT_FALSE(selector->choice().selected());
    EXPECT_EQ(highlighted(), 4);
    tap(button(selector, "ok"));
    EXPECT_EQ(messageShown(), QStringLiteral("Please select a variable."));
    EXPECT_FALSE(asked.done());
    window.overlays()->closeTopmost();
    FakeClock::drainEvents();
    // L is still chosen from the tap before, so blue completes the pair blue-L and the selection
    // is valid again.
    tap(tileNamed("BLUE")->button());
    EXPECT_EQ(selector->choice().selected()->matInCode, QStringLiteral("BL"));
    tap(button(selector, "ok"));
    ASSERT_TRUE(asked.done());
    EXPECT_EQ(asked.value()->matInCode, QStringLiteral("BL"));
    configXService().accSettings.reset();
}

TEST(VariantChoiceTest, LevelsMatchByCodeAcrossCategoriesAndAMissingListOffersTheVariants)
{
    // A level code under another category still matches.
    MaterialAttach crossed = shirt();
    // The codes stand in reverse, with the size where the colour is expected, so a match by
    // position would fail.
    crossed.materials = QList<MaterialBrief>{variantOf("X", "Odd", {"m", "red"})};
    // The second argument asks for a choice by level; attributeMode() tells whether that is what
    // it came to.
    VariantChoice choice(crossed, true);
    EXPECT_EQ(choice.selected()->matInCode, QStringLiteral("X"));

    // A category without levels takes no part.
    MaterialAttach bare = shirt();
    // If the empty category counted, no variant could ever meet it and nothing would be selected.
    bare.materialInfoExtend->attributes->append(categoryOf("fit", "Fit", {}));
    EXPECT_EQ(VariantChoice(bare, true).selected()->matInCode, QStringLiteral("RM"));

    // An extension without an attribute list: the variants, as in list mode.
    MaterialAttach listless = shirt();
    listless.materialInfoExtend->attributes.reset();
    // A choice by level was asked for, but without categories it falls back to the list of
    // variants, which starts on the first.
    const VariantChoice offered(listless, true);
    EXPECT_FALSE(offered.attributeMode());
    EXPECT_EQ(offered.selected()->matInCode, QStringLiteral("RM"));

    // No extension at all: nothing to choose, nothing selected.
    MaterialAttach plain = shirt();
    // Not the same as a missing attribute list: here the mode stays a choice by level, with no
    // categories, and so no variant is selected although two are there.
    plain.materialInfoExtend.reset();
    const VariantChoice empty(plain, true);
    EXPECT_TRUE(empty.attributeMode());
    EXPECT_TRUE(empty.categories().isEmpty());
    EXPECT_FALSE(empty.selected());

    // A stopped variant is not selected even when its levels match.
    MaterialAttach stopped = shirt();
    // Put in front, so that a search which ignored the stop flag would find this one before the
    // live red-M.
    stopped.materials->prepend(variantOf("RM0", "Red M old", {"red", "m"}, true));
    EXPECT_EQ(VariantChoice(stopped, true).selected()->matInCode, QStringLiteral("RM"));
}

TEST(UnitConversionTest, AMissingRatioCountsAsOneAndAnUnknownUnitStartsOnTheHsUnit)
{
    // Not const, because the conversion sorts the list it is given. The pack has no ratio and
    // counts as 1, which puts it first.
    QList<MaterialUnitBrief> units{unitOf("BOX", "Box", 12), unitOf("PK", "Pack", std::nullopt),
                                   unitOf("CTN", "Carton", 24, true)};
    const UnitConversion conversion(units, QStringLiteral("GONE"), 2, false);
    // Sorted in the caller's list: pack (1), box, carton.
    EXPECT_EQ(units.at(0).unitCode, QStringLiteral("PK"));
    EXPECT_EQ(units.at(2).unitCode, QStringLiteral("CTN"));
    // No unit has the code "GONE", so the flagged carton takes its place.
    EXPECT_EQ(conversion.unit(UnitConversion::right).unitCode, QStringLiteral("CTN"));
    // 2 cartons of 24 make 48 packs of ratio 1.
    EXPECT_EQ(conversion.text(UnitConversion::left), QStringLiteral("48.00"));

    // Without a flagged unit the search for "GONE" ends on the smallest, the first after sorting.
    QList<MaterialUnitBrief> none{unitOf("BOX", "Box", 12), unitOf("EA", "Each", 1)};
    EXPECT_EQ(UnitConversion(none, QStringLiteral("GONE"), 1, false).unit(UnitConversion::right).unitCode,
              QStringLiteral("EA"));
    // Quantity 0 leaves both fields empty.
    const UnitConversion zero(none, QStringLiteral("BOX"), 0, false);
    // A zero is not written as "0.00": the fields start empty.
    EXPECT_TRUE(zero.text(UnitConversion::left).isEmpty());
    EXPECT_TRUE(zero.text(UnitConversion::right).isEmpty());
    // A grouped quantity or a lone minus does not read.
    for (const char *text : {"1,000", "-", ""})
        EXPECT_FALSE(UnitConversion::read(QString::fromLatin1(text))) << text;
}

TEST_P(SalesSelectionDialogsTest, TheItemSelectorAsksForARowAndAnswersTheLastTapped)
{
    // The rows are opposites: the first has a colour and an empty second name, the second has a
    // second name and no colour.
    const QList<MaterialChooseInfoDTO> rows{rowOf("A-1", "Shirt", "", "Red", 20),
                                            rowOf("A-2", "Shirt", "Hemd", "", 22.5)};
    TaskProbe<std::optional<MaterialChooseInfoDTO>> asked(dialogs.selectItem(rows, 2));
    FakeClock::drainEvents();
    auto *selector = shown<ProductItemSelector>();
    ASSERT_TRUE(selector);
    QListWidget *list = selector->list();
    ASSERT_EQ(list->count(), 2);
    // An empty second name falls back to the first; only a colour gives a badge.
    const QWidget *first = list->itemWidget(list->item(0));
    const QWidget *second = list->itemWidget(list->item(1));
    EXPECT_EQ(first->findChild<QLabel *>(QStringLiteral("description"))->text(), QStringLiteral("Shirt"));
    EXPECT_EQ(second->findChild<QLabel *>(QStringLiteral("description"))->text(), QStringLiteral("Hemd"));
    ASSERT_TRUE(first->findChild<QLabel *>(QStringLiteral("colorBadge")));
    EXPECT_EQ(first->findChild<QLabel *>(QStringLiteral("colorBadge"))->text(), QStringLiteral("Red"));
    EXPECT_FALSE(second->findChild<QLabel *>(QStringLiteral("colorBadge")));

    // Unlike the variant selector, this one starts with nothing chosen, so "ok" has to ask for a
    // row first.
    tap(button(selector, "ok"));
    EXPECT_EQ(messageShown(), QStringLiteral("Please select a prouduct."));
    EXPECT_FALSE(asked.done());
    window.overlays()->closeTopmost();
    FakeClock::drainEvents();
    // Both rows are tapped one after the other; a tap moves the choice and does not close the
    // dialog.
    for (int row : {0, 1}) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        FakeClock::drainEvents();
    }
    EXPECT_EQ(selector->selectedRow(), 1);
    tap(button(selector, "ok"));
    ASSERT_TRUE(asked.done());
    EXPECT_EQ(asked.value()->identityCode, QStringLiteral("A-2"));
}

TEST_P(SalesSelectionDialogsTest, SerialEntryKeepsNumbersOnceAndCountsBatches)
{
    struct Case {
        const char *name;
        // With 1 a number is kept once, however often it is typed. With 2 it is a batch, and
        // typing it again raises its quantity by one.
        qint64 tracking;
        QStringList typed;
        QStringList shown;
        QList<double> quantities;
    };
    // Typing B7 three times gives one row with the quantity 3. Numbers are compared with their
    // case, so sn-1 and SN-1 are two entries, and the later one is shown on top.
    const Case cases[] = {
        {"a serial twice", 1, {"SN-1", "SN-1"}, {"SN-1"}, {1}},
        {"serials differ by case", 1, {"sn-1", "SN-1"}, {"SN-1", "sn-1"}, {1, 1}},
        {"a batch three times", 2, {"B7", "B7", "B7"}, {"B7"}, {3}},
        {"blanks trimmed, a blank entry adds nothing", 1, {"  SN-2 ", "   "}, {"SN-2"}, {1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TaskProbe<std::optional<QList<SalesSerialSubDTO>>> asked(dialogs.serialEntry(c.tracking, {}));
        FakeClock::drainEvents();
        auto *entry = shown<SerialNoInputWidget>();
        ASSERT_TRUE(entry);
        // Text and Enter come in together, as from a scanner; Enter is what adds the number.
        for (const QString &typed : c.typed) {
            entry->entry()->setText(typed);
            QTest::keyClick(entry->entry(), Qt::Key_Return);
            FakeClock::drainEvents();
            // Selected, so the next scan replaces it.
            EXPECT_EQ(entry->entry()->selectedText(), entry->entry()->text());
        }
        QStringList shownNumbers;
        for (QWidget *row : entry->rows())
            shownNumbers << row->findChild<QLabel *>(QStringLiteral("serialNumber"))->text();
        EXPECT_EQ(shownNumbers, c.shown);
        // The count is that of the rows and not of the quantities: the batch of 3 counts as 1.
        EXPECT_EQ(entry->count()->text(), Texts::lookup(QStringLiteral("serial_count")) + QStringLiteral(":%1").arg(c.shown.size()));
        tap(button(entry, "ok"));
        ASSERT_TRUE(asked.done());
        ASSERT_TRUE(asked.value());
        ASSERT_EQ(asked.value()->size(), c.quantities.size());
        for (int i = 0; i < c.quantities.size(); ++i)
            EXPECT_DOUBLE_EQ(asked.value()->at(i).serialNumberQuantity->toDouble(), c.quantities[i]);
    }
}

TEST_P(SalesSelectionDialogsTest, SerialEntryEditsACopyNewestFirst)
{
    // Given oldest first. The same list is used for both rounds, so a change that leaked out of
    // the first would show in the second.
    const QList<SalesSerialSubDTO> given{serialOf("B1", 3), serialOf("B2", 2)};
    TaskProbe<std::optional<QList<SalesSerialSubDTO>>> cancelled(dialogs.serialEntry(2, given));
    FakeClock::drainEvents();
    auto *entry = shown<SerialNoInputWidget>();
    ASSERT_TRUE(entry);
    ASSERT_EQ(entry->rows().size(), 2);
    // The last entry of the list is the top row.
    EXPECT_EQ(entry->rows().first()->findChild<QLabel *>(QStringLiteral("serialNumber"))->text(), QStringLiteral("B2"));
    tap(entry->rows().first()->findChild<AppButton *>(QStringLiteral("serialDelete")));
    // The delete acts on the dialog's working copy; after "cancel" nothing of it is handed on.
    EXPECT_EQ(entry->working().size(), 1);
    tap(button(entry, "cancel"));
    ASSERT_TRUE(cancelled.done());
    EXPECT_FALSE(cancelled.value());

    TaskProbe<std::optional<QList<SalesSerialSubDTO>>> edited(dialogs.serialEntry(2, given));
    FakeClock::drainEvents();
    entry = shown<SerialNoInputWidget>();
    ASSERT_TRUE(entry);
    // B1's quantity typed as 5; an emptied field counts as 1.
    auto *b1 = entry->rows().last()->findChild<QLineEdit *>(QStringLiteral("serialQuantity"));
    // The rows are newest first, so B2 is the first row and B1 the last.
    auto *b2 = entry->rows().first()->findChild<QLineEdit *>(QStringLiteral("serialQuantity"));
    ASSERT_TRUE(b1 && b2);
    // The old quantity is selected so that the typed 5 takes its place and does not end up beside
    // the 3.
    b1->selectAll();
    QTest::keyClicks(b1, QStringLiteral("5"));
    b2->selectAll();
    QTest::keyClick(b2, Qt::Key_Backspace);
    tap(button(entry, "ok"));
    ASSERT_TRUE(edited.done());
    ASSERT_TRUE(edited.value());
    // Both entries are back, although B2 was deleted in the cancelled round.
    ASSERT_EQ(edited.value()->size(), 2);
    // The answer keeps the order of the given list, B1 before B2, even though the rows are shown
    // the other way round.
    EXPECT_DOUBLE_EQ(edited.value()->at(0).serialNumberQuantity->toDouble(), 5);
    EXPECT_DOUBLE_EQ(edited.value()->at(1).serialNumberQuantity->toDouble(), 1);
}

TEST_P(SalesSelectionDialogsTest, TheLineNumberDialogAnswersItsNumberOrClean)
{
    struct Case {
        const char *name;
        // Asks for the strip about the hand price, which comes with the "clean" button.
        bool footer;
        QStringList keys;
        // Null stands for "ok" on the pad, "exit" is also a key of the pad, and "clean" is a
        // button outside it.
        const char *button;
        std::optional<double> number;
        bool cleaned;
    };
    const Case cases[] = {
        {"ok with a number", false, {"4", ".", "5", "6"}, nullptr, 4.56, false},
        {"exit", false, {"4"}, "exit", std::nullopt, false},
        {"clean on a hand price", true, {"4"}, "clean", std::nullopt, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TaskProbe<LineNumberAnswer> asked(dialogs.lineNumberInput(SalesText("modify_item_price"), 2, c.footer));
        FakeClock::drainEvents();
        auto *pad = shown<DigitKeyboard>();
        ASSERT_TRUE(pad);
        EXPECT_EQ(window.findChild<QWidget *>(QStringLiteral("handPriceStrip")) != nullptr, c.footer);
        keys(pad, c.keys);
        if (!c.button)
            tap(pad->key(Texts::lookup(QStringLiteral("ok"))));
        else if (QLatin1String(c.button) == QLatin1String("exit"))
            tap(pad->key(Texts::lookup(QStringLiteral("exit"))));
        else
            tap(window.findChild<AppButton *>(QStringLiteral("clean")));
        ASSERT_TRUE(asked.done());
        // "exit" and "clean" both answer without a number, and the typed 4 is lost in either case.
        // The second field is what tells them apart.
        EXPECT_EQ(asked.value().number, c.number);
        EXPECT_EQ(asked.value().cleaned, c.cleaned);
    }
}

// Each of the selection dialogs, opened and awaited.
QCoro::Task<bool> openSelection(SalesDialogsOverlay &dialogs, int which)
{
    // These locals live in the coroutine and so last as long as the dialog it waits for.
    MaterialAttach attach;
    attach.materialUnits = QList<MaterialUnitBrief>{unitOf("EA", "Each", 1)};
    attach.materials = QList<MaterialBrief>{variantOf("R", "Red")};
    const QList<MaterialChooseInfoDTO> rows{rowOf("A", "B", "", "", 1)};
    const QList<SalesSerialSubDTO> none;
    // The numbers run from 0 to 4, and any other number opens the serial entry as well. A further
    // dialog needs a branch here and a higher bound in the loop of the test below.
    if (which == 0)
        (void)co_await dialogs.selectUnit(attach, QString());
    else if (which == 1)
        (void)co_await dialogs.selectVariant(attach, QString());
    else if (which == 2)
        (void)co_await dialogs.convertUnit(*attach.materialUnits, unitOf("EA", "Each", 1), 1, false);
    else if (which == 3)
        (void)co_await dialogs.selectItem(rows, 1);
    else
        (void)co_await dialogs.serialEntry(1, none);
    co_return true;
}

TEST_P(SalesSelectionDialogsTest, NoSelectionDialogStopsTheClock)
{
    for (int which = 0; which < 5; ++which) {
        SCOPED_TRACE(which);
        int ticks = 0;
        ClockTimer timer;
        // Starts the timer again from within itself, so it goes on ticking for as long as the
        // event loop is served.
        std::function<void()> tick = [&] {
            ++ticks;
            timer.start(100, tick);
        };
        timer.start(100, tick);
        TaskProbe<bool> open(openSelection(dialogs, which));
        FakeClock::drainEvents();
        clock->advance(1000);
        // 1000 ms at one tick per 100 ms, all of them while the dialog is open.
        EXPECT_EQ(ticks, 10);
        EXPECT_FALSE(open.done());
        // Stopped before the function and the counter it refers to go out of scope at the end of
        // the round.
        timer.stop();
        // Closing the overlays without an answer must still end the task that waits for the
        // dialog.
        window.overlays()->closeAll();
        FakeClock::drainEvents();
        EXPECT_TRUE(open.done());
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, SalesSelectionDialogsTest, ::testing::Values(QSize(1280, 800), QSize(390, 844)),
                         [](const ::testing::TestParamInfo<QSize> &info) {
                             // The width decides the name: 390 is below 600 and gives Phone, 1280
                             // gives Desktop.
                             return info.param.width() < 600 ? std::string("Phone") : std::string("Desktop");
                         });

// Everything but promotion, name, amount and type is fixed, so the rewards differ just in what the
// grouping looks at.
SellPromotionRewardItemDTO discountReward(qint64 promotion, const char *name, double amount,
                                          RewardTypeEnum type = RewardTypeEnum::discount)
{
    SellPromotionRewardItemDTO reward;
    reward.sellPromotionID = promotion;
    reward.sellPromotionName = QString::fromUtf8(name);
    reward.rewardType = type;
    reward.amountDiscounted = JsonNumber(amount);
    reward.matchAmount = JsonNumber(40.0);
    reward.matchQuantity = JsonNumber(4.0);
    reward.descriptionOnOrder = QStringLiteral("%1 off").arg(amount);
    return reward;
}

TEST(PromotionRewardViewTest, GroupsDiscountRewardsByAscendingPromotion)
{
    SellPromotionRewardResult result;
    // Three of the seven fall out: the one with amount 0, the free item and the one whose
    // promotion id is 0. The other four make the groups 3, 4 and 9, in the order of their ids and
    // not of the list.
    result.rewards = QList<SellPromotionRewardItemDTO>{
        discountReward(9, "Late", 1.5), discountReward(3, "Tea time", 2), discountReward(9, "Late", 0.5),
        discountReward(3, "Tea time", 0), discountReward(5, "Free", 4, RewardTypeEnum::freeItem),
        discountReward(0, "No id", 1), discountReward(4, "", 1)};
    const QList<PromotionRewardView::Group> groups = PromotionRewardView::promotionGroups(result);
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].promotionId, 3);
    EXPECT_EQ(groups[0].rewards.size(), 1);
    EXPECT_EQ(groups[1].promotionId, 4);
    // Promotion 4 has an empty name, so the general title is used.
    EXPECT_EQ(groups[1].title, QStringLiteral("Promotion"));
    EXPECT_EQ(groups[2].promotionId, 9);
    EXPECT_EQ(groups[2].rewards.size(), 2);
    // The two rewards of promotion 9 are added up: 1.5 + 0.5.
    EXPECT_DOUBLE_EQ(groups[2].amount, 2.0);
    EXPECT_TRUE(PromotionRewardView::promotionGroups(std::nullopt).isEmpty());
}

class PromotionViewsTest : public WidgetWindowTest {
protected:
    void SetUp() override
    {
        WidgetWindowTest::SetUp();
        ServiceLocator::put<ConfigXService>(std::make_shared<ConfigXService>());
    }
};

TEST_F(PromotionViewsTest, TheBreakdownShowsTheThreeDiscountsNegated)
{
    SellPromotionRewardResult result;
    result.rewards = QList<SellPromotionRewardItemDTO>{discountReward(3, "Tea time", 3)};
    // The second round has no reward result at all, in which case the promotion figures must read
    // as zero and not be missing.
    for (const bool withResult : {true, false}) {
        SCOPED_TRACE(withResult);
        PromotionRewardView view(withResult ? std::optional(result) : std::nullopt, 5.0, 2.0);
        const double promotion = withResult ? 3 : 0;
        EXPECT_EQ(view.figure(QStringLiteral("dollar_discount")), NumberDisplay::toMoneyString(-5.0));
        EXPECT_EQ(view.figure(QStringLiteral("item_discount")), NumberDisplay::toMoneyString(-2.0));
        EXPECT_EQ(view.figure(QStringLiteral("promotion_discount")), NumberDisplay::toMoneyString(-promotion));
        // The total follows the promotions alone, 3 in the first round; the 5 and the 2 are not
        // added in.
        EXPECT_EQ(view.figure(QStringLiteral("totalDiscount")), DoubleDisplay::toMoneyString(-promotion));
        // A group's figure is named after its promotion id. A figure that is not there reads as
        // empty text.
        EXPECT_EQ(view.figure(QStringLiteral("group3")), withResult ? NumberDisplay::toMoneyString(-3.0) : QString());
    }
}

TEST_F(PromotionViewsTest, TheBannerFollowsTheFlagAndItsButtonAdds)
{
    OrderViewModel order;
    int added = 0;
    // The counter is declared before the bar, whose button adds to it by reference.
    PromotionActionBar bar(&order, 28, [&added] { ++added; });
    EXPECT_TRUE(bar.isHidden());
    order.promotionFreeItemToAdd = true;
    EXPECT_FALSE(bar.isHidden());
    // The bar has no parent window here, so it is shown before the click.
    bar.show();
    QTest::mouseClick(bar.addButton(), Qt::LeftButton);
    EXPECT_EQ(added, 1);
    // Taking back the flag has to hide a bar that was shown by hand as well.
    order.promotionFreeItemToAdd = false;
    EXPECT_TRUE(bar.isHidden());
}

} // namespace sales_selection_dialogs_test
} // namespace
