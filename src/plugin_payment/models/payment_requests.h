#pragma once

#include "common/json.h"

#include <QList>
#include <QString>

// A purchase sent to a terminal or gateway. Amounts are in units of the
// currency; each vendor converts them to its own.
struct PurchaseRequest {
    QString txnRef;
    // Without surcharge and tip.
    double amount = 0;
    double surcharge = 0;
    double tip = 0;
    double cashOut = 0;
    QString currency;
    // Each item has at least "name".
    QList<Json> items;

    // Summed as exact decimals, so 10 + 0.15 is 10.15.
    double getTransAmount(bool includeSurcharge, bool includeTip) const;
};

// A refund sent to a terminal or gateway.
struct RefundRequest {
    QString txnRef;
    // The vendor's reference of the payment refunded; empty when unknown.
    QString originalTxnId;
    double originalBalance = 0;
    // Always positive.
    double amount = 0;
    qint64 surcharge = 0;
    qint64 tip = 0;
    QString currency;

    double getTransAmount(bool includeSurcharge, bool includeTip) const;
};

// A look-up of a past transaction.
struct GetTxnRequest {
    QString txnRef;
    QString orderNo;
};
