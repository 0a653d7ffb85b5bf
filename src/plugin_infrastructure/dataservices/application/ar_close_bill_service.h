#pragma once

#include "dataservices/application/abstract_app_service.h"
#include "dataservices/model/ar/ar_close_bill_dto.h"
#include "dataservices/model/ar/ar_close_item_dto.h"
#include "dataservices/model/ar/ar_close_queries.h"
#include "dataservices/model/ar/ar_close_req.h"
#include "dataservices/model/common_action_result.h"
#include "dataservices/model/pager_record.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

// Close bills settle a customer's receivables against each other and a
// payment note. They live only in the cloud, so every call asks it,
// whatever the terminal's provider type.
class ArCloseBillService : public AbstractAppService {
public:
    // The customer's open invoices and credit notes.
    [[nodiscard]] virtual QCoro::Task<ApiResponse<QList<ArCloseItemDTO>>>
    cloudListQueryActiveNeeds(ArNeedToCloseReq query);
    [[nodiscard]] virtual QCoro::Task<ApiResponse<PagerRecord<ArCloseBillDTO>>>
    cloudCloseBillListQuery(ArCloseBillQC query);
    // By the request id when one is given (the print step knows only that
    // one and passes 0), else by the close bill id. With neither, or with a
    // request id that cannot be a path segment, refused before any request.
    [[nodiscard]] virtual QCoro::Task<ApiResponse<ArCloseBillDTO>>
    cloudCloseBillDetailQuery(qint64 closeBillID, QString requestID = QString());
    [[nodiscard]] virtual QCoro::Task<ApiResponse<CommonActionResult>>
    cloudInsertArClose(ArCloseReq request);
};
