/*
 * Answers a department's staff from local storage or from the cloud. The cloud path checks the
 * code, fetches, protects the secrets, replaces the stored persons and then prunes other
 * departments. Each step runs only if the one before it succeeded.
 */
#include "person_data_service.h"

#include "common/logging/log_util.h"
#include "data/basic/person_secrets.h"
#include "dataservices/cloud_list.h"
#include "dataservices/infra_error_codes.h"
#include "utils/string_util.h"

QCoro::Task<ApiResponse<QList<PersonBrief>>>
PersonDataService::listDeptPersonsForPub(QString deptCode, bool fromCloud)
{
    // The local path ignores deptCode and returns whatever rows are stored.
    if (!fromCloud)
        co_return co_await queryListAsync();
    const QString dept = deptCode.trimmed();
    if (!isPathSegmentId(dept))
        co_return ApiResponse<QList<PersonBrief>>::failure(
            InfraErrorCodes::parameterValidateError(QStringLiteral("deptCode")));
    ApiResponse<QList<PersonBrief>> cloud = co_await cloudListAsync<PersonBrief>(
        QStringLiteral("pub/dept-persons/") + encodePathSegment(dept));
    // A failed or empty-handed cloud answer goes back unchanged, before any stored person is
    // touched.
    if (!cloud.hasSuccessData())
        co_return cloud;
    try {
        // Protection must come before the sync below, which writes these same rows. If it throws,
        // nothing has been stored yet and the caller gets a failure.
        auto protecting = PersonSecrets::protectPersons(std::move(*cloud.data));
        cloud.data = co_await protecting;
    } catch (const std::exception &e) {
        co_return ApiResponse<QList<PersonBrief>>::failure(e);
    }
    const ApiResponse<int> stored = co_await _syncPersonList2LocalData(*cloud.data, deptCode);
    if (!stored.isSuccess())
        co_return ApiResponse<QList<PersonBrief>>::failure(stored.message);
    co_return cloud;
}

QCoro::Task<ApiResponse<int>>
PersonDataService::_syncPersonList2LocalData(QList<PersonBrief> persons, QString deptCode)
{
    const ApiResponse<int> stored = co_await clearAndAddListAsync(std::move(persons));
    if (!stored.isSuccess()) {
        logE(QStringLiteral("the department persons could not be stored"), stored.message);
        co_return stored;
    }
    // Pruning runs after the replacement, since the new list itself may hold persons of other
    // departments.
    const ApiResponse<QString> removed = co_await _removeLocalPersonsIfNotBelongsToDept(deptCode);
    if (!removed.isSuccess()) {
        logE(QStringLiteral("persons of other departments could not be removed"), removed.message);
        co_return removed.withoutData<int>();
    }
    // This is the result of the replacement, so rows pruned afterwards are not reflected in it.
    co_return stored;
}

QCoro::Task<ApiResponse<QString>>
PersonDataService::_removeLocalPersonsIfNotBelongsToDept(QString deptCode)
{
    // Awaited, so that no person of another department is left when the
    // list is answered.
    // NULL counts as another department.
    const QString otherDepartments = QStringLiteral("deptCode IS NOT ?");
    // With "D1" bound, rows of "D2" and rows with NULL are deleted and "D1" stays. A plain <>
    // would yield NULL for the NULL rows and leave them behind.
    auto task = clearAsync(otherDepartments, SqlArgs{Json(deptCode)});
    const ApiResponse<int> removed = co_await task;
    if (!removed.isSuccess())
        co_return ApiResponse<QString>::failure(removed.message);
    co_return ApiResponse<QString>::success(QStringLiteral("success"));
}
