#pragma once

#include "data/business/finalise_taking_bill_brief.h"
#include "dataservices/generic_data_provider.h"
#include "dataservices/model/gy/taking_record_query.h"

#include <QList>

// The data service of the finalised takings.
class FinaliseTakingDataService : public GenericDataProvider<FinaliseTakingBillBrief> {
public:
    // The records of the query's till, span and creator (each when given),
    // oldest localEndTime first, with their creators' names (the active
    // person's, else the department user's) and each line's payment-method
    // name ("" for a method that no longer exists). Success without data
    // when there are none.
    [[nodiscard]] QCoro::Task<ApiResponse<QList<FinaliseTakingBillBrief>>>
    queryFinaliseTakingsAsync(TakingRecordQuery query);

    // The till's record with the latest localEndTime, within the span when
    // given; success without data when there is none.
    [[nodiscard]] QCoro::Task<ApiResponse<FinaliseTakingBillBrief>>
    queryLastOneAsync(TakingRecordQuery query);

    // Adds the record (replacing one with its clientID) with its lines as
    // jsonDetail, wherever the table lives; the add's answer is passed on.
    [[nodiscard]] QCoro::Task<ApiResponse<int>>
    saveFinaliseTakingAsync(FinaliseTakingBillBrief record);

protected:
    // createByName from the persons, else from the department user.
    [[nodiscard]] QCoro::Task<QList<FinaliseTakingBillBrief>>
    _fillNames(QList<FinaliseTakingBillBrief> records, QString deptCode);
};
