#pragma once

#include "data/model/loyalty/customer_item.h"
#include "dataservices/model/loyalty/member_detail_dto.h"

#include <QList>
#include <QObject>
#include <QProperty>
#include <QString>

#include <optional>

// What the loyalty screen shows: the entries of the current tab (after the
// search), the chosen entry with its member account, and the layout flags.
class LoyaltyState : public QObject {
    Q_OBJECT
public:
    QProperty<QList<CustomerItem>> customerList;
    // The rows of customerList a search kept, in order; nothing: every row.
    // A keystroke sets these positions, never copies the entries.
    QProperty<std::optional<QList<int>>> shownRows;
    QProperty<std::optional<CustomerItem>> currentItem;
    // The translated name of the current tab.
    QProperty<QString> listTitle;
    // The member section of the detail panel is open.
    QProperty<bool> showDetail{false};
    QProperty<std::optional<MemberDetailDTO>> memberInfo;
    // The walk-in customers, the "★" group.
    QProperty<std::optional<QList<CustomerItem>>> defaultCustomerItems;
    QProperty<int> itemCount{0};
    // Phone layout: the detail panel stands in place of the list.
    QProperty<bool> showCustomerContent{false};

    // The entries shown, in order.
    QList<CustomerItem> shownItems() const
    {
        const std::optional<QList<int>> rows = shownRows.value();
        if (!rows)
            return customerList.value();
        QList<CustomerItem> items;
        items.reserve(rows->size());
        for (const int row : *rows)
            items.append(customerList.value().at(row));
        return items;
    }
};
