#pragma once

#include "data/business/cash_declaration_req.h"
#include "dataservices/application/abstract_app_service.h"
#include "dataservices/model/boolean_result.h"
#include "dataservices/model/gy/cash_declaration_info_dto.h"
#include "dataservices/model/gy/cash_declaration_opening_qc.h"
#include "dataservices/model/gy/will_increment_value.h"

#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

// The summaries of a till's cash declaration periods: the counted cash and
// the cash that should be in the drawer, from the cash float and the cash
// taken in payments. Every read goes through the table services, so a
// client of a server node works on the node's rows.
class CashDeclarationAppService : public AbstractAppService {
public:
    // The period the till is in, after its latest declaration: open after an
    // opening one, else closed and starting at the closing's end (one year
    // back without any). Its movements count from the period's end to now.
    // "1001" without department or till.
    [[nodiscard]] QCoro::Task<ApiResponse<CashDeclarationInfoDTO>>
    queryCurrentOpenningDeclarationSummaryAsync(CashDeclarationOpeningQC query);

    // The summary of a stored declaration, its movements counted from its
    // start to its end when it is a closing one, to now when it is an
    // opening one. "1001" for an id that is not stored.
    [[nodiscard]] QCoro::Task<ApiResponse<CashDeclarationInfoDTO>>
    queryDeclarationSummaryByRequestID(QString requestID);

    // Stores the closing dialog's reason and cash-in on the saved
    // declaration and queues it for upload; always success, its result true
    // when a row changed.
    [[nodiscard]] QCoro::Task<ApiResponse<BooleanResult>>
    closeCashDeclaration(CashDeclarationReq declaration);

protected:
    // The summary with its movements and the cash expected on top of the
    // counted cash: the cash float of the department and till strictly
    // between the bounds and the till's cash payments from start (inclusive)
    // to end (exclusive). A failed read leaves its values empty.
    [[nodiscard]] QCoro::Task<CashDeclarationInfoDTO>
    _withMovements(CashDeclarationInfoDTO summary, QString deptCode, QString machineID,
                   QString start, QString end, std::optional<JsonNumber> counted);
};
