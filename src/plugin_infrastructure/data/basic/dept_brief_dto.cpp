#include "dept_brief_dto.h"

template class RecordSchema<DeptBriefDTO>;

PrintParameters DeptBriefDTO::getEftposIsPrint(const AccInformationSetting &) const
{
    throw PosError(QStringLiteral("The department's receipt switches are not available yet."));
}

const RecordSchema<DeptBriefDTO> &DeptBriefDTO::schema()
{
    static const RecordSchema<DeptBriefDTO> s{QStringLiteral("DeptBriefDTO"), {}};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_deptBriefDtoSchema = DeptBriefDTO::schema();
} // namespace
