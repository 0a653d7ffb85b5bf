#pragma once

#include "modules/sale/home/sales_dialogs_overlay.h"

// The sales screen's dialogs with the neighbours' own panels: the customer
// search and detail panels, the cash declarations and the cash float form.
class SalesScreenDialogs : public SalesDialogsOverlay {
public:
    QCoro::Task<std::optional<CustomerItem>> customerSearch() override;
    QCoro::Task<std::optional<bool>> customerDetail(CustomerItem item, std::optional<MemberDetailDTO> memberInfo,
                                                    bool orderSelected) override;
    QCoro::Task<int> cashDeclarationClosing(SalesText title, SalesText label) override;
    QCoro::Task<> cashDeclarationOpening(SalesText title, SalesText label) override;
    void openCashFloatForm() override;
};
