#pragma once

#include "common/api_response.h"
#include "data/basic/pos_supports_brief.h"
#include "dataservices/model/boolean_result.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

// The cloud's support-request calls.
class PubSyncDataService {
public:
    // The open support requests of one terminal of a department.
    [[nodiscard]] QCoro::Task<ApiResponse<QList<PosSupportsBrief>>>
    cloudPosPushRequestList(QString deptCode, QString machineID);
    // Tells the cloud that the request was answered at its localFinishTime.
    [[nodiscard]] QCoro::Task<ApiResponse<BooleanResult>>
    posPushMarkComplete(PosSupportsBrief request);
};
