#pragma once

#include "vendors/adyen/adyen_settings.h"
#include "vendors/adyen/nexo_messages.h"

namespace payment::adyen {

namespace IdFactory {
// A service id of 1 to 10 digits from the clock's microseconds; two made in
// the same microsecond are equal.
QString generateTimeHash();
} // namespace IdFactory

namespace HeaderFactory {
MessageHeader createPaymentHeader(const Settings &settings);
MessageHeader createStatusHeader(const Settings &settings);
MessageHeader createReversalHeader(const Settings &settings);
MessageHeader createAbortHeader(const Settings &settings);
} // namespace HeaderFactory

namespace RequestFactory {
MakePayment createPaymentRequest(const Settings &settings, const QString &currency,
                                 const QString &saleTransactionId, double amount,
                                 double cashBackAmount, double tipAmount);
TransactionStatus createTransactionStatusRequest(const Settings &settings,
                                                 const QString &serviceId);
ReferencedRefund createReferencedRefundRequest(const Settings &settings, double amount,
                                               const QString &currency, const POIData &original,
                                               const QString &saleTransactionId);
AbortPayment createAbortPaymentRequest(const Settings &settings, const QString &serviceId);
// The refund's split: the whole amount, in minor units, to the balance
// account. Each value is form-encoded, so none can add a parameter.
QString refundSplitData(const QString &currency, double amount, const QString &balanceAccountId,
                        const QString &saleTransactionId);
} // namespace RequestFactory

} // namespace payment::adyen
