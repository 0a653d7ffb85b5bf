/*
 * Answers the two credit-sale dialogs with a log line and finishes at once; the print, email and
 * share actions handed in are not run.
 */
#include "sales_dialogs.h"

#include "common/logging/log_util.h"

QCoro::Task<> SalesDialogs::creditSaleResult(std::shared_ptr<PaymentViewModel>, CreditPrintAction, CreditEmailAction)
{
    logI(QStringLiteral("sales dialog not shown: credit sale result"));
    co_return;
}

QCoro::Task<> SalesDialogs::creditNoteOffset(CreditNoteOffsetDialog dialog)
{
    logI(QStringLiteral("sales dialog not shown: credit note offset ") +
         dialog.creditNote.needBillCode.value_or(QString()));
    co_return;
}
