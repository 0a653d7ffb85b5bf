#pragma once

#include "data/basic/dept_brief.h"
#include "dataservices/application/abstract_app_service.h"
#include "dataservices/model/gy/image_info_entity.h"
#include "dataservices/model/gy/machine_brief.h"
#include "dataservices/model/gy/machine_query.h"
#include "dataservices/model/pager_record.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

// The cloud's shared data that a terminal needs besides its own business
// data: the department's terminals, the binding of this device to one, all
// departments of the merchant and the customer display's images. Always
// asks the cloud, whatever the terminal's provider type. The application
// derives its own public-data service from it.
class PubDataService : public AbstractAppService {
public:
    // Refused without a department, before any request.
    [[nodiscard]] virtual QCoro::Task<ApiResponse<PagerRecord<MachineBrief>>>
    cloudListPagerMachine(MachineQuery query);
    // The department's terminals still free for this device.
    [[nodiscard]] virtual QCoro::Task<ApiResponse<QList<MachineBrief>>>
    cloudListNotUseAllMachine(QString deptCode, QString deviceID);
    // The bound record as the cloud keeps it.
    [[nodiscard]] virtual QCoro::Task<ApiResponse<MachineBrief>>
    cloudRegisterMachine(MachineBrief machine);
    [[nodiscard]] virtual QCoro::Task<ApiResponse<QList<DeptBrief>>> cloudListAllDeptsForPub();
    [[nodiscard]] virtual QCoro::Task<ApiResponse<QList<ImageInfoEntity>>> cloudListImages();
};
