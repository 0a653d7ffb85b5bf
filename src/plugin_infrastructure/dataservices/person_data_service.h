#pragma once

#include "data/basic/person_brief.h"
#include "dataservices/generic_data_provider.h"

// The data service of the staff persons. Their PIN and attendance password
// are kept and handed on only in their protected form (PersonSecrets).
class PersonDataService : public GenericDataProvider<PersonBrief> {
public:
    // Every stored person, or the cloud's list of the department with its
    // secrets protected. A cloud list is stored, and the persons of other
    // departments removed, before the answer; a failed write answers "1001"
    // with its message.
    [[nodiscard]] QCoro::Task<ApiResponse<QList<PersonBrief>>>
    listDeptPersonsForPub(QString deptCode, bool fromCloud = false);

protected:
    // Replaces every stored person by the list, then keeps only the department's.
    [[nodiscard]] QCoro::Task<ApiResponse<int>>
    _syncPersonList2LocalData(QList<PersonBrief> persons, QString deptCode);
    // Deletes the stored persons of every other department (and those without one).
    [[nodiscard]] QCoro::Task<ApiResponse<QString>>
    _removeLocalPersonsIfNotBelongsToDept(QString deptCode);
};
