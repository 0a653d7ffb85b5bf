#pragma once

#include "data/log/login_log_brief.h"
#include "dataservices/generic_data_provider.h"

// The data service of the login attempts made at this terminal.
class LoginLogDataService : public GenericDataProvider<LoginLogBrief> {
public:
    // A new, unsaved log of a failed attempt by `userCode`; the log-in marks
    // it succeeded or fills in the failure before saving it.
    LoginLogBrief buildLoginLog(const QString &userCode) const;
    // Stores the log under a new id, waiting for upload. A failed write
    // answers "1001" with the write's message.
    [[nodiscard]] QCoro::Task<ApiResponse<LoginLogBrief>> saveLoginLog(LoginLogBrief log,
                                                                       CallOptions call = {});
};
