#pragma once

#include "data/business/sales_payment_bill_local.h"
#include "dataservices/generic_data_provider.h"

// The data service of the stored payment rows.
class ArPayActivityService : public GenericDataProvider<SalesPaymentLocal> {};
