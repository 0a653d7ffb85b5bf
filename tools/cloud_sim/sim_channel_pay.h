#pragma once

#include "common/json.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// The cloud's side of card-terminal and QR payments: the payment attempts it
// runs itself ("payment/channel-pay", one per business transaction id), the
// terminal pairings of tills, and the reads over the activities and
// transactions that terminals upload.
//
// Admin-set through the rows routes: a pairing is put into "eft-machines"
// (keyed by "machineID" and "eftposType"); an attempt's "status" (1 started,
// 2 succeeded, 3 failed) and "channelTrxId" are changed by PATCH of
// "rows/eft-channel-pays/<buzTrxID>".
namespace SimChannelPay {

inline const QString attempts = QStringLiteral("eft-channel-pays");
inline const QString machines = QStringLiteral("eft-machines");
inline const QString activities = QStringLiteral("eft-activities");
inline const QString transactions = QStringLiteral("eft-transactions");

// The attempt a command starts: the command as sent, in status 1, with the
// payment page and QR text named after its business transaction id.
Json attemptOf(const Json &command);
// Whether a repeated command names the payment the kept attempt is for.
bool samePayment(const Json &attempt, const Json &command);
// The ChannelPayResp of an attempt.
Json respOf(const Json &attempt, bool isNewRequest);
// The PaymentStatusDTOs of the attempts, then of the activities not already
// listed under their business transaction id, that match the query: order,
// machine, version when given, one of the ","-joined channels (not trimmed)
// when given, link type and business transaction id when given.
Json statusesOf(const std::vector<QByteArray> &attempts, const std::vector<QByteArray> &activities,
                const Json &query);
// The ChannelToRefundDTO groups (by department, channel transaction,
// currency and channel) of the succeeded activities of the channel whose
// order holds the succeeded activity named by the query's "orderNo"; each
// group's "resultText" is that of the first succeeded transaction of its
// channel transaction. Each is net of the uploaded succeeded refunds whose
// "originalChannelTrxId" is its channel transaction. Empty when that
// activity is unknown.
Json refundGroupsOf(const std::vector<QByteArray> &activities,
                    const std::vector<QByteArray> &transactions, const Json &query);
// Why a refund command may not start: it asks more than its paid
// transaction (the named one, else the one with the most left) has left.
// Nothing for a payment or a refund of an unknown payment.
std::optional<QString> refundRefusal(const std::vector<QByteArray> &activities,
                                     const std::vector<QByteArray> &transactions, const Json &command);
// The transactions whose "transactionId" is the query's "buzTrxID", of its
// "machineID" when given, in upload order; none for an empty id.
Json orderTransactionsOf(const std::vector<QByteArray> &transactions, const Json &query);

} // namespace SimChannelPay
