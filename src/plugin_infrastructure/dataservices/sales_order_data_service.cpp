#include "sales_order_data_service.h"

template class GenericDataProvider<SalesOrderLocal>;
