#pragma once

#include "data/basic/acc_information_brief.h"
#include "data/basic/acc_information_setting.h"
#include "dataservices/generic_data_provider.h"

// The data service of the account-setting rows.
class AccInformationDataService : public GenericDataProvider<AccInformationBrief> {
public:
    // The typed settings of every stored row; a new record when there are
    // none or they cannot be read. "1001" when a required row is missing.
    [[nodiscard]] QCoro::Task<ApiResponse<AccInformationSetting>> accSettings();
};
