#pragma once

#include "data/business/channel_payment_activity.h"
#include "dataservices/generic_data_provider.h"
#include "dataservices/model/eft/channel_pay_records.h"
#include "dataservices/model/eft/channel_refund_records.h"

#include <QList>
#include <QString>

#include <optional>

// The data service of the payment-terminal activities. Starting one is an
// action that runs where the table is: on this terminal, or on the server
// node for its clients.
class ChannelPaymentActivityDataService : public GenericDataProvider<ChannelPaymentActivity> {
public:
    static const QString startChannelPayActivityAction;

    // The activity of this attempt, new or continued, as a PurchaseDto.
    [[nodiscard]] QCoro::Task<ApiResponse<PurchaseDto>>
    startChannelPayActivity(ChannelPayCommand command);

    // None for an empty id, a missing row or a failed read.
    [[nodiscard]] QCoro::Task<std::optional<ChannelPaymentActivity>>
    getPayActivityByID(QString buzTrxID, CallOptions call = {});
    // An activity of the order and link type that the channel has answered;
    // none for an empty order, link type -1 or any failure.
    [[nodiscard]] QCoro::Task<std::optional<ChannelPaymentActivity>>
    selectOrderNoPayment(QString orderNo, qint64 linkType);
    // None when the read fails.
    [[nodiscard]] QCoro::Task<std::optional<QList<ChannelPaymentActivity>>>
    queryChannelPayAsync(ChannelPayQuery query);

    QList<CustomActionHandler> registerServerNodeActionHandlers() override;

    // The action's handler, on the machine that holds the table.
    [[nodiscard]] QCoro::Task<ApiResponse<PurchaseDto>>
    _serverNodeStartChannelPayActivity(ChannelPayCommand command);
    // The paid transaction a refund of `buzTrxID` goes back to: the local
    // groups of its order first, else the cloud's; the one with the most
    // left to refund, net of the succeeded refunds against it.
    [[nodiscard]] QCoro::Task<std::optional<ChannelToRefundDTO>>
    _getToRefundDTO(QString deptCode, QString channel, QString buzTrxID);

private:
    [[nodiscard]] QCoro::Task<ApiResponse<ActionData>> _startAction(ChannelPayCommand command);
    // The groups less the succeeded refunds against each.
    [[nodiscard]] QCoro::Task<QList<ChannelToRefundDTO>>
    _netOfRefunds(QList<ChannelToRefundDTO> groups, QString deptCode, QString channel, Json orderNo);
};
