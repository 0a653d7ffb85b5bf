/*
 * Supplies the dialogs and the frame around the refund controller. The constructor plugs in an
 * edit panel, a method chooser and the offset dialog wherever the controller has no handler yet,
 * then builds the app bar and the screen widget on the same shared controller. The callbacks hold
 * QPointers, so one that fires after its target is gone does nothing or returns an empty result.
 * The back button and the controller's leavePage both end in leave(), which clears the order and
 * takes the page off the navigator.
 */
#include "arrefund_page.h"

#include "core/guarded_zone.h"
#include "core/main_window.h"
#include "core/navigator.h"
#include "data/model/sales/order_view_model.h"
#include "global_widgets/dialog/app_dialog.h"
#include "modules/ar/ar_app_bar.h"
#include "modules/ar/arrefund/arrefund_controller.h"
#include "modules/ar/arrefund/widgets/arrefund_edit_widget.h"
#include "modules/ar/arrefund/widgets/arrefund_screen_widget.h"
#include "modules/sale/home/more/ar_refund_after_credit_widget.h"
#include "utils/text_tables.h"

#include <QPointer>

namespace {
namespace arrefund_page {

// Closing the panel without a result yields nullopt, which is distinct from an Entry holding
// zeros.
QCoro::Task<std::optional<ArRefundController::Entry>> editLine(ArRefundController::EditRequest request)
{
    auto *panel = new ArRefundEditWidget(request.quantity, request.price, request.scalable, request.maxPrice);
    const std::optional<ArRefundEditWidget::Result> result = co_await AppDialog::showFor<ArRefundEditWidget::Result>(panel);
    if (!result)
        co_return std::nullopt;
    co_return ArRefundController::Entry{result->refundQuantity, result->price};
}

// The returned text is the choice's key, not its translated label. showPayment compares it with
// "refund" and treats any other non-empty key as a credit note, so a new choice here needs its own
// branch there.
QCoro::Task<std::optional<QString>> chooseMethod(bool withCredit)
{
    DialogChoices choices;
    choices.append({QStringLiteral("refund"), Texts::lookup(QStringLiteral("refund"))});
    if (withCredit)
        choices.append({QStringLiteral("credit"), Texts::lookup(QStringLiteral("create_credit_note"))});
    const std::optional<DialogChoice> chosen =
        co_await AppDialog::showSelectDialog(Texts::lookup(QStringLiteral("select_refund_method")), choices);
    if (!chosen)
        co_return std::nullopt;
    co_return chosen->first.toString();
}

// Needs controller.creditNote to be set, since it is dereferenced at once; createCreditNote fills
// it before calling this.
QCoro::Task<> showOffset(ArRefundController &controller)
{
    QPointer<ArRefundController> self(&controller);
    ArNeedBillDTO &note = *controller.creditNote;
    CreditNoteOffsetSource source(controller.creditNoteOffset, note, controller.creditNoteSale(), true);
    ArRefundAfterCreditWidget::Actions actions;
    actions.printBuz = [self](PrintContentTypes type, std::optional<TicketPrinter> printer) -> QCoro::Task<> {
        if (self)
            co_await self->printBuz(type, std::move(printer));
    };
    actions.share = [self](bool printLayout) -> QCoro::Task<> {
        if (self)
            co_await self->share(printLayout);
    };
    actions.sendEmail = [self](std::optional<QString> address) -> QCoro::Task<> {
        if (self)
            co_await self->sendEmail(std::move(address));
    };
    actions.toNeedClosePage = [self](ArNeedBillDTO bill) -> QCoro::Task<QString> {
        if (!self)
            co_return QString();
        co_return co_await self->toNeedClosePage(std::move(bill));
    };
    const QString email = controller.orderViewModel->email.value();
    const ArNeedBillDTO shown = note;
    co_await ArRefundAfterCreditWidget::show(source, shown, email, std::move(actions));
}

} // namespace arrefund_page
} // namespace

ArRefundPage::ArRefundPage(std::shared_ptr<ArRefundController> controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("arRefundPage"));
    QPointer<ArRefundPage> self(this);
    // Handlers set before the page is built stay in place; only empty ones get the dialogs above.
    if (!m_controller->editLine)
        m_controller->editLine = &arrefund_page::editLine;
    if (!m_controller->chooseMethod)
        m_controller->chooseMethod = &arrefund_page::chooseMethod;
    if (!m_controller->showOffset)
        m_controller->showOffset = &arrefund_page::showOffset;
    m_controller->leavePage = [self] {
        if (self)
            self->leave();
    };
    const ArAppBar top = ArAppBar::make(this, Texts::lookup(QStringLiteral("refund_or_exchange")), [self] {
        if (self)
            self->leave();
    });
    m_screen = new ArRefundScreenWidget(m_controller);
    top.frame(this, m_screen);
}

void ArRefundPage::leave()
{
    // Started without waiting, so the page is removed while the clearing may still be running.
    GuardedZone::start(m_controller->clearOrder());
    auto *window = qobject_cast<MainWindow *>(this->window());
    if (window)
        window->navigator()->removePage(this);
}
