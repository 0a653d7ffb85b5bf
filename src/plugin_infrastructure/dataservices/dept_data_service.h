#pragma once

#include "data/basic/dept_brief.h"
#include "data/basic/dept_brief_dto.h"
#include "dataservices/generic_data_provider.h"

// The data service of the departments.
class DeptDataService : public GenericDataProvider<DeptBrief> {
public:
    // The stored department in the cloud's form, its branch token taken
    // from the secret store; success without data when it is not stored.
    [[nodiscard]] QCoro::Task<ApiResponse<DeptBriefDTO>> getDeptDTOInfo(QString deptCode);
};
