#include "dept_data_service.h"

#include "data/basic/dept_secrets.h"

QCoro::Task<ApiResponse<DeptBriefDTO>> DeptDataService::getDeptDTOInfo(QString deptCode)
{
    const ApiResponse<DeptBrief> row = co_await getByIdAsync(deptCode);
    if (!row.isSuccess())
        co_return ApiResponse<DeptBriefDTO>::failure(row.message);
    if (!row.data)
        co_return ApiResponse<DeptBriefDTO>::success();
    // A broken jsonContent or an unreadable secret store is answered as a
    // failure like any other, not raised past the service.
    try {
        DeptBriefDTO dto = row.data->toDTO();
        dto.qivBranchToken = DeptSecrets::branchToken(deptCode);
        co_return ApiResponse<DeptBriefDTO>::success(std::move(dto));
    } catch (const std::exception &e) {
        co_return ApiResponse<DeptBriefDTO>::failure(e);
    }
}
