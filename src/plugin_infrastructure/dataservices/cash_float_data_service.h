#pragma once

#include "data/business/cash_float_req.h"
#include "dataservices/generic_data_provider.h"
#include "dataservices/model/gy/cash_float_query.h"

#include <QList>

// The data service of the cash floats.
class CashFloatDataService : public GenericDataProvider<CashFloatReq> {
public:
    // The rows of the query's department and till (each when given) whose
    // opDate lies strictly between the given bounds, newest first; every row
    // when nothing is given. The data service's answer is passed on.
    [[nodiscard]] QCoro::Task<ApiResponse<QList<CashFloatReq>>> queryCashFlow(CashFloatQuery query);
};
