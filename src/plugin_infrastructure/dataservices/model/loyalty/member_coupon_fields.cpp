#include "member_coupon_fields.h"

#include "utils/time/time_text.h"

namespace MemberCouponFields {

QDateTime localTimeOfMillis(const Json &value)
{
    const qint64 millis = RecordFields::readInteger(value);
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(millis).toLocalTime();
    // The date must also fit the "yyyy-MM-dd" form the records show it in.
    if (!time.isValid() || time.date().year() < 1 || time.date().year() > 9999)
        throw RecordFields::KindMismatch{QStringLiteral("a time in milliseconds within the dates"),
                                         {}};
    return time;
}

Json writeLocalTime(const QDateTime &time)
{
    return Json(TimeText::localText(time));
}

} // namespace MemberCouponFields
