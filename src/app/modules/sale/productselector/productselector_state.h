#pragma once

#include "dataservices/model/xs/sales_product_item.h"

#include <QList>
#include <QObject>
#include <QProperty>

// The product selector's cart: the picked items in picking order, their
// number and the sum of their quantities.
class ProductselectorState : public QObject {
    Q_OBJECT
public:
    QList<SalesProductItem> salesProductItems;
    QProperty<int> selectedCount{0};
    QProperty<double> selectedQuantity{0.0};
};
