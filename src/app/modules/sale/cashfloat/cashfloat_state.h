#pragma once

#include "data/business/cash_float_req.h"
#include "utils/decimal.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QProperty>

// The cash float's state, which the cash declaration takes as its own for
// its counted total, difference and cash-in.
class CashfloatState : public QObject {
    Q_OBJECT
public:
    explicit CashfloatState(QObject *parent = nullptr);

    QProperty<Decimal> cashDifference{Decimal(0, 2)};
    // The day list's rows, newest first.
    QProperty<QList<CashFloatReq>> cashFloatList;
    // The listed day: 00:00 local time.
    QProperty<QDateTime> queryDate;
    QProperty<Decimal> cashTotal{Decimal(0, 2)};
    QProperty<Decimal> closingCashIn{Decimal(0, 2)};
    // The height the on-screen keyboard strip takes while it shows.
    QProperty<int> keyboardInset{0};
};
