#pragma once

#include "common/clock.h"
#include "data/business/sales_order_dto.h"

#include <QDateTime>
#include <QList>
#include <QProperty>
#include <QString>

// What the lay-by list shows: the listed orders with what each has left to
// invoice, the one selected (found again by its client id after each
// listing) and the filters. 9999 as an index means no row.
class UnPaidSaleOrderState {
public:
    static constexpr int noSelection = 9999;

    explicit UnPaidSaleOrderState(QDateTime now = Clock::instance().nowLocal())
        : startDate(now)
        , endDate(now)
    {
    }

    QProperty<QList<SalesOrderMainDTO>> orders;
    QProperty<int> orderCount{0};
    QProperty<int> selectedIndex{noSelection};
    // The selected order's clientOrderMainID: a listing after a payment may
    // move its row, and the payment must not go to another order.
    QProperty<QString> selectedOrderId;
    QProperty<QDateTime> startDate;
    QProperty<QDateTime> endDate;
    QProperty<QString> cusCode;
    // The customer-name field's text; it filters the next listing.
    QProperty<QString> customerText;
    QProperty<bool> onlyPendingOrders{false};
    QProperty<bool> checkOutAllowed{false};
};
