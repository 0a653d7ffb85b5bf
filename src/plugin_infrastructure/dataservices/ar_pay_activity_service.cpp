#include "ar_pay_activity_service.h"

template class GenericDataProvider<SalesPaymentLocal>;
