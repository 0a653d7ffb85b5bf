#pragma once

#include "data/business/sales_order_local.h"
#include "dataservices/generic_data_provider.h"

// The data service of the stored sales orders.
class SalesOrderDataService : public GenericDataProvider<SalesOrderLocal> {};
