#include "common/base_provider.h"

#include "common/unimplemented_error.h"

QCoro::Task<> BaseProvider::init(Json settings, QPointer<QWidget> context)
{
    Q_UNUSED(context);
    if (!settings.is_null())
        m_settings = std::move(settings);
    co_return;
}

QCoro::Task<bool> BaseProvider::connect()
{
    co_return true;
}

QCoro::Task<> BaseProvider::config(QPointer<QWidget> context, ConfigureDone done, Json settings)
{
    Q_UNUSED(context);
    if (!done)
        co_return;
    Json given = settings.is_null() ? m_settings : std::move(settings);
    co_await done(std::move(given));
}

QCoro::Task<PurchaseResponse> BaseProvider::purchaseAsync(PurchaseRequest request, bool fresh,
                                                          QPointer<QWidget> context,
                                                          DisplayCallback display)
{
    Q_UNUSED(request);
    Q_UNUSED(fresh);
    Q_UNUSED(context);
    Q_UNUSED(display);
    throw UnimplementedError(vendorText(m_vendor) + QStringLiteral(" purchaseAsync"));
    co_return PurchaseResponse();
}

QCoro::Task<RefundResponse> BaseProvider::refundAsync(RefundRequest request, bool fresh,
                                                      QPointer<QWidget> context)
{
    Q_UNUSED(request);
    Q_UNUSED(fresh);
    Q_UNUSED(context);
    throw UnimplementedError(vendorText(m_vendor) + QStringLiteral(" refundAsync"));
    co_return RefundResponse();
}

QCoro::Task<GetTxnResponse> BaseProvider::getTransactionAsync(GetTxnRequest request)
{
    Q_UNUSED(request);
    throw UnimplementedError(vendorText(m_vendor) + QStringLiteral(" getTransactionAsync"));
    co_return GetTxnResponse();
}

void BaseProvider::showDisplayUI(QPointer<QWidget> context)
{
    Q_UNUSED(context);
}

namespace {

template<typename Response, typename Request>
Response failedResult(const Request &request, const QString &responseCode,
                      const QString &responseText)
{
    Response response;
    response.success = false;
    response.status = PayStatus::failed;
    response.txnRef = request.txnRef;
    response.amount = request.amount;
    response.surcharge = double(request.surcharge);
    response.tip = double(request.tip);
    response.currencyCode = request.currency;
    response.responseCode = responseCode;
    response.responseText = responseText;
    return response;
}

} // namespace

PurchaseResponse BaseProvider::failedPurchase(const PurchaseRequest &request,
                                              const QString &responseCode,
                                              const QString &responseText)
{
    PurchaseResponse response =
        failedResult<PurchaseResponse>(request, responseCode, responseText);
    response.cashback = request.cashOut;
    return response;
}

RefundResponse BaseProvider::failedRefund(const RefundRequest &request,
                                          const QString &responseCode,
                                          const QString &responseText)
{
    return failedResult<RefundResponse>(request, responseCode, responseText);
}
