#pragma once

#include "data/log/print_log_brief.h"
#include "dataservices/generic_data_provider.h"
#include "dataservices/model/print_log_query.h"
#include "dataservices/model/print_log_request.h"

// The data service of the print counts: one row per department, document
// code and business type (1 invoices, 2 job lists).
class PrintLogDataService : public GenericDataProvider<PrintLogBrief> {
public:
    // Counts one more print of the request's document.
    [[nodiscard]] QCoro::Task<ApiResponse<PrintLogBrief>> savePrintLog(PrintLogRequest request);
    // The row of the query's document; success without data when there is
    // none or the query failed.
    [[nodiscard]] QCoro::Task<ApiResponse<PrintLogBrief>> queryOnePrintLog(PrintLogQuery query);

protected:
    // Adds the row or counts one more print on the stored one. A failed
    // look-up or write answers "1001" and writes nothing further: taking a
    // failed look-up for "no row" would add a second row for the document.
    [[nodiscard]] QCoro::Task<ApiResponse<PrintLogBrief>> _insertOrUpdate(PrintLogBrief brief);

private:
    [[nodiscard]] QCoro::Task<ApiResponse<QList<PrintLogBrief>>> rowsOf(PrintLogQuery query);
};
