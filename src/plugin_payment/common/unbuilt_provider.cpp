/*
 * Refuses each provider operation by throwing from inside a coroutine. The exception is therefore
 * kept in the returned task and is thrown again where the caller awaits it, not at the call
 * itself.
 */
#include "common/unbuilt_provider.h"

#include "common/unimplemented_error.h"

namespace payment {

void UnbuiltProvider::refuse(const char *operation) const
{
    // For a refund the text is the vendor's text, a space and "refundAsync", after the error
    // class's own prefix.
    throw UnimplementedError(vendorText(vendor()) + QLatin1Char(' ') +
                             QLatin1String(operation));
}

QCoro::Task<> UnbuiltProvider::init(Json settings, QPointer<QWidget> context)
{
    Q_UNUSED(settings);
    Q_UNUSED(context);
    refuse("init");
    // Not reached, as refuse does not return, but it makes the function a coroutine. Without it
    // the exception would leave the call directly instead of travelling in the task.
    co_return;
}

QCoro::Task<bool> UnbuiltProvider::connect()
{
    refuse("connect");
    co_return false;
}

QCoro::Task<> UnbuiltProvider::config(QPointer<QWidget> context, ConfigureDone done,
                                      Json settings)
{
    Q_UNUSED(context);
    Q_UNUSED(done);
    Q_UNUSED(settings);
    refuse("config");
    co_return;
}

QCoro::Task<PurchaseResponse> UnbuiltProvider::purchaseAsync(PurchaseRequest request, bool fresh,
                                                             QPointer<QWidget> context,
                                                             DisplayCallback display)
{
    Q_UNUSED(request);
    Q_UNUSED(fresh);
    Q_UNUSED(context);
    Q_UNUSED(display);
    refuse("purchaseAsync");
    co_return PurchaseResponse();
}

QCoro::Task<RefundResponse> UnbuiltProvider::refundAsync(RefundRequest request, bool fresh,
                                                         QPointer<QWidget> context)
{
    Q_UNUSED(request);
    Q_UNUSED(fresh);
    Q_UNUSED(context);
    refuse("refundAsync");
    co_return RefundResponse();
}

QCoro::Task<GetTxnResponse> UnbuiltProvider::getTransactionAsync(GetTxnRequest request)
{
    Q_UNUSED(request);
    refuse("getTransactionAsync");
    co_return GetTxnResponse();
}

} // namespace payment
