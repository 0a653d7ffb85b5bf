#pragma once

#include "common/base_provider.h"

namespace payment {

// The row of a vendor whose provider is not built yet: every operation fails
// with the unimplemented-operation error, so a caller reports it instead of
// waiting.
class UnbuiltProvider : public BaseProvider {
public:
    explicit UnbuiltProvider(Vendor vendor)
        : BaseProvider(vendor)
    {
    }

    QCoro::Task<> init(Json settings, QPointer<QWidget> context = {}) override;
    QCoro::Task<bool> connect() override;
    QCoro::Task<> config(QPointer<QWidget> context, ConfigureDone done,
                         Json settings = Json()) override;
    QCoro::Task<PurchaseResponse> purchaseAsync(PurchaseRequest request, bool fresh,
                                                QPointer<QWidget> context,
                                                DisplayCallback display) override;
    QCoro::Task<RefundResponse> refundAsync(RefundRequest request, bool fresh,
                                            QPointer<QWidget> context) override;
    QCoro::Task<GetTxnResponse> getTransactionAsync(GetTxnRequest request) override;

    void setPageContext(QPointer<QWidget> context) override { m_pageContext = context; }
    QPointer<QWidget> pageContext() const override { return m_pageContext; }

private:
    [[noreturn]] void refuse(const char *operation) const;

    // Kept for the hosted-page vendors, whose page opens in it.
    QPointer<QWidget> m_pageContext;
};

} // namespace payment
