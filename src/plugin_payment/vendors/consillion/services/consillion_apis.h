#pragma once

#include "vendors/consillion/models/consillion_records.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// The cash machine's calls, each through Request. None catches: a failed
// request or an answer its record refuses reaches the caller.
namespace payment::consillion {

struct AuthApi {
    // Nothing when the answer has no "token".
    static QCoro::Task<std::optional<QString>> getToken(QString appId, QString username);
};

struct PaymentApi {
    // True when the machine gave the payment a "transactionId".
    static QCoro::Task<bool> start(QString transactionRef, double amount, QString currency);
    // The machine's current payment.
    static QCoro::Task<PaymentOperationStatus> status();
    // Rolls the payment back; the answer is not read.
    static QCoro::Task<> end();
};

struct WithdrawAPI {
    static QCoro::Task<bool> startByCurrencyAmount(QString transactionRef, double amount,
                                                   QString currency);
    static QCoro::Task<WithdrawOperationStatus> status();
};

struct StatusApi {
    static QCoro::Task<DeviceStatusResponse> retrieve();
};

struct ContentApi {
    static QCoro::Task<DeviceContentResponse> retrieve();
    static QCoro::Task<QList<ContentAlert>> alerts();
};

} // namespace payment::consillion
