/*
 * Runs the refund page in a real window, from the app's route to taps on its rows and buttons.
 * SetUp stores an invoice, pushes the route and waits for the invoice's rows, so each test starts
 * on a loaded page. Dialogs are found through the topmost overlay entry, and since pages and
 * dialogs come and go asynchronously, the tests wait for a state before they tap or look. The
 * tests cover editing a line, leaving the page, and confirming without the refund right.
 */
#include "app/modules/ar/ar_cloud_fixture.h"

#include "core/guarded_zone.h"
#include "core/overlay_layer.h"
#include "dataservices/ar_need_bill_service.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/input/app_input_field.h"
#include "modules/ar/arrefund/arrefund_controller.h"
#include "modules/ar/arrefund/arrefund_page.h"
#include "modules/ar/arrefund/widgets/arrefund_edit_widget.h"
#include "modules/ar/arrefund/widgets/arrefund_screen_widget.h"
#include "modules/sale/home/more/ar_refund_after_credit_widget.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {
namespace arrefund_page_test {

using namespace ar_test;

// "/arrefund" as the app routes it, over an invoice of two units at 20
// stored on the shop's file.
class ArRefundPageTest : public ArCloudFixture {
public:
    void SetUp() override
    {
        ArCloudFixture::SetUp();
        if (HasFatalFailure())
            return;
        // No surcharge here, so a unit is refunded at its plain 20.
        const Json bill = invoice("L811", "INV-811", 40, 40,
                                  {{"items", Json::array({{{"needBillSubID", 1},
                                                           {"materialCode", "SP1"},
                                                           {"materialName", "Espresso beans"},
                                                           {"quantity", 2},
                                                           {"price", 20},
                                                           {"fAmount", 40}}})}});
        ASSERT_EQ(awaitTask(dbDataProvider().add<ArNeedBillLocal>(ArNeedBillLocal::fromDTO(ArNeedBillDTO::fromJson(bill)))),
                  1);
        // The route has to be in place before it is pushed below.
        useAppRoute("/arrefund");
        ArRefundArgs arguments;
        arguments.needBillID = 811;
        arguments.clientNeedBillID = QStringLiteral("L811");
        // Navigator and arguments are parameters, not captures: the coroutine keeps its own
        // copies, while the temporary lambda is destroyed as soon as this statement ends. It is
        // started and not awaited, so the test can go on while the page is open.
        GuardedZone::start([](Navigator *nav, ArRefundArgs args) -> QCoro::Task<> {
            (void)co_await nav->push(AppRoutes::arrefund, std::move(args));
        }(window->navigator(), arguments));
        // The screen exists before the invoice is loaded; rows on the source side show that the
        // load is done.
        ASSERT_TRUE(waitUntil([this] { return screen() && !screen()->sourceRows().isEmpty(); }));
    }

    // Null while another page, or none, is current, so it can be polled.
    ArRefundPage *page() const { return qobject_cast<ArRefundPage *>(window->navigator()->currentPage()); }
    ArRefundScreenWidget *screen() const { return page() ? page()->screen() : nullptr; }
    QWidget *topDialog() const
    {
        OverlayEntry *top = AppDialog::layer()->topmost();
        return top ? static_cast<QWidget *>(top) : nullptr;
    }
    // Searches inside the topmost dialog and gives null when there is no dialog or no such widget
    // in it.
    template<typename T> T *shown() const { return topDialog() ? topDialog()->findChild<T *>() : nullptr; }
};

TEST_F(ArRefundPageTest, ALineGoesOnTheNoteThroughTheEditPanelAndComesOffByATap)
{
    tap(screen()->sourceRows().at(0));
    ASSERT_TRUE(waitUntil([this] { return shown<ArRefundEditWidget>() != nullptr; }));
    // Guarded because the panel is deleted at some point after it closes, and both the checks and
    // the failure text below look at it again.
    const QPointer<ArRefundEditWidget> edit(shown<ArRefundEditWidget>());
    // The panel opens with the whole quantity that can be refunded.
    EXPECT_EQ(edit->quantityField()->text(), NumberDisplay::toRealPrecisionQuantityString(2));
    // Three of two stay in the panel.
    edit->quantityField()->edit()->setText(QStringLiteral("3"));
    tap(edit->okButton());
    FakeClock::drainEvents();
    // The refused quantity must leave the panel open and the note empty.
    ASSERT_TRUE(edit);
    EXPECT_TRUE(DialogHandle::of(edit).isOpen());
    EXPECT_TRUE(screen()->targetRows().isEmpty());
    // The refusal's toast goes first: while it is up it takes the taps.
    clock->advance(10000);
    // Only the edit panel is left on the layer, so the next tap reaches it.
    ASSERT_TRUE(waitUntil([] { return AppDialog::layer()->count() == 1; }));
    edit->quantityField()->edit()->setText(QStringLiteral("1"));
    // The amount follows the quantity as it is typed: 1 at 20.
    EXPECT_EQ(edit->amountField()->text(), DoubleDisplay::toMoneyString(20));
    tap(edit->okButton());
    ASSERT_TRUE(waitUntil([this] { return screen()->targetRows().size() == 1; }))
        << bool(edit) << " " << (edit ? DialogHandle::of(edit).isOpen() : false) << " "
        << (topDialog() ? topDialog()->metaObject()->className() : "");
    EXPECT_EQ(screen()->totalLabel()->text(), DoubleDisplay::toMoneyString(-20));
    // The label is on the source row only while some of the line is on the note; it has to go
    // again once the line is taken off.
    EXPECT_TRUE(screen()->sourceRows().at(0)->findChild<QLabel *>(QStringLiteral("refundQuantity")));

    // A tap on the note side removes the line at once, with no panel in between.
    tap(screen()->targetRows().at(0));
    ASSERT_TRUE(waitUntil([this] { return screen()->targetRows().isEmpty(); }));
    EXPECT_FALSE(screen()->sourceRows().at(0)->findChild<QLabel *>(QStringLiteral("refundQuantity")));
    EXPECT_EQ(screen()->totalLabel()->text(), DoubleDisplay::toMoneyString(0));
}

TEST_F(ArRefundPageTest, LeavingDropsTheControllerSoTheNextVisitStartsAfresh)
{
    // Puts something on the note, so that a controller left behind would carry it into the next
    // visit.
    tap(screen()->selectAllButton());
    ASSERT_TRUE(waitUntil([this] { return screen()->targetRows().size() == 1; }));
    const QPointer<ArRefundPage> first(page());
    first->leave();
    // The page is deleted some time after leave(), so its end is awaited before the locator is
    // asked.
    ASSERT_TRUE(waitUntil([&first] { return !first; }));
    EXPECT_FALSE(ServiceLocator::find<ArRefundController>());
}

TEST_F(ArRefundPageTest, WithoutTheRefundRightConfirmSaysSoAndDoesNothing)
{
    // Replaces the whole list of rights after the page was opened, which means the right has to be
    // checked when confirm is tapped.
    options().authSettings.userFunctions = QStringList{QStringLiteral("Pos_CheckOut")};
    tap(screen()->selectAllButton());
    ASSERT_TRUE(waitUntil([this] { return screen()->targetRows().size() == 1; }));
    tap(screen()->confirmButton());
    ASSERT_TRUE(waitUntil([this] { return messages.contains(Texts::lookup(QStringLiteral("no_permission"))); }))
        << messages.join(QLatin1Char('|')).toStdString();
    // The first half is null when no dialog is up and so keeps the second from calling through a
    // null pointer.
    EXPECT_FALSE(shown<QWidget>() && topDialog()->findChild<ArRefundAfterCreditWidget *>());
    EXPECT_TRUE(opened.isEmpty());
}

} // namespace arrefund_page_test
} // namespace
