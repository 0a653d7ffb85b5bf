#pragma once

#include "modules/sale/home/sales_dialogs_overlay.h"

// The sales screen's dialogs with the neighbours' own panels: the customer
// search and detail panels, the cash declarations, the cash float form and
// the product selector of a product reward.
class SalesScreenDialogs : public SalesDialogsOverlay {
public:
    QCoro::Task<std::optional<CustomerItem>> customerSearch() override;
    QCoro::Task<std::optional<bool>> customerDetail(CustomerItem item, std::optional<MemberDetailDTO> memberInfo,
                                                    bool orderSelected) override;
    QCoro::Task<int> cashDeclarationClosing(SalesText title, SalesText label) override;
    QCoro::Task<int> cashDeclarationClosingSummary(QString requestID) override;
    QCoro::Task<> cashDeclarationOpening(SalesText title, SalesText label) override;
    void openCashFloatForm() override;
    QCoro::Task<std::optional<QList<SalesProductItem>>> rewardProducts(RewardProductsRequest request) override;
    // Credit sales: the result panel and the credit-note offset dialog.
    QCoro::Task<> creditSaleResult(std::shared_ptr<PaymentViewModel> payment, CreditPrintAction onPrint,
                                   CreditEmailAction onEmail) override;
    QCoro::Task<> creditNoteOffset(CreditNoteOffsetDialog dialog) override;
};
