/*
 * Builds the messages for the Adyen terminal from the settings and the figures of a sale: payment,
 * status query, referenced refund and abort. Each request starts from a header made by headerOf,
 * where the category is the only text that differs, and which draws its service id from the clock.
 * The body then names the sale or, for a status query and an abort, the earlier message by its
 * service id. Nothing is kept between calls and nothing is sent here: the caller gets a filled
 * struct.
 */
#include "vendors/adyen/adyen_factories.h"

#include "common/clock.h"
#include "utils/form_query.h"

#include <cmath>

namespace payment::adyen {

// The clock reads milliseconds, so ids made within one millisecond are equal. The high bits are
// folded onto the low ones and 30 bits are kept, which caps the id at 1073741823. With the clock
// at 2000000 ms, micros is 2000000000, its shifted part is 1, and the id is "926258177".
QString IdFactory::generateTimeHash()
{
    const quint64 micros = quint64(Clock::instance().nowMsecsSinceEpoch()) * 1000;
    return QString::number((micros ^ (micros >> 30)) & 0x3FFFFFFFULL);
}

namespace {
namespace adyen_factories {

// Every call draws a new service id, so a header belongs to one message and is not to be reused
// for a second one. The category is read as Latin-1 text, which the plain ASCII literals below
// satisfy.
MessageHeader headerOf(const Settings &settings, const char *category)
{
    MessageHeader header;
    header.messageClass = MessageClass::fromText(QStringLiteral("Service"));
    header.messageCategory = MessageCategory::fromText(QLatin1String(category));
    header.messageType = MessageType::fromText(QStringLiteral("Request"));
    header.serviceId = IdFactory::generateTimeHash();
    header.saleId = settings.saleId;
    header.poiId = settings.poiId;
    return header;
}

} // namespace adyen_factories
} // namespace

MessageHeader HeaderFactory::createPaymentHeader(const Settings &settings)
{
    return adyen_factories::headerOf(settings, "Payment");
}

MessageHeader HeaderFactory::createStatusHeader(const Settings &settings)
{
    return adyen_factories::headerOf(settings, "TransactionStatus");
}

MessageHeader HeaderFactory::createReversalHeader(const Settings &settings)
{
    return adyen_factories::headerOf(settings, "Reversal");
}

MessageHeader HeaderFactory::createAbortHeader(const Settings &settings)
{
    return adyen_factories::headerOf(settings, "Abort");
}

MakePayment RequestFactory::createPaymentRequest(const Settings &settings, const QString &currency,
                                                 const QString &saleTransactionId, double amount,
                                                 double cashBackAmount, double tipAmount)
{
    // The tip is set only when above zero, while the cashback is set even when it is 0. The
    // currency goes in twice: in the amounts and in the acquirer data, for example "currency=EUR".
    MakePayment request;
    PaymentSaleToPoiRequest &body = request.saleToPoiRequest;
    body.messageHeader = HeaderFactory::createPaymentHeader(settings);
    body.paymentRequest.saleData.saleTransactionId = SaleTransactionId(saleTransactionId, {});
    body.paymentRequest.saleData.saleToAcquirerData = QStringLiteral("currency=") + currency;
    AmountsReq &amounts = body.paymentRequest.paymentTransaction.amountsReq;
    amounts.currency = currency;
    amounts.requestedAmount = amount;
    if (tipAmount > 0)
        amounts.tipAmount = tipAmount;
    amounts.cashBackAmount = cashBackAmount;
    return request;
}

TransactionStatus RequestFactory::createTransactionStatusRequest(const Settings &settings,
                                                                 const QString &serviceId)
{
    // Two service ids are in play: the header carries a new one for this query, and the body
    // carries the id of the earlier message being asked about.
    TransactionStatus request;
    request.saleToPoiRequest.messageHeader = HeaderFactory::createStatusHeader(settings);
    request.saleToPoiRequest.saleId = settings.saleId;
    request.saleToPoiRequest.serviceId = serviceId;
    return request;
}

QString RequestFactory::refundSplitData(const QString &currency, double amount,
                                        const QString &balanceAccountId,
                                        const QString &saleTransactionId)
{
    // Rounded, not cut: 19.99 * 100 can come out just below 1999 as a double, and a plain cast
    // would then give 1998. The same text serves as the total and as the single item's amount, so
    // the two cannot differ.
    const QString minor = QString::number(qint64(std::llround(amount * 100)));
    return FormQuery::join({{QStringLiteral("currency"), currency},
                            {QStringLiteral("split.api"), QStringLiteral("1")},
                            {QStringLiteral("split.nrOfItems"), QStringLiteral("1")},
                            {QStringLiteral("split.currencyCode"), currency},
                            {QStringLiteral("split.totalAmount"), minor},
                            {QStringLiteral("split.item1.account"), balanceAccountId},
                            {QStringLiteral("split.item1.reference"),
                             saleTransactionId + QStringLiteral("_refund")},
                            {QStringLiteral("split.item1.description"),
                             saleTransactionId + QStringLiteral(" Refund")},
                            {QStringLiteral("split.item1.type"), QStringLiteral("BalanceAccount")},
                            {QStringLiteral("split.item1.amount"), minor}});
}

ReferencedRefund RequestFactory::createReferencedRefundRequest(const Settings &settings,
                                                               double amount,
                                                               const QString &currency,
                                                               const POIData &original,
                                                               const QString &saleTransactionId)
{
    // The amount appears in two forms: as given in reversedAmount, and in minor units inside the
    // split text. The original transaction is passed on unchanged.
    ReferencedRefund request;
    ReferencedRefundSaleToPoiRequest &body = request.saleToPoiRequest;
    body.messageHeader = HeaderFactory::createReversalHeader(settings);
    body.reversalRequest.originalPoiTransaction = original;
    body.reversalRequest.reversedAmount = amount;
    body.reversalRequest.saleData.saleTransactionId = SaleTransactionId(saleTransactionId, {});
    body.reversalRequest.saleData.saleToAcquirerData =
        refundSplitData(currency, amount, settings.balanceAccountId, saleTransactionId);
    return request;
}

AbortPayment RequestFactory::createAbortPaymentRequest(const Settings &settings,
                                                       const QString &serviceId)
{
    // The reference names the message to stop by its service id together with the same sale and
    // terminal ids; the header has a new service id of its own.
    AbortPayment request;
    AbortSaleToPoiRequest &body = request.saleToPoiRequest;
    body.messageHeader = HeaderFactory::createAbortHeader(settings);
    body.abortRequest.messageReference.serviceId = serviceId;
    body.abortRequest.messageReference.saleId = settings.saleId;
    body.abortRequest.messageReference.poiId = settings.poiId;
    return request;
}

} // namespace payment::adyen
