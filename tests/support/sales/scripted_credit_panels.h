#pragma once

#include "support/sales/scripted_sales_dialogs.h"

#include <functional>

// The scripted dialogs with the two panels that follow a credit sale: the
// result panel records the booking's request id, and the offset dialog
// records its credit note and runs the test's hands while it is open.
class ScriptedCreditPanels : public ScriptedSalesDialogs {
public:
    QCoro::Task<> creditSaleResult(std::shared_ptr<PaymentViewModel> payment, CreditPrintAction,
                                   CreditEmailAction) override
    {
        results.append(payment ? payment->paymentRequestID.value_or(QString()) : QString());
        co_return;
    }
    QCoro::Task<> creditNoteOffset(CreditNoteOffsetDialog dialog) override
    {
        offsets.append(dialog.creditNote);
        if (onOffset)
            co_await onOffset(dialog);
    }

    QStringList results;
    QList<ArNeedBillDTO> offsets;
    std::function<QCoro::Task<>(CreditNoteOffsetDialog &)> onOffset;
};
