#pragma once

#include "data/application/service/lenient_list_reader.h"
#include "dataservices/generic_data_provider.h"
#include "services/sequence/model/bill_number_brief.h"

#include <optional>

// The counters as exchanged with the cloud.
class BillNumberSyncDataService : public GenericDataProvider<BillNumberBrief> {
public:
    explicit BillNumberSyncDataService(DbDataProvider &db);

    // The cloud's counters of the periods current around today, read one by
    // one: a counter without billCode or nowNumber is skipped and counted.
    // Failures answer "1001".
    [[nodiscard]] QCoro::Task<ApiResponse<LenientListReader::Result<BillNumberBrief>>>
    cloudListSyncBillNumbers(QString deptCode, QString machineSimpleFlag);

    // The local counter of that bill code and key, if any.
    [[nodiscard]] QCoro::Task<std::optional<BillNumberBrief>> getLocalOne(QString billCode,
                                                                          QString itemCode);

    // Writes a pulled counter in one statement that only ever raises: a new
    // key is inserted, a lower local counter is raised, both with status 0;
    // an equal or higher local one stays as it is, status included. Answers
    // the number of rows changed.
    [[nodiscard]] QCoro::Task<int> mergeBillLocalOne(BillNumberBrief counter);

    // Uploads the waiting counters one by one; each is marked pushed only if
    // it is still as sent. Answers the number that were waiting; failures
    // answer "1001" with their text.
    [[nodiscard]] QCoro::Task<ApiResponse<int>> pushBillNumberToServer();

    [[nodiscard]] QCoro::Task<ApiResponse<QList<BillNumberBrief>>> _listLocalUnSync();

private:
    DbDataProvider &m_db;
};
