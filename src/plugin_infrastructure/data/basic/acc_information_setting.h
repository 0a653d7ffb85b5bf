#pragma once

#include "data/common/record_fields.h"

#include <optional>

// The typed account settings built from the account-setting rows. Holds, for
// now, the values the data layer itself reads; a new record has the values
// of an account without rows.
class AccInformationSetting : public JsonRecord<AccInformationSetting> {
public:
    std::optional<qint64> currency = 0;
    std::optional<qint64> currencyFormat = 0;
    std::optional<qint64> syncDaysOfDataToPos = 60;
    std::optional<bool> attendanceEnabled = false;
    std::optional<qint64> sellPromotionActivePolicy;

    static const RecordSchema<AccInformationSetting> &schema();
};

extern template class RecordSchema<AccInformationSetting>;
