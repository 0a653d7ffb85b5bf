/*
 * Instantiates the generic data provider for the stored receivable bills.
 */
#include "ar_need_bill_service.h"

template class GenericDataProvider<ArNeedBillLocal>;
