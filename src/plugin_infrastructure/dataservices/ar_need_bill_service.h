#pragma once

#include "data/business/ar_need_bill_local.h"
#include "dataservices/generic_data_provider.h"

// The data service of the stored receivable bills.
class ArNeedBillService : public GenericDataProvider<ArNeedBillLocal> {};
