#pragma once

#include "data/model/loyalty/customer_item.h"

#include <QList>
#include <QObject>
#include <QProperty>

// The customer search dialog's rows, highlight and filters.
class CustomerSearchState : public QObject {
    Q_OBJECT
public:
    static constexpr int noSelection = 999;

    QProperty<int> resultCount{0};
    QProperty<QList<CustomerItem>> customerList;
    // Kept over a new search.
    QProperty<int> selectedIndex{noSelection};
    QProperty<bool> hasSearchText{false};
    QProperty<bool> byName{true};
    QProperty<bool> byMobile{true};
    QProperty<bool> byEmail{false};
};
