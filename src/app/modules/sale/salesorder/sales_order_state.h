#pragma once

#include "common/clock.h"
#include "data/basic/customer_brief.h"
#include "data/business/ar_need_bill_dto.h"
#include "data/business/sales_order_dto.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QProperty>
#include <QString>

#include <optional>

// What the sales-order screen shows: the listed orders, the one selected
// (found again by its client id after each listing), its customer, bills and
// totals, and the filters. 9999 as an index means no row.
class SalesOrderState : public QObject {
    Q_OBJECT
public:
    static constexpr int noSelection = 9999;

    explicit SalesOrderState(QDateTime now = Clock::instance().nowLocal())
        : startDate(now)
        , endDate(now)
    {
    }

    QProperty<QList<SalesOrderMainDTO>> orders;
    QProperty<int> orderCount{0};
    QProperty<int> selectedIndex{noSelection};
    // The selected order's clientOrderMainID: the selection follows the
    // order, not the row, across listings.
    QProperty<QString> selectedOrderId;
    QProperty<QDateTime> startDate;
    QProperty<QDateTime> endDate;
    QProperty<std::optional<SalesOrderMainDTO>> selectedOrder;
    QProperty<std::optional<CustomerBrief>> selectedCustomer;
    QProperty<int> paymentCount{0};
    QProperty<int> refundItemIndex{noSelection};
    QProperty<int> orderItemCount{0};
    QProperty<QList<ArNeedBillDTO>> needBills;
    QProperty<double> totalAmount{0};
    QProperty<double> paidAmount{0};
    QProperty<double> surchargeAmount{0};
    QProperty<double> specialChargeAmount{0};
    QProperty<double> roundingAmount{0};
    QProperty<bool> refundMode{false};
    QProperty<bool> refundAllowed{false};
    QProperty<bool> checkOutAllowed{false};
    QProperty<std::optional<QString>> settlementCode;
    QProperty<bool> onlyUnpaidOrders{false};

signals:
    // The refund lines changed in place (a quantity or a reason).
    void refundLinesChanged();
};
