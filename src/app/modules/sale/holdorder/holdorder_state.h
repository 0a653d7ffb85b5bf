#pragma once

#include "data/business/sales_order_dto.h"

#include <QList>
#include <QObject>
#include <QProperty>

// The held orders shown, newest first, and the chosen row (9999: none).
class HoldorderState : public QObject {
    Q_OBJECT
public:
    static constexpr int noSelection = 9999;

    QProperty<QList<SalesOrderMainDTO>> holdOrders;
    QProperty<int> selectedIndex{noSelection};
};
