#pragma once

#include "data/business/cash_declaration_req.h"
#include "dataservices/generic_data_provider.h"
#include "dataservices/model/gy/cash_declaration_opening_qc.h"

#include <optional>

// The data service of the cash declarations.
class CashDeclarationDataService : public GenericDataProvider<CashDeclarationReq> {
public:
    // The till's declaration that ended last, of openings only or closings
    // only when isOpening is given; success without data when there is none.
    [[nodiscard]] QCoro::Task<ApiResponse<CashDeclarationReq>>
    queryLatestCashDeclaration(CashDeclarationOpeningQC query,
                               std::optional<bool> isOpening = std::nullopt);
};
