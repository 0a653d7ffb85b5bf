#pragma once

#include "data/basic/acc_information_setting.h"
#include "data/basic/print_parameters.h"
#include "data/common/record_fields.h"

// The cloud's form of a department.
class DeptBriefDTO : public JsonRecord<DeptBriefDTO> {
public:
    // The payment-terminal receipt switches of this department under the
    // given account settings. Not available yet: always throws.
    PrintParameters getEftposIsPrint(const AccInformationSetting &accInformation) const;

    static const RecordSchema<DeptBriefDTO> &schema();
};

extern template class RecordSchema<DeptBriefDTO>;
