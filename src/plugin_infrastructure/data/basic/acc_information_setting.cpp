#include "acc_information_setting.h"

template class RecordSchema<AccInformationSetting>;

const RecordSchema<AccInformationSetting> &AccInformationSetting::schema()
{
    using F = Fields<AccInformationSetting>;
    using A = AccInformationSetting;
    static const RecordSchema<AccInformationSetting> s{
        QStringLiteral("AccInformationSetting"),
        {
            F::integer("currency", &A::currency),
            F::integer("currencyFormat", &A::currencyFormat),
            F::triState("attendanceEnabled", &A::attendanceEnabled, FlagRead::booleanOnly,
                        FlagWrite::trueFalse),
            F::integer("syncDaysOfDataToPos", &A::syncDaysOfDataToPos),
            F::integer("sellPromotionActivePolicy", &A::sellPromotionActivePolicy),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_accInformationSettingSchema = AccInformationSetting::schema();
} // namespace
