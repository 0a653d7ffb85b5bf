#include "common/base_provider.h"

#include "common/unimplemented_error.h"

#include <algorithm>
#include <cmath>
#include "utils/logger.h"
#include "utils/number_extensions.h"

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

namespace {

// Why a figure is not a whole, finite, non-negative number of cents at most
// `most`; empty when it is.
QString figureFault(const char *name, double value, qint64 most)
{
    qint64 cents = 0;
    try {
        cents = PaymentCents::exact(value);
    } catch (const std::exception &) {
        return QStringLiteral("%1 %2 is not whole cents").arg(QLatin1String(name),
                                                              numberText(value));
    }
    if (cents < 0)
        return QStringLiteral("%1 %2 is below zero").arg(QLatin1String(name), numberText(value));
    if (cents > most)
        return QStringLiteral("%1 %2 is above the request").arg(QLatin1String(name),
                                                                 numberText(value));
    return QString();
}

qint64 askedCents(double amount)
{
    try {
        return PaymentCents::rounded(amount);
    } catch (const std::exception &) {
        return 0;
    }
}

// `askedTotal` is the request's amount with its surcharge, tip and cash-out.
QString resultFault(const TransResultFields &result, double askedAmount, double askedTotal,
                    double cashback)
{
    const qint64 asked = askedCents(std::fabs(askedAmount));
    const qint64 extras = std::max(asked, askedCents(std::fabs(askedTotal)));
    QString fault = figureFault("the amount", result.amount, asked);
    if (fault.isEmpty() && asked > 0 && PaymentCents::exact(result.amount) == 0)
        fault = QStringLiteral("the amount is nothing");
    for (const auto &[name, value] : {std::pair{"the surcharge", result.surcharge},
                                      std::pair{"the tip", result.tip},
                                      std::pair{"the cash-out", cashback}}) {
        if (fault.isEmpty())
            fault = figureFault(name, value, extras);
    }
    return fault;
}

template<typename Request, typename Response>
Response checked(const Request &request, Response result, const QString &fault)
{
    if (fault.isEmpty())
        return result;
    payment::LogHelper::instance().error(QStringLiteral("Approval of ") + request.txnRef +
                                         QStringLiteral(" not understood: ") + fault);
    return failedResult<Response>(request, BaseProvider::unconfirmedCode,
                                  BaseProvider::notUnderstoodText);
}

} // namespace

QString BaseProvider::approvalFault(const PurchaseRequest &request, const PurchaseResponse &result)
{
    if (!result.transSuccess())
        return QString();
    const double total = std::fabs(request.amount) + std::fabs(request.surcharge) +
                         std::fabs(request.tip) + std::fabs(request.cashOut);
    return resultFault(result, request.amount, total, result.cashback);
}

QString BaseProvider::approvalFault(const RefundRequest &request, const RefundResponse &result)
{
    if (!result.transSuccess())
        return QString();
    return resultFault(result, request.amount, request.amount, 0);
}

PurchaseResponse BaseProvider::checkedApproval(const PurchaseRequest &request,
                                               PurchaseResponse result)
{
    const QString fault = approvalFault(request, result);
    PurchaseResponse out = checked(request, std::move(result), fault);
    if (!fault.isEmpty())
        out.cashback = request.cashOut;
    return out;
}

RefundResponse BaseProvider::checkedApproval(const RefundRequest &request, RefundResponse result)
{
    return checked(request, std::move(result), approvalFault(request, result));
}
