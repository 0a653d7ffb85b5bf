#pragma once

#include "data/business/channel_payment_transaction.h"
#include "dataservices/application/abstract_app_service.h"
#include "dataservices/model/boolean_result.h"
#include "dataservices/model/constants/link_to_pay_types.h"
#include "dataservices/model/eft/channel_pay_records.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

// Where the payment screens and the payment channel reach card-terminal and
// QR payments: cloud payments and their status, the terminal the cloud
// pairs with a till, and the local activities with their transactions.
class ChannelPayDataService : public AbstractAppService {
public:
    [[nodiscard]] QCoro::Task<ApiResponse<ChannelPayResp>>
    cloudChannelPayAsync(ChannelPayCommand command);
    // From the cloud, or from this terminal's (or its node's) activities.
    [[nodiscard]] QCoro::Task<ApiResponse<QList<PaymentStatusDTO>>>
    checkOutQueryAsync(ChannelPayQuery query, bool fromCloud);
    [[nodiscard]] QCoro::Task<ApiResponse<MachinePair>> cloudGetOneEftMachine(QString machineID,
                                                                              qint64 posType);
    [[nodiscard]] QCoro::Task<ApiResponse<PurchaseDto>>
    startChannelPayActivity(ChannelPayCommand command);
    // Records the terminal's answer on its activity and stores it. A retry
    // of the same answer writes the same transaction row again.
    [[nodiscard]] QCoro::Task<ApiResponse<BooleanResult>>
    channelTransactionCompleteCallbackAsync(ChannelPaymentTransaction transaction);

    static PayTypeTable supportEftPosTypes() { return LinkToEftPosType::supportEftPosTypes(); }
    static PayTypeTable cloudEftPosTypes() { return LinkToEftPosType::cloudEftPosTypes(); }
    static PayTypeTable supportQrPayTypes() { return LinkToQrPayType::supportQrPayTypes(); }

    // Stable per terminal answer, so that retries cannot add rows; random
    // without a transactionId.
    static QString transactionRequestID(const ChannelPaymentTransaction &transaction);
};
