/*
 * Runs the selector that turns a product into one sale item, asking the cashier for whatever the
 * request leaves open. Most behaviour sits in a table: each row gives a product, a request,
 * settings, a scale and scripted answers, and names the item and the questions expected. One loop
 * runs the rows, and the hand-over callback collects the items. Two further tests cover the custom
 * name and the rule that the selector's task ends after the hand-over has finished.
 */
#include "modules/sale/productselector/sales_product_selector.h"

#include "support/await_task.h"
#include "support/sales/scripted_sales_dialogs.h"
#include "support/sales/scripted_scale.h"


#include <qcoro/qcorotimer.h>

#include <gtest/gtest.h>

#include <functional>

namespace {
namespace sales_product_selector_test {

// A unit with its code and ratio. The hs flag marks the one that a default unit sale takes without
// asking.
MaterialUnitBrief unit(const char *code, double ratio, bool hs = false)
{
    MaterialUnitBrief u;
    u.unitCode = QString::fromLatin1(code);
    u.unitRatio = ratio;
    u.isHSUnit = hs;
    return u;
}

// A variant known by its code. A stopped one stays in the product's list, and the selector has to
// pass over it.
MaterialBrief variant(const char *code, bool stopped = false)
{
    MaterialBrief v;
    v.matInCode = QString::fromLatin1(code);
    v.stopFlag = stopped;
    return v;
}

// The two parts that selectProduct() takes. The attachments are optional, so a row can also test a
// product that has none.
struct Product {
    MaterialInfoBrief info;
    std::optional<MaterialAttach> attach;
};

// Puts the same code in the info and the attachments, so they belong together. The name "Apple" is
// what the custom name test expects back after a cancel.
Product product(QList<MaterialUnitBrief> units, QList<MaterialBrief> variants)
{
    Product p;
    p.info.materialCode = QStringLiteral("P1");
    p.info.materialName = QStringLiteral("Apple");
    MaterialAttach attach;
    attach.materialCode = QStringLiteral("P1");
    attach.materials = variants;
    attach.materialUnits = units;
    p.attach = attach;
    return p;
}

// One variant and one unit leave nothing to choose, so a row built on this runs without a dialog
// unless something else asks for one.
Product plain()
{
    return product({unit("EA", 1)}, {variant("P1-V")});
}

// Two units force a choice by request, setting or dialog. BOX is the HS unit and stands second, so
// taking it cannot be mistaken for taking the first in the list.
Product twoUnits()
{
    return product({unit("EA", 1), unit("BOX", 12, true)}, {variant("P1-V")});
}

// Sold by weight in KG. The tare is subtracted from what the scale reports.
Product scalable(double tare)
{
    Product p = product({unit("KG", 1)}, {variant("P1-V")});
    p.info.scalable = true;
    p.info.tareWeight = tare;
    return p;
}

// Has two units, so the rows that use it name EA in the request; otherwise the unit selector would
// ask before the serial dialog.
Product tracked(qint64 tracking)
{
    Product p = twoUnits();
    p.info.trackingType = tracking;
    return p;
}

// Without a quantity the entry stands for one piece; a batch entry carries its own. The field
// stays unset rather than 0 when none is given.
SalesSerialSubDTO serial(const char *number, std::optional<double> quantity = std::nullopt)
{
    SalesSerialSubDTO entry;
    entry.serialNumber = QString::fromLatin1(number);
    if (quantity)
        entry.serialNumberQuantity = JsonNumber(*quantity);
    return entry;
}

// A hand-over that stores the item and ends at once. The item is taken by value, so the coroutine
// owns it; the list is reached by pointer and must outlive the call.
QCoro::Task<> collect(QList<SalesProductItem> *handed, SalesProductItem item)
{
    handed->append(std::move(item));
    co_return;
}

// The fields of the handed item that are compared. In the table sellKind is 4 for an item priced
// by a scale label and 1 otherwise.
struct Handed {
    double quantity;
    QString unitCode;
    QString matInCode;
    qint64 sellKind;
};

// One row of the table. The product comes from a function, so it is built when the row runs, and
// the script fills the dialogs before the selector starts. An empty handed means that nothing may
// be handed on, and asks lists the expected questions in their exact order.
struct Case {
    const char *name;
    std::function<Product()> make;
    SalesProductSelector::Request request;
    SalesProductSelector::Settings settings;
    ScriptedScale scale;
    std::function<void(ScriptedSalesDialogs &)> script;
    std::optional<Handed> handed;
    QStringList asks;
};

using Request = SalesProductSelector::Request;
using Settings = SalesProductSelector::Settings;

Request withQuantity(double quantity)
{
    Request r;
    r.quantity = quantity;
    return r;
}

// A request as read from a scale label, with quantity and price already known. In the table a
// price of 5 gives sellKind 4, while a price of 0 is taken as no label price and leaves 1.
Request labelPriced(double quantity, double price)
{
    Request r = withQuantity(quantity);
    r.inputPrice = price;
    r.scaleScanSelect = true;
    return r;
}

Request withUnit(const char *unitCode)
{
    Request r;
    r.unitCode = QString::fromLatin1(unitCode);
    return r;
}

// Turns on the converter, which then asks in place of the unit selector.
Settings converting()
{
    Settings s;
    s.orderUnitConversionEnabled = true;
    return s;
}

// Turns on the sale in the default unit, which for two units picks BOX and asks nothing.
Settings defaultUnit()
{
    Settings s;
    s.defaultUnitSalesEnabled = true;
    return s;
}

// The script of rows that must not open a dialog; their asks stay empty too.
const auto none = [](ScriptedSalesDialogs &) {};

// Rows list name, product, request, settings, scale, script, expected item and expected questions,
// in that order. Weights are checked less tare: 1.5 - 0.25 = 1.25 is taken, while 0.25 - 0.25 = 0
// raises the alert and a retry at 1.25 gives 1. Stopped variants drop out before the choice, so
// with A stopped B is taken unasked. A given variant code that fits none ends the selection
// without a question.
std::vector<Case> cases()
{
    return {
        {"one variant and unit with a quantity skips the scale", [] { return scalable(0); },
         withQuantity(2), {}, {}, none, Handed{2, "KG", "P1-V", 1}, {}},
        {"label price makes a scale-priced item", plain, labelPriced(2, 5), {}, {}, none,
         Handed{2, "EA", "P1-V", 4}, {}},
        {"label price of 0 stays ordinary", plain, labelPriced(2, 0), {}, {}, none,
         Handed{2, "EA", "P1-V", 1}, {}},
        {"one variant and unit without a quantity counts 1", plain, {}, {}, {}, none,
         Handed{1, "EA", "P1-V", 1}, {}},
        {"unit code picks the unit", twoUnits, withUnit("BOX"), {}, {}, none,
         Handed{1, "BOX", "P1-V", 1}, {}},
        {"converter starts at 1 whatever was given",
         twoUnits,
         [] { Request r = withQuantity(3); r.unitCode = QStringLiteral("NONE"); return r; }(),
         converting(), {},
         [](ScriptedSalesDialogs &d) {
             // The request names a unit that the product lacks, so the converter still asks, and
             // its answer of 5 EA replaces the requested 3.
             d.expect("convert", UnitConversionAnswer{5.0, unit("EA", 1)});
         },
         Handed{5, "EA", "P1-V", 1}, {"convert"}},
        {"converted quantity 0 adds nothing", twoUnits, {}, converting(), {},
         [](ScriptedSalesDialogs &d) {
             // An answer of 0 ends the selection just as leaving the converter does in the next
             // row.
             d.expect("convert", UnitConversionAnswer{0.0, unit("EA", 1)});
         },
         std::nullopt, {"convert"}},
        {"converter exit adds nothing", twoUnits, {}, converting(), {},
         [](ScriptedSalesDialogs &d) { d.expect("convert"); }, std::nullopt, {"convert"}},
        {"default unit sale takes the HS unit without a dialog", twoUnits, {}, defaultUnit(), {},
         none, Handed{1, "BOX", "P1-V", 1}, {}},
        {"unit selector answers the unit", twoUnits, withQuantity(2), {}, {},
         [](ScriptedSalesDialogs &d) { d.expect("unit", unit("EA", 1)); },
         Handed{2, "EA", "P1-V", 1}, {"unit"}},
        {"unit selector cancel adds nothing", twoUnits, {}, {}, {},
         [](ScriptedSalesDialogs &d) { d.expect("unit", MaterialUnitBrief{}); }, std::nullopt,
         {"unit"}},
        {"a stopped variant is not offered",
         [] { return product({unit("EA", 1)}, {variant("A", true), variant("B")}); }, {}, {}, {},
         none, Handed{1, "EA", "B", 1}, {}},
        {"two variants open the variant selector",
         [] { return product({unit("EA", 1), unit("BOX", 6)}, {variant("A"), variant("B")}); },
         withUnit("EA"), {}, {},
         [](ScriptedSalesDialogs &d) { d.expect("variant", variant("B")); },
         Handed{1, "EA", "B", 1}, {"variant"}},
        {"a given variant code that matches none adds nothing",
         [] { return product({unit("EA", 1), unit("BOX", 6)}, {variant("A"), variant("B")}); },
         [] { Request r = withUnit("EA"); r.matInCode = QStringLiteral("Z"); return r; }(), {},
         {}, none, std::nullopt, {}},
        {"net weight is weight less tare", [] { return scalable(0.25); }, {}, {},
         ScriptedScale(true, {1.5}), none, Handed{1.25, "KG", "P1-V", 1}, {}},
        {"a weight at the tare alerts, retry weighs again", [] { return scalable(0.25); }, {}, {},
         ScriptedScale(true, {0.25, 1.25}),
         [](ScriptedSalesDialogs &d) { d.expect("scaleAlert", ScaleAlertChoice::retry); },
         Handed{1, "KG", "P1-V", 1}, {"scaleAlert"}},
        {"a silent scale alerts, manual entry weighs", [] { return scalable(0); }, {}, {},
         ScriptedScale(true, {}),
         [](ScriptedSalesDialogs &d) {
             // Answers are used in this order: the alert leads to manual entry, and the typed 0.5
             // less a tare of 0 is handed on.
             d.expect("scaleAlert", ScaleAlertChoice::manualEnter)
                 .expect("weight", QStringLiteral("0.5"));
         },
         Handed{0.5, "KG", "P1-V", 1}, {"scaleAlert", "weight"}},
        {"no scale: manual weight refuses 0 and reopens", [] { return scalable(0); }, {}, {},
         ScriptedScale(false),
         [](ScriptedSalesDialogs &d) {
             // The empty text and -1 are both refused with a message, after which the weight
             // dialog opens again. The third answer, 1.2345, is rounded to three decimals and
             // gives 1.235.
             d.expect("weight", QString())
                 .expect("message", {}, "weight_must_be_positive")
                 .expect("weight", QStringLiteral("-1"))
                 .expect("message", {}, "weight_must_be_positive")
                 .expect("weight", QStringLiteral("1.2345"));
         },
         Handed{1.235, "KG", "P1-V", 1},
         {"weight", "message weight_must_be_positive", "weight", "message weight_must_be_positive",
          "weight"}},
        {"manual weight exit adds nothing", [] { return scalable(0); }, {}, {},
         ScriptedScale(false), [](ScriptedSalesDialogs &d) { d.expect("weight"); }, std::nullopt,
         {"weight"}},
        {"serial count replaces the quantity", [] { return tracked(1); }, withUnit("EA"), {}, {},
         [](ScriptedSalesDialogs &d) {
             // Three entries without a quantity count as three pieces.
             d.expect("serial", QList<SalesSerialSubDTO>{serial("S1"), serial("S2"), serial("S3")});
         },
         Handed{3, "EA", "P1-V", 1}, {"serial"}},
        {"batch quantities add up", [] { return tracked(2); }, withUnit("EA"), {}, {},
         [](ScriptedSalesDialogs &d) {
             // Entries with quantities are summed, not counted: 2 + 5 = 7.
             d.expect("serial", QList<SalesSerialSubDTO>{serial("B1", 2), serial("B2", 5)});
         },
         Handed{7, "EA", "P1-V", 1}, {"serial"}},
        {"no serial entries adds nothing", [] { return tracked(1); }, withUnit("EA"), {}, {},
         [](ScriptedSalesDialogs &d) { d.expect("serial", QList<SalesSerialSubDTO>{}); },
         std::nullopt, {"serial"}},
        {"attachments without units end at once",
         [] { Product p = plain(); p.attach->materialUnits.reset(); return p; }, {}, {}, {}, none,
         std::nullopt, {}},
        {"no attachments end at once", [] { Product p = plain(); p.attach.reset(); return p; }, {},
         {}, {}, none, std::nullopt, {}},
    };
}

TEST(SalesProductSelectorTest, AsksForWhatIsMissingAndHandsOneItemOn)
{
    // Each row is copied because the run works on its scale directly, and that needs an object
    // that can change.
    for (Case c : cases()) {
        SCOPED_TRACE(c.name);
        ScriptedSalesDialogs dialogs;
        c.script(dialogs);
        // The dialogs and the scale are declared before the selector, so they outlive it.
        SalesProductSelector selector(dialogs, c.scale, c.settings);
        const Product p = c.make();
        QList<SalesProductItem> handed;
        awaitTask(selector.selectProduct(p.info, p.attach, c.request, [&handed](SalesProductItem item) {
            return collect(&handed, std::move(item));
        }));
        // The questions must match in number and order, so a dialog too many fails the row even if
        // the item is right. The next two checks want the script used up and each loading display
        // closed again, also in rows that end early.
        EXPECT_EQ(dialogs.asks(), c.asks);
        EXPECT_TRUE(dialogs.scriptDone());
        EXPECT_EQ(dialogs.loadingDepth(), 0);
        // A row without an expected item ends here, after making sure that the callback was never
        // reached.
        if (!c.handed) {
            EXPECT_TRUE(handed.isEmpty());
            continue;
        }
        ASSERT_EQ(handed.size(), 1);
        const SalesProductItem &item = handed.first();
        // Compared with a tolerance, as weights such as 1.235 come out of rounding and
        // subtraction.
        EXPECT_DOUBLE_EQ(item.quantity, c.handed->quantity);
        EXPECT_EQ(item.unit.unitCode, c.handed->unitCode);
        EXPECT_EQ(item.material.matInCode, c.handed->matInCode);
        EXPECT_EQ(item.sellKind, c.handed->sellKind);
    }
}

TEST(SalesProductSelectorTest, CustomNameCancelKeepsTheOwnNameAndGoesOn)
{
    // The first round leaves the name dialog without an answer, the second types a name. Both must
    // hand on one item: a cancelled name, unlike a cancelled unit or weight, does not stop the
    // sale.
    for (const bool cancel : {true, false}) {
        ScriptedSalesDialogs dialogs;
        if (cancel)
            dialogs.expect("text", {}, "custom_product_name");
        else
            dialogs.expect("text", QStringLiteral("Green apple"), "custom_product_name");
        ScriptedScale scale;
        SalesProductSelector selector(dialogs, scale, {});
        Product p = plain();
        p.info.allowCustomeName = true;
        QList<SalesProductItem> handed;
        awaitTask(selector.selectProduct(p.info, p.attach, {}, [&handed](SalesProductItem item) {
            return collect(&handed, std::move(item));
        }));
        ASSERT_EQ(handed.size(), 1);
        EXPECT_EQ(handed.first().materialInfo.customeMaterialName,
                  cancel ? QStringLiteral("Apple") : QStringLiteral("Green apple"));
    }
}

// A hand-over that is still running when it first returns to the selector. The flag is set after
// the pause and must outlive the task.
QCoro::Task<> slowHandOver(bool *finished)
{
    // Gives the loop a turn before the hand-over ends.
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    *finished = true;
}

TEST(SalesProductSelectorTest, CompletesOnlyAfterTheHandOverFinished)
{
    ScriptedSalesDialogs dialogs;
    ScriptedScale scale(false);
    SalesProductSelector selector(dialogs, scale, {});
    const Product p = plain();
    bool finished = false;
    // If the selector dropped this task instead of awaiting it, its own task would end during the
    // pause and the flag would still be false at the check.
    awaitTask(selector.selectProduct(p.info, p.attach, {}, [&](SalesProductItem) {
        return slowHandOver(&finished);
    }));
    EXPECT_TRUE(finished);
}

} // namespace sales_product_selector_test
} // namespace
