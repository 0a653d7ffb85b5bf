/*
 * Each coroutine checks for the object its credit panel depends on, ends at once without showing
 * anything if it is null, and otherwise awaits the panel.
 */
#include "sales_screen_dialogs.h"

#include "data/model/sales/payment_view_model.h"
#include "modules/sale/home/more/ar_refund_after_credit_widget.h"
#include "modules/sale/payment/print_invoice/print_invoice_after_payment_widget.h"

QCoro::Task<> SalesScreenDialogs::creditSaleResult(std::shared_ptr<PaymentViewModel> payment,
                                                   CreditPrintAction onPrint, CreditEmailAction onEmail)
{
    if (!payment)
        co_return;
    // The payment parameter shares ownership, so the dereferenced model stays alive while the
    // panel is open.
    co_await PrintInvoiceAfterPaymentWidget::show(*payment, std::move(onPrint), std::move(onEmail));
}

QCoro::Task<> SalesScreenDialogs::creditNoteOffset(CreditNoteOffsetDialog dialog)
{
    if (!dialog.offset)
        co_return;
    // Lives in the coroutine frame, like dialog itself, so both last until the awaited show ends.
    CreditNoteOffsetSource source(*dialog.offset, dialog.creditNote, dialog.sale);
    ArRefundAfterCreditWidget::Actions actions;
    actions.printBuz = dialog.printBuz;
    actions.share = dialog.share;
    actions.sendEmail = dialog.sendEmail;
    actions.toNeedClosePage = dialog.toNeedClosePage;
    // A dialog without a payment passes an empty address.
    const QString email = dialog.payment ? dialog.payment->email : QString();
    co_await ArRefundAfterCreditWidget::show(source, dialog.creditNote, email, std::move(actions));
}
